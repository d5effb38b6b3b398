// Live view, record search, playback and voice talk of the simulated devices.
#include <algorithm>
#include "SimState.h"

#include "SimClock.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hcsim {

namespace {

HCSDK_StreamHeader MakeHeader()
{
    HCSDK_StreamHeader header{};
    std::memcpy(header.magic, "OVHK", 4);
    header.version = 1;
    header.videoCodec = 1;
    header.frameRate = 25;
    header.width = 0;
    header.height = 0;
    return header;
}

// Pause after a picture: the device's frame interval, scaled by the playback speed.
std::chrono::microseconds PictureInterval(const Stream& stream)
{
    long long us = static_cast<long long>(stream.intervalMs) * 1000;
    if (stream.speedShift > 0)
        us >>= stream.speedShift;
    else if (stream.speedShift < 0)
        us <<= -stream.speedShift;
    return std::chrono::microseconds(us);
}

void Deliver(Stream& stream, std::unique_lock<std::mutex>& lock, uint32_t type, const uint8_t* data, size_t length)
{
    HCSDK_DataCallback fn = stream.callback;
    void* user = stream.user;
    lock.unlock();
    // The device owns the buffer: hand out a copy so a receiver can not corrupt the source.
    std::vector<uint8_t> copy(data, data + length);
    fn(stream.handle, type, copy.data(), static_cast<uint32_t>(copy.size()), user);
    lock.lock();
}

bool DeviceOnline(const Stream& stream)
{
    return stream.online && stream.online->load(std::memory_order_relaxed);
}

// The packed local time word of framed streams: second 0-5, minute 6-11, hour 12-16,
// day 17-21, month 22-25, year - 2000 from bit 26.
uint32_t PackTime(const HCSDK_Time& t)
{
    return (t.second & 0x3f) | ((t.minute & 0x3f) << 6) | ((t.hour & 0x1f) << 12) | ((t.day & 0x1f) << 17) |
           ((t.month & 0x0f) << 22) | (((t.year - 2000) & 0x3f) << 26);
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One picture (with the parameter sets and other units before it) in a "QXAV" frame: a
// 24-byte header with the time word at 16 and a header sum at 23, the codec item, the
// units, an 8-byte trailer.
std::vector<uint8_t> FramePicture(const std::vector<uint8_t>& units, bool key, uint32_t timeWord, uint16_t stamp = 0)
{
    const size_t ext = 4;
    const size_t total = 24 + ext + units.size() + 8;
    std::vector<uint8_t> f(total, 0);
    std::memcpy(f.data(), "QXAV", 4);
    f[4] = key ? 0xFD : 0xFC;
    PutLe32(f.data() + 12, static_cast<uint32_t>(total));
    PutLe32(f.data() + 16, timeWord);
    f[20] = static_cast<uint8_t>(stamp);
    f[21] = static_cast<uint8_t>(stamp >> 8);
    f[22] = static_cast<uint8_t>(ext);
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i)
        sum += f[i];
    f[23] = static_cast<uint8_t>(sum);
    f[24] = 0x81; // codec item: H.264 at 25 pictures a second
    f[26] = 2;
    f[27] = 25;
    std::memcpy(f.data() + 24 + ext, units.data(), units.size());
    std::memcpy(f.data() + total - 8, "qxav", 4);
    PutLe32(f.data() + total - 4, static_cast<uint32_t>(total));
    return f;
}

void StreamLoop(Stream* stream)
{
    // Named so that a measurement of the host program can tell the simulated device's threads
    // (which a real device runs on its own hardware) from the program's own.
    pthread_setname_np(pthread_self(), "hcsim-stream");
    std::vector<uint8_t> pendingUnits; // units waiting for their picture (framed playback)
    bool pendingKey = false;
    std::unique_lock<std::mutex> lock(stream->mutex);
    const auto& nals = *stream->nals;
    const auto& data = *stream->sample;
    bool headerSent = false;
    // When the next picture is due. Kept on the device's own clock, so that the time a receiver
    // spends on a picture does not slow the stream down the way a real encoder's would not.
    std::chrono::steady_clock::time_point due{};
    while (!stream->stop) {
        const bool stalled = stream->stallAtBytes > 0 && stream->sentBytes >= stream->stallAtBytes;
        const bool ready = stream->callback && (!stream->playback || stream->started) && !stream->paused &&
                           !stream->finished && !stalled;
        if (!ready) {
            stream->cv.wait(lock);
            continue;
        }
        if (!headerSent) {
            const HCSDK_StreamHeader header = MakeHeader();
            Deliver(*stream, lock, HCSDK_DATA_HEADER, reinterpret_cast<const uint8_t*>(&header), sizeof header);
            headerSent = true;
            continue;
        }
        if (nals.empty()) {
            stream->cv.wait(lock);
            continue;
        }
        if (stream->nextNal >= nals.size()) {
            if (stream->playback) {
                stream->finished = true; // a recording plays once
                continue;
            }
            stream->nextNal = 0;
        }
        if (!DeviceOnline(*stream)) {
            // A device that went off line sends nothing until it is back.
            stream->cv.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        const NalUnit nal = nals[stream->nextNal++];
        const bool sound = stream->audio && !stream->audio->empty();
        if ((stream->playback && stream->clockStart > 0) || sound) {
            pendingUnits.insert(pendingUnits.end(), data.begin() + static_cast<std::ptrdiff_t>(nal.offset),
                                data.begin() + static_cast<std::ptrdiff_t>(nal.offset + nal.length));
            if (!nal.picture) {
                pendingKey = true; // parameter sets come before a key picture
                continue;
            }
            const int64_t elapsedMs = static_cast<int64_t>(stream->picturesSent) * stream->intervalMs;
            const uint32_t word =
                stream->clockStart > 0 ? PackTime(FromEpoch(stream->clockStart + elapsedMs / 1000))
                                       : PackTime(FromEpoch(static_cast<int64_t>(std::time(nullptr))));
            const uint64_t picture = stream->picturesSent;
            std::vector<uint8_t> frame;
            uint16_t stamp = 0;
            if (sound) {
                // The picture's sound goes in front of it, both stamped with the picture's time.
                frame = simsupport::AudioFrameForPicture(*stream->audio, "QXAV", "qxav", picture,
                                                         static_cast<uint32_t>(picture), word);
                stamp = static_cast<uint16_t>(picture * simsupport::kPictureMs);
            }
            const std::vector<uint8_t> video = FramePicture(pendingUnits, pendingKey, word, stamp);
            frame.insert(frame.end(), video.begin(), video.end());
            pendingUnits.clear();
            pendingKey = false;
            ++stream->picturesSent;
            Deliver(*stream, lock, HCSDK_DATA_STREAM, frame.data(), frame.size());
        } else {
            Deliver(*stream, lock, HCSDK_DATA_STREAM, data.data() + nal.offset, nal.length);
        }
        // Counted once delivered: a position of 100 means the client has every byte. A seek
        // during the delivery has moved on and keeps its own position.
        if (stream->nextNal > 0 && (*stream->nals)[stream->nextNal - 1].offset == nal.offset)
            stream->sentBytes = nal.offset + nal.length;
        if (nal.picture && stream->intervalMs > 0) {
            const auto interval = PictureInterval(*stream);
            const auto now = ClockNow();
            // More than a picture behind (the first picture, a pause, a device off line, a
            // receiver that can not keep up): the schedule starts again from now rather than
            // sending a burst to catch up.
            if (due + interval < now)
                due = now;
            due += interval;
            WaitUntil(lock, stream->cv, due, [stream] { return stream->stop; });
        }
    }
}

std::shared_ptr<Stream> NewStream(Sdk& sdk, int32_t login, bool playback, bool sub = false)
{
    auto stream = std::make_shared<Stream>();
    const Login* entry = sdk.FindLogin(login);
    stream->handle = sdk.nextStream++;
    stream->login = login;
    stream->device = entry->device;
    stream->online = sdk.devices[entry->device].online;
    stream->playback = playback;
    const Device& device = sdk.devices[entry->device];
    const bool ownSub = sub && device.subSample && device.subNals;
    const auto& sample = ownSub ? device.subSample : device.sample;
    const auto& nals = ownSub ? device.subNals : device.nals;
    stream->sample = sample ? sample : std::make_shared<const std::vector<uint8_t>>();
    stream->nals = nals ? nals : std::make_shared<const std::vector<NalUnit>>();
    stream->intervalMs = device.cfg.frameIntervalMs;
    sdk.streams[stream->handle] = stream;
    return stream;
}

std::shared_ptr<Stream> FindStream(Sdk& sdk, int32_t handle, bool playback)
{
    auto it = sdk.streams.find(handle);
    if (it == sdk.streams.end() || it->second->playback != playback)
        return nullptr;
    return it->second;
}

bool Overlaps(const Recording& rec, const HCSDK_Time& start, const HCSDK_Time& end)
{
    return ToEpoch(rec.start) <= ToEpoch(end) && ToEpoch(rec.end) >= ToEpoch(start);
}

int32_t StartLive(int32_t loginHandle, int32_t channel, bool sub, HCSDK_DataCallback fn, void* user)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(loginHandle);
        if (!device)
            return -1;
        if (!device->ValidChannel(channel))
            return Fail(HCSDK_ERR_CHANNEL), -1;
        stream = NewStream(sdk, loginHandle, false, sub);
        stream->audio = simsupport::LoadAudioTrack(device->cfg.audioPath, channel);
        stream->callback = fn;
        stream->user = user;
        sdk.Record("RealPlay login=" + std::to_string(loginHandle) + " channel=" + std::to_string(channel) +
                   " stream=" + (sub ? "sub" : "main"));
    }
    StartStream(stream);
    Succeed();
    return stream->handle;
}

