#include "engine/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace iocp {

TPTCPClient::TPTCPClient(ITPListener* listener, int tag)
    : listener_(listener), tag_(tag), lastReceiveTick_(EngineTick())
{
}

TPTCPClient::~TPTCPClient()
{
    listener_ = nullptr;
    bool released;
    {
        std::lock_guard<std::mutex> lk(releaseLock_);
        released = released_;
    }
    if (!released) Close();
    // A close handed to the closer thread still uses this connection until it is finished.
    std::unique_lock<std::mutex> lk(releaseLock_);
    releasedWake_.wait(lk, [this] { return released_; });
}

bool TPTCPClient::BeginAttempt()
{
    // The closer thread still works on the previous connection's socket and record.
    std::lock_guard<std::mutex> lk(releaseLock_);
    if (closePending_) return false;
    released_ = false;
    return true;
}

void TPTCPClient::MarkReleased()
{
    std::lock_guard<std::mutex> lk(releaseLock_);
    released_ = true;
    closePending_ = false;
    releasedWake_.notify_all();
}

int TPTCPClient::GetState() const
{
    std::lock_guard<std::mutex> lk(stateLock_);
    return state_;
}

bool TPTCPClient::SetState(int s)
{
    std::lock_guard<std::mutex> lk(stateLock_);
    if (s != 0 && s <= state_) return false;
    state_ = s;
    return true;
}

PerHandleData* TPTCPClient::getHandleData() const
{
    std::lock_guard<std::mutex> lk(recordLock_);
    return record_;
}

void TPTCPClient::ReleaseHandleData()
{
    std::lock_guard<std::mutex> lk(recordLock_);
    delete record_;
    record_ = nullptr;
}

int TPTCPClient::Register()
{
    auto* r = new PerHandleData;
    r->socket = socket_.load();
    r->tag = tag_;
    r->m_connId = connId_;
    r->listener = this;
    r->owner = this;
    // Only this connection posts on its records, so the flag is never read after it is gone.
    r->recvPosted = &recvPostedOnce_;
    Kx_OS::CRefPtr<CAutoBuffer> buf(CAutoBuffer::CreateAutoBuffer(kReceiveBuffer, nullptr, false));
    if (!buf) {
        delete r;
        return -15;
    }
    r->recv.reset(new PerIoData);
    r->recv->operation = opType_recv;
    r->recv->pointer = buf->GetData();
    r->recv->length = buf->GetLength();
    r->recv->buffer = buf;
    std::lock_guard<std::mutex> lk(recordLock_);
    record_ = r;
    return 0;
}

void TPTCPClient::CloseSocket(bool immediate)
{
    PerHandleData* r = getHandleData();
    if (r) {
        // No callback reaches this connection once its record has no listener; the callback
        // lock waits for one under way.
        Kx_OS::CReadWriteMutexLock cb(r->callbackLock);
        r->listener = nullptr;
    }
    const int fd = socket_.exchange(-1);
    if (fd >= 0) {
        if (immediate) ::close(fd);
        else ParkSocket(connId_, fd);
    }
    std::lock_guard<std::recursive_mutex> lk(sendLock_);
    queue_.clear();
}

int TPTCPClient::SetSocketOptions()
{
    const int fd = socket_.load();
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        socket_ = -1;
        ::close(fd);
        return -7;
    }
    if (kReceiveBufferSize > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferSize, sizeof kReceiveBufferSize);
    if (kSendBufferSize > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferSize, sizeof kSendBufferSize);
    return 0;
}

int TPTCPClient::MakeSocket(bool alwaysBind)
{
    if (socket_.load() >= 0) return -2;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A close resets the connection at once.
    linger lg{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    if (localPort_ != 0 || alwaysBind) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = localPort_ != 0 ? localAddress_ : htonl(INADDR_ANY);
        local.sin_port = localPort_;
        if (!localValid_ || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -4;
        }
    }
    socket_ = fd;
    return SetSocketOptions();
}

int TPTCPClient::CreateSocket() { return MakeSocket(false); }

int TPTCPClient::CreateSocketBound() { return MakeSocket(true); }

