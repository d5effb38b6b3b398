// Live view, playback by time, the record query, PTZ and talk, each through cloudsdk with
// the device id of the login handle's table entry.
#include "CloudDeviceTable.h"
#include "CloudStreamWrap.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"
#include "ZerUV.h"

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

using clouddevice::CloudDeviceEntry;
using clouddevice::CloudDeviceTable;
using clouddevice::CloudStreams;
using clouddevice::CloudStreamWrap;
using kelmar::PlusCallBack;

namespace {

bool DeviceOf(int32_t loginHandle, CloudDeviceEntry* entry)
{
    return CloudDeviceTable::Instance().FindByLoginHandle(loginHandle, entry);
}

// Local calendar time ↔ seconds since 1970.
int64_t TimeRecordToTime(const SDK_Time& time)
{
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

void TimeToTimeRecord(int64_t seconds, SDK_Time* out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
}

// Playback streams are kept under their low handle with this bit set, live views under their
// entry's address (which user space keeps below it).
constexpr uint64_t kPlaybackKey = uint64_t(1) << 63;

// The live views' stream keys by host handle, for their stop.
std::mutex g_liveKeysMutex;
std::map<int32_t, uint64_t> g_liveKeys;

void OnCloudLiveData(int32_t, const uint8_t* data, int32_t size, int32_t flag, uint64_t user)
{
    if (!user)
        return;
    const std::shared_ptr<CloudStreamWrap> stream = CloudStreams::Instance().Find(user);
    if (!stream)
        return;
    stream->Take(data, size, flag, [user](const uint8_t* bytes, int32_t length) {
        if (PlusCallBack* dispatcher = PlusCallBack::Existing())
            dispatcher->OnLiveData(reinterpret_cast<kelmar::LiveEntry*>(static_cast<uintptr_t>(user)),
                                   SDK_DATA_STREAM, bytes, length);
    });
}

// The user value is the playback's stream, which lives from before its start until after its
// stop.
void OnCloudPlaybackData(int32_t handle, const uint8_t* data, int32_t size, int32_t flag, uint64_t user)
{
    auto* stream = reinterpret_cast<CloudStreamWrap*>(static_cast<uintptr_t>(user));
    if (!stream)
        return;
    stream->Take(data, size, flag, [handle](const uint8_t* bytes, int32_t length) {
        if (PlusCallBack* dispatcher = PlusCallBack::Existing())
            dispatcher->OnPlaybackData(handle, SDK_DATA_STREAM, bytes, length);
    });
}

int32_t StartLive(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback plainFn,
                  SDK_StreamCallback streamFn, void* user, int32_t streamType)
{
    const int32_t type = streamType == 1 ? 1 : 0;
    CloudDeviceEntry entry;
    if (!DeviceOf(loginHandle, &entry))
        return SDK_ERR_START_LIVE;
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    kelmar::LiveEntry* live = dispatcher->AddLive(hostHandle, hostHandle, plainFn, streamFn, user);
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(live));
    CloudStreams::Instance().Start(key);
    {
        std::lock_guard<std::mutex> lock(g_liveKeysMutex);
        g_liveKeys[hostHandle] = key;
    }
    const int64_t handle = ZerUV_Realplay(entry.info.deviceId, channel, type, &OnCloudLiveData,
                                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(live)));
    if (handle <= 0) {
        {
            std::lock_guard<std::mutex> lock(g_liveKeysMutex);
            g_liveKeys.erase(hostHandle);
        }
        CloudStreams::Instance().End(key);
        dispatcher->RetireLive(hostHandle);
        return SDK_ERR_START_LIVE;
    }
    return static_cast<int32_t>(handle);
}

} // namespace

SDK_EXPORT int32_t SDK_RealPlay_V30(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_StreamCallback fn,
                                    void* user, intptr_t, intptr_t, int32_t streamType, intptr_t)
{
    return StartLive(loginHandle, hostHandle, channel, nullptr, fn, user, streamType);
}

SDK_EXPORT int32_t SDK_RealPlay(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback fn,
                                void* user, intptr_t, intptr_t, int32_t streamType, const char*)
{
    return StartLive(loginHandle, hostHandle, channel, fn, nullptr, user, streamType);
}

