// A transport for the live fan-out benchmark, built as a library named Datarelay: one device
// that logs in at once and live streams whose buffers the benchmark hands to Nexcore itself,
// on its own thread, as a transport's callback thread would.
#include "IDatarelay.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace {

struct StreamData {
    int32_t nHandle;
    int32_t nSubKind;
    const void* pData;
    int32_t nLength;
};

std::atomic<DatarelayDeviceEventCallback> g_event{nullptr};
std::atomic<void*> g_user{nullptr};
std::atomic<int> g_nextStream{1000};
std::atomic<int> g_running{0};

class BenchRelay final : public IDatarelay {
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
    int LoginDevice(const DeviceLoginInfo*, int*) override { return 7; }
    int LogoutDevice(int, int*) override { return 0; }
    int GetDeviceInfo(int, int*, char* model, int* channelCount, int* secondCount, char* serial, int*, int*,
                      int*) override
    {
        std::snprintf(model, DATARELAY_MODEL_TEXT_SIZE, "bench");
        std::snprintf(serial, DATARELAY_SERIAL_TEXT_SIZE, "bench-1");
        *channelCount = 1;
        *secondCount = 0;
        return 0;
    }
    int GetChannelInfo(int, int, void*) override { return 0; }
    int StartRealPlay(int, RealplayParam, int*) override
    {
        ++g_running;
        return g_nextStream++;
    }
    int StopRealpaly(int, int*) override
    {
        --g_running;
        return 0;
    }
};

}  // namespace

// Hands one buffer of the stream to Nexcore on the calling thread; sub-kind 1 is the stream
// header, 2 stream data.
extern "C" __attribute__((visibility("default"))) void BenchRelay_Deliver(int handle, int subKind, const void* data,
                                                                          int length)
{
    DatarelayDeviceEventCallback callback = g_event.load();
    if (!callback)
        return;
    StreamData stream{handle, subKind, data, length};
    DatarelayDeviceEvent event{};
    event.nKind = DATARELAY_EVENT_LIVE_STREAM;
    event.pData = &stream;
    callback(event, g_user.load());
}

extern "C" __attribute__((visibility("default"))) int BenchRelay_LastStream()
{
    return g_nextStream.load() - 1;
}

DATARELAY_API int InitDatarelay()
{
    return 0;
}
DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) BenchRelay();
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
