// A transport for the playback benchmarks, built as a library named Datarelay: one device with
// a day of 10,000 recordings searched in pages of 100, and playbacks whose buffers the
// benchmark hands to Nexcore itself, on its own thread, as a transport's callback thread would.
#include "OneDeviceRelay.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kRecordings = 10000;
constexpr int64_t kDayStart = 1709251200;  // a day of recordings, one every 8 seconds
constexpr int64_t kSpacing = 8;

std::atomic<int> g_nextStream{2000};
std::atomic<int> g_searches{0};

class PlaybackBenchRelay final : public benchrelay::OneDeviceRelay {
public:
    PlaybackBenchRelay() : OneDeviceRelay(9, "bench-2") {}
    int SearchRecordFiles(int, int, int, RecordSearchCondition condition, int*, RecordFileDescriptor* results,
                          int* count) override
    {
        ++g_searches;
        int64_t from = 0;
        std::memcpy(&from, condition.data + 80, 8);
        int first = from <= kDayStart ? 0 : static_cast<int>((from - kDayStart + kSpacing - 1) / kSpacing);
        const int room = *count < 100 ? *count : 100;
        int n = 0;
        for (int i = first; i < kRecordings && n < room; ++i, ++n) {
            unsigned char* d = results[n].data;
            std::memset(d, 0, DATARELAY_RECORD_FILE_SIZE);
            const int64_t start = kDayStart + i * kSpacing;
            const int64_t end = start + kSpacing - 1;
            std::memcpy(d + 16, &start, 8);
            std::memcpy(d + 24, &end, 8);
            std::snprintf(reinterpret_cast<char*>(d + 100), 512, "ch01_%08d.mp4", i);
        }
        *count = n;
        return 0;
    }
    int StartPlaybackByTime(int, int, int, RecordFileDescriptor, int*) override { return g_nextStream++; }
    int StopPlayback(int, int*) override { return 0; }
    int PausePlayback(int, int*, int) override { return 0; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void PlaybackBench_Deliver(int handle, int subKind,
                                                                             const void* data, int length)
{
    benchrelay::Deliver(DATARELAY_EVENT_PLAYBACK, handle, subKind, data, length);
}

extern "C" __attribute__((visibility("default"))) int PlaybackBench_LastStream()
{
    return g_nextStream.load() - 1;
}

extern "C" __attribute__((visibility("default"))) int PlaybackBench_Searches()
{
    return g_searches.load();
}

DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) PlaybackBenchRelay();
}
