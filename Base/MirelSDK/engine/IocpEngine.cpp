#include "engine/IocpEngine.h"

#include <sys/epoll.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <deque>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace iocp {
namespace {

// A retired record is freed this long after its close, once nothing is outstanding on it.
constexpr uint64_t kRetireMs = 30001;
constexpr int kMaintenanceMs = 5000;

struct Engine {
    std::mutex lifeLock;  // start and stop
    std::atomic<int> epfd{-1};
    int stopFd = -1;
    std::vector<std::thread> workers;
    std::thread maintenance;
    std::mutex maintenanceLock;
    std::condition_variable maintenanceWake;
    bool stopping = false;

    std::thread closer;
    std::mutex closeLock;
    std::condition_variable closeWake;
    std::deque<IOCPClosable*> closeQueue;
    bool closerStop = false;
    bool closerRunning = false;

    std::mutex tables;  // active, retired, pending sockets, inFlight counts
    std::map<int, PerHandleData*> active;
    std::map<int, PerHandleData*> retired;
    std::map<int, int> pending;

#ifdef ORVANE_TEST_HOOKS
    std::mutex tickLock;
    std::function<uint64_t()> tick;
#endif
};

Engine& engine()
{
    static Engine* e = new Engine;  // lives for the process: workers may still read it at exit
    return *e;
}

std::atomic<int> g_connId{0};
std::atomic<bool> g_running{false};

uint64_t now_tick()
{
#ifdef ORVANE_TEST_HOOKS
    Engine& e = engine();
    std::lock_guard<std::mutex> lk(e.tickLock);
    if (e.tick) return e.tick();
#endif
    return Kx_OS::TickCount64();
}

void log_line(const char* text) { LogLine(text); }

// Arms the record for the operations posted on it; the caller holds its post lock. False
// when the epoll set refused (errno tells why).
bool arm_locked(PerHandleData* r)
{
    Engine& e = engine();
    if (r->socket < 0 || e.epfd < 0) return true;
    uint32_t events = EPOLLONESHOT;
    if (r->posted[opType_recv]) events |= EPOLLIN | EPOLLRDHUP;
    if (r->posted[opType_send] || r->posted[opType_connect]) events |= EPOLLOUT;
    if (events == EPOLLONESHOT) return true;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = static_cast<uint64_t>(static_cast<uint32_t>(r->m_connId));
    return epoll_ctl(e.epfd, EPOLL_CTL_MOD, r->socket, &ev) == 0;
}

void rearm(PerHandleData* r)
{
    std::lock_guard<std::mutex> lk(r->postLock);
    arm_locked(r);
}

void delete_record(PerHandleData* r) { delete r; }

bool is_posted(PerHandleData* r, int op)
{
    std::lock_guard<std::mutex> lk(r->postLock);
    return r->posted[op];
}

// Both handlers run under the record's callback lock, and look at the posted flags only
// there: a record re-armed by a post from another thread may wake a second worker, which
// then finds nothing left to do.
void handle_read(PerHandleData* r)
{
    PerIoData* io = r->recv.get();
    if (!io || !is_posted(r, opType_recv) || r->socket < 0) return;
    ssize_t n;
    do {
        n = ::recv(r->socket, io->pointer, static_cast<size_t>(io->length), 0);
    } while (n < 0 && errno == EINTR);
    // Nothing to read means the connection is still there, whatever the event said: a hang-up
    // seen before an asynchronous connect ended may be handled only after it did.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        rearm(r);
        return;
    }
    IOCPListener* l = r->listener.load();
    if (n > 0) {
        int result = -1;
        if (l) result = l->onIORead(r->tag, r->m_connId, io->pointer, static_cast<int>(n), nullptr, 1);
        if (!l || result < 0) SetPostState(r, opType_recv, false);
        return;
    }
    // The peer closed, or the connection failed.
    if (l && r->closeTick.load() == 0) l->onIODisconnect(r->tag, r->m_connId, 0);
    SetPostState(r, opType_recv, false);
}

