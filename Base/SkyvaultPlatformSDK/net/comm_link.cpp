#include "net/comm_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "bt/log.h"
#include "net/worker.h"

namespace net {

void register_link(my_comm_link* link);
void unregister_link(my_comm_link* link);

namespace {
constexpr int kConnectTimer = 2;

uint32_t parse_dotted(const char* text, bool* ok)
{
    // Dotted IPv4 only, no name lookup; the limited broadcast address parses as the error
    // value, as inet_addr has it.
    const in_addr_t a = text ? inet_addr(text) : INADDR_NONE;
    *ok = a != INADDR_NONE;
    return a;
}
}  // namespace

my_comm_link::my_comm_link(int worker_count)
    : worker_(worker_count > 0 ? static_cast<int>((reinterpret_cast<uintptr_t>(this) % 17) % uintptr_t(worker_count)) : 0)
{
    listener_.set_deferred(false);
    if (my_thread* pool = workers()) listener_.add_delay_list(&pool->at(worker_).delay_refs);
}

my_comm_link::~my_comm_link()
{
    close_socket();
    comm_data* blocks[64];
    int n;
    while ((n = recv_deque_.pop(blocks, 64)) > 0)
        for (int i = 0; i < n; ++i) blocks[i]->release();
    release_batch();
    if (free_block_) free_block_->release();
}

void my_comm_link::close()
{
    if (closing_.exchange(1)) return;
    flush_now();
    {
        bt::mutex_guard g(link_lock_);
        state_ = -1;
    }
    close_socket();
    comm_data* blocks[64];
    int n;
    while ((n = recv_deque_.pop(blocks, 64)) > 0)
        for (int i = 0; i < n; ++i) blocks[i]->release();
    unregister_link(this);
}

void my_comm_link::set_listener(comm_listener* listener, intptr_t user_value, bt::refer* keep_alive)
{
    bt::mutex_guard g(listener_m_);
    listener_.set(listener, user_value, keep_alive);
}

void my_comm_link::set_user_data(int index, void* p)
{
    index = index < 0 ? 0 : index >= kUserCells ? kUserCells - 1 : index;
    bt::mutex_guard g(listener_m_);
    user_data_[index] = p;
}

void* my_comm_link::get_user_data(int index)
{
    index = index < 0 ? 0 : index >= kUserCells ? kUserCells - 1 : index;
    bt::mutex_guard g(listener_m_);
    return user_data_[index];
}

void my_comm_link::report(int kind, int value)
{
    comm_listener* l;
    intptr_t user;
    {
        bt::mutex_guard g(listener_m_);
        l = listener_.listener();
        user = listener_.user_value();
    }
    if (l) l->on_notify(this, notice{kind, value}, user);
}

void my_comm_link::apply_buffers(int fd)
{
    if (send_buf_size_) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send_buf_size_, sizeof send_buf_size_);
    if (recv_buf_size_) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &recv_buf_size_, sizeof recv_buf_size_);
}

bool my_comm_link::connect(const char* address, uint16_t port)
{
    my_thread* pool = workers();
    if (!pool) return false;
    int fd;
    {
        bt::mutex_guard g(link_lock_);
        if (sock_ >= 0 || state_ == -1) return false;
        bool ok;
        const uint32_t a = parse_dotted(address, &ok);
        if (!ok) return false;
        peer_ = sockaddr_in{};
        peer_.sin_family = AF_INET;
        peer_.sin_addr.s_addr = a;
        peer_.sin_port = htons(port);
        inet_ntop(AF_INET, &peer_.sin_addr, remote_text_, sizeof remote_text_);
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) return false;
        apply_buffers(fd);
        sock_ = fd;
        type_ = 2;
        state_ = 1;
        // The connect is started before the selector can poll the socket: a TCP socket that
        // has not begun to connect polls as writable with no error, which would read as a
        // connect that was never made. The result comes by poll.
        ::connect(fd, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_);
        pool->at(worker_).selector.add(fd, this);
    }
    pool->at(worker_).timer.set_timer_ex(this, kConnectTimer, kConnectTimeoutMs, 0, inner());
    return true;
}