std::string TimeText(const HCSDK_Time& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

int32_t StartPlayback(int32_t loginHandle, const Recording* byName, int32_t channel, const HCSDK_Time* start,
                      const HCSDK_Time* end)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(loginHandle);
        if (!device)
            return -1;
        std::string what;
        if (byName) {
            what = "name=" + byName->name;
        } else {
            if (!device->ValidChannel(channel))
                return Fail(HCSDK_ERR_CHANNEL), -1;
            bool found = false;
            for (const Recording& rec : device->cfg.recordings)
                found = found || (rec.channel == channel && Overlaps(rec, *start, *end));
            if (!found)
                return Fail(HCSDK_ERR_NO_FILE), -1;
            // The range asked for goes into the call log: a download of a cut and a playback
            // from a picked time are told apart by it.
            what = "channel=" + std::to_string(channel) + " from=" + TimeText(*start) + " to=" + TimeText(*end);
        }
        stream = NewStream(sdk, loginHandle, true);
        stream->audio = simsupport::LoadAudioTrack(device->cfg.audioPath, byName ? byName->channel : channel);
        if (!byName && start) {
            stream->clockStart = ToEpoch(*start);
            const DeviceConfig& cfg = device->cfg;
            ++device->playbacksByTime;
            if (cfg.stallPercent > 0 && (cfg.stallCount == 0 || device->playbacksByTime <= cfg.stallCount))
                stream->stallAtBytes = std::max<size_t>(1, stream->sample->size() * cfg.stallPercent / 100);
        }
        sdk.Record("PlayBack login=" + std::to_string(loginHandle) + " " + what);
    }
    StartStream(stream);
    Succeed();
    return stream->handle;
}

} // namespace