void handle_write(PerHandleData* r)
{
    // The slot is filled before the send is posted, so it is read only after the flag.
    if (!is_posted(r, opType_send)) return;
    PerIoData* io = r->send.get();
    if (!io) return;
    if (r->socket < 0) {
        SetPostState(r, opType_send, false);
        return;
    }
    while (io->length > 0) {
        const ssize_t n = ::send(r->socket, io->pointer, static_cast<size_t>(io->length), MSG_NOSIGNAL);
        if (n > 0) {
            io->pointer += n;
            io->length -= static_cast<int32_t>(n);
            io->done += static_cast<int32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            rearm(r);  // the rest goes when the socket takes more
            return;
        }
        // The peer is gone.
        SetPostState(r, opType_send, false);
        IOCPListener* l = r->listener.load();
        if (l && r->closeTick.load() == 0) l->onIODisconnect(r->tag, r->m_connId, 0);
        return;
    }
    const int sendId = io->sendId;
    SetPostState(r, opType_send, false);
    IOCPListener* l = r->listener.load();
    if (l) l->onIOWrite(r->tag, r->m_connId, sendId, 1);
}

// A posted connect ended: its socket is connected, or failed. Any failure reaches the listener,
// so the owner is never left waiting for a connect that went nowhere. A socket that is neither
// (epoll reports a hang-up for a socket not connected yet) stays posted.
void handle_connect(PerHandleData* r)
{
    if (!is_posted(r, opType_connect)) return;
    int err = 0;
    socklen_t len = sizeof err;
    if (r->socket < 0 || getsockopt(r->socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = err ? err : EBADF;
    if (err == 0) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        if (getpeername(r->socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return;
    }
    if (!SetPostState(r, opType_connect, false)) return;
    IOCPListener* l = r->listener.load();
    if (l) l->onIOConnect(r->tag, r->m_connId, err == 0 ? 1 : 0);
}

void worker_loop()
{
    Engine& e = engine();
    epoll_event events[16];
    for (;;) {
        const int n = epoll_wait(e.epfd, events, 16, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const uint64_t key = events[i].data.u64;
            if (key == 0) return;  // the stop signal, seen by every worker (never read)
            const int id = static_cast<int>(static_cast<uint32_t>(key));
            PerHandleData* r = nullptr;
            {
                std::lock_guard<std::mutex> lk(e.tables);
                const auto it = e.active.find(id);
                if (it == e.active.end()) continue;
                r = it->second;
                ++r->inFlight;
            }
            const uint32_t ev = events[i].events;
            {
                Kx_OS::CReadWriteMutexLock cb(r->callbackLock);
                if ((ev & (EPOLLOUT | EPOLLERR | EPOLLHUP)) && is_posted(r, opType_connect)) handle_connect(r);
                if (ev & (EPOLLOUT | EPOLLERR | EPOLLHUP)) handle_write(r);
                if (ev & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP)) handle_read(r);
                rearm(r);  // what is still posted waits for its next event
            }
            std::lock_guard<std::mutex> lk(e.tables);
            --r->inFlight;
        }
    }
}

void maintenance_loop()
{
    Engine& e = engine();
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(e.maintenanceLock);
            e.maintenanceWake.wait_for(lk, std::chrono::milliseconds(kMaintenanceMs), [&] { return e.stopping; });
            if (e.stopping) return;
        }
        RunMaintenancePass();
    }
}

void closer_loop()
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lk(e.closeLock);
    for (;;) {
        e.closeWake.wait(lk, [&] { return e.closerStop || !e.closeQueue.empty(); });
        if (e.closeQueue.empty()) {
            // Stopped with nothing left: later closes are finished by their callers.
            e.closerRunning = false;
            return;
        }
        std::deque<IOCPClosable*> batch;
        batch.swap(e.closeQueue);
        lk.unlock();
        for (IOCPClosable* c : batch) c->FinishClose();
        lk.lock();
    }
}

// Runs the aborted path of every operation still posted on a closed record: the listener (if
// still set) hears ok 0 once, and the flags clear so the record can be freed.
void abort_posted(PerHandleData* r)
{
    Kx_OS::CReadWriteMutexLock cb(r->callbackLock);
    for (int op : {opType_recv, opType_send}) {
        bool was;
        {
            std::lock_guard<std::mutex> lk(r->postLock);
            was = r->posted[op];
        }
        if (!was) continue;
        PerIoData* io = op == opType_recv ? r->recv.get() : r->send.get();
        IOCPListener* l = r->listener.load();
        int result = -1;
        if (io && ++io->abortCount == 1 && l) {
            result = op == opType_recv ? l->onIORead(r->tag, r->m_connId, io->pointer, 0, nullptr, 0)
                                       : l->onIOWrite(r->tag, r->m_connId, io->sendId, 0);
        }
        (void)result;
        SetPostState(r, op, false);
    }
    // A connect that never ended has nobody to tell: its owner closed it.
    SetPostState(r, opType_connect, false);
}

}  // namespace

