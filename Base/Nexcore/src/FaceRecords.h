// Records exchanged with the transport about face servers, and the result buffers that the
// face-compare objects keep alive for a while after handing them out by address.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#pragma pack(push, 1)

// A history-alarm query, handed to the transport by value.
struct FaceHistoryQuery {
    int32_t valueA;
    int32_t alarmKind;       // 202 known faces, 206 unknown ones
    int64_t begin;           // seconds since 1970
    int64_t end;
    char text[32];
    int32_t valueB;
    int32_t capacity;        // records the result block holds
};

// One history alarm as the transport fills it; the bytes not named here pass through.
struct FaceHistoryRecord {
    char cameraKey[64];      // the server's camera name, replaced by the local device's id
    int32_t channel;
    int32_t alarmKind;       // the server's 202 and 206, rewritten to 153 and 155
    int64_t alarmTime;
    unsigned char rest[6432];
};

// A face server's camera: its key, the address, port and channel of the camera's device.
struct FaceServerCamera {
    char key[128];           // this library writes at most 64 bytes of it
    char address[256];
    int32_t port;
    int32_t channel;
    int32_t extra;           // handed back, not interpreted
    unsigned char rest[324];
};

struct FaceLibraryEntry {
    unsigned char head[64];
    char name[64];
    unsigned char rest[140];
};

// One hit of a picture search.
struct FaceSearchHit {
    unsigned char head[64];
    int32_t similarity;
    unsigned char kept[436];
    char library[64];        // written by this library
    unsigned char rest[512];
};

#pragma pack(pop)

static_assert(sizeof(FaceHistoryQuery) == 64 && offsetof(FaceHistoryQuery, begin) == 8 &&
                  offsetof(FaceHistoryQuery, text) == 24 && offsetof(FaceHistoryQuery, valueB) == 56 &&
                  offsetof(FaceHistoryQuery, capacity) == 60,
              "FaceHistoryQuery");
static_assert(sizeof(FaceHistoryRecord) == 6512 && offsetof(FaceHistoryRecord, channel) == 64 &&
                  offsetof(FaceHistoryRecord, alarmKind) == 68 && offsetof(FaceHistoryRecord, alarmTime) == 72,
              "FaceHistoryRecord");
static_assert(sizeof(FaceServerCamera) == 720 && offsetof(FaceServerCamera, address) == 128 &&
                  offsetof(FaceServerCamera, port) == 384 && offsetof(FaceServerCamera, channel) == 388 &&
                  offsetof(FaceServerCamera, extra) == 392,
              "FaceServerCamera");
static_assert(sizeof(FaceLibraryEntry) == 268 && offsetof(FaceLibraryEntry, name) == 64, "FaceLibraryEntry");
static_assert(sizeof(FaceSearchHit) == 1080 && offsetof(FaceSearchHit, similarity) == 64 &&
                  offsetof(FaceSearchHit, library) == 504,
              "FaceSearchHit");

namespace FaceRecords {

// The records' fields by offset, for the blocks that stay in the transport's bytes.
constexpr std::size_t kCameraBytes = sizeof(FaceServerCamera);
constexpr std::size_t kCameraKeyAt = offsetof(FaceServerCamera, key);
constexpr std::size_t kCameraKeyBytes = sizeof(FaceServerCamera::key);
constexpr std::size_t kCameraKeyWritten = 64;  // what this library writes into the key
constexpr std::size_t kCameraAddressAt = offsetof(FaceServerCamera, address);
constexpr std::size_t kCameraAddressBytes = sizeof(FaceServerCamera::address);
constexpr std::size_t kCameraPortAt = offsetof(FaceServerCamera, port);
constexpr std::size_t kCameraChannelAt = offsetof(FaceServerCamera, channel);
constexpr std::size_t kCameraExtraAt = offsetof(FaceServerCamera, extra);
constexpr int kCameraCacheCapacity = 64;

constexpr std::size_t kLibraryBytes = sizeof(FaceLibraryEntry);
constexpr std::size_t kLibraryNameAt = offsetof(FaceLibraryEntry, name);
constexpr int kLibraryListCapacity = 16;

constexpr std::size_t kHitBytes = sizeof(FaceSearchHit);
constexpr std::size_t kHitSimilarityAt = offsetof(FaceSearchHit, similarity);
constexpr std::size_t kHitLibraryAt = offsetof(FaceSearchHit, library);
constexpr int kHitCapacity = 5;

// History alarms of a face server.
constexpr std::size_t kHistoryRecordBytes = sizeof(FaceHistoryRecord);

// Copies one record out of the transport's bytes and back in: a block need not be aligned.
template <class Record>
Record LoadRecord(const unsigned char* at)
{
    Record record;
    std::memcpy(&record, at, sizeof record);
    return record;
}

template <class Record>
void StoreRecord(unsigned char* at, const Record& record)
{
    std::memcpy(at, &record, sizeof record);
}

int32_t Word(const unsigned char* record, std::size_t at);
void SetWord(unsigned char* record, std::size_t at, int32_t value);

}  // namespace FaceRecords

// Result buffers handed out by address: each is freed once it is more than 10 seconds old, by
// a thread that sleeps while nothing is pending.
class ExpiringBuffers {
public:
    // Background: a thread frees expired buffers by itself. Manual: only DropOneExpired does,
    // so a caller can step through the order without racing the thread.
    enum class Sweep { Background, Manual };
    explicit ExpiringBuffers(Sweep sweep = Sweep::Background);
#ifdef ORVANE_TEST_HOOKS
    // The ages read on a clock of the test's own (seconds since 1970); null: the system clock.
    using Clock = std::function<int64_t()>;
    explicit ExpiringBuffers(Clock clock, Sweep sweep = Sweep::Background);
#endif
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
    // A buffer handed out: when it was kept, the kind of search that made it (1 a login's,
    // 2 a channel's) and the buffer, which the list owns.
    struct PendingBuffer {
        int64_t time;
        int32_t kind;
        void* buffer;
    };
    void Run();
    int64_t Now() const;

#ifdef ORVANE_TEST_HOOKS
    Clock m_clock;
#endif
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<PendingBuffer> m_entries;
    bool m_stop = false;
    std::thread m_thread;
};
