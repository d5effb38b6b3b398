// The alarm processor: device alarm events become notice 801, intelligent alarm data and
// its pictures become notice 804 (fetched pictures 811), alarm video goes to the alarm
// channels' stores, and the alarm requests 802, 805, 807 and 811 are served. It has no queue
// thread: records are handled on the posting thread, callbacks on the transport's.
#pragma once

#include "CProcessor.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CAlarmChannel;
class CDevice;

class CAlarmProcessor final : public CProcessor {
public:
    explicit CAlarmProcessor(Nexcore& owner);

    int handleMessage(ProtoRecord& record) override;
    void OnDeviceEvent(const DatarelayDeviceEvent& event) override;
    void OnAlarmData(int kind, int handle, const void* payload, int size);
    void OnAlarmVideoData(int handle, int flag, int channel, const char* timeText, int value, const void* data, int size);

    // Writes a picture under the alarm-picture root; its path, or "" when nothing was written.
    // captureTime null: a fetched picture.
    // Behind INexcore::PauseAlarmVideo: -1 when the device or its alarm channel is missing.
    int PauseAlarmVideo(const char* deviceId, int32_t channel, int32_t* value);
    // The store's read callback for a clip; user is the Nexcore object.
    static int OnAlarmVideoEvent(const char* address, int32_t port, int32_t channel, int64_t time, const void* data,
                                 int32_t size, void* user);

    std::string WriteAlarmPicture(int32_t index, const char* captureTime, const std::string& model, int32_t channel,
                                  const std::string& name, const void* data, int32_t size);

    // The device's alarm channel with one reference, created when create is set; null when
    // missing or not creatable (the face-server binding of 914 uses it too).
    CAlarmChannel* AlarmChannelOf(CDevice& device, int32_t channel, bool create, bool withModel);

private:
    void HandleDeviceAlarm(const int32_t* words, const char* text);
    int HandleAlarmOut(ProtoRecord& request);
    int QueryAlarmRecords(ProtoRecord& request);
    int ReleaseAlarmRecords(ProtoRecord& request);
    int FetchPicture(ProtoRecord& request);
    int StartAlarmVideo(ProtoRecord& request);
    int StopAlarmVideo(ProtoRecord& request);
    void HandlePicture(int kind, CDevice& device, CAlarmChannel& channel, const void* payload);
    void HandleFetchedPicture(CDevice& device, int32_t channel, const void* payload);
    void Reply(ProtoRecord& reply);
    // Replies to a request that names its channel in nParam2, echoing it and nParam7; 0 when
    // the result is PROTO_OK, else -1.
    int AnswerChannel(const ProtoRecord& request, int32_t result);
    // Sends the storage-full notice of that code unless one went out before.
    void SendStorageFull(int32_t code);

    std::mutex m_channelMutex;
    std::atomic<int32_t> m_storageFullArmed{1};
};