void StartStream(const std::shared_ptr<Stream>& stream)
{
    stream->thread = std::thread(StreamLoop, stream.get());
}

void StopStream(const std::shared_ptr<Stream>& stream)
{
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        stream->stop = true;
    }
    stream->cv.notify_all();
    if (!stream->thread.joinable())
        return;
    if (stream->thread.get_id() == std::this_thread::get_id()) {
        // Stopped from inside its own callback: the loop sees `stop` when the callback returns.
        // Keep the stream alive until then by leaking one reference into the detached thread.
        stream->thread.detach();
        new std::shared_ptr<Stream>(stream);
        return;
    }
    stream->thread.join();
}

} // namespace hcsim

using namespace hcsim;

HCSDK_API int32_t NET_DVR_RealPlay_V30(int32_t loginHandle, HCSDK_ClientInfo* info, HCSDK_DataCallback fn,
                                       void* user, HCBOOL)
{
    HCSIM_ENTER(-1);
    if (!info)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    return StartLive(loginHandle, info->channel, (info->linkMode & 0x80000000u) != 0, fn, user);
}

HCSDK_API int32_t NET_DVR_RealPlay_V40(int32_t loginHandle, HCSDK_PreviewInfo* info, HCSDK_DataCallback fn,
                                       void* user)
{
    HCSIM_ENTER(-1);
    if (!info || info->streamType > 1)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    return StartLive(loginHandle, info->channel, info->streamType == 1, fn, user);
}

static HCBOOL SetDataCallback(int32_t handle, bool playback, HCSDK_DataCallback fn, void* user)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        stream = FindStream(sdk, handle, playback);
    }
    if (!stream)
        return Fail(HCSDK_ERR_HANDLE);
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        stream->callback = fn;
        stream->user = user;
    }
    stream->cv.notify_all();
    Succeed();
    return 1;
}