int NextConnId() { return ++g_connId; }

void LogLine(const char* text)
{
    std::fputs(text, stderr);
    static const char* path = std::getenv("ORVANE_MIREL_ENGINE_LOG");
    if (!path || !*path) return;
    static std::mutex fileLock;
    std::lock_guard<std::mutex> lk(fileLock);
    if (FILE* f = std::fopen(path, "ab")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

bool Running() { return g_running.load(); }

int WorkerCount()
{
    std::lock_guard<std::mutex> lk(engine().lifeLock);
    return static_cast<int>(engine().workers.size());
}

int StartIOCP()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> life(e.lifeLock);
    if (e.epfd >= 0) return -12;
    e.epfd = epoll_create1(EPOLL_CLOEXEC);
    if (e.epfd.load() < 0) return -13;
    e.stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    if (e.stopFd < 0 || epoll_ctl(e.epfd, EPOLL_CTL_ADD, e.stopFd, &ev) != 0) {
        if (e.stopFd >= 0) ::close(e.stopFd);
        ::close(e.epfd);
        e.epfd = e.stopFd = -1;
        return -13;
    }
    int count = 2 * static_cast<int>(std::thread::hardware_concurrency()) + 2;
    if (count <= 2) count = 8;
    {
        std::lock_guard<std::mutex> lk(e.maintenanceLock);
        e.stopping = false;
    }
    {
        std::lock_guard<std::mutex> lk(e.closeLock);
        e.closerStop = false;
    }
    int result = 0;
    try {
        for (int i = 0; i < count; ++i) e.workers.emplace_back(worker_loop);
        e.maintenance = std::thread(maintenance_loop);
    } catch (...) {
        std::fprintf(stderr, " @@@@@@@@@@@@@@@ !!!!!!!!!!!!!!! Failed to create thread %zu\n", e.workers.size());
        result = -16;
    }
    if (result == 0) {
        try {
            std::lock_guard<std::mutex> lk(e.closeLock);
            e.closer = std::thread(closer_loop);
            e.closerRunning = true;
        } catch (...) {
            result = -1;
        }
    }
    if (result != 0) {
        // Undo the start, so a later start or stop does not hang.
        uint64_t one = 1;
        if (::write(e.stopFd, &one, sizeof one) < 0) {
        }
        for (auto& t : e.workers) t.join();
        e.workers.clear();
        {
            std::lock_guard<std::mutex> lk(e.maintenanceLock);
            e.stopping = true;
        }
        e.maintenanceWake.notify_all();
        if (e.maintenance.joinable()) e.maintenance.join();
        ::close(e.stopFd);
        ::close(e.epfd);
        e.epfd = e.stopFd = -1;
        return result;
    }
    g_running = true;
    return 0;
}

int StopIOCP()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> life(e.lifeLock);
    if (e.epfd >= 0) {
        uint64_t one = 1;
        if (::write(e.stopFd, &one, sizeof one) < 0) {
        }
        for (auto& t : e.workers) t.join();
        e.workers.clear();
        // The closer finishes what is queued, then ends.
        {
            std::lock_guard<std::mutex> lk(e.closeLock);
            e.closerStop = true;
        }
        e.closeWake.notify_all();
        if (e.closer.joinable()) e.closer.join();
        {
            std::lock_guard<std::mutex> lk(e.maintenanceLock);
            e.stopping = true;
        }
        e.maintenanceWake.notify_all();
        if (e.maintenance.joinable()) e.maintenance.join();
        ::close(e.stopFd);
        ::close(e.epfd);
        e.epfd = e.stopFd = -1;
    }
    g_running = false;
    std::lock_guard<std::mutex> lk(e.tables);
    for (auto& kv : e.active) delete_record(kv.second);
    e.active.clear();
    // No worker runs any more, so the retired records can go too.
    for (auto& kv : e.retired) delete_record(kv.second);
    e.retired.clear();
    for (auto& kv : e.pending) ::close(kv.second);
    e.pending.clear();
    return 1;
}

