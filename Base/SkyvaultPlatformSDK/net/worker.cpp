#include "net/worker.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bt/log.h"

namespace net {

namespace {
std::mutex g_start_m;
my_thread* g_pool = nullptr;

struct link_registry {
    bt::mutex m;
    std::set<my_comm_link*> links;
};
link_registry& registry()
{
    static link_registry* r = new link_registry;
    return *r;
}
}  // namespace

void register_link(my_comm_link* link)
{
    link->inner()->add_ref();
    bt::mutex_guard g(registry().m);
    registry().links.insert(link);
}

void unregister_link(my_comm_link* link)
{
    bool found = false;
    {
        bt::mutex_guard g(registry().m);
        found = registry().links.erase(link) > 0;
    }
    if (found) link->inner()->release();
}

my_thread* workers() { return g_pool; }
bool network_started() { return g_pool != nullptr; }
int worker_count() { return g_pool ? g_pool->count() : 0; }

bool init_network(const net_params& in)
{
    std::lock_guard<std::mutex> lock(g_start_m);
    if (g_pool) return true;
    bt::log_printf("network use poll mode\n");
    net_params params = in;
    if (params.worker_count <= 0) params.worker_count = 1;
    if (params.worker_count > 16) params.worker_count = 16;
    set_block_pool(1, 50, size_t(params.block_budget > 0 ? params.block_budget : 1) * 10);
    auto* pool = new my_thread(params);
    g_pool = pool;
    if (!pool->start()) {
        g_pool = nullptr;
        delete pool;
        return false;
    }
    return true;
}

void uninit_network()
{
    my_thread* pool;
    {
        std::lock_guard<std::mutex> lock(g_start_m);
        pool = g_pool;
        if (!pool) return;
    }
    pool->stop();
    std::set<my_comm_link*> left;
    {
        bt::mutex_guard g(registry().m);
        left.swap(registry().links);
    }
    for (my_comm_link* l : left) l->inner()->release();
    {
        std::lock_guard<std::mutex> lock(g_start_m);
        g_pool = nullptr;
    }
    delete pool;
}

comm_link* create_comm_link()
{
    if (!g_pool) return nullptr;
    auto* link = new (std::nothrow) my_comm_link(g_pool->count());
    if (link) register_link(link);
    return link;
}

void delay_close_socket::release_item(int fd)
{
    if (fd >= 0) ::close(fd);
}

select_thread::select_thread() { wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

select_thread::~select_thread()
{
    drop_all();
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void select_thread::wake()
{
    if (wake_fd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wake_fd_, &one, sizeof one);
    }
}

void select_thread::add(int fd, my_comm_link* link)
{
    link->inner()->add_ref();
    {
        bt::mutex_guard g(commands_m_);
        commands_.push_back({1, fd, link});
    }
    wake();
}

void select_thread::remove(int fd, my_comm_link* link)
{
    link->inner()->add_ref();  // the command carries a reference of its own
    {
        bt::mutex_guard g(commands_m_);
        commands_.push_back({0, fd, link});
    }
    wake();
}

void select_thread::apply_commands()
{
    std::vector<select_command> todo;
    if (!commands_m_.try_lock()) return;  // busy: next cycle
    todo.swap(commands_);
    commands_m_.unlock();
    for (const select_command& c : todo) {
        if (c.op == 1) {
            auto it = links_.find(c.fd);
            if (it != links_.end()) {
                it->second->inner()->release();
                it->second = c.link;
            } else {
                links_.emplace(c.fd, c.link);
            }
        } else {
            auto it = links_.find(c.fd);
            if (it != links_.end() && it->second == c.link) {
                it->second->inner()->release();
                links_.erase(it);
            }
            c.link->inner()->release();
        }
    }
}

size_t select_thread::mapped()
{
    bt::mutex_guard g(dispatch_);
    return links_.size();
}

void select_thread::drop_all()
{
    apply_commands();
    bt::mutex_guard g(dispatch_);
    for (auto& e : links_) e.second->inner()->release();
    links_.clear();
}

int select_thread::select_once()
{
    apply_commands();
    std::vector<pollfd> fds;
    std::vector<my_comm_link*> owners;
    {
        bt::mutex_guard g(dispatch_);
        fds.reserve(links_.size() + 1);
        owners.reserve(links_.size());
        for (auto& e : links_) {
            my_comm_link* l = e.second;
            short events = 0;
            const int state = l->get_state();
            if (l->get_type() == 1) {
                if (state == 2 && l->wants_read()) events |= POLLIN;
            } else if (state == 1) {
                events |= POLLOUT;
            } else if (state == 2) {
                l->prepare_cycle();
                if (l->wants_read()) events |= POLLIN;
                if (l->wants_write()) events |= POLLOUT;
            }
            if (!events) continue;
            fds.push_back(pollfd{e.first, events, 0});
            owners.push_back(l);
        }
    }
    fds.push_back(pollfd{wake_fd_, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), static_cast<int>(wait_ms_.load()));
    if (n <= 0) return 1;
    bool handled = false;
    if (fds.back().revents & POLLIN) {
        uint64_t v;
        [[maybe_unused]] ssize_t r = ::read(wake_fd_, &v, sizeof v);
    }
    {
        bt::mutex_guard g(dispatch_);
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            const short re = fds[i].revents;
            if (!re) continue;
            my_comm_link* l = owners[i];
            // The map still holds this link's reference unless a command removed it in this
            // cycle, which only this thread applies.
            auto it = links_.find(fds[i].fd);
            if (it == links_.end() || it->second != l || l->socket_handle() != fds[i].fd) continue;
            handled = true;
            if (l->get_state() == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                // Linux reports a refused connect as writable: the result is in SO_ERROR. A
                // connect that failed without a stored error (its socket closed again) has
                // no peer: only a socket with one is connected.
                if (getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
                if (err == 0 && (re & POLLOUT)) {
                    sockaddr_storage peer{};
                    socklen_t peer_len = sizeof peer;
                    if (getpeername(fds[i].fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0)
                        err = errno ? errno : ENOTCONN;
                }
                l->on_io(err == 0 && (re & POLLOUT) ? 1 : 2);
                continue;
            }
            if (re & (POLLIN | POLLHUP | POLLERR)) l->on_io(0);
            if ((re & POLLOUT) && l->socket_handle() == fds[i].fd) l->on_io(1);
        }
    }
    if (!handled) return 1;
    const uint32_t pause = pause_ms_.load();
    if (pause)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    else
        std::this_thread::yield();
    return 0;
}

my_thread::my_thread(const net_params& params) : params_(params)
{
    for (int i = 0; i < params.worker_count; ++i) {
        auto s = std::make_unique<slot>();
        if (params.flags & 1)
            s->selector.set_wait(1, 0);
        else
            s->selector.set_wait(5, 5);
        s->timer.set_throttle(500);
        s->delay_refs.set_hold(2000);
        slots_.push_back(std::move(s));
    }
}

my_thread::~my_thread() { stop(); }

bool my_thread::start()
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        slot& s = *slots_[i];
        s.running = true;
        s.thread.bind(this, static_cast<intptr_t>(i));
        if (!s.thread.start()) {
            s.running = false;
            stop();
            return false;
        }
    }
    return true;
}

void my_thread::run(intptr_t index)
{
    slot& s = at(static_cast<int>(index));
    bt::log_printf("net worker %d thread_id=%u\n", static_cast<int>(index), bt::current_thread_id());
    while (s.running.load()) run_cycle(s, static_cast<int>(index));
}

int my_thread::run_cycle(slot& s, int index)
{
    const int idle = s.selector.select_once();
    s.timer.run();
    if (index == 0) closer_.run(0);
    s.delay_refs.run(0);
    return idle;
}

void my_thread::stop()
{
    for (auto& s : slots_) {
        if (!s->running.exchange(false)) continue;
        s->selector.wake();
        s->thread.stop();
    }
    // Drain on the calling thread until every worker is idle, then let go of everything.
    for (size_t i = 0; i < slots_.size(); ++i) {
        slot& s = *slots_[i];
        s.selector.set_wait(0, 0);
        while (run_cycle(s, static_cast<int>(i)) == 0) {}
    }
    for (auto& s : slots_) {
        s->selector.drop_all();
        s->timer.clear();
        s->delay_refs.flush();
    }
    closer_.flush();
}

}  // namespace net