bool my_comm_link::listen(const char* address, uint16_t port, int backlog, bool reuse)
{
    my_thread* pool = workers();
    if (!pool) return false;
    bool failed = false;
    {
        bt::mutex_guard g(link_lock_);
        if (sock_ >= 0 || state_ == -1) return false;
        bool ok;
        uint32_t a = parse_dotted(address, &ok);
        if (!ok) a = htonl(INADDR_ANY);
        peer_ = sockaddr_in{};
        peer_.sin_family = AF_INET;
        peer_.sin_addr.s_addr = a;
        peer_.sin_port = htons(port);
        inet_ntop(AF_INET, &peer_.sin_addr, remote_text_, sizeof remote_text_);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) return false;
        const int on = reuse ? 1 : 0;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sock_ = fd;
        type_ = 1;
        state_ = 2;
        pool->at(worker_).selector.add(fd, this);
        const int bl = backlog == 0 ? 1 : backlog < 0 ? SOMAXCONN : backlog;
        failed = ::bind(fd, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_) != 0 || ::listen(fd, bl) != 0;
    }
    if (failed) {
        close_socket();
        return false;
    }
    return true;
}

bool my_comm_link::open_udp(const char* address, uint16_t port, bool reuse, bool broadcast)
{
    my_thread* pool = workers();
    if (!pool) return false;
    bool failed = false;
    {
        bt::mutex_guard g(link_lock_);
        if (sock_ >= 0 || state_ == -1) return false;
        bool ok;
        uint32_t a = parse_dotted(address, &ok);
        if (!ok) a = htonl(INADDR_ANY);
        peer_ = sockaddr_in{};
        peer_.sin_family = AF_INET;
        peer_.sin_addr.s_addr = a;
        peer_.sin_port = htons(port);
        inet_ntop(AF_INET, &peer_.sin_addr, remote_text_, sizeof remote_text_);
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
        if (fd < 0) return false;
        apply_buffers(fd);
        const int on = reuse ? 1 : 0;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (broadcast) {
            const int b = 1;
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &b, sizeof b);
        }
        sock_ = fd;
        type_ = 4;
        state_ = 2;
        pool->at(worker_).selector.add(fd, this);
        if (port != 0) failed = ::bind(fd, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_) != 0;
    }
    if (failed) {
        close_socket();
        return false;
    }
    return true;
}

