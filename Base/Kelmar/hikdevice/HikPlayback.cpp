// Record search and playback by file or by time, with pause, seek and speed.
#include "HikChannels.h"
#include "HikSdk.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlayBackPosition.h"
#include "PluginClock.h"
#include "PlusCallBack.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

using kelmar::LOG_FATAL;
using kelmar::PlaybackRequest;
using kelmar::PlusCallBack;

namespace hik {
namespace {

// Host record-type codes to the vendor's; -1 for a type that can not be searched.
int32_t VendorRecordType(int32_t hostType)
{
    switch (hostType) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 0;
    case 6: return -1;
    default: return 255;
    }
}

int32_t HostRecordType(uint8_t vendorType)
{
    switch (vendorType) {
    case 1: return 2;
    case 2: return 1;
    default: return 4;
    }
}

HCSDK_Time ToVendorTime(const SDK_Time* time)
{
    if (!time)
        return HCSDK_Time{};
    return HCSDK_Time{static_cast<uint32_t>(time->year),   static_cast<uint32_t>(time->month),
                      static_cast<uint32_t>(time->day),    static_cast<uint32_t>(time->hour),
                      static_cast<uint32_t>(time->minute), static_cast<uint32_t>(time->second)};
}

void ToHostTime(const HCSDK_Time& time, SDK_Time* out)
{
    out->year = static_cast<int32_t>(time.year);
    out->month = static_cast<int32_t>(time.month);
    out->day = static_cast<int32_t>(time.day);
    out->hour = static_cast<int32_t>(time.hour);
    out->minute = static_cast<int32_t>(time.minute);
    out->second = static_cast<int32_t>(time.second);
}

void TraceSearch(int32_t hostChannel, const HCSDK_FileCond& cond, int32_t handle)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "NET_DVR_FindFile_V30, SDK_START_CHANNEL = %d, beginTime = %d-%d-%d %d:%d:%d, endTime = "
                  "%d-%d-%d %d:%d:%d, dvrFind.lChannel = %d, bCard = %d, dvrFind.sCardNumber = %.32s, "
                  "dvrFind.dwFileType = %d, ret = %d, err=%lu\r\n",
                  hostChannel - cond.channel, cond.start.year, cond.start.month, cond.start.day, cond.start.hour,
                  cond.start.minute, cond.start.second, cond.end.year, cond.end.month, cond.end.day, cond.end.hour,
                  cond.end.minute, cond.end.second, cond.channel, cond.byCard,
                  reinterpret_cast<const char*>(cond.cardNumber), cond.fileType, handle,
                  static_cast<unsigned long>(LastError()));
    // In the working folder, which the program makes its own; beside the binary it would be
    // one file for every program and test of an installation or a build.
    FILE* file = std::fopen("hik_log.txt", "a+b");
    if (!file)
        return;
    std::fwrite(line, 1, std::strlen(line), file);
    std::fclose(file);
}

void PlaybackDataHook(int32_t handle, uint32_t dataType, uint8_t* buffer, uint32_t length, void*)
{
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnPlaybackData(handle, dataType == HCSDK_DATA_HEADER ? 1 : 2, buffer, static_cast<int32_t>(length));
}

// The common tail of every start form: hook the data, start, poll, remember the request.
int32_t StartPlayback(PlaybackRequest& request, int32_t handle)
{
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->AddPlaybackData(request.hostHandle, handle, request.plainPosition, request.streamPosition,
                                request.extra, request.plainData, request.streamData, request.user);
    if (!Sdk().NET_DVR_SetPlayDataCallBack(handle, PlaybackDataHook, request.user)) {
        KLOG(LOG_FATAL, "NET_DVR_SetPlayDataCallBack fail, playbackHandle = %d, error = %d, msg = %s", handle,
             LastError(), LastErrorText());
        return SDK_ERR_PLAYBACK_HOOK;
    }
    if (!Sdk().NET_DVR_PlayBackControl(handle, HCSDK_PLAY_START, 0, nullptr)) {
        KLOG(LOG_FATAL, "NET_DVR_PlayBackControl fail, playbackHandle = %d, error = %d, msg = %s", handle,
             LastError(), LastErrorText());
        return SDK_ERR_START_PLAYBACK;
    }
    CPlayBackPosition::Add(handle);
    request.playbackHandle = handle;
    request.speedNumerator = 1;
    request.speedDenominator = 1;
    dispatcher->SavePlaybackRequest(request);
    return handle;
}

