#pragma once
// The talk channel of one session: a TCP connection to the terminal's talk port that keeps the
// audio bytes arriving in a 1 MiB ring and hands them, in chunks of exactly 640 bytes, from a
// delivery thread of its own to a receive hook; and that sends the caller's audio unchanged.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TcpClient.h"
#include "memory/MemoryPool.h"
#include "os/KxOS.h"

namespace mirel {

class CTcpSocket final : public Kx_OS::IReferable, public iocp::ITPListener {
public:
    static constexpr int kChunk = 640;
    static constexpr int kRing = 1 << 20;
    using Hook = std::function<void(int64_t handle, const char* data, int32_t length, int32_t flag)>;

    CTcpSocket(int64_t handle, Hook hook);
    ~CTcpSocket() override;

    // 0, or the connection's negative error. Starts the delivery thread on success.
    int Connect(const std::string& address, int port, int timeoutMs);
    // -1 when the channel is not running; else the connection's result (1 accepted).
    int Send(Kx_OS::CRefPtr<CAutoBuffer> buffer);
    bool Running() const;

    int onData(int tag, int connId, const unsigned char* data, int length) override;
    int onSendResult(int, int, int, int) override { return 1; }
    int onDisconnect(int tag, int connId) override;

private:
    void Deliver();

    const int64_t handle_;
    const Hook hook_;
    iocp::TPTCPClient client_;
    mutable std::mutex bufferLock_;
    std::condition_variable wake_;
    bool running_ = false;
    std::vector<unsigned char> ring_;
    int write_ = 0;
    int read_ = 0;
    Kx_OS::Thread delivery_;
};

}  // namespace mirel