static HCBOOL StopStreamHandle(int32_t handle, bool playback)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        stream = FindStream(sdk, handle, playback);
        if (stream)
            sdk.streams.erase(handle);
        // A live stop is logged so that a run can tell each stream it opened was closed
        // (the word keeps it apart from the "RealPlay" lines counted as opens).
        if (stream && !playback)
            sdk.Record("LiveStop handle=" + std::to_string(handle));
    }
    if (!stream)
        return Fail(HCSDK_ERR_HANDLE);
    StopStream(stream);
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_SetRealDataCallBack(int32_t handle, HCSDK_DataCallback fn, void* user)
{
    HCSIM_ENTER(0);
    return SetDataCallback(handle, false, fn, user);
}

HCSDK_API HCBOOL NET_DVR_StopRealPlay(int32_t handle)
{
    HCSIM_ENTER(0);
    return StopStreamHandle(handle, false);
}

HCSDK_API HCBOOL NET_DVR_MakeKeyFrame(int32_t loginHandle, int32_t channel)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (!device->ValidChannel(channel))
        return Fail(HCSDK_ERR_CHANNEL);
    sdk.Record("NET_DVR_MakeKeyFrame login=" + std::to_string(loginHandle) + " channel=" + std::to_string(channel));
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_CapturePicture(int32_t handle, const char* path)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!FindStream(sdk, handle, false) || !path)
        return Fail(HCSDK_ERR_HANDLE);
    // Pictures are decoded by players; the simulated device only records the request.
    sdk.Record("NET_DVR_CapturePicture handle=" + std::to_string(handle) + " path=" + path);
    Succeed();
    return 1;
}

HCSDK_API int32_t NET_DVR_FindFile_V30(int32_t loginHandle, HCSDK_FileCond* cond)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return -1;
    if (!cond)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    if (!device->ValidChannel(cond->channel))
        return Fail(HCSDK_ERR_CHANNEL), -1;
    FileSearch search;
    const std::string card(reinterpret_cast<const char*>(cond->cardNumber),
                           strnlen(reinterpret_cast<const char*>(cond->cardNumber), sizeof cond->cardNumber));
    for (const Recording& rec : device->cfg.recordings) {
        if (rec.channel != cond->channel || !Overlaps(rec, cond->start, cond->end))
            continue;
        if (cond->fileType != 0xff && rec.type != cond->fileType)
            continue;
        if (cond->byCard && rec.card != card)
            continue;
        search.results.push_back(rec);
    }
    search.busyPerRecord = device->cfg.searchBusy;
    search.busyLeft = search.busyPerRecord;
    const int32_t handle = sdk.nextFind++;
    sdk.fileSearches[handle] = std::move(search);
    sdk.Record("NET_DVR_FindFile_V30 channel=" + std::to_string(cond->channel) + " type=" +
               std::to_string(cond->fileType) + " card=" + std::to_string(cond->byCard));
    Succeed();
    return handle;
}

HCSDK_API int32_t NET_DVR_FindNextFile_V30(int32_t findHandle, HCSDK_FindData* data)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.fileSearches.find(findHandle);
    if (it == sdk.fileSearches.end() || !data)
        return Fail(HCSDK_ERR_HANDLE), -1;
    FileSearch& search = it->second;
    if (search.next >= search.results.size())
        return Succeed(), HCSDK_FIND_NOMORE;
    if (search.busyLeft > 0) {
        --search.busyLeft;
        return Succeed(), HCSDK_FIND_BUSY;
    }
    const Recording& rec = search.results[search.next++];
    search.busyLeft = search.busyPerRecord;
    std::memset(data, 0, sizeof *data);
    std::memcpy(data->fileName, rec.name.data(), std::min(rec.name.size(), sizeof data->fileName));
    data->start = rec.start;
    data->end = rec.end;
    data->fileSize = rec.size;
    std::memcpy(data->cardNumber, rec.card.data(), std::min(rec.card.size(), sizeof data->cardNumber));
    data->fileType = rec.type;
    Succeed();
    return HCSDK_FIND_SUCCESS;
}

HCSDK_API HCBOOL NET_DVR_FindClose_V30(int32_t findHandle)
{
    HCSIM_ENTER(0);
    return EndHandle(Sdk::Get().fileSearches, findHandle);
}