int TPTCPClient::ConnectWithTimeout(long seconds, long microseconds)
{
    const int fd = socket_.load();
    if (fd < 0) return 0;
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&remote_), sizeof remote_);
    if (rc == 0) return 1;
    if (errno != EINPROGRESS) return 0;
    pollfd p{fd, POLLOUT, 0};
    const long long ms = static_cast<long long>(seconds) * 1000 + microseconds / 1000;
    int ready;
    do {
        ready = ::poll(&p, 1, static_cast<int>(ms));
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) return 0;
    int soErr = 0;
    socklen_t len = sizeof soErr;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
    return soErr == 0 ? 1 : 0;
}

void TPTCPClient::SetLocal(const std::string& localAddress, int localPort)
{
    in_addr local{};
    localValid_ = inet_pton(AF_INET, localAddress.c_str(), &local) == 1;
    localAddress_ = local.s_addr;
    localPort_ = htons(static_cast<uint16_t>(localPort));
}

int TPTCPClient::ConnectFrom(const std::string& localAddress, int localPort, const std::string& address, int port)
{
    SetLocal(localAddress, localPort);
    return Connect(address, port, 1500);
}

int TPTCPClient::ConnectAsyncFrom(const std::string& localAddress, int localPort, const std::string& address,
                                  int port)
{
    SetLocal(localAddress, localPort);
    return ConnectAsync(address, port);
}

bool TPTCPClient::SetRemote(const std::string& address, int port)
{
    address_ = address;
    remote_ = sockaddr_in{};
    remote_.sin_family = AF_INET;
    remote_.sin_port = htons(static_cast<uint16_t>(port));
    return inet_pton(AF_INET, address.c_str(), &remote_.sin_addr) == 1;
}

int TPTCPClient::ConnectAsync(const std::string& address, int port)
{
    if (socket_.load() >= 0 || !BeginAttempt()) return -2;
    inlineClose_ = false;
    {
        std::lock_guard<std::mutex> lk(stateLock_);
        state_ = kIdle;  // a new attempt after a failed or closed one
    }
    if (!SetRemote(address, port)) return -1;
    int err = CreateSocketBound();
    if (err != 0) return err;
    const int fd = socket_.load();
    connId_ = NextConnId();
    err = Register();
    if (err != 0) {
        socket_ = -1;
        ::close(fd);
        return err;
    }
    PerHandleData* r = getHandleData();
    err = AssociateWithIOCP(r);
    if (err == 0) {
        err = PostConnectToIOCP(r, remote_);
        if (err == 0) return 0;
        RemoveHandleData(r, connId_, true);  // the engine frees it
    } else {
        delete r;
    }
    {
        std::lock_guard<std::mutex> lk(recordLock_);
        record_ = nullptr;
    }
    socket_ = -1;
    ::close(fd);
    return err;
}

int TPTCPClient::Connect(const std::string& address, int port, int timeoutMs)
{
    if (socket_.load() >= 0 || !BeginAttempt()) return -2;
    inlineClose_ = true;
    {
        std::lock_guard<std::mutex> lk(stateLock_);
        state_ = kIdle;  // a new attempt after a failed or closed one
    }
    if (!SetRemote(address, port)) {
        SetState(kFailed);
        return -1;
    }
    int err = CreateSocket();
    if (err != 0) return err;
    const int fd = socket_.load();
    connId_ = NextConnId();
    err = Register();
    if (err == 0) {
        if (!ConnectWithTimeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000L)) err = -20;
    }
    PerHandleData* r = getHandleData();
    if (err == 0) err = AssociateWithIOCP(r);
    if (err == 0) {
        lastReceiveTick_ = EngineTick();
        SetState(kConnected);
        m_bDisCallBack = true;
        err = PostRecvToIOCP(r);
        if (err == 0) return 0;
        RemoveHandleData(r, connId_, true);
        std::lock_guard<std::mutex> lk(recordLock_);
        record_ = nullptr;
        r = nullptr;
    }
    // Failure: everything made here goes, so a new Connect can follow.
    m_bDisCallBack = false;
    socket_ = -1;
    ::close(fd);
    if (r) ReleaseHandleData();
    {
        std::lock_guard<std::mutex> lk(stateLock_);
        state_ = kFailed;
    }
    return err;
}