int AssociateWithIOCP(PerHandleData* r)
{
    Engine& e = engine();
    if (!r || r->socket < 0) return -1;
    std::lock_guard<std::mutex> life(e.lifeLock);
    if (e.epfd < 0) return -1;
    epoll_event ev{};
    ev.events = EPOLLONESHOT;  // armed by the posts
    ev.data.u64 = static_cast<uint64_t>(static_cast<uint32_t>(r->m_connId));
    if (epoll_ctl(e.epfd, EPOLL_CTL_ADD, r->socket, &ev) != 0) return -1;
    std::lock_guard<std::mutex> lk(e.tables);
    e.active[r->m_connId] = r;
    return 0;
}

bool SetPostState(PerHandleData* r, int op, bool value)
{
    if (!r || op < opType_recv || op > opType_connect) return false;
    std::lock_guard<std::mutex> lk(r->postLock);
    if (r->posted[op] == value) return false;
    r->posted[op] = value;
    return true;
}

int PostRecvToIOCP(PerHandleData* r)
{
    char line[256];
    const char* history = r && r->recvPosted->load() ? "even post recv first" : "never post recv";
    const int id = r ? r->m_connId : 0;
    if (!r) {
        std::snprintf(line, sizeof line, "PostRecvToIOCP >>> getHandleData() == NULL error (101): %s, connect id :%d\n",
                      history, id);
        log_line(line);
        return -1;
    }
    PerIoData* io = r->recv.get();
    if (!Running() || r->socket < 0 || !io) {
        const char* missing = !Running() ? "g_hCompletionPort == NULL"
                                         : (r->socket < 0 ? "m_socket == INVALID_SOCKET" : "pPerIoRecv == NULL");
        std::snprintf(line, sizeof line, "PostRecvToIOCP >>> %s error (102): %s, connect id :%d\n", missing, history, id);
        log_line(line);
        return -1;
    }
    std::unique_lock<std::mutex> lk(r->postLock);
    if (r->posted[opType_recv]) {
        lk.unlock();
        std::snprintf(line, sizeof line,
                      "PostRecvToIOCP >>> SetPostState(opType_recv, true) == false error (103): %s, connect id :%d\n",
                      history, id);
        log_line(line);
        return -21;
    }
    r->posted[opType_recv] = true;
    if (io->m_operationMode != 1) {
        r->posted[opType_recv] = false;
        lk.unlock();
        std::snprintf(line, sizeof line, "PostRecvToIOCP >>> pPerIoRecv->m_operationMode error (104): %s, connect id :%d\n",
                      history, id);
        log_line(line);
        return -1;
    }
    if (!arm_locked(r)) {
        const int err = errno;
        r->posted[opType_recv] = false;
        lk.unlock();
        std::snprintf(line, sizeof line,
                      "PostRecvToIOCP >>> pPerIoRecv->m_operationMode error (105): %s, connect id :%d, WSAGetLastError: %d\n",
                      history, id, err);
        log_line(line);
        return -6;
    }
    lk.unlock();
    r->recvPosted->store(true);
    return 0;
}

int PostSendToIOCP(PerHandleData* r)
{
    static const char* const name = "PostSendToIOCP";
    char line[256];
    if (!r) {
        std::snprintf(line, sizeof line, "%s >>> getHandleData() == NULL error (101)\n", name);
        log_line(line);
        return -1;
    }
    PerIoData* io = r->send.get();
    if (!Running() || r->socket < 0 || !io) {
        std::snprintf(line, sizeof line, "%s >>> %s error (102), connect id :%d\n", name,
                      !Running() ? "engine stopped" : (r->socket < 0 ? "m_socket == INVALID_SOCKET" : "no I/O record"),
                      r->m_connId);
        log_line(line);
        return -1;
    }
    if (io->m_operationMode != 1) {
        std::snprintf(line, sizeof line, "%s >>> m_operationMode error (104), connect id :%d\n", name, r->m_connId);
        log_line(line);
        return -1;
    }
    std::lock_guard<std::mutex> lk(r->postLock);
    if (r->posted[opType_send]) return -21;
    r->posted[opType_send] = true;
    arm_locked(r);
    return 0;
}