bool my_comm_link::accept(comm_link* listening)
{
    if (!listening) return false;
    auto* listener = static_cast<my_comm_link*>(listening);  // every link is made by create_comm_link
    my_thread* pool = workers();
    if (!pool) return false;
    listener->notified_accept_ = false;  // the next pending connection is reported again
    const int lfd = listener->sock_.load();
    if (lfd < 0 || listener->type_ != 1) return false;
    bt::mutex_guard g(link_lock_);
    if (sock_ >= 0 || state_ == -1) return false;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(lfd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return false;
    peer_ = peer;
    inet_ntop(AF_INET, &peer_.sin_addr, remote_text_, sizeof remote_text_);
    apply_buffers(fd);
    sock_ = fd;
    type_ = 3;
    state_ = 2;
    pool->at(worker_).selector.add(fd, this);
    return true;
}

void my_comm_link::shutdown()
{
    flush_now();
    close_socket();
    comm_data* blocks[64];
    int n;
    while ((n = recv_deque_.pop(blocks, 64)) > 0)
        for (int i = 0; i < n; ++i) blocks[i]->release();
}

uint16_t my_comm_link::get_local_port() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int fd = sock_.load();
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

void my_comm_link::close_socket()
{
    my_thread* pool = workers();
    if (pool) pool->at(worker_).timer.kill_timer(this, kConnectTimer);
    {
        bt::mutex_guard g(link_lock_);
        const int fd = sock_.load();
        if (fd >= 0) {
            if (pool) {
                pool->at(worker_).selector.remove(fd, this);
                // Closed one to two seconds later, so the number is not reused while a
                // worker may still hold it in its poll set.
                pool->closer().add(fd);
            } else {
                ::close(fd);
            }
            ++sock_index_;
            sock_ = -1;
        }
        type_ = 0;
        if (state_ != -1) state_ = 0;
    }
    clear_send_queue();
    notified_accept_ = false;
}

void my_comm_link::close_on_error()
{
    close_socket();
    report(2, 0);
}

int my_comm_link::send_packets(comm_data** units, int count)
{
    if (!units || count <= 0) return -1;
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += static_cast<int>(units[i]->length());
    send_queue_.push(units, count);
    const int now = send_queue_len_.fetch_add(sum) + sum;
    if (my_thread* pool = workers()) pool->at(worker_).selector.wake();
    return now;
}

int my_comm_link::send(const void* bytes, uint32_t length, uint32_t address, uint16_t port)
{
    if (!bytes || !length) return -1;
    comm_data_buf* buf = make_comm_data_buf(bytes, length, address, port);
    if (!buf) return -1;
    comm_data* unit = buf;
    return send_packets(&unit, 1);
}

int my_comm_link::clear_send_queue()
{
    comm_data* units[64];
    int n;
    while ((n = send_queue_.pop(units, 64)) > 0)
        for (int i = 0; i < n; ++i) {
            send_queue_len_.fetch_sub(static_cast<int>(units[i]->length()));
            units[i]->release();
        }
    return 0;
}

void my_comm_link::take_recv(comm_data** out, int* count)
{
    if (!out || !count || *count <= 0) return;
    recv_times_.fetch_add(1);
    *count = recv_deque_.pop(out, *count);
}

int my_comm_link::set_option(int level, int option, const void* value, socklen_t length)
{
    const int fd = sock_.load();
    if (fd < 0) {
        bt::log_printf("[error]net::comm_link::set_option:_sock = INVALID_SOCKET\n");
        return -1;
    }
    return setsockopt(fd, level, option, value, length);
}

void my_comm_link::set_no_delay(bool on)
{
    const int v = on ? 1 : 0;
    set_option(IPPROTO_TCP, TCP_NODELAY, &v, sizeof v);
}

void my_comm_link::set_send_buf(int bytes)
{
    send_buf_size_ = bytes;
    if (sock_ >= 0) set_option(SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void my_comm_link::set_recv_buf(int bytes)
{
    recv_buf_size_ = bytes;
    if (sock_ >= 0) set_option(SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void my_comm_link::print_info()
{
    bt::log_printf(
        "this=%p, ref=%d, inside_ref=%d, _sock=%d, _sock_index=%d, _state=%d, _type=%d, _remote_addr_str=%s\n"
        "_sending=%d, _send_ol.sock=%d, _send_ol.sock_index=%d, _send_ol.data_length=%d, _send_ol.data_offset=%d\n"
        "_send_ol.error=%d, _send_ol.transf=%d, _send_queue_len=%d, _notify_send=%d\n"
        "_free_block=%p, _pause_recv=%d _recv_deque.size()=%d, _notify_recv_times=%d, _recv_times=%d\n"
        "_notified_accept=%d\n",
        static_cast<void*>(this), ref_count(), inner()->ref_count(), sock_.load(), sock_index_.load(), state_.load(),
        type_.load(), remote_text_, sending_ ? 1 : 0, send_ol_.sock, send_ol_.sock_index,
        static_cast<int>(send_ol_.data_length), static_cast<int>(send_ol_.data_offset), send_ol_.error,
        send_ol_.transf, send_queue_len_.load(), notify_send_.load() ? 1 : 0, static_cast<void*>(free_block_),
        pause_recv_.load() ? 1 : 0, static_cast<int>(recv_deque_.size()), static_cast<int>(notify_recv_times_.load()),
        static_cast<int>(recv_times_.load()), notified_accept_.load() ? 1 : 0);
}

void my_comm_link::notify_recv()
{
    const uint32_t nt = notify_recv_times_.load(), rt = recv_times_.load();
    if (nt != rt && nt - rt < 0x7FFFFFFFu) return;  // a report is still unanswered
    notify_recv_times_.store(rt + 1);
    report(4, 0);
}

bool my_comm_link::wants_read()
{
    if (type_ == 1) return !notified_accept_.load();
    return recv_deque_.size() < size_t(kMaxQueuedBlocks) && !pause_recv_.load();
}

bool my_comm_link::wants_write() { return sending_; }

void my_comm_link::prepare_cycle()
{
    if (type_ == 1) return;
    if (recv_deque_.size()) notify_recv();
    if (!sending_ && send_queue_.size()) {
        send_pending();
        if (!sending_ && send_queue_len_.load() == 0 && notify_send_.load() && sock_ >= 0) report(3, 0);
    }
}

void my_comm_link::on_timer(int32_t id, intptr_t)
{
    if (id != kConnectTimer) return;
    my_thread* pool = workers();
    if (!pool) return;
    bt::mutex_guard g(pool->at(worker_).selector.dispatch_lock());
    on_io(2);
}

void my_comm_link::on_io(int what)
{
    if (what == 0) {
        if (type_ == 1) {
            if (!notified_accept_.exchange(true)) report(1, 0);
            return;
        }
        read_ready();
        return;
    }
    if (what == 1) {
        if (state_ == 1) {
            bool connected = false;
            {
                bt::mutex_guard g(link_lock_);
                if (state_ == 1) {
                    state_ = 2;
                    connected = true;
                }
            }
            if (connected) {
                if (my_thread* pool = workers()) pool->at(worker_).timer.kill_timer(this, kConnectTimer);
                report(0, 0);
            }
            return;
        }
        if (state_ != 2 || type_ == 1) return;
        if (sending_ && send_batch()) return;
        send_pending();
        if (sending_) return;
        if (send_queue_len_.load() == 0 && notify_send_.load()) report(3, 0);
        return;
    }
    // Exception or the connect timer.
    {
        bt::mutex_guard g(link_lock_);
        if (state_ != 1) return;
    }
    close_socket();
    report(0, -1);
}

void my_comm_link::read_ready()
{
    const int type = type_.load();
    if (state_ != 2 || (type != 2 && type != 3 && type != 4)) return;
    const int fd = sock_.load();
    const int index = sock_index_.load();
    comm_data* taken[kMaxQueuedBlocks];
    int count = 0;
    bool close_it = false;
    const size_t queued = recv_deque_.size();
    while (queued + size_t(count) < size_t(kMaxQueuedBlocks)) {
        if (!free_block_) free_block_ = take_block();
        if (!free_block_) break;
        ssize_t r;
        int err = 0;
        if (type == 4) {
            free_block_->peer_len = sizeof(sockaddr_in);
            r = ::recvfrom(fd, free_block_->payload, comm_data_block::kPayload, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&free_block_->peer), &free_block_->peer_len);
        } else {
            r = ::recv(fd, free_block_->payload, comm_data_block::kPayload, MSG_DONTWAIT);
        }
        if (r < 0) {
            err = errno ? errno : EIO;
            r = 0;
        }
        if (sock_.load() != fd || sock_index_.load() != index) {
            for (int i = 0; i < count; ++i) taken[i]->release();
            return;
        }
        if (!err && r > 0) {
            free_block_->used = static_cast<uint32_t>(r);
            taken[count++] = free_block_;
            free_block_ = nullptr;
            if (type == 4 || r == comm_data_block::kPayload) continue;
            break;
        }
        if (type != 4 && err != EAGAIN && err != EWOULDBLOCK) close_it = true;
        break;
    }
    if (count) recv_deque_.push(taken, count);
    if (count || recv_deque_.size()) notify_recv();
    if (close_it) close_on_error();
}

void my_comm_link::release_batch()
{
    for (int i = 0; i < send_ol_.count; ++i) send_ol_.units[i]->release();
    send_ol_ = batch{};
    sending_ = false;
}

bool my_comm_link::take_send_batch()
{
    for (;;) {
        if (sending_ || sock_ < 0 || state_ != 2 || type_ == 1) return false;
        comm_data* units[kBatchUnits];
        const int n = send_queue_.pop(units, kBatchUnits);
        if (n == 0) return false;
        uint64_t sum = 0;
        for (int i = 0; i < n; ++i) sum += units[i]->length();
        send_queue_len_.fetch_sub(static_cast<int>(sum));
        send_ol_ = batch{};
        send_ol_.sock = sock_;
        send_ol_.sock_index = sock_index_;
        for (int i = 0; i < n; ++i) send_ol_.units[i] = units[i];
        send_ol_.count = n;
        send_ol_.data_length = sum;
        sending_ = true;
        if (sum != 0) return true;
        release_batch();  // nothing to send in it
    }
}

bool my_comm_link::send_batch()
{
    batch& b = send_ol_;
    const bool udp = type_ == 4;
    uint64_t sent = 0;
    int error = 0;
    const bool same = b.sock == sock_.load() && b.sock_index == sock_index_.load();
    int consumed_units = 0;  // UDP: datagrams sent or dropped
    if (!same) {
        error = EBADF;
    } else if (!udp) {
        iovec iov[kBatchUnits];
        for (int i = 0; i < b.count; ++i) {
            const uint32_t skip = i == 0 ? b.data_offset : 0;
            iov[i].iov_base = const_cast<uint8_t*>(b.units[i]->data()) + skip;
            iov[i].iov_len = b.units[i]->length() - skip;
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = static_cast<size_t>(b.count);
        const ssize_t r = ::sendmsg(b.sock, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) error = errno ? errno : EIO;
        } else {
            sent = static_cast<uint64_t>(r);
        }
    } else {
        for (int i = 0; i < b.count; ++i) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(b.units[i]->port());
            to.sin_addr.s_addr = b.units[i]->address();
            const ssize_t r = ::sendto(b.sock, b.units[i]->data(), b.units[i]->length(), MSG_NOSIGNAL | MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&to), sizeof to);
            if (r < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    sent += b.units[i]->length();  // dropped, not retried
                    ++consumed_units;
                } else {
                    error = errno ? errno : EIO;
                }
                break;
            }
            sent += b.units[i]->length();
            ++consumed_units;
        }
    }
    b.error = error;
    b.transf = static_cast<int>(sent);
    if (!error && sent < b.data_length && same) {
        if (!udp) {
            uint64_t left = sent;
            int first = 0;
            uint32_t offset = b.data_offset;
            while (first < b.count) {
                const uint64_t rest = b.units[first]->length() - offset;
                if (left < rest) {
                    offset += static_cast<uint32_t>(left);
                    break;
                }
                left -= rest;
                b.units[first]->release();
                ++first;
                offset = 0;
            }
            for (int i = first; i < b.count; ++i) b.units[i - first] = b.units[i];
            b.count -= first;
            b.data_offset = offset;
        } else {
            for (int i = 0; i < consumed_units; ++i) b.units[i]->release();
            for (int i = consumed_units; i < b.count; ++i) b.units[i - consumed_units] = b.units[i];
            b.count -= consumed_units;
        }
        b.data_length -= sent;
        if (b.data_length > 0) return true;
    }
    release_batch();
    if (error && same && !udp) close_on_error();
    return false;
}

void my_comm_link::send_pending()
{
    while (take_send_batch())
        if (send_batch()) return;
}

void my_comm_link::flush_now()
{
    my_thread* pool = workers();
    if (!pool) return;
    bt::mutex_guard g(pool->at(worker_).selector.dispatch_lock());
    if (type_ != 1 && !sending_) send_pending();
}

}  // namespace net
