// Live view, snapshots, record search, playback, downloads and talk.
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlaybackStartGate.h"
#include "PlusCallBack.h"
#include "QxSdk.h"
#include "QxState.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace qx {

namespace {

QXNET_Time ToVendor(const SDK_Time& t)
{
    return QXNET_Time{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

SDK_Time ToHost(const QXNET_Time& t)
{
    return SDK_Time{28, t.year, t.month, t.day, t.hour, t.minute, t.second};
}

int64_t ToSeconds(const QXNET_Time& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

QXNET_Time FromSeconds(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return QXNET_Time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void LiveDataHandler(int32_t, int32_t dataType, const uint8_t* data, int32_t length, intptr_t user)
{
    if (dataType != 0)
        return;
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnLiveData(reinterpret_cast<kelmar::LiveEntry*>(user), SDK_DATA_STREAM, data, length);
}

void PlaybackDataHandler(int32_t handle, int32_t dataType, const uint8_t* data, int32_t length, intptr_t)
{
    if (dataType != 0)
        return;
    kelmar::PassPlaybackStartGate();
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnPlaybackData(handle, SDK_DATA_STREAM, data, length);
}

void PositionHandler(int32_t handle, int32_t total, int32_t downloaded, intptr_t)
{
    kelmar::PassPlaybackStartGate();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return;
    // A total of 0 tells no progress: nothing is reported until the end.
    if (downloaded != -1 && total <= 0)
        return;
    const int64_t percent = downloaded == -1 ? 100 : static_cast<int64_t>(downloaded) * 100 / total;
    dispatcher->OnPlaybackPosition(handle, 100, static_cast<uint32_t>(percent));
}

void ReportDownload(int32_t hostHandle, int32_t total, int32_t downloaded)
{
    DownloadEntry entry;
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        auto it = Global().downloads.find(hostHandle);
        if (it == Global().downloads.end())
            return;
        entry = it->second;
    }
    if (downloaded != -1 && total <= 0)
        return;
    const int32_t record[3] = {hostHandle, total, downloaded};
    if (entry.fn)
        entry.fn(5, record, entry.user);
}

void TimeDownloadHandler(int32_t, int32_t total, int32_t downloaded, int32_t, QXNET_RecordFile, intptr_t user)
{
    ReportDownload(static_cast<int32_t>(user), total, downloaded);
}

void FileDownloadHandler(int32_t, int32_t total, int32_t downloaded, intptr_t user)
{
    ReportDownload(static_cast<int32_t>(user), total, downloaded);
}

void TalkHandler(int32_t handle, const uint8_t* data, int32_t length, uint8_t flag, intptr_t)
{
    DebugLine("Kelmar Audio format qx bufsize recv len : %ld \r\n", static_cast<long>(length));
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnTalkData(handle, data, length, flag);
}

// "%u-%u-%u-%u-%llu-%llu": channel, drive, cluster, size, start and end in seconds.
void FileIdText(const QXNET_RecordFile& f, char* out, size_t size)
{
    std::snprintf(out, size, "%u-%u-%u-%u-%llu-%llu", static_cast<unsigned>(f.channel),
                  static_cast<unsigned>(f.driveNumber), static_cast<unsigned>(f.startCluster),
                  static_cast<unsigned>(f.size), static_cast<unsigned long long>(ToSeconds(f.start)),
                  static_cast<unsigned long long>(ToSeconds(f.end)));
}

void ParseFileId(const char* text, QXNET_RecordFile* f)
{
    std::memset(f, 0, sizeof *f);
    unsigned long long fields[6] = {};
    const char* p = text ? text : "";
    for (int i = 0; i < 6; ++i) {
        const char* dash = std::strchr(p, '-');
        const size_t length = dash ? static_cast<size_t>(dash - p) : std::strlen(p);
        if (length == 0 || (i < 5 && length > 10) || length > 20)
            break;
        char field[24] = {};
        std::memcpy(field, p, length);
        fields[i] = std::strtoull(field, nullptr, 10);
        if (!dash)
            break;
        p = dash + 1;
    }
    f->channel = static_cast<int32_t>(fields[0]);
    f->driveNumber = static_cast<int32_t>(fields[1]);
    f->startCluster = static_cast<int32_t>(fields[2]);
    f->size = static_cast<int32_t>(fields[3]);
    f->start = FromSeconds(static_cast<int64_t>(fields[4]));
    f->end = FromSeconds(static_cast<int64_t>(fields[5]));
}

int32_t StartLive(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback plain,
                  SDK_StreamCallback stream, void* user, intptr_t window, int32_t streamType, bool newForm)
{
    QX_REQUIRE_SDK(SDK_ERR_START_LIVE);
    const int32_t mode = streamType == 0 ? 2 : streamType == 1 ? 3 : 0;
    const int32_t handle = Sdk().QXNET_RealPlay(loginHandle, channel, window, mode);
    if (handle <= 0) {
        // Only the plain form reports its refusal on the console.
        if (!newForm)
            KLOG(LOG_FATAL, "QXNET_RealPlay fail, ret = %d, error = %d", 0, LastError());
        return SDK_ERR_START_LIVE;
    }
    kelmar::LiveEntry* entry = PlusCallBack::Instance()->AddLive(hostHandle, handle, plain, stream, user);
    if (!Sdk().QXNET_SetRealDataCallBack(handle, LiveDataHandler, reinterpret_cast<intptr_t>(entry)))
        return SDK_ERR_LIVE_HOOK;
    if (newForm)
        DebugLine("Kelmar device %d start realplay %d \r\n", loginHandle, handle);
    return handle;
}

int32_t PlayByTime(int32_t hostHandle, int32_t loginHandle, int32_t channel, int32_t streamType, const SDK_Time* start,
                   const SDK_Time* end, intptr_t window, bool newForm, kelmar::PlaybackRequest callbacks)
{
    QX_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    if (!start || !end)
        return SDK_ERR_START_PLAYBACK;
    const QXNET_Time s = ToVendor(*start), e = ToVendor(*end);
    std::unique_lock<std::shared_mutex> gate(kelmar::PlaybackStartGate());
    int32_t handle = 0;
    if (newForm) {
        QXNET_PlayRequest request;
        std::memset(&request, 0, sizeof request);
        request.channel = channel;
        request.streamType = streamType;
        request.start = s;
        request.end = e;
        request.window = window;
        handle = Sdk().QXNET_PlayBackByTimeEx(loginHandle, &request, PositionHandler, 0, PlaybackDataHandler, 0);
    } else {
        handle = Sdk().QXNET_PlayBackByTime(loginHandle, channel, &s, &e, window, PositionHandler, 0,
                                            PlaybackDataHandler, 0);
    }
    if (handle <= 0)
        return SDK_ERR_START_PLAYBACK;
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->AddPlaybackData(hostHandle, handle, callbacks.plainPosition, callbacks.streamPosition, callbacks.extra,
                                callbacks.plainData, callbacks.streamData, callbacks.user);
    callbacks.playbackHandle = handle;
    callbacks.hostHandle = hostHandle;
    callbacks.loginHandle = loginHandle;
    callbacks.channel = channel;
    callbacks.reserved = newForm ? streamType : 0;
    callbacks.start = *start;
    callbacks.end = *end;
    callbacks.window = window;
    dispatcher->SavePlaybackRequest(callbacks);
    return handle;
}

} // namespace
} // namespace qx

using namespace qx;

SDK_EXPORT int32_t SDK_RealPlay(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback fn,
                                void* user, intptr_t, intptr_t window, int32_t streamType, const char*)
{
    return StartLive(loginHandle, hostHandle, channel, fn, nullptr, user, window, streamType, false);
}

SDK_EXPORT int32_t SDK_RealPlay_V30(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_StreamCallback fn,
                                    void* user, intptr_t, intptr_t window, int32_t streamType, intptr_t)
{
    return StartLive(loginHandle, hostHandle, channel, nullptr, fn, user, window, streamType, true);
}

SDK_EXPORT int32_t SDK_StopRealPlay(int32_t realHandle, int32_t hostHandle)
{
    QX_REQUIRE_SDK(SDK_ERR_STOP_LIVE);
    const bool ok = Sdk().QXNET_StopRealPlay(realHandle) != 0;
    PlusCallBack::Instance()->RetireLive(realHandle);
    (void)hostHandle;
    if (!ok) {
        KLOG(LOG_FATAL, "QXNET_StopRealPlay fail, ret = %d, error = %d", 0, LastError());
        return SDK_ERR_STOP_LIVE;
    }
    DebugLine("Kelmar realplay %d stop \r\n", realHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_CapturePicture(int32_t realHandle, const char* path)
{
    if (realHandle < 0 || !path)
        return -1;
    QX_REQUIRE_SDK(-1);
    // The vendor's failure is the caller's failure: no file was written.
    return Sdk().QXNET_CapturePicture(realHandle, path) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t type, const SDK_Time* start,
                                       const SDK_Time* end, int32_t maxCount, SDK_RecordFile* records, int32_t* count,
                                       intptr_t timeout, intptr_t, uint8_t cardFlag, const char* cardNumber,
                                       intptr_t frame)
{
    QX_REQUIRE_SDK(SDK_ERR_RECORD_SEARCH);
    if (type == 6)
        return SDK_ERR_RECORD_SEARCH;
    if (maxCount < 0 || !start || !end || !count || (maxCount > 0 && !records))
        return SDK_ERR_RECORD_SEARCH;
    if (type < 0 || type > 4)
        type = 0;
    if (cardFlag)
        type = 4;
    std::vector<QXNET_RecordFile> found(static_cast<size_t>(maxCount) + 1);
    QXNET_RecordQuery query;
    std::memset(&query, 0, sizeof query);
    query.channel = channel;
    query.frame = static_cast<int32_t>(frame);
    query.type = type;
    query.start = ToVendor(*start);
    query.end = ToVendor(*end);
    if (cardNumber)
        std::snprintf(query.card, sizeof query.card, "%.19s", cardNumber);
    int32_t vendorCount = 0;
    const bool ok = Sdk().QXNET_QueryRecordFile(loginHandle, &query, found.data(),
                                                maxCount * static_cast<int32_t>(sizeof(QXNET_RecordFile)), &vendorCount,
                                                static_cast<int32_t>(timeout)) != 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "query video channel = %d, frame = %d, start = %04d-%02d-%02d %02d:%02d:%02d, end = "
                  "%04d-%02d-%02d %02d:%02d:%02d, rectype = %d, card = %s, result = %d return = %d \r\n",
                  channel, query.frame, start->year, start->month, start->day, start->hour, start->minute,
                  start->second, end->year, end->month, end->day, end->hour, end->minute, end->second, type, query.card,
                  vendorCount, ok ? 1 : 0);
    DebugFileLine("query.log", line);
    // The device's count is clamped to the room the caller gave.
    const int32_t n = std::max(0, std::min(vendorCount, maxCount));
    for (int32_t i = 0; i < n; ++i) {
        const QXNET_RecordFile& v = found[static_cast<size_t>(i)];
        SDK_RecordFile& h = records[i];
        h.size = 276;
        h.channel = v.channel;
        h.recordType = v.recordType == 1 ? 1 : v.recordType == 2 ? 2 : v.recordType == 3 ? 5 : 4;
        FileIdText(v, h.fileName, sizeof h.fileName);
        h.fileSize = v.size;
        h.startTime = ToHost(v.start);
        h.endTime = ToHost(v.end);
        auto* bytes = reinterpret_cast<uint8_t*>(&h);
        std::memcpy(bytes + 264, &v.driveNumber, 4);
        std::memcpy(bytes + 268, &v.startCluster, 4);
        bytes[272] = v.flags[0];
        bytes[273] = v.flags[1];
        bytes[275] = v.flags[2];
    }
    *count = n;
    return ok ? 0 : SDK_ERR_RECORD_SEARCH;
}

SDK_EXPORT int32_t SDK_PlayBackByTime(int32_t hostHandle, int32_t loginHandle, int32_t channel, const SDK_Time* start,
                                      const SDK_Time* end, intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                      SDK_PlaybackDataCallback dataFn, void* user)
{
    kelmar::PlaybackRequest callbacks;
    callbacks.plainPosition = posFn;
    callbacks.extra = extra;
    callbacks.plainData = dataFn;
    callbacks.user = user;
    return PlayByTime(hostHandle, loginHandle, channel, 0, start, end, window, false, callbacks);
}

SDK_EXPORT int32_t SDK_PlayBackByTime_V30(int32_t hostHandle, int32_t loginHandle, int32_t channel, intptr_t streamType,
                                          const SDK_Time* start, const SDK_Time* end, intptr_t window,
                                          SDK_StreamCallback posFn, int32_t extra, SDK_StreamCallback dataFn, void* user)
{
    kelmar::PlaybackRequest callbacks;
    callbacks.streamPosition = posFn;
    callbacks.extra = extra;
    callbacks.streamData = dataFn;
    callbacks.user = user;
    return PlayByTime(hostHandle, loginHandle, channel, static_cast<int32_t>(streamType), start, end, window, true,
                      callbacks);
}

namespace {
int32_t PlayFile(int32_t hostHandle, int32_t loginHandle, const void* fileId, intptr_t window,
                 const kelmar::PlaybackRequest& callbacks)
{
    QX_REQUIRE_SDK(SDK_ERR_START_PLAYBACK);
    if (!fileId)
        return SDK_ERR_START_PLAYBACK;
    QXNET_RecordFile file;
    ParseFileId(static_cast<const char*>(fileId), &file);
    std::unique_lock<std::shared_mutex> gate(kelmar::PlaybackStartGate());
    const int32_t handle =
        Sdk().QXNET_PlayBackByRecordFile(loginHandle, &file, window, PositionHandler, 0, PlaybackDataHandler, 0);
    if (handle <= 0)
        return SDK_ERR_START_PLAYBACK;
    PlusCallBack::Instance()->AddPlaybackData(hostHandle, handle, callbacks.plainPosition, callbacks.streamPosition,
                                              callbacks.extra, callbacks.plainData, callbacks.streamData,
                                              callbacks.user);
    return handle;
}
} // namespace

SDK_EXPORT int32_t SDK_PlayBackByRecordFile(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                            intptr_t window, SDK_PositionCallback posFn, int32_t extra,
                                            SDK_PlaybackDataCallback dataFn, void* user)
{
    kelmar::PlaybackRequest callbacks;
    callbacks.plainPosition = posFn;
    callbacks.extra = extra;
    callbacks.plainData = dataFn;
    callbacks.user = user;
    return PlayFile(hostHandle, loginHandle, recordFile, window, callbacks);
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile_V30(int32_t hostHandle, int32_t loginHandle, const void* recordFile,
                                                intptr_t window, SDK_StreamCallback posFn, int32_t extra,
                                                SDK_StreamCallback dataFn, void* user)
{
    kelmar::PlaybackRequest callbacks;
    callbacks.streamPosition = posFn;
    callbacks.extra = extra;
    callbacks.streamData = dataFn;
    callbacks.user = user;
    return PlayFile(hostHandle, loginHandle, recordFile, window, callbacks);
}

SDK_EXPORT int32_t SDK_PausePlayBack(int32_t playHandle, uint8_t pause)
{
    QX_REQUIRE_SDK(SDK_ERR_PAUSE);
    return Sdk().QXNET_PausePlayBack(playHandle, pause) ? 0 : SDK_ERR_PAUSE;
}

SDK_EXPORT int32_t SDK_SeekPlayBack(int32_t hostHandle, int32_t playHandle, int64_t time, int64_t offset)
{
    QX_REQUIRE_SDK(SDK_ERR_SEEK);
    if (time != 0 && offset == -1) {
        // A time seek replaces the playback, starting at the new time.
        Sdk().QXNET_StopPlayBack(playHandle);
        kelmar::PlaybackRequest saved;
        PlusCallBack* dispatcher = PlusCallBack::Instance();
        const bool have = dispatcher->GetPlaybackRequest(hostHandle, &saved);
        dispatcher->RetirePlayback(hostHandle);
        if (!have)
            return SDK_ERR_SEEK;
        const QXNET_Time start = FromSeconds(time);
        SDK_Time s = ToHost(start);
        s.size = saved.start.size;
        return PlayByTime(hostHandle, saved.loginHandle, saved.channel, saved.reserved, &s, &saved.end, saved.window,
                          saved.plainData == nullptr, saved);
    }
    if (time == -1 && offset != 0)
        return Sdk().QXNET_SeekPlayBack(playHandle, -1, static_cast<int32_t>(offset)) ? playHandle : SDK_ERR_SEEK;
    return SDK_ERR_SEEK;
}

SDK_EXPORT int32_t SDK_StopPlayBack(int32_t playHandle, int32_t hostHandle)
{
    QX_REQUIRE_SDK(SDK_ERR_STOP_PLAYBACK);
    const bool ok = Sdk().QXNET_StopPlayBack(playHandle) != 0;
    PlusCallBack::Instance()->RetirePlayback(hostHandle);
    return ok ? 0 : SDK_ERR_STOP_PLAYBACK;
}

SDK_EXPORT int32_t SDK_DownByTime(intptr_t hostHandle, intptr_t loginHandle, intptr_t channel, intptr_t start,
                                  intptr_t end, intptr_t localPath, intptr_t type, intptr_t fn, intptr_t user)
{
    QX_REQUIRE_SDK(-1);
    if (!start || !end || !localPath)
        return -1;
    const QXNET_Time s = ToVendor(*reinterpret_cast<const SDK_Time*>(start));
    const QXNET_Time e = ToVendor(*reinterpret_cast<const SDK_Time*>(end));
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        Global().downloads[static_cast<int32_t>(hostHandle)] =
            DownloadEntry{reinterpret_cast<SDK_StreamCallback>(fn), reinterpret_cast<void*>(user)};
    }
    const int32_t handle = Sdk().QXNET_DownloadByTime(static_cast<int32_t>(loginHandle), static_cast<int32_t>(channel),
                                                      static_cast<int32_t>(type), &s, &e,
                                                      reinterpret_cast<const char*>(localPath), TimeDownloadHandler,
                                                      hostHandle);
    if (handle <= 0) {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        Global().downloads.erase(static_cast<int32_t>(hostHandle));
        return -1;
    }
    return handle;
}

SDK_EXPORT int32_t SDK_DownByFile(intptr_t hostHandle, intptr_t loginHandle, intptr_t file, intptr_t localPath,
                                  intptr_t, intptr_t fn, intptr_t user)
{
    QX_REQUIRE_SDK(-1);
    if (!file || !localPath)
        return -1;
    const auto* host = reinterpret_cast<const SDK_RecordFile*>(file);
    QXNET_RecordFile entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.fileName, host->fileName, sizeof entry.fileName);
    entry.fileName[sizeof entry.fileName - 1] = '\0';
    entry.size = host->fileSize;
    entry.start.year = host->startTime.year;
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        Global().downloads[static_cast<int32_t>(hostHandle)] =
            DownloadEntry{reinterpret_cast<SDK_StreamCallback>(fn), reinterpret_cast<void*>(user)};
    }
    const int32_t handle = Sdk().QXNET_DownloadByRecordFile(static_cast<int32_t>(loginHandle), &entry,
                                                            reinterpret_cast<const char*>(localPath),
                                                            FileDownloadHandler, hostHandle);
    // The vendor handle goes back, so that SDK_StopDown can stop this download too.
    return handle > 0 ? handle : -1;
}

SDK_EXPORT int32_t SDK_StopDown(int32_t downloadHandle)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_StopDownload(downloadHandle) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_ApplyTalk(int32_t loginHandle, int32_t, void* info)
{
    QX_REQUIRE_SDK(SDK_ERR_TALK_QUERY);
    std::vector<uint8_t> block(QXNET_TALK_FORMATS_SIZE, 0);
    int32_t length = 0;
    if (!Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_TALK_FORMATS, block.data(), QXNET_TALK_FORMATS_SIZE,
                                   &length, 2000))
        return SDK_ERR_TALK_QUERY;
    int32_t words[4];
    std::memcpy(words, block.data(), sizeof words);
    if (length != QXNET_TALK_FORMATS_SIZE || words[0] <= 0)
        return SDK_ERR_MESSAGE_HOOK;
    if (info) {
        auto* out = static_cast<uint8_t*>(info);
        const int32_t size = 80;
        std::memcpy(out, &size, 4);
        std::memcpy(out + 4, &words[1], 12);
        std::memcpy(out + 16, block.data() + 17, 64);
    }
    return words[1];
}