int PostConnectToIOCP(PerHandleData* r, const sockaddr_in& remote)
{
    if (!r || !Running() || r->socket < 0) return -1;
    auto io = std::make_unique<PerIoData>();
    io->operation = opType_connect;
    io->m_operationMode = 1;
    std::lock_guard<std::mutex> lk(r->postLock);
    if (r->posted[opType_connect]) return -21;
    r->posted[opType_connect] = true;
    // No send can be posted before the connection is made, so no worker reads the slot now.
    r->send = std::move(io);
    const int rc = ::connect(r->socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    if ((rc != 0 && errno != EINPROGRESS) || !arm_locked(r)) {
        r->posted[opType_connect] = false;
        return -6;
    }
    return 0;
}

void QueueClose(IOCPClosable* connection)
{
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lk(e.closeLock);
        if (e.closerRunning) {
            e.closeQueue.push_back(connection);
            e.closeWake.notify_one();
            return;
        }
    }
    connection->FinishClose();
}

void ParkSocket(int connId, int socket)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lk(e.tables);
    const auto it = e.pending.find(connId);
    if (it != e.pending.end()) ::close(it->second);
    e.pending[connId] = socket;
}

int RemoveHandleData(PerHandleData* r, int connId, bool retire)
{
    Engine& e = engine();
    if (!r) return 0;
    if (r->m_connId != connId) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "[qxnetsdk]Socket Error, this = %" PRIxPTR ", pHandleData->m_connId = %d, lConnID = %d.\n",
                      reinterpret_cast<uintptr_t>(r->owner), r->m_connId, connId);
        log_line(line);
        return 0;
    }
    bool found;
    {
        std::lock_guard<std::mutex> lk(e.tables);
        found = e.active.erase(connId) > 0;
        if (found && retire) {
            uint64_t zero = 0;
            r->closeTick.compare_exchange_strong(zero, now_tick());
            e.retired[connId] = r;
        }
    }
    if (!found) return 0;
    {
        std::lock_guard<std::mutex> life(e.lifeLock);
        if (e.epfd >= 0 && r->socket >= 0) epoll_ctl(e.epfd, EPOLL_CTL_DEL, r->socket, nullptr);
    }
    abort_posted(r);
    // The peer hears the close now; the descriptor itself is closed by the maintenance pass
    // that frees the record, when no worker can be using it any more.
    std::lock_guard<std::mutex> lk(e.tables);
    const auto it = e.pending.find(connId);
    if (it != e.pending.end()) ::shutdown(it->second, SHUT_RDWR);
    r->socket = -1;
    return 0;
}

uint64_t EngineTick() { return now_tick(); }

#ifdef ORVANE_TEST_HOOKS
void SetTickSource(std::function<uint64_t()> tick)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lk(e.tickLock);
    e.tick = std::move(tick);
}
#endif

void RunMaintenancePass()
{
    Engine& e = engine();
    const uint64_t now = now_tick();
    std::vector<PerHandleData*> freed;
    {
        std::lock_guard<std::mutex> lk(e.tables);
        for (auto it = e.retired.begin(); it != e.retired.end();) {
            PerHandleData* r = it->second;
            const uint64_t closed = r->closeTick.load();
            bool busy;
            {
                std::lock_guard<std::mutex> plk(r->postLock);
                busy = r->posted[opType_recv] || r->posted[opType_send] || r->posted[opType_connect];
            }
            const uint64_t age = now > closed ? now - closed : closed - now;
            if (closed == 0 || age < kRetireMs || busy || r->inFlight > 0) {
                ++it;
                continue;
            }
            const auto p = e.pending.find(it->first);
            if (p != e.pending.end()) {
                ::close(p->second);
                e.pending.erase(p);
            }
            freed.push_back(r);
            it = e.retired.erase(it);
        }
    }
    for (PerHandleData* r : freed) delete_record(r);
}

#ifdef ORVANE_TEST_HOOKS
size_t ActiveCount()
{
    std::lock_guard<std::mutex> lk(engine().tables);
    return engine().active.size();
}

size_t RetiredCount()
{
    std::lock_guard<std::mutex> lk(engine().tables);
    return engine().retired.size();
}
#endif

}  // namespace iocp
