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
#include <thread>

namespace iocp {

TPTCPClient::TPTCPClient(ITPListener* listener, int tag) : listener_(listener), tag_(tag) {}

TPTCPClient::~TPTCPClient()
{
    listener_ = nullptr;
    Close();
}

int TPTCPClient::State() const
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

PerHandleData* TPTCPClient::Record() const
{
    std::lock_guard<std::mutex> lk(recordLock_);
    return record_;
}

int TPTCPClient::Register()
{
    auto* r = new PerHandleData;
    r->socket = socket_.load();
    r->tag = tag_;
    r->connId = connId_;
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
    PerHandleData* r = Record();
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

int TPTCPClient::Connect(const std::string& address, int port, int timeoutMs)
{
    if (socket_.load() >= 0) return -2;
    {
        std::lock_guard<std::mutex> lk(stateLock_);
        state_ = kIdle;  // a new attempt after a failed or closed one
    }
    address_ = address;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        SetState(kFailed);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A close resets the connection at once.
    linger lg{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    const int rcv = 32768, snd = 16384;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &snd, sizeof snd);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return -7;
    }
    socket_ = fd;
    connId_ = NextConnId();
    int err = Register();
    if (err == 0) {
        int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        bool connected = rc == 0;
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) == 1) {
                int soErr = 0;
                socklen_t len = sizeof soErr;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
                connected = soErr == 0;
            }
        }
        if (!connected) err = -20;
    }
    PerHandleData* r = Record();
    if (err == 0) err = AssociateWithIOCP(r);
    if (err == 0) {
        SetState(kConnected);
        disconnectDue_ = true;
        err = PostRecvToIOCP(r);
        if (err == 0) return 0;
        RemoveHandleData(r, connId_, true);
        std::lock_guard<std::mutex> lk(recordLock_);
        record_ = nullptr;
        r = nullptr;
    }
    // Failure: everything made here goes, so a new Connect can follow.
    disconnectDue_ = false;
    socket_ = -1;
    ::close(fd);
    if (r) {
        std::lock_guard<std::mutex> lk(recordLock_);
        delete record_;
        record_ = nullptr;
    }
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
        PerHandleData* r = Record();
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
    PerHandleData* r = Record();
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
    PerHandleData* r = Record();
    if (!IsConnected()) {
        if (r) SetPostState(r, opType_recv, false);
        return 0;
    }
    int result = 0;
    bool offered = false;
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
    const bool due = disconnectDue_.exchange(false);
    Close();
    if (due) {
        ITPListener* l = listener_.load();
        if (l) l->onDisconnect(tag, connId);
    }
    return 0;
}

int TPTCPClient::onIOConnect(int, int, int) { return 0; }

int TPTCPClient::Close()
{
    disconnectDue_ = false;
    if (SetState(kClosing)) {
        PerHandleData* r = Record();
        CloseSocket(false);
        if (r) RemoveHandleData(r, connId_, true);
        {
            std::lock_guard<std::mutex> lk(recordLock_);
            record_ = nullptr;
        }
        std::lock_guard<std::mutex> lk(stateLock_);
        state_ = kIdle;
    }
    std::lock_guard<std::recursive_mutex> lk(sendLock_);
    sendIdle_ = true;
    return 0;
}

}  // namespace iocp