SDK_EXPORT int32_t SDK_StartTalk(int32_t hostHandle, int32_t loginHandle, intptr_t channel, const int32_t* format,
                                 SDK_TalkDataCallback fn, void* user)
{
    QX_REQUIRE_SDK(SDK_ERR_START_TALK);
    if (!format)
        return SDK_ERR_START_TALK_2;
    uint8_t ability[QXNET_TALK_ABILITY_SIZE] = {};
    bool channelTalk = false;
    if (Sdk().QXNET_GetTalkAbility(loginHandle, ability)) {
        int32_t bits;
        std::memcpy(&bits, ability + 548, 4);
        channelTalk = std::strncmp(reinterpret_cast<const char*>(ability + 36), "CHANNEL", 8) == 0 && (bits & (1 << 8));
    }
    // The format record the host took from SDK_ApplyTalk: words 1 to 3 and the 63 bytes after them.
    uint8_t encoding[76] = {};
    std::memcpy(encoding, reinterpret_cast<const uint8_t*>(format) + 4, 75);
    if (!Sdk().QXNET_SetDeviceMode(loginHandle, 2, encoding) || !Sdk().QXNET_SetDeviceMode(loginHandle, 1, nullptr))
        return SDK_ERR_START_TALK_2;
    int32_t handle = 0;
    if (channelTalk) {
        handle = Sdk().QXNET_StartChannelTalk(loginHandle, static_cast<int32_t>(channel) + 1, TalkHandler, 0);
        DebugLine("Kelmar device %d talk start, result : %d \r\n", loginHandle, handle);
    } else {
        handle = Sdk().QXNET_StartTalk(loginHandle, TalkHandler, 0);
    }
    if (handle < 1)
        return SDK_ERR_START_TALK;
    PlusCallBack::Instance()->AddTalk(hostHandle, handle, fn, user);
    return handle;
}

