#pragma once
// A TCP client connection of the engine: connects with a time-out, keeps one receive posted
// while connected, sends one buffer at a time and queues the rest (at most 1000 waiting), and
// reports data, send results and the connection's end to its owner's ITPListener.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "engine/IocpEngine.h"

namespace iocp {

class ITPListener {
public:
    virtual ~ITPListener() = default;
    // Bytes arrived (a 0 byte is written behind them). Below 0: not taken yet, offer again.
    virtual int onData(int tag, int connId, const unsigned char* data, int length) = 0;
    virtual int onSendResult(int tag, int connId, int sendId, int ok) = 0;
    virtual int onDisconnect(int tag, int connId) = 0;
};

class TPTCPClient final : public IOCPListener {
public:
    enum State { kIdle = 0, kConnected = 2, kFailed = 3, kClosing = 4 };
    static constexpr size_t kSendQueueLimit = 1000;
    static constexpr int32_t kReceiveBuffer = 32832;

    TPTCPClient(ITPListener* listener, int tag);
    ~TPTCPClient() override;
    TPTCPClient(const TPTCPClient&) = delete;
    TPTCPClient& operator=(const TPTCPClient&) = delete;

    // 0, or -1 (no socket or record), -2 (already has a socket), -7 (non-blocking mode
    // failed), -15 (no receive buffer), -20 (not connected within the time-out), or the
    // engine's error.
    int Connect(const std::string& address, int port, int timeoutMs);
    // 1 accepted (posted or queued); -1 null buffer or failed post, -2 not connected, -3
    // queue full, -4 no record. Takes the caller's reference.
    int Send(int sendId, Kx_OS::CRefPtr<CAutoBuffer> buffer);
    // After it returns no callback reaches the owner any more.
    int Close();
    int State() const;
    int ConnectionId() const { return connId_; }

    int onIOConnect(int tag, int connId, int ok) override;
    int onIORead(int tag, int connId, unsigned char* data, int length, const sockaddr_in* peer, int ok) override;
    int onIODisconnect(int tag, int connId, int reason) override;
    int onIOWrite(int tag, int connId, int sendId, int ok) override;

private:
    bool SetState(int s);
    bool IsConnected() const { return State() == kConnected; }
    int Register();
    void CloseSocket(bool immediate);
    PerHandleData* Record() const;

    std::atomic<ITPListener*> listener_;
    const int tag_;
    int connId_ = 0;
    std::atomic<int> socket_{-1};
    std::string address_;
    mutable std::mutex recordLock_;
    PerHandleData* record_ = nullptr;  // owned by the engine's tables once associated
    mutable std::mutex stateLock_;
    int state_ = kIdle;
    std::recursive_mutex sendLock_;
    std::deque<Kx_OS::CRefPtr<CAutoBuffer>> queue_;
    bool sendIdle_ = true;
    std::atomic<bool> disconnectDue_{false};
    std::atomic<bool> recvPostedOnce_{false};  // over all its connection attempts
};

}  // namespace iocp
