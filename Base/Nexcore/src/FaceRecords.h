// Records exchanged with the transport about face servers, and the result buffers that the
// face-compare objects keep alive for a while after handing them out by address.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace FaceRecords {

// A face server's camera: its key, the address, port and channel of the camera's device.
constexpr std::size_t kCameraBytes = 720;
constexpr std::size_t kCameraKeyAt = 0;
constexpr std::size_t kCameraKeyBytes = 128;
constexpr std::size_t kCameraKeyWritten = 64;  // what this library writes into the key
constexpr std::size_t kCameraAddressAt = 128;
constexpr std::size_t kCameraAddressBytes = 256;
constexpr std::size_t kCameraPortAt = 384;
constexpr std::size_t kCameraChannelAt = 388;
constexpr std::size_t kCameraExtraAt = 392;
constexpr int kCameraCacheCapacity = 64;

constexpr std::size_t kLibraryBytes = 268;
constexpr std::size_t kLibraryNameAt = 64;
constexpr int kLibraryListCapacity = 16;

constexpr std::size_t kHitBytes = 1080;
constexpr std::size_t kHitSimilarityAt = 64;
constexpr std::size_t kHitLibraryAt = 504;
constexpr int kHitCapacity = 5;

// History alarms of a face server.
constexpr std::size_t kHistoryRecordBytes = 6512;
constexpr std::size_t kHistoryChannelAt = 64;
constexpr std::size_t kHistoryKindAt = 68;

int32_t Word(const unsigned char* record, std::size_t at);
void SetWord(unsigned char* record, std::size_t at, int32_t value);

}  // namespace FaceRecords

// Result buffers handed out by address: each is freed once it is more than 10 seconds old, by
// a thread that sleeps while nothing is pending.
class ExpiringBuffers {
public:
    using Clock = std::function<int64_t()>;
    // Background: a thread frees expired buffers by itself. Manual: only DropOneExpired does,
    // so a caller can step through the order without racing the thread.
    enum class Sweep { Background, Manual };
    explicit ExpiringBuffers(Clock clock = nullptr, Sweep sweep = Sweep::Background);
    ~ExpiringBuffers();
    ExpiringBuffers(const ExpiringBuffers&) = delete;
    ExpiringBuffers& operator=(const ExpiringBuffers&) = delete;

    // Takes over a buffer allocated with the C allocator.
    void Add(int32_t kind, void* buffer);
    // Frees the first buffer older than 10 seconds; true when one went.
    bool DropOneExpired();
    std::size_t Size() const;

    static constexpr int64_t kKeepSeconds = 10;

private:
    struct Entry {
        int64_t time;
        int32_t kind;
        void* buffer;
    };
    void Run();
    int64_t Now() const;

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Entry> m_entries;
    bool m_stop = false;
    std::thread m_thread;
};