HCSDK_API int32_t NET_DVR_PlayBackByName(int32_t loginHandle, const char* fileName, void*)
{
    HCSIM_ENTER(-1);
    if (!fileName)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    Recording found;
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(loginHandle);
        if (!device)
            return -1;
        const std::string name(fileName, strnlen(fileName, 100));
        bool hit = false;
        for (const Recording& rec : device->cfg.recordings) {
            if (rec.name == name) {
                found = rec;
                hit = true;
                break;
            }
        }
        if (!hit)
            return Fail(HCSDK_ERR_NO_FILE), -1;
    }
    return StartPlayback(loginHandle, &found, 0, nullptr, nullptr);
}

HCSDK_API int32_t NET_DVR_PlayBackByTime(int32_t loginHandle, int32_t channel, const HCSDK_Time* start,
                                         const HCSDK_Time* end, void*)
{
    HCSIM_ENTER(-1);
    if (!start || !end || !ValidTime(*start) || !ValidTime(*end) || ToEpoch(*start) > ToEpoch(*end))
        return Fail(HCSDK_ERR_PARAMETER), -1;
    return StartPlayback(loginHandle, nullptr, channel, start, end);
}

HCSDK_API HCBOOL NET_DVR_SetPlayDataCallBack(int32_t handle, HCSDK_DataCallback fn, void* user)
{
    HCSIM_ENTER(0);
    return SetDataCallback(handle, true, fn, user);
}

HCSDK_API HCBOOL NET_DVR_PlayBackControl(int32_t handle, uint32_t command, uint32_t value, uint32_t* out)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        stream = FindStream(sdk, handle, true);
        if (stream && command != HCSDK_PLAY_GET_POS)
            sdk.Record("NET_DVR_PlayBackControl handle=" + std::to_string(handle) + " command=" +
                       std::to_string(command) + " value=" + std::to_string(value));
    }
    if (!stream)
        return Fail(HCSDK_ERR_HANDLE);
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        const size_t total = stream->sample->size();
        switch (command) {
        case HCSDK_PLAY_START: stream->started = true; break;
        case HCSDK_PLAY_PAUSE: stream->paused = true; break;
        case HCSDK_PLAY_RESUME: stream->paused = false; break;
        case HCSDK_PLAY_SLOWER: stream->speedShift = std::max(stream->speedShift - 1, -4); break;
        case HCSDK_PLAY_FASTER: stream->speedShift = std::min(stream->speedShift + 1, 4); break;
        case HCSDK_PLAY_SET_BYTE: {
            if (value >= total)
                return Fail(HCSDK_ERR_PARAMETER);
            // Continue from the first unit that starts at or after the offset.
            size_t next = stream->nals->size();
            for (size_t i = 0; i < stream->nals->size(); ++i) {
                if ((*stream->nals)[i].offset >= value) {
                    next = i;
                    break;
                }
            }
            stream->nextNal = next;
            stream->sentBytes = value;
            stream->finished = false;
            break;
        }
        case HCSDK_PLAY_GET_POS:
            if (!out)
                return Fail(HCSDK_ERR_PARAMETER);
            *out = stream->finished || total == 0 ? 100u : static_cast<uint32_t>(stream->sentBytes * 100 / total);
            if (*out > 100)
                *out = 100;
            break;
        default: return Fail(HCSDK_ERR_COMMAND);
        }
    }
    stream->cv.notify_all();
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_StopPlayBack(int32_t handle)
{
    HCSIM_ENTER(0);
    return StopStreamHandle(handle, true);
}

HCSDK_API int32_t NET_DVR_StartVoiceCom_MR_V30(int32_t loginHandle, uint32_t voiceChannel, HCSDK_VoiceCallback fn,
                                               void* user)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.DeviceOfLogin(loginHandle))
        return -1;
    if (voiceChannel != 1)
        return Fail(HCSDK_ERR_CHANNEL), -1;
    auto talk = std::make_shared<Talk>();
    talk->handle = sdk.nextTalk++;
    talk->login = loginHandle;
    talk->callback = fn;
    talk->user = user;
    sdk.talks[talk->handle] = talk;
    Succeed();
    return talk->handle;
}

HCSDK_API HCBOOL NET_DVR_VoiceComSendData(int32_t talkHandle, const char* buffer, uint32_t length)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.talks.find(talkHandle);
    if (it == sdk.talks.end())
        return Fail(HCSDK_ERR_HANDLE);
    if (!buffer || length == 0)
        return Fail(HCSDK_ERR_PARAMETER);
    auto& received = it->second->received;
    received.insert(received.end(), buffer, buffer + length);
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_StopVoiceCom(int32_t talkHandle)
{
    HCSIM_ENTER(0);
    return EndHandle(Sdk::Get().talks, talkHandle);
}
