#include "talk/TalkChannel.h"

#include <cstring>

namespace mirel {

CTcpSocket::CTcpSocket(int64_t handle, Hook hook)
    : handle_(handle), hook_(std::move(hook)), client_(this, 0), ring_(kRing)
{
}

CTcpSocket::~CTcpSocket()
{
    {
        std::lock_guard<std::mutex> lk(bufferLock_);
        running_ = false;
    }
    wake_.notify_all();
    client_.Close();
    // The last reference may go on the delivery thread itself (a talk callback that stops the
    // talk): that thread then ends by itself, right after this destructor.
    if (delivery_.IsCurrent()) {
        delivery_.Detach();
    } else {
        delivery_.Join();
    }
}

bool CTcpSocket::Running() const
{
    std::lock_guard<std::mutex> lk(bufferLock_);
    return running_;
}

int CTcpSocket::Connect(const std::string& address, int port, int timeoutMs)
{
    const int rc = client_.Connect(address, port, timeoutMs);
    if (rc < 0) return rc;
    {
        std::lock_guard<std::mutex> lk(bufferLock_);
        running_ = true;
    }
    if (!delivery_.Running()) delivery_.Start([this] { Deliver(); });
    return 0;
}

int CTcpSocket::Send(Kx_OS::CRefPtr<CAutoBuffer> buffer)
{
    if (!Running()) return -1;
    return client_.Send(0, std::move(buffer));
}

int CTcpSocket::onData(int, int, const unsigned char* data, int length)
{
    if (length <= 0) return 1;
    bool chunkReady;
    {
        std::lock_guard<std::mutex> lk(bufferLock_);
        if (write_ + length > kRing) {
            if ((write_ - read_) + length >= kRing) return 1;  // full: the newest bytes are dropped
            std::memmove(ring_.data(), ring_.data() + read_, static_cast<size_t>(write_ - read_));
            write_ -= read_;
            read_ = 0;
        }
        std::memcpy(ring_.data() + write_, data, static_cast<size_t>(length));
        write_ += length;
        chunkReady = write_ - read_ >= kChunk;
    }
    if (chunkReady) wake_.notify_one();
    return 1;
}

int CTcpSocket::onDisconnect(int, int)
{
    // Runs on an engine worker under the connection's callback lock: it only stops the
    // channel; the delivery thread is joined when the channel goes.
    {
        std::lock_guard<std::mutex> lk(bufferLock_);
        running_ = false;
    }
    wake_.notify_all();
    return 1;
}

void CTcpSocket::Deliver()
{
    char chunk[kChunk];
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(bufferLock_);
            wake_.wait(lk, [&] { return !running_ || write_ - read_ >= kChunk; });
            if (!running_) return;
            std::memcpy(chunk, ring_.data() + read_, kChunk);
            read_ += kChunk;
            // Hold the channel while its hook runs, unless it is already going.
            if (!TryAddRef()) return;
        }
        if (hook_) hook_(handle_, chunk, kChunk, 0);
        if (Release()) return;  // the hook dropped the last other reference: this thread ends here
    }
}

}  // namespace mirel
