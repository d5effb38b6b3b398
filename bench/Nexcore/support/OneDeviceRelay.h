// The part the benchmark transports share, each built as its own library named Datarelay:
// one device that logs in at once with a single channel, and buffers that the benchmark hands
// to Nexcore itself, on its own thread, as a transport's callback thread would.
#pragma once

#include "IDatarelay.h"

#include <atomic>
#include <cstdio>

namespace benchrelay {

struct StreamData {
    int32_t nHandle;
    int32_t nSubKind;
    const void* pData;
    int32_t nLength;
};

// Nexcore's device-event callback and its user value, as registered by Init.
inline std::atomic<DatarelayDeviceEventCallback> g_event{nullptr};
inline std::atomic<void*> g_user{nullptr};

class OneDeviceRelay : public IDatarelay {
public:
    OneDeviceRelay(int loginHandle, const char* serial) : loginHandle(loginHandle), serial(serial) {}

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
    int LoginDevice(const DeviceLoginInfo*, int*) override { return loginHandle; }
    int LogoutDevice(int, int*) override { return 0; }
    int GetDeviceInfo(int, int*, char* model, int* channelCount, int* secondCount, char* serialOut, int*, int*,
                      int*) override
    {
        std::snprintf(model, DATARELAY_MODEL_TEXT_SIZE, "bench");
        std::snprintf(serialOut, DATARELAY_SERIAL_TEXT_SIZE, "%s", serial);
        *channelCount = 1;
        *secondCount = 0;
        return 0;
    }
    int GetChannelInfo(int, int, void*) override { return 0; }

private:
    const int loginHandle;
    const char* const serial;
};

// Hands one buffer of a stream of the event kind to Nexcore on the calling thread; sub-kind 1
// is the stream header, 2 stream data.
inline void Deliver(int eventKind, int handle, int subKind, const void* data, int length)
{
    DatarelayDeviceEventCallback callback = g_event.load();
    if (!callback)
        return;
    StreamData stream{handle, subKind, data, length};
    DatarelayDeviceEvent event{};
    event.nKind = eventKind;
    event.pData = &stream;
    callback(event, g_user.load());
}

} // namespace benchrelay
