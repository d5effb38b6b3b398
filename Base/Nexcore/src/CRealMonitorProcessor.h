// The live-view processor: the requests 201-223 become work on live channels, plus the live
// side of the facade's direct operations and of the transport's stream events. It keeps no
// state of its own: devices come from the registry, live channels hang in each device's live
// list, and every stream runs inside its channel. Every record is handled on the posting
// thread.
#pragma once

#include "CProcessor.h"
#include "INexcore.h"

#include <cstdint>
#include <functional>

class CDevice;
class CRealplayChannel;

class CRealMonitorProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;

    int handleMessage(ProtoRecord& record) override;
    void OnDeviceEvent(const DatarelayDeviceEvent& event) override;

    // Direct operations of the facade, on the caller's thread; -1 on any failure.
    int OpenSound(const char* deviceId, int32_t* channel, NexWindowHandle window, int32_t* streamType);
    int CloseSound(const char* deviceId, int32_t channel, NexWindowHandle window);
    int GetVolume(const char* deviceId, int32_t channel, NexWindowHandle window, int32_t* volume);
    int SetVolume(const char* deviceId, int32_t channel, NexWindowHandle window, int32_t volume);
    int GetRealplayColor(const char* deviceId, int32_t channel, int32_t* brightness, int32_t* contrast,
                         int32_t* saturation, int32_t* hue);
    int SetRealplayColor(const char* deviceId, int32_t channel, int32_t brightness, int32_t contrast,
                         int32_t saturation, int32_t hue);
    int GetStreamFlux(NexWindowHandle window, const char* deviceId, int32_t channel, int32_t* streamType,
                      int32_t* flux);
    int GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height);
    int HasLiveChannel(const char* deviceId, int32_t channel, NexWindowHandle window);

    // The device's live channel of (channel, stream type), or of the window; counted.
    static CRealplayChannel* FindLive(CDevice& device, int32_t channel, int32_t streamType);
    static CRealplayChannel* FindLiveByWindow(CDevice& device, NexWindowHandle window);
    // Window first, else (channel, main stream), else (channel, sub stream); counted.
    static CRealplayChannel* FindByRule(CDevice& device, int32_t channel, NexWindowHandle window);

private:
    int StartRealPlay(ProtoRecord& request);
    int StartWebServerRealplay(ProtoRecord& request);
    int StopRealPlay(ProtoRecord& request);
    int StopWebServerRealplay(ProtoRecord& request);
    int StartRealRecord(ProtoRecord& request);
    int StopRealRecord(ProtoRecord& request);
    int CaptureRealPicture(ProtoRecord& request);
    int SetChannelIvsShow(ProtoRecord& request);
    int EnableDrawCallback(ProtoRecord& request);
    int SetDisplayRegion(ProtoRecord& request, bool zoom);

    // The device of a request's id text, counted; null when it is not registered.
    CDevice* FindDevice(const char* deviceId) const;
    // The live channel of (channel, stream type) of the device with that id text, counted;
    // null when either is missing.
    CRealplayChannel* FindLiveOf(const char* deviceId, int32_t channel, int32_t streamType) const;
    // FindByRule on the device with that id text, counted; null when either is missing.
    CRealplayChannel* FindByRuleOf(const char* deviceId, int32_t channel, NexWindowHandle window) const;
    CRealplayChannel* RecordingChannelOf(ProtoRecord& request);
    // Removes the channel of (channel, stream type) from the device and drops its reference.
    static void EraseChannel(CDevice& device, CRealplayChannel* channel);
    void Reply(const ProtoRecord& request, int32_t result, const std::function<void(Dorv_Proto_t&)>& fill);
    // A live channel of that window on any registered device, counted.
    CRealplayChannel* FindAnyByWindow(NexWindowHandle window) const;
};