int TPTCPClient::Send(int sendId, Kx_OS::CRefPtr<CAutoBuffer> buffer)
{
    std::lock_guard<std::recursive_mutex> lk(sendLock_);
    if (!IsConnected()) return -2;
    if (queue_.size() > kSendQueueLimit && sendId != -1) return -3;
    if (!buffer) return -1;
    if (sendIdle_) {
        PerHandleData* r = getHandleData();
        if (!r) return -4;
        auto io = std::make_unique<PerIoData>();
        io->operation = opType_send;
        io->pointer = buffer->GetData();
        io->length = buffer->GetLength();
        io->total = buffer->GetLength();
        io->sendId = sendId;
        io->buffer = buffer;
        // No send is posted while the connection is idle, so no worker touches the slot now.
        r->send = std::move(io);
        if (PostSendToIOCP(r) != 0) return -1;
        sendIdle_ = false;
        return 1;
    }
    if (socket_.load() < 0) return -1;
    buffer->SetTag(sendId);
    queue_.push_back(std::move(buffer));
    return 1;
}

int TPTCPClient::onIOWrite(int tag, int connId, int sendId, int ok)
{
    PerHandleData* r = getHandleData();
    if (IsConnected() && r) {
        std::lock_guard<std::recursive_mutex> lk(sendLock_);
        if (ok) {
            sendIdle_ = true;
            if (!queue_.empty()) {
                Kx_OS::CRefPtr<CAutoBuffer> next = std::move(queue_.front());
                queue_.pop_front();
                auto io = std::make_unique<PerIoData>();
                io->operation = opType_send;
                io->pointer = next->GetData();
                io->length = next->GetLength();
                io->total = next->GetLength();
                io->sendId = next->GetTag();
                io->buffer = next;
                r->send = std::move(io);  // the callback lock is held by the engine here
                if (PostSendToIOCP(r) == 0) sendIdle_ = false;
                else ok = 0;
            }
        } else {
            sendIdle_ = true;
        }
    }
    ITPListener* l = listener_.load();
    if (l && sendId != -1) l->onSendResult(tag, connId, sendId, ok);
    return 0;
}

int TPTCPClient::onIORead(int tag, int connId, unsigned char* data, int length, const sockaddr_in*, int ok)
{
    PerHandleData* r = getHandleData();
    if (!IsConnected()) {
        if (r) SetPostState(r, opType_recv, false);
        return 0;
    }
    int result = 0;
    bool offered = false;
    if (ok && listener_.load()) lastReceiveTick_ = EngineTick();
    if (ok && length > 0) {
        for (int attempt = 0; attempt < 1000 && IsConnected(); ++attempt) {
            ITPListener* l = listener_.load();
            if (!l) break;
            data[length] = 0;  // the receive buffer has room behind its length
            result = l->onData(tag, connId, data, length);
            offered = true;
            if (result >= 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!offered) {
        // Bytes (or a failed receive) that reached no owner leave a trace.
        char line[512];
        char last[16] = "NULL";
        if (listener_.load()) std::snprintf(last, sizeof last, "%d", result);
        std::snprintf(line, sizeof line,
                      "[***-^-***-^-***-^-***-^-***-^-***] listener=(%s), connectid=%d, data len=%d, Post status=%s, %s\n",
                      last, connId, length, ok ? "Recv successful" : "Recv failure",
                      IsConnected() ? "online" : "offline");
        LogLine(line);
    }
    if (!r) return -1;
    SetPostState(r, opType_recv, false);
    if (IsConnected()) return PostRecvToIOCP(r);
    return result;
}

int TPTCPClient::onIODisconnect(int tag, int connId, int reason)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "[[[[[[[[[[[[[onIODisconnect[3] connid : %d, passiv = %d, reason : %d >>>>>>>>>>>>>>>>\n", connId, 0,
                  reason);
    LogLine(line);
    if (!IsConnected()) return 0;
    const bool due = m_bDisCallBack.exchange(false);
    Close();
    if (due) {
        ITPListener* l = listener_.load();
        if (l) l->onDisconnect(tag, connId);
    }
    return 0;
}