SDK_EXPORT int32_t SDK_StopRealPlay(int32_t realPlayHandle, int32_t hostHandle)
{
    ZerUV_Stop(static_cast<int64_t>(realPlayHandle));
    {
        std::lock_guard<std::mutex> lock(g_liveKeysMutex);
        const auto it = g_liveKeys.find(hostHandle);
        if (it != g_liveKeys.end()) {
            CloudStreams::Instance().End(it->second);
            g_liveKeys.erase(it);
        }
    }
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->RetireLive(hostHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_PlayBackByTime_V30(int32_t hostHandle, int32_t loginHandle, int32_t channel, intptr_t reserved,
                                          const SDK_Time* start, const SDK_Time* end, intptr_t window,
                                          SDK_StreamCallback posFn, int32_t extra, SDK_StreamCallback dataFn,
                                          void* user)
{
    CloudDeviceEntry entry;
    if (!DeviceOf(loginHandle, &entry) || !start || !end)
        return -1;
    const int64_t begin = TimeRecordToTime(*start);
    const int64_t finish = TimeRecordToTime(*end);
    // The host's user value goes with the playback's entry; cloudsdk's carries the stream.
    auto stream = std::make_shared<CloudStreamWrap>();
    const int64_t handle = ZerUV_Playback(entry.info.deviceId, channel, 0, begin, finish, &OnCloudPlaybackData,
                                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(stream.get())));
    if (handle <= 0)
        return SDK_ERR_START_PLAYBACK;
    const int32_t low = static_cast<int32_t>(handle);
    CloudStreams::Instance().Adopt(kPlaybackKey | static_cast<uint32_t>(low), std::move(stream));
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->AddPlaybackData(hostHandle, low, nullptr, posFn, extra, nullptr, dataFn, user);
    kelmar::PlaybackRequest request;
    request.playbackHandle = low;
    request.hostHandle = hostHandle;
    request.loginHandle = loginHandle;
    request.channel = channel;
    request.reserved = static_cast<int32_t>(reserved);
    request.start = *start;
    request.end = *end;
    request.window = window;
    request.streamPosition = posFn;
    request.extra = extra;
    request.streamData = dataFn;
    request.user = user;
    dispatcher->SavePlaybackRequest(request);
    return low;
}

SDK_EXPORT int32_t SDK_PausePlayBack(int32_t playbackHandle, uint8_t pause)
{
    if (pause)
        ZerUV_Playback_Pause(static_cast<int64_t>(playbackHandle));
    else
        ZerUV_Playback_Resume(static_cast<int64_t>(playbackHandle));
    return 0;
}

SDK_EXPORT int32_t SDK_SeekPlayBack(int32_t, int32_t playbackHandle, int64_t position, int64_t time)
{
    // A seek by position is carried out and reported as done; a seek by time is not offered.
    if (position != 0 && time == -1) {
        ZerUV_Playback_Seek(static_cast<int64_t>(playbackHandle), static_cast<int32_t>(position), 0);
        return 0;
    }
    return SDK_ERR_SEEK;
}

SDK_EXPORT int32_t SDK_StopPlayBack(int32_t playbackHandle, int32_t)
{
    ZerUV_Stop(static_cast<int64_t>(playbackHandle));
    CloudStreams::Instance().End(kPlaybackKey | static_cast<uint32_t>(playbackHandle));
    // The playback's entry goes with it: a later playback may get the same low handle.
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->RetirePlayback(playbackHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t type, const SDK_Time* start,
                                       const SDK_Time* end, int32_t maxCount, SDK_RecordFile* records, int32_t* count,
                                       intptr_t, intptr_t, uint8_t, const char*, intptr_t)
{
    CloudDeviceEntry entry;
    if (maxCount < 1 || !DeviceOf(loginHandle, &entry))
        return -1;
    int32_t cloudType = 0;
    if (type == 0)
        cloudType = 99;
    else if (type == 3)
        cloudType = 1;
    else
        return SDK_ERR_RECORD_SEARCH;
    if (!start || !end || !records || !count)
        return -1;
    std::unique_ptr<ZerUV_RecordFile[]> files(new ZerUV_RecordFile[static_cast<size_t>(maxCount)]);
    std::memset(files.get(), 0, sizeof(ZerUV_RecordFile) * static_cast<size_t>(maxCount));
    int32_t found = 0;
    ZerUV_QueryDeviceRecordFiles(entry.info.deviceId, channel, TimeRecordToTime(*start), TimeRecordToTime(*end),
                                 cloudType, files.get(), maxCount, &found);
    found = std::min(std::max(found, 0), maxCount);
    for (int32_t i = 0; i < found; ++i) {
        const ZerUV_RecordFile& file = files[static_cast<size_t>(i)];
        SDK_RecordFile& out = records[i];
        out.size = 276;
        out.channel = channel;
        out.recordType = file.recordType == 0 || file.recordType == 2 ? 4 : file.recordType == 1 ? 3 : 0;
        std::memcpy(out.fileName, file.name, sizeof out.fileName);
        out.fileName[sizeof out.fileName - 1] = '\0';
        out.fileSize = static_cast<int32_t>(std::min<int64_t>(file.size, INT32_MAX));
        out.startTime.size = 28;
        TimeToTimeRecord(file.begin, &out.startTime);
        out.endTime.size = 28;
        TimeToTimeRecord(file.end, &out.endTime);
    }
    *count = found;
    return 0;
}

namespace {
// The host's PTZ command as the kit's ActionType; -1 for a command outside the table.
int32_t MapPtzCommand(int32_t command)
{
    static const int32_t kActionTypes[] = {-1, 2, 3, 0, 1, 4, 6, 5, 7, 9, 8, 10, 11, 12, 13, 14};
    return command < 1 || command > 15 ? -1 : kActionTypes[command];
}
} // namespace

SDK_EXPORT int32_t SDK_PtzControl(int32_t loginHandle, int32_t channel, int32_t command, uint8_t stop, int32_t,
                                  int32_t speedOrPreset, intptr_t)
{
    const int32_t actionType = MapPtzCommand(command);
    if (actionType < 0) {
        KLOG(kelmar::LOG_ERROR, "SDK_PtzControl,fail to adapt ptz cmd: %d", command);
        return SDK_ERR_INVALID_ARGUMENT;
    }
    CloudDeviceEntry entry;
    if (!DeviceOf(loginHandle, &entry))
        return SDK_ERR_PTZ;
    return ZerUV_PtzControl(entry.info.deviceId, channel, actionType, speedOrPreset, stop) == 0
               ? 0
               : SDK_ERR_PTZ;
}

SDK_EXPORT int32_t SDK_StartTalk(int32_t, int32_t loginHandle, intptr_t, const int32_t*, SDK_TalkDataCallback, void*)
{
    // The intercom carries the audio both ways by itself: the host gets no talk handle.
    CloudDeviceEntry entry;
    if (DeviceOf(loginHandle, &entry))
        ZerUV_StartTalk(entry.info.deviceId);
    return -1;
}

SDK_EXPORT int32_t SDK_StopTalk(int32_t)
{
    ZerUV_StopTalk();
    return -1;
}
