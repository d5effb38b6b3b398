// Live view, snapshots and key frames, the record-file search and playback by file or time
// with pause, seek and speed.
#include "DhSdk.h"
#include "DhState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlaybackStartGate.h"
#include "PlusCallBack.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace dh {
namespace {

constexpr size_t kNameFieldMost = 10;

void OnDhLiveData(int32_t, uint32_t dataType, const uint8_t* data, uint32_t length, intptr_t user)
{
    if (dataType != 0)
        return;
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (dispatcher)
        dispatcher->OnLiveData(reinterpret_cast<kelmar::LiveEntry*>(user), SDK_DATA_STREAM, data,
                               static_cast<int32_t>(length));
}

void OnDhPlaybackPos(int32_t handle, uint32_t total, uint32_t position, intptr_t)
{
    kelmar::PassPlaybackStartGate();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return;
    if (position == static_cast<uint32_t>(-1)) {
        dispatcher->OnPlaybackPosition(handle, 100, 100);
        return;
    }
    // A device that knows no total has no progress to tell.
    if (total == 0)
        return;
    const uint32_t percent = static_cast<uint32_t>(static_cast<uint64_t>(position) * 100u / total);
    dispatcher->OnPlaybackPosition(handle, 100, percent);
}

int32_t OnDhPlaybackData(int32_t handle, uint32_t dataType, const uint8_t* data, uint32_t length, intptr_t)
{
    kelmar::PassPlaybackStartGate();
    if (dataType == 0)
        if (PlusCallBack* dispatcher = PlusCallBack::Existing())
            dispatcher->OnPlaybackData(handle, SDK_DATA_STREAM, data, static_cast<int32_t>(length));
    return 1;
}

DHNET_Time ToVendor(const SDK_Time* time)
{
    if (!time)
        return DHNET_Time{};
    return DHNET_Time{static_cast<uint32_t>(time->year), static_cast<uint32_t>(time->month),
                      static_cast<uint32_t>(time->day), static_cast<uint32_t>(time->hour),
                      static_cast<uint32_t>(time->minute), static_cast<uint32_t>(time->second)};
}

SDK_Time ToHost(const DHNET_Time& t)
{
    return SDK_Time{28,
                    static_cast<int32_t>(t.year),
                    static_cast<int32_t>(t.month),
                    static_cast<int32_t>(t.day),
                    static_cast<int32_t>(t.hour),
                    static_cast<int32_t>(t.minute),
                    static_cast<int32_t>(t.second)};
}

template <typename T>
T Read(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Write(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The dh description a record's name text stands for: channel, drive, cluster, size, start
// and end. Fields read before a refused one stay; the rest stay zero.
void DescriptionFromName(const char* name, uint8_t* record)
{
    std::memset(record, 0, DHNET_RECORD_SIZE);
    if (!name)
        return;
    uint64_t values[6] = {};
    const char* at = name;
    int filled = 0;
    for (int i = 0; i < 6; ++i) {
        const char* dash = i < 5 ? std::strchr(at, '-') : nullptr;
        const size_t length = dash ? static_cast<size_t>(dash - at) : std::strlen(at);
        if (i < 5 && (!dash || length > kNameFieldMost))
            break;
        if (length == 0 || length > 20)
            break;
        char field[24] = {};
        std::memcpy(field, at, length);
        char* end = nullptr;
        values[i] = std::strtoull(field, &end, 10);
        if (!end || *end != '\0')
            break;
        filled = i + 1;
        if (!dash)
            break;
        at = dash + 1;
    }
    if (filled >= 1)
        Write<uint32_t>(record, static_cast<uint32_t>(values[0]));
    if (filled >= 2)
        Write<uint32_t>(record + 184, static_cast<uint32_t>(values[1]));
    if (filled >= 3)
        Write<uint32_t>(record + 188, static_cast<uint32_t>(values[2]));
    if (filled >= 4)
        Write<uint32_t>(record + 132, static_cast<uint32_t>(values[3]));
    DHNET_Time t{};
    if (filled >= 5 && BreakDown(static_cast<int64_t>(values[4]), &t))
        std::memcpy(record + 136, &t, sizeof t);
    if (filled >= 6 && BreakDown(static_cast<int64_t>(values[5]), &t))
        std::memcpy(record + 160, &t, sizeof t);
}

int32_t OpenLive(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback plain,
                 SDK_StreamCallback stream, void* user, intptr_t window, int32_t streamType)
{
    DH_REQUIRE_SDK(SDK_ERR_START_LIVE);
    const int32_t playType = streamType == 0 ? 2 : streamType == 1 ? 3 : 0;
    const int32_t handle = Sdk().CLIENT_RealPlay(loginHandle, channel, window, playType);
    if (handle == 0) {
        KLOG(LOG_FATAL, "CLIENT_RealPlay fail, ret = %d, error = %d", 0, LastError());
        return SDK_ERR_START_LIVE;
    }
    kelmar::LiveEntry* entry = PlusCallBack::Instance()->AddLive(hostHandle, handle, plain, stream, user);
    if (!Sdk().DHNET_SetRealDataCallback(handle, OnDhLiveData, reinterpret_cast<intptr_t>(entry))) {
        // Without its data hook the stream would run on the device for nobody: close it.
        Sdk().CLIENT_StopRealPlay(handle);
        PlusCallBack::Instance()->RetireLive(handle);
        return SDK_ERR_LIVE_HOOK;
    }
    return handle;
}

kelmar::PlaybackRequest BaseRequest(int32_t handle, int32_t hostHandle, int32_t login, int32_t channel,
                                    intptr_t window, int32_t extra, void* user)
{
    kelmar::PlaybackRequest request;
    request.playbackHandle = handle;
    request.hostHandle = hostHandle;
    request.loginHandle = login;
    request.channel = channel;
    request.window = window;
    request.extra = extra;
    request.user = user;
    return request;
}

int32_t ByFile(int32_t hostHandle, int32_t login, const void* name, intptr_t window, SDK_PositionCallback plainPos,
               SDK_StreamCallback streamPos, int32_t extra, SDK_PlaybackDataCallback plainData,
               SDK_StreamCallback streamData, void* user)
{
    DH_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    uint8_t record[DHNET_RECORD_SIZE];
    char text[129] = {};
    if (name)
        std::memcpy(text, name, strnlen(static_cast<const char*>(name), 128));
    DescriptionFromName(text, record);
    std::unique_lock<std::shared_mutex> gate(kelmar::PlaybackStartGate());
    const int32_t handle =
        Sdk().DHNET_PlayBackByRecordFile(login, record, window, OnDhPlaybackPos, 0, OnDhPlaybackData, 0);
    if (handle <= 0)
        return SDK_ERR_START_PLAYBACK;
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->AddPlaybackData(hostHandle, handle, plainPos, streamPos, extra, plainData, streamData, user);
    kelmar::PlaybackRequest request =
        BaseRequest(handle, hostHandle, login, static_cast<int32_t>(Read<uint32_t>(record)), window, extra, user);
    request.start = ToHost(Read<DHNET_Time>(record + 136));
    request.end = ToHost(Read<DHNET_Time>(record + 160));
    request.plainPosition = plainPos;
    request.streamPosition = streamPos;
    request.plainData = plainData;
    request.streamData = streamData;
    dispatcher->SavePlaybackRequest(request);
    return handle;
}

int32_t ByTime(int32_t hostHandle, int32_t login, int32_t channel, const SDK_Time* start, const SDK_Time* end,
               intptr_t window, SDK_PositionCallback plainPos, SDK_StreamCallback streamPos, int32_t extra,
               SDK_PlaybackDataCallback plainData, SDK_StreamCallback streamData, void* user)
{
    DH_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    const DHNET_Time from = ToVendor(start), to = ToVendor(end);
    std::unique_lock<std::shared_mutex> gate(kelmar::PlaybackStartGate());
    const int32_t handle = Sdk().DHNET_PlayBackByTime(login, channel, &from, &to, window, OnDhPlaybackPos, 0,
                                                      OnDhPlaybackData, 0);
    if (handle <= 0)
        return SDK_ERR_START_PLAYBACK;
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->AddPlaybackData(hostHandle, handle, plainPos, streamPos, extra, plainData, streamData, user);
    kelmar::PlaybackRequest request = BaseRequest(handle, hostHandle, login, channel, window, extra, user);
    if (start)
        request.start = *start;
    if (end)
        request.end = *end;
    request.plainPosition = plainPos;
    request.streamPosition = streamPos;
    request.plainData = plainData;
    request.streamData = streamData;
    dispatcher->SavePlaybackRequest(request);
    return handle;
}

int32_t SpeedSteps(int64_t ratio)
{
    int32_t steps = 0;
    while (ratio >= 2) {
        ratio /= 2;
        ++steps;
    }
    return steps;
}

} // namespace
} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_RealPlay(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback fn,
                                void* user, intptr_t, intptr_t window, int32_t streamType, const char*)
{
    return OpenLive(loginHandle, hostHandle, channel, fn, nullptr, user, window, streamType);
}

SDK_EXPORT int32_t SDK_RealPlay_V30(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_StreamCallback fn,
                                    void* user, intptr_t, intptr_t window, int32_t streamType, intptr_t)
{
    return OpenLive(loginHandle, hostHandle, channel, nullptr, fn, user, window, streamType);
}

SDK_EXPORT int32_t SDK_StopRealPlay(int32_t realPlayHandle, int32_t key)
{
    DH_REQUIRE_SDK(SDK_ERR_STOP_LIVE);
    const int32_t result = Sdk().CLIENT_StopRealPlay(realPlayHandle);
    // The entry is filed under the play handle; the host's key may be any other stream's play
    // handle, whose entry would be retired and erased while it still delivers.
    (void)key;
    PlusCallBack::Instance()->RetireLive(realPlayHandle);
    if (!result) {
        KLOG(LOG_FATAL, "CLIENT_StopRealPlay fail, ret = %d, error = %d", result, LastError());
        return SDK_ERR_STOP_LIVE;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_CapturePicture(int32_t realPlayHandle, const char* path)
{
    if (realPlayHandle < 0 || !path)
        return -1;
    DH_REQUIRE_SDK(-1);
    // The vendor's refusal reaches the caller: a snapshot that was not written is no success.
    return Sdk().DHNET_CapturePicture(realPlayHandle, path) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_MakeKeyFrame(int32_t loginHandle, int32_t channel, intptr_t sub)
{
    DH_REQUIRE_SDK(SDK_ERR_KEY_FRAME);
    return Sdk().DHNET_MakeKeyFrame(loginHandle, channel, static_cast<int32_t>(sub)) ? 0 : SDK_ERR_KEY_FRAME;
}

SDK_EXPORT int32_t SDK_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t type, const SDK_Time* start,
                                       const SDK_Time* end, int32_t maxCount, SDK_RecordFile* records, int32_t* count,
                                       intptr_t waitMs, intptr_t passed, uint8_t cardFlag, const char* cardNumber,
                                       intptr_t)
{
    if (!count)
        return SDK_ERR_RECORD_SEARCH;
    *count = 0;
    DH_REQUIRE_SDK(SDK_ERR_RECORD_SEARCH);
    if (maxCount <= 0 || !records)
        return SDK_ERR_RECORD_SEARCH;
    const DHNET_Time from = ToVendor(start), to = ToVendor(end);
    int32_t vendorType = 0;
    if (cardFlag)
        vendorType = 4;
    else
        switch (type) {
        case 1: vendorType = 1; break;
        case 2: vendorType = 2; break;
        case 3: vendorType = 3; break;
        case 6: vendorType = 11; break;
        default: vendorType = 0;
        }
    std::vector<uint8_t> buffer(static_cast<size_t>(maxCount) * DHNET_RECORD_SIZE, 0);
    int32_t found = 0;
    if (!Sdk().CLIENT_QueryRecordFile(loginHandle, channel, vendorType, &from, &to, cardNumber, buffer.data(),
                                      static_cast<int32_t>(buffer.size()), &found, static_cast<int32_t>(waitMs),
                                      static_cast<int32_t>(passed))) {
        KLOG(LOG_FATAL, "CLIENT_QueryRecordFile fail, error = %d", LastError());
        *count = 0;
        return SDK_ERR_RECORD_SEARCH;
    }
    found = std::max(0, std::min(found, maxCount));
    for (int32_t i = 0; i < found; ++i) {
        const uint8_t* d = buffer.data() + static_cast<size_t>(i) * DHNET_RECORD_SIZE;
        auto* r = reinterpret_cast<uint8_t*>(&records[i]);
        std::memset(r, 0, sizeof(SDK_RecordFile));
        const uint8_t fileType = d[192];
        Write<int32_t>(r, 276);
        Write<int32_t>(r + 4, static_cast<int32_t>(Read<uint32_t>(d)));
        Write<int32_t>(r + 8, fileType == 1 ? 1 : fileType == 2 ? 2 : 4);
        const DHNET_Time s = Read<DHNET_Time>(d + 136), e = Read<DHNET_Time>(d + 160);
        std::snprintf(reinterpret_cast<char*>(r + 12), 128, "%u-%u-%u-%u-%" PRIu64 "-%" PRIu64, Read<uint32_t>(d),
                      Read<uint32_t>(d + 184), Read<uint32_t>(d + 188), Read<uint32_t>(d + 132),
                      static_cast<uint64_t>(BuildUp(s)), static_cast<uint64_t>(BuildUp(e)));
        Write<uint32_t>(r + 140, Read<uint32_t>(d + 132));
        const SDK_Time hs = ToHost(s), he = ToHost(e);
        std::memcpy(r + 144, &hs, sizeof hs);
        std::memcpy(r + 172, &he, sizeof he);
        Write<uint32_t>(r + 264, Read<uint32_t>(d + 184));
        Write<uint32_t>(r + 268, Read<uint32_t>(d + 188));
        r[272] = d[193];
        r[273] = d[194];
    }
    *count = found;
    return 0;
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                            intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                            SDK_PlaybackDataCallback dataFn, void* user)
{
    return ByFile(hostHandle, loginHandle, recordFile, window, posFn, nullptr, extra, dataFn, nullptr, user);
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile_V30(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                                intptr_t window, SDK_StreamCallback posFn, int32_t extra,
                                                SDK_StreamCallback dataFn, void* user)
{
    return ByFile(hostHandle, loginHandle, recordFile, window, nullptr, posFn, extra, nullptr, dataFn, user);
}

SDK_EXPORT int32_t SDK_PlayBackByTime(int32_t hostHandle, int32_t loginHandle, int32_t channel, const SDK_Time* start,
                                      const SDK_Time* end, intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                      SDK_PlaybackDataCallback dataFn, void* user)
{
    return ByTime(hostHandle, loginHandle, channel, start, end, window, posFn, nullptr, extra, dataFn, nullptr, user);
}

SDK_EXPORT int32_t SDK_PlayBackByTime_V30(int32_t hostHandle, int32_t loginHandle, int32_t channel, intptr_t,
                                          const SDK_Time* start, const SDK_Time* end, intptr_t window,
                                          SDK_StreamCallback posFn, int32_t extra, SDK_StreamCallback dataFn,
                                          void* user)
{
    return ByTime(hostHandle, loginHandle, channel, start, end, window, nullptr, posFn, extra, nullptr, dataFn, user);
}

SDK_EXPORT int32_t SDK_StopPlayBack(int32_t playbackHandle, int32_t hostHandle)
{
    DH_REQUIRE_SDK(SDK_ERR_STOP_PLAYBACK);
    const int32_t result = Sdk().DHNET_StopPlayBack(playbackHandle);
    PlusCallBack::Instance()->RetirePlayback(hostHandle);
    return result ? 0 : SDK_ERR_STOP_PLAYBACK;
}

SDK_EXPORT int32_t SDK_PausePlayBack(int32_t playbackHandle, uint8_t pause)
{
    DH_REQUIRE_SDK(SDK_ERR_PAUSE);
    return Sdk().DHNET_PausePlayBack(playbackHandle, pause) ? 0 : SDK_ERR_PAUSE;
}

SDK_EXPORT int32_t SDK_SeekPlayBack(int32_t hostHandle, int32_t playbackHandle, int64_t time, int64_t bytes)
{
    DH_REQUIRE_SDK(SDK_ERR_SEEK);
    if (time != 0 && bytes == -1) {
        // The saved request is read before the retire, which erases it.
        PlusCallBack* dispatcher = PlusCallBack::Instance();
        kelmar::PlaybackRequest request;
        const bool saved = dispatcher->GetPlaybackRequest(hostHandle, &request);
        Sdk().DHNET_StopPlayBack(playbackHandle);
        dispatcher->RetirePlayback(hostHandle);
        if (!saved)
            return SDK_ERR_SEEK;
        DHNET_Time from{};
        if (!BreakDown(time, &from))
            return SDK_ERR_SEEK;
        const SDK_Time start = ToHost(from);
        if (request.plainData)
            return SDK_PlayBackByTime(hostHandle, request.loginHandle, request.channel, &start, &request.end,
                                      request.window, request.plainPosition, request.extra, request.plainData,
                                      request.user);
        return SDK_PlayBackByTime_V30(hostHandle, request.loginHandle, request.channel, 0, &start, &request.end,
                                      request.window, request.streamPosition, request.extra, request.streamData,
                                      request.user);
    }
    if (time == -1 && bytes != 0) {
        if (!Sdk().DHNET_SeekPlayBack(playbackHandle, static_cast<uint32_t>(-1), static_cast<uint32_t>(bytes)))
            return SDK_ERR_SEEK;
        return playbackHandle;
    }
    return SDK_ERR_SEEK;
}

SDK_EXPORT int32_t SDK_PlayBackScale(int32_t hostHandle, int32_t playbackHandle, int32_t numerator,
                                     int32_t denominator)
{
    // A speed with a part of 0 or less is no speed: refused before it divides.
    if (numerator <= 0 || denominator <= 0)
        return -1;
    DH_REQUIRE_SDK(-1);
    numerator = std::min(numerator, 8);
    denominator = std::min(denominator, 8);
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    kelmar::PlaybackRequest request;
    if (!dispatcher->GetPlaybackRequest(hostHandle, &request))
        return -1;
    const int64_t oldScaled = static_cast<int64_t>(request.speedNumerator) * denominator;
    const int64_t newScaled = static_cast<int64_t>(numerator) * request.speedDenominator;
    if (oldScaled == newScaled)
        return 0;
    if (newScaled < oldScaled) {
        for (int32_t i = SpeedSteps(oldScaled / newScaled); i > 0; --i)
            Sdk().DHNET_SlowPlayBack(playbackHandle);
    } else {
        for (int32_t i = SpeedSteps(newScaled / oldScaled); i > 0; --i)
            Sdk().DHNET_FastPlayBack(playbackHandle);
    }
    request.speedNumerator = numerator;
    request.speedDenominator = denominator;
    dispatcher->ReplacePlaybackRequest(hostHandle, request);
    return 0;
}