int TPTCPClient::onIOConnect(int tag, int connId, int ok)
{
    // A connection closed meanwhile has nothing to report.
    if (!SetState(ok ? kConnected : kFailed)) return 0;
    ITPListener* l = listener_.load();
    if (l) l->onConnect(tag, connId, address_.c_str(), ntohs(remote_.sin_port), ok);
    if (!ok) Close();
    PerHandleData* r = getHandleData();
    if (!r) return -1;
    SetPostState(r, opType_recv, false);
    if (!IsConnected()) return 0;
    m_bDisCallBack = true;
    return PostRecvToIOCP(r);
}

int TPTCPClient::Close()
{
    m_bDisCallBack = false;
    if (SetState(kClosing)) {
        if (inlineClose_) {
            PerHandleData* r = getHandleData();
            CloseSocket(false);
            if (r) RemoveHandleData(r, connId_, true);
            {
                std::lock_guard<std::mutex> lk(recordLock_);
                record_ = nullptr;
            }
            {
                std::lock_guard<std::mutex> lk(stateLock_);
                state_ = kIdle;
            }
            MarkReleased();
        } else {
            {
                std::lock_guard<std::mutex> lk(releaseLock_);
                closePending_ = true;
            }
            QueueClose(this);
        }
    }
    std::lock_guard<std::recursive_mutex> lk(sendLock_);
    sendIdle_ = true;
    return 0;
}

bool TPTCPClient::IsTimeout() const
{
    const uint64_t last = lastReceiveTick_.load();
    return last != 0 && EngineTick() - last > static_cast<uint64_t>(timeoutSeconds_.load()) * 1000;
}

int TPTCPClient::SetHeartbeat(const void* data, int length, int intervalSeconds)
{
    if (!data || length <= 0) return -1;
    Kx_OS::CRefPtr<CAutoBuffer> copy(CAutoBuffer::CreateAutoBuffer(length, data, true));
    {
        std::lock_guard<std::mutex> lk(heartbeatLock_);
        heartbeatInterval_ = intervalSeconds;
        heartbeatLength_ = length;
        heartbeat_ = copy;
    }
    timeoutSeconds_ = 2 * intervalSeconds;
    checkTimeout_ = true;
    return 0;
}

int TPTCPClient::OnTimer()
{
    const uint64_t now = EngineTick();
    if (IsConnected()) {
        Kx_OS::CRefPtr<CAutoBuffer> beat;
        {
            std::lock_guard<std::mutex> lk(heartbeatLock_);
            if (heartbeatInterval_ != 0 && now - lastHeartbeatTick_ > static_cast<uint64_t>(heartbeatInterval_) * 1000) {
                if (heartbeatLength_ > 0 && heartbeat_) beat = heartbeat_;
                lastHeartbeatTick_ = now;
            }
        }
        // Internal sends (id -1) pass the queue's limit and are reported to nobody.
        if (beat) Send(-1, beat);
        if (checkTimeout_ && IsTimeout()) {
            onIODisconnect(tag_, connId_, 2);
            SetState(kFailed);
            lastReceiveTick_ = EngineTick();
        }
        return 0;
    }
    const uint64_t last = lastReceiveTick_.load();
    if (GetState() != kIdle && last != 0 && now - last > 80000) {
        ITPListener* l = listener_.load();
        if (l) l->onDisconnect(tag_, connId_);
        char line[255];
        std::snprintf(line, sizeof line, "not online, but still do heartbeat! con = %d, m_bDisCallBack = %d\r\n", connId_,
                      m_bDisCallBack.load() ? 1 : 0);
        std::fputs(line, stdout);
        std::fflush(stdout);
        const char* path = std::getenv("ORVANE_MIREL_NET_LOG");
        if (!path || !*path) path = "/home/QXNETSDK_LOG_NET.txt";
        if (FILE* f = std::fopen(path, "ab")) {
            std::fputs(line, f);
            std::fclose(f);
        }
        m_bDisCallBack = false;
    }
    return 0;
}

void TPTCPClient::FinishClose()
{
    PerHandleData* r = getHandleData();
    if (r) {
        Kx_OS::CReadWriteMutexLock cb(r->callbackLock);
        CloseSocket(false);
        RemoveHandleData(r, connId_, true);
    } else {
        CloseSocket(false);
    }
    {
        std::lock_guard<std::mutex> lk(recordLock_);
        record_ = nullptr;
    }
    MarkReleased();
}

}  // namespace iocp
