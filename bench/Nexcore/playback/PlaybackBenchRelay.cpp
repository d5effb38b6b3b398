// A transport for the playback benchmarks, built as a library named Datarelay: one device with
// a day of 10,000 recordings searched in pages of 100, and playbacks whose buffers the
// benchmark hands to Nexcore itself, on its own thread, as a transport's callback thread would.
#include "IDatarelay.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kRecordings = 10000;
constexpr int64_t kDayStart = 1709251200;  // a day of recordings, one every 8 seconds
constexpr int64_t kSpacing = 8;

struct StreamData {
    int32_t nHandle;
    int32_t nSubKind;
    const void* pData;
    int32_t nLength;
};

std::atomic<DatarelayDeviceEventCallback> g_event{nullptr};
std::atomic<void*> g_user{nullptr};
std::atomic<int> g_nextStream{2000};
std::atomic<int> g_searches{0};

class PlaybackBenchRelay final : public IDatarelay {
public:
    int Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback, DatarelayAlarmDataCallback,
             DatarelayAlarmVideoCallback, void* user) override
    {
        g_user = user;
        g_event = deviceEvent;
        return 0;
    }
    int Uninit() override
    {
        g_event = nullptr;
        return 0;
    }
    int LoginDevice(const DeviceLoginInfo*, int*) override { return 9; }
    int LogoutDevice(int, int*) override { return 0; }
    int GetDeviceInfo(int, int*, char* model, int* channelCount, int* secondCount, char* serial, int*, int*,
                      int*) override
    {
        std::snprintf(model, DATARELAY_MODEL_TEXT_SIZE, "bench");
        std::snprintf(serial, DATARELAY_SERIAL_TEXT_SIZE, "bench-2");
        *channelCount = 1;
        *secondCount = 0;
        return 0;
    }
    int GetChannelInfo(int, int, void*) override { return 0; }
    int SearchRecordFiles(int, int, int, RecordSearchCondition condition, int*, RecordFileDescriptor* results,
                          int* count) override
    {
        ++g_searches;
        int64_t from = 0;
        std::memcpy(&from, condition.data + 80, 8);
        int first = from <= kDayStart ? 0 : static_cast<int>((from - kDayStart + kSpacing - 1) / kSpacing);
        int n = 0;
        for (int i = first; i < kRecordings && n < 100; ++i, ++n) {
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
    DatarelayDeviceEventCallback callback = g_event.load();
    if (!callback)
        return;
    StreamData stream{handle, subKind, data, length};
    DatarelayDeviceEvent event{};
    event.nKind = DATARELAY_EVENT_PLAYBACK;
    event.pData = &stream;
    callback(event, g_user.load());
}

extern "C" __attribute__((visibility("default"))) int PlaybackBench_LastStream()
{
    return g_nextStream.load() - 1;
}

extern "C" __attribute__((visibility("default"))) int PlaybackBench_Searches()
{
    return g_searches.load();
}

DATARELAY_API int InitDatarelay()
{
    return 0;
}
DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) PlaybackBenchRelay();
}
DATARELAY_API int DestroyDatarelay(IDatarelay* relay)
{
    delete relay;
    return 0;
}
DATARELAY_API int UninitDatarelay()
{
    return 0;
}