int32_t PlayByFile(PlaybackRequest& request, const void* recordFile)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    const int32_t handle = Sdk().NET_DVR_PlayBackByName(request.loginHandle, static_cast<const char*>(recordFile),
                                                        reinterpret_cast<void*>(request.window));
    if (handle < 0) {
        KLOG(LOG_FATAL, "NET_DVR_PlayBackByName fail, loginHandle = %d, error = %d, msg = %s", request.loginHandle,
             LastError(), LastErrorText());
        return SDK_ERR_START_PLAYBACK;
    }
    return StartPlayback(request, handle);
}

int32_t PlayByTime(PlaybackRequest& request)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    const HCSDK_Time start = ToVendorTime(&request.start);
    const HCSDK_Time end = ToVendorTime(&request.end);
    const int32_t handle =
        Sdk().NET_DVR_PlayBackByTime(request.loginHandle, VendorChannel(request.loginHandle, request.channel), &start,
                                     &end, reinterpret_cast<void*>(request.window));
    if (handle < 0) {
        KLOG(LOG_FATAL, "NET_DVR_PlayBackByTime fail, loginHandle = %d, error = %d, msg = %s", request.loginHandle,
             LastError(), LastErrorText());
        return SDK_ERR_START_PLAYBACK;
    }
    return StartPlayback(request, handle);
}

PlaybackRequest NewRequest(int32_t hostHandle, int32_t loginHandle, intptr_t window, int32_t extra, void* user)
{
    PlaybackRequest request;
    request.hostHandle = hostHandle;
    request.loginHandle = loginHandle;
    request.window = window;
    request.extra = extra;
    request.user = user;
    return request;
}

} // namespace
} // namespace hik

using namespace hik;