SDK_EXPORT int32_t SDK_SendTalkData(int32_t talkHandle, const uint8_t* data, int32_t length)
{
    QX_REQUIRE_SDK(SDK_ERR_SEND_TALK);
    if (!data || length < 640)
        return -1;
    const uint8_t format[8] = {0, 0, 0, 0, 0x01, 0x00, 0x10, 0x00};
    int32_t result = 0;
    for (int32_t block = 0; block < length / 640; ++block) {
        uint8_t out[1280] = {};
        int32_t outLength = sizeof out;
        Sdk().QXNET_AudioEncode(data + block * 640, 640, out, &outLength, format, 8000);
        result = Sdk().QXNET_TalkSendData(talkHandle, out, outLength);
        DebugLine("Kelmar talk %d send data \r\n", talkHandle);
        if (result < 1)
            return SDK_ERR_SEND_TALK;
    }
    return result;
}

SDK_EXPORT int32_t SDK_StopTalk(int32_t talkHandle)
{
    QX_REQUIRE_SDK(SDK_ERR_STOP_TALK);
    const bool ok = Sdk().QXNET_StopTalk(talkHandle) != 0;
    DebugLine("Kelmar talk %d end \r\n", talkHandle);
    return ok ? 0 : SDK_ERR_STOP_TALK;
}
