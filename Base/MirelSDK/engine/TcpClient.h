#pragma once
// A TCP client connection of the engine: connects with a time-out, keeps one receive posted
// while connected, sends one buffer at a time and queues the rest (at most 1000 waiting), and
// reports data, send results and the connection's end to its owner's ITPListener.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <netinet/in.h>

#include "engine/IocpEngine.h"

namespace iocp {

class ITPListener {
public:
    virtual ~ITPListener() = default;
    // Bytes arrived (a 0 byte is written behind them). Below 0: not taken yet, offer again.
    virtual int onData(int tag, int connId, const unsigned char* data, int length) = 0;
    virtual int onSendResult(int tag, int connId, int sendId, int ok) = 0;
    // An asynchronous connect ended (ok 1 connected, 0 failed); the remote port in host order.
    virtual int onConnect(int /*tag*/, int /*connId*/, const char* /*address*/, int /*port*/, int /*ok*/) { return 0; }
    virtual int onDisconnect(int tag, int connId) = 0;
};

class TPTCPClient final : public IOCPListener, public IOCPClosable {
public:
    enum State { kIdle = 0, kConnected = 2, kFailed = 3, kClosing = 4 };
    static constexpr size_t kSendQueueLimit = 1000;
    static constexpr int32_t kReceiveBuffer = 32832;

    TPTCPClient(ITPListener* listener, int tag);
    // Waits for a close handed to the closer thread, so after an asynchronous connect it must not
    // run inside this connection's own callbacks.
    ~TPTCPClient() override;
    TPTCPClient(const TPTCPClient&) = delete;
    TPTCPClient& operator=(const TPTCPClient&) = delete;

    // 0, or -1 (no socket or record), -2 (already has a socket, or its close is still being
    // finished), -7 (non-blocking mode
    // failed), -15 (no receive buffer), -20 (not connected within the time-out), or the
    // engine's error.
    int Connect(const std::string& address, int port, int timeoutMs);
    // Connect from a local address and port, with a time-out of 1500 ms; with a local port
    // set, a local address that is not dotted IPv4 or a bind that fails is -4. The local end
    // stays for later connects.
    int ConnectFrom(const std::string& localAddress, int localPort, const std::string& address, int port);
    // Posts the connect and returns: 0 when posted (onConnect follows), else the negative error
    // of the socket, the record or the engine. Its close is finished by the engine's closer
    // thread rather than the caller's.
    int ConnectAsync(const std::string& address, int port);
    int ConnectAsyncFrom(const std::string& localAddress, int localPort, const std::string& address, int port);
    // 1 accepted (posted or queued); -1 null buffer or failed post, -2 not connected, -3
    // queue full, -4 no record. Takes the caller's reference.
    int Send(int sendId, Kx_OS::CRefPtr<CAutoBuffer> buffer);
    // After it returns no callback reaches the owner any more; a close handed to the closer
    // thread is finished there.
    int Close();
    // True when something was received once and nothing for longer than the time-out since.
    bool IsTimeout() const;
    // The bytes OnTimer sends every intervalSeconds while connected; the time-out becomes twice
    // the interval and is checked from then on. 0, or -1 for no data or a length of 0 or less.
    int SetHeartbeat(const void* data, int length, int intervalSeconds);
    // The periodic check, called by the owner: sends the heartbeat when it is due and ends a
    // connection silent past the time-out (a disconnect notice, state 3); a connection lost
    // for more than 80 s tells the owner again at every call and appends a line to the file
    // ORVANE_MIREL_NET_LOG names (default /home/QXNETSDK_LOG_NET.txt). Never reconnects. 0.
    int OnTimer();
    // The closer thread's end of a deferred close.
    void FinishClose() override;
    int GetState() const;
    int ConnectionId() const { return connId_; }
    ITPListener* GetListener() const { return listener_.load(); }
    void SetListener(ITPListener* listener) { listener_ = listener; }

    int onIOConnect(int tag, int connId, int ok) override;
    int onIORead(int tag, int connId, unsigned char* data, int length, const sockaddr_in* peer, int ok) override;
    int onIODisconnect(int tag, int connId, int reason) override;
    int onIOWrite(int tag, int connId, int sendId, int ok) override;

private:
    bool SetState(int s);
    bool IsConnected() const { return GetState() == kConnected; }
    // A new IPv4 stream socket that resets the connection when closed, bound to the local end
    // when one is set, with SetSocketOptions applied. -2 a socket exists, -1 none made, -4
    // the bind failed, -7 non-blocking mode failed.
    int CreateSocket();
    // The same, always bound (to any address and port 0 without a local end).
    int CreateSocketBound();
    // Non-blocking mode (-7, the socket closed) and the buffer sizes. -1 without a socket.
    int SetSocketOptions();
    // 1 when the non-blocking socket connected to the remote end within the time-out, else 0.
    int ConnectWithTimeout(long seconds, long microseconds);
    int MakeSocket(bool alwaysBind);
    bool SetRemote(const std::string& address, int port);
    void SetLocal(const std::string& localAddress, int localPort);
    void MarkReleased();
    // False while a close handed to the closer thread is not finished yet.
    bool BeginAttempt();
    int Register();
    void CloseSocket(bool immediate);
    PerHandleData* getHandleData() const;
    // Deletes the connection's record (with its two PerIoData) and clears the pointer.
    void ReleaseHandleData();

    std::atomic<ITPListener*> listener_;
    const int tag_;
    int connId_ = 0;
    std::atomic<int> socket_{-1};
    std::string address_;
    sockaddr_in remote_{};
    uint32_t localAddress_ = 0;  // network order; with localPort_ 0 there is no local end
    uint16_t localPort_ = 0;
    bool localValid_ = true;
    static constexpr int kReceiveBufferSize = 32768;
    static constexpr int kSendBufferSize = 16384;
    mutable std::mutex recordLock_;
    PerHandleData* record_ = nullptr;  // owned by the engine's tables once associated
    mutable std::mutex stateLock_;
    int state_ = kIdle;
    std::recursive_mutex sendLock_;
    std::deque<Kx_OS::CRefPtr<CAutoBuffer>> queue_;
    bool sendIdle_ = true;
    // A disconnect notice is due to the listener: set when a connect succeeds, cleared when
    // the notice is given or the owner closes.
    std::atomic<bool> m_bDisCallBack{false};
    std::atomic<bool> recvPostedOnce_{false};  // over all its connection attempts
    // On: a close is finished on the caller's thread; off (asynchronous connects): by the
    // engine's closer thread.
    std::atomic<bool> inlineClose_{true};
    // The heartbeat: its bytes, their send interval in seconds (0: none) and the tick of the
    // last one; the ticks are the engine's milliseconds.
    std::mutex heartbeatLock_;
    int heartbeatLength_ = 0;
    Kx_OS::CRefPtr<CAutoBuffer> heartbeat_;
    int heartbeatInterval_ = 0;
    uint64_t lastHeartbeatTick_ = 0;
    // The tick of the last receive (and of the connect); 0 for none.
    std::atomic<uint64_t> lastReceiveTick_;
    std::atomic<int> timeoutSeconds_{60};
    std::atomic<bool> checkTimeout_{true};
    // Set once a close is finished; the destructor waits for it.
    std::mutex releaseLock_;
    std::condition_variable releasedWake_;
    bool released_ = false;
    bool closePending_ = false;
};

}  // namespace iocp