SDK_EXPORT int32_t SDK_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t type, const SDK_Time* start,
                                       const SDK_Time* end, int32_t maxCount, SDK_RecordFile* records, int32_t* count,
                                       intptr_t, intptr_t, uint8_t cardFlag, const char* cardNumber, intptr_t)
{
    const int32_t vendorType = VendorRecordType(type);
    if (vendorType < 0)
        return SDK_ERR_RECORD_SEARCH;
    HIK_REQUIRE_SDK(SDK_ERR_RECORD_SEARCH);
    if (maxCount > 0 && !records)
        return SDK_ERR_RECORD_SEARCH; // nowhere to put what is found
    HCSDK_FileCond cond;
    std::memset(&cond, 0, sizeof cond);
    cond.channel = VendorChannel(loginHandle, channel);
    cond.fileType = static_cast<uint32_t>(vendorType);
    if (cardFlag != 0 && cardNumber) {
        cond.byCard = 1;
        std::memcpy(cond.cardNumber, cardNumber, strnlen(cardNumber, sizeof cond.cardNumber));
    }
    cond.start = ToVendorTime(start);
    cond.end = ToVendorTime(end);
    const int32_t find = Sdk().NET_DVR_FindFile_V30(loginHandle, &cond);
    TraceSearch(channel, cond, find);
    if (find < 0) {
        KLOG(LOG_FATAL, "NET_DVR_FindFile fail, lChannelID = %d, error = %d, msg = %s", channel, LastError(),
             LastErrorText());
        return SDK_ERR_RECORD_SEARCH;
    }
    std::vector<HCSDK_FindData> found;
    int64_t lastProgress = kelmar::NowSeconds();
    while (static_cast<int32_t>(found.size()) < maxCount) {
        HCSDK_FindData data;
        std::memset(&data, 0, sizeof data);
        const int32_t answer = Sdk().NET_DVR_FindNextFile_V30(find, &data);
        if (answer == HCSDK_FIND_SUCCESS) {
            found.push_back(data);
            lastProgress = kelmar::NowSeconds();
        } else if (answer == HCSDK_FIND_BUSY) {
            if (kelmar::NowSeconds() - lastProgress > 20)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            break;
        }
    }
    if (!Sdk().NET_DVR_FindClose_V30(find))
        KLOG(LOG_FATAL, "NET_DVR_FindClose fail, lFindHandle = %d, error = %d, msg = %s", find, LastError(),
             LastErrorText());
    if (count)
        *count = static_cast<int32_t>(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        SDK_RecordFile& record = records[i];
        const HCSDK_FindData& data = found[i];
        record.size = 276;
        record.channel = channel;
        record.recordType = HostRecordType(data.fileType);
        std::memset(record.fileName, 0, sizeof record.fileName);
        std::memset(record.cardNumber, 0, sizeof record.cardNumber);
        if (data.fileName[0] != '\0') {
            std::memcpy(record.fileName, data.fileName, strnlen(data.fileName, sizeof data.fileName));
            std::memcpy(record.cardNumber, data.cardNumber, strnlen(data.cardNumber, sizeof data.cardNumber));
        }
        record.fileSize = static_cast<int32_t>(data.fileSize / 1024);
        ToHostTime(data.start, &record.startTime);
        ToHostTime(data.end, &record.endTime);
    }
    return 0;
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                            intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                            SDK_PlaybackDataCallback dataFn, void* user)
{
    PlaybackRequest request = NewRequest(hostHandle, loginHandle, window, extra, user);
    request.plainPosition = posFn;
    request.plainData = dataFn;
    if (!recordFile)
        return SDK_ERR_START_PLAYBACK;
    return PlayByFile(request, recordFile);
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile_V30(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                                intptr_t window, SDK_StreamCallback posFn, int32_t extra,
                                                SDK_StreamCallback dataFn, void* user)
{
    PlaybackRequest request = NewRequest(hostHandle, loginHandle, window, extra, user);
    request.streamPosition = posFn;
    request.streamData = dataFn;
    if (!recordFile)
        return SDK_ERR_START_PLAYBACK;
    return PlayByFile(request, recordFile);
}

SDK_EXPORT int32_t SDK_PlayBackByTime(int32_t hostHandle, int32_t loginHandle, int32_t channel, const SDK_Time* start,
                                      const SDK_Time* end, intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                      SDK_PlaybackDataCallback dataFn, void* user)
{
    if (!start || !end)
        return SDK_ERR_START_PLAYBACK;
    PlaybackRequest request = NewRequest(hostHandle, loginHandle, window, extra, user);
    request.channel = channel;
    request.start = *start;
    request.end = *end;
    request.plainPosition = posFn;
    request.plainData = dataFn;
    return PlayByTime(request);
}

SDK_EXPORT int32_t SDK_PlayBackByTime_V30(int32_t hostHandle, int32_t loginHandle, int32_t channel, intptr_t,
                                          const SDK_Time* start, const SDK_Time* end, intptr_t window,
                                          SDK_StreamCallback posFn, int32_t extra, SDK_StreamCallback dataFn,
                                          void* user)
{
    if (!start || !end)
        return SDK_ERR_START_PLAYBACK;
    PlaybackRequest request = NewRequest(hostHandle, loginHandle, window, extra, user);
    request.channel = channel;
    request.start = *start;
    request.end = *end;
    request.streamPosition = posFn;
    request.streamData = dataFn;
    return PlayByTime(request);
}

SDK_EXPORT int32_t SDK_StopPlayBack(int32_t playbackHandle, int32_t hostHandle)
{
    HIK_REQUIRE_SDK(SDK_ERR_STOP_PLAYBACK);
    const bool stopped = Sdk().NET_DVR_StopPlayBack(playbackHandle) != 0;
    PlusCallBack::Instance()->RetirePlayback(hostHandle);
    if (!stopped) {
        KLOG(LOG_FATAL, "NET_DVR_StopPlayBack fail, playbackHandle = %d, error = %d, msg = %s.\n", playbackHandle,
             LastError(), LastErrorText());
        return SDK_ERR_STOP_PLAYBACK;
    }
    CPlayBackPosition::Remove(playbackHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_PausePlayBack(int32_t playbackHandle, uint8_t pause)
{
    HIK_REQUIRE_SDK(SDK_ERR_PAUSE);
    if (!Sdk().NET_DVR_PlayBackControl(playbackHandle, pause ? HCSDK_PLAY_PAUSE : HCSDK_PLAY_RESUME, 0, nullptr)) {
        KLOG(LOG_FATAL, "NET_DVR_PlayBackControl %s fail, playbackHandle = %d, error = %d, msg = %s",
             pause ? "pause" : "restart", playbackHandle, LastError(), LastErrorText());
        return SDK_ERR_PAUSE;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_SeekPlayBack(int32_t hostHandle, int32_t playbackHandle, int64_t time, int64_t offset)
{
    if (time == -1)
        time = 0;
    if (offset == -1)
        offset = 0;
    if (time != 0 && offset != 0)
        return SDK_ERR_INVALID_ARGUMENT;
    if (time != 0) {
        PlaybackRequest request;
        if (!PlusCallBack::Instance()->GetPlaybackRequest(hostHandle, &request))
            return SDK_ERR_SEEK;
        SDK_StopPlayBack(request.playbackHandle, hostHandle);
        CPlayBackPosition::Remove(request.playbackHandle);
        const std::time_t seconds = static_cast<std::time_t>(time);
        std::tm local{};
        localtime_r(&seconds, &local);
        request.start.year = local.tm_year + 1900;
        request.start.month = local.tm_mon + 1;
        request.start.day = local.tm_mday;
        request.start.hour = local.tm_hour;
        request.start.minute = local.tm_min;
        request.start.second = local.tm_sec;
        if (request.plainData)
            return SDK_PlayBackByTime(hostHandle, request.loginHandle, request.channel, &request.start, &request.end,
                                      request.window, request.plainPosition, request.extra, request.plainData,
                                      request.user);
        return SDK_PlayBackByTime_V30(hostHandle, request.loginHandle, request.channel, 0, &request.start,
                                      &request.end, request.window, request.streamPosition, request.extra,
                                      request.streamData, request.user);
    }
    if (offset != 0) {
        HIK_REQUIRE_SDK(SDK_ERR_SEEK);
        if (offset < 0 || offset > UINT32_MAX ||
            !Sdk().NET_DVR_PlayBackControl(playbackHandle, HCSDK_PLAY_SET_BYTE, static_cast<uint32_t>(offset),
                                           nullptr)) {
            KLOG(LOG_FATAL, "NET_DVR_PlayBackControl fail, playbackHandle = %d, offsetbyte = %d, error = %d, msg = %s.\n",
                 playbackHandle, static_cast<int>(offset), LastError(), LastErrorText());
            return SDK_ERR_SEEK;
        }
        return playbackHandle;
    }
    return playbackHandle;
}

SDK_EXPORT int32_t SDK_PlayBackScale(int32_t hostHandle, int32_t playbackHandle, int32_t numerator,
                                     int32_t denominator)
{
    PlaybackRequest request;
    if (!PlusCallBack::Instance()->GetPlaybackRequest(hostHandle, &request))
        return -1;
    HIK_REQUIRE_SDK(-1);
    // A speed part below 1 has no meaning; it counts as 1 so the ratio stays defined.
    const int32_t n = std::max(1, std::min(numerator, 8));
    const int32_t d = std::max(1, std::min(denominator, 8));
    const int32_t s = request.speedNumerator;
    const int32_t t = request.speedDenominator;
    if (n == s && d == t)
        return 0;
    uint32_t command = HCSDK_PLAY_FASTER;
    int32_t ratio = 0;
    if (n * t < s * d) {
        command = HCSDK_PLAY_SLOWER;
        ratio = (s * d) / (n * t);
    } else {
        ratio = (n * t) / (s * d);
    }
    for (int32_t g = 2; g <= ratio; g *= 2)
        Sdk().NET_DVR_PlayBackControl(playbackHandle, command, 0, nullptr);
    request.speedNumerator = n;
    request.speedDenominator = d;
    PlusCallBack::Instance()->ReplacePlaybackRequest(hostHandle, request);
    return 0;
}
