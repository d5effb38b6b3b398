// Live view, playback, downloads, record search and talk of the simulated qx devices. Video
// travels as "QXAV" frames, one coded picture each.
#include "QxSimState.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qxsim {

// The packed time word of a moment (UTC). Broken down by hand: the C library's breakdown takes
// a process-wide lock, which every stream thread would meet once a picture.
uint32_t PackTime(int64_t seconds)
{
    // Rounds down for times before 1970 too, where plain division would round towards zero. Second
    // -1 gives day -1 and a rest of 86399, the last second of the day before.
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t rest = seconds - days * 86400;
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const int64_t z = days + 719468;
    // The calendar repeats every 400 years, or 146097 days. The epoch's z of 719468 lies in era 4
    // with 135080 days left over.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Years here begin on 1 March, which puts the leap day at the end. The terms take out the leap
    // days of 4, 100 and 400 years: 135080 - 92 + 3 - 0 is 134991, and divided by 365 that is year
    // 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March run in a pattern of 153 days per five months. Day 306 gives (1530 + 2) /
    // 153 = 10, which counted from March is January.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year after the March they are counted from: 369 + 1600 +
    // 1 = 1970.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // From the top: 6 bits of year since 2000, 4 of month, 5 of day, 5 of hour, 6 of minute and 6
    // of second. 2024-03-05 06:07:08 packs 24, 3, 5, 6, 7 and 8. The year field holds 2000 to
    // 2063; other years wrap.
    return (static_cast<uint32_t>((year - 2000) & 63) << 26) | (static_cast<uint32_t>(month) << 22) |
           (static_cast<uint32_t>(day) << 17) | (static_cast<uint32_t>(rest / 3600) << 12) |
           (static_cast<uint32_t>(rest / 60 % 60) << 6) | static_cast<uint32_t>(rest % 60);
}

std::shared_ptr<const Sample> LoadSample(const StreamSource& source)
{
    return simsupport::LoadSample(source.path, source.h265, "qxnetsdk");
}

// Convenience form that returns a new buffer for each frame. BuildFrameInto reuses the caller's
// buffer, and WriteFrame writes into memory the caller has already sized.
std::vector<uint8_t> BuildFrame(const uint8_t* payload, size_t length, bool key, bool h265, uint32_t sequence,
                                int64_t seconds)
{
    std::vector<uint8_t> frame;
    BuildFrameInto(&frame, payload, length, key, h265, sequence, seconds);
    return frame;
}

void BuildFrameInto(std::vector<uint8_t>* out, const uint8_t* payload, size_t length, bool key, bool h265,
                    uint32_t sequence, int64_t seconds)
{
    // Grown to the largest size the frame can take, then cut to what WriteFrame reports. Reusing
    // one vector saves a new allocation once it has grown large enough.
    out->resize(length + kFrameOverhead);
    out->resize(WriteFrame(out->data(), payload, length, key, h265, sequence, PackTime(seconds)));
}

// f must have room for length + kFrameOverhead bytes. The time comes in packed, so a caller
// sending many pictures in one second packs it once.
size_t WriteFrame(uint8_t* f, const uint8_t* payload, size_t length, bool key, bool h265, uint32_t sequence,
                  uint32_t packedTime)
{
    return simsupport::WriteFrame(f, "QXAV", "qxav", payload, length, key, h265, sequence, packedTime);
}

namespace {

// The thread of one stream. It holds the stream's mutex while it picks the next picture, releases
// it for callbacks and file writing, and then checks the state anew. Live streams start over at
// the sample's end; playbacks and downloads run once, report position -1 and then wait for a seek
// or the stop.
void StreamLoop(Stream* stream)
{
    // Held from here on except during waits and callbacks, so the other calls can change the
    // stream's fields just at those points.
    std::unique_lock<std::mutex> lock(stream->mutex);
    const Sample& sample = *stream->sample;
    const auto interval = std::chrono::milliseconds(stream->intervalMs);
    auto due = std::chrono::steady_clock::now();
    std::ofstream file;
    // The target is created or emptied at once, so a recording without pictures leaves an empty
    // file.
    if (stream->kind == Stream::Kind::Download)
        file.open(stream->path, std::ios::binary | std::ios::trunc);
    // Progress is counted in the sample's own bytes. The frame headers and the sound written
    // around the pictures aren't included.
    const int32_t total = static_cast<int32_t>(simsupport::SampleBytes(sample));
    // One buffer for the stream's frames, as large as its largest picture needs; the packed
    // time is worked out again only when the second changes.
    size_t largest = 0;
    for (const Frame& f : sample.frames)
        largest = std::max(largest, f.length);
    // Gives the reference below something to refer to when the channel has no audio track.
    static const std::vector<uint8_t> kNoSound;
    const std::vector<uint8_t>& audio = stream->audio ? *stream->audio : kNoSound;
    // Sized for the worst case, the largest picture with a picture's worth of sound in front. The
    // writes below don't check the size, so a change to either frame's layout must be matched
    // here.
    std::vector<uint8_t> frame(largest + kFrameOverhead + simsupport::kPictureMs * simsupport::kAudioBytesPerMs +
                               simsupport::kAudioFrameOverhead);
    uint32_t audioSequence = 0;
    // -1 differs from the time of any present-day picture, so the first one packs its time.
    int64_t packedSecond = -1;
    uint32_t packed = 0;
    while (!stream->stop) {
        if (sample.frames.empty() && stream->kind != Stream::Kind::Live && !stream->finished) {
            // A recording without pictures: the device knows no total, and ends at once.
            stream->finished = true;
            // The callbacks and their data are copied under the lock, as another thread may change
            // the stream once it is released.
            QXNET_PositionFn posFn = stream->posFn;
            QXNET_TimeDownloadFn timeFn = stream->timeDownFn;
            const intptr_t user = stream->posUser;
            const QXNET_RecordFile entry = stream->file;
            // A callback may call back into the SDK, for instance to pause or seek, which takes
            // this same mutex; calling it with the lock held would deadlock.
            lock.unlock();
            if (posFn) {
                posFn(stream->handle, 0, 0, user);
                posFn(stream->handle, 0, -1, user);
            }
            if (timeFn) {
                timeFn(stream->handle, 0, 0, 0, entry, user);
                timeFn(stream->handle, 0, -1, 0, entry, user);
            }
            lock.lock();
            continue;
        }
        // A live stream or playback without a data callback stays where it is instead of dropping
        // pictures, whereas a download needs no callback to run.
        const bool ready = (stream->dataFn || stream->kind == Stream::Kind::Download) && !stream->paused &&
                           !stream->finished && !sample.frames.empty();
        if (!ready) {
            // Has no condition of its own: the loop tests everything again after a wake-up. Code
            // that changes the callback, pause, position or stop flag must therefore notify cv, or
            // the stream sleeps on.
            stream->cv.wait(lock);
            continue;
        }
        // An offline device sends nothing and the position stays, so the stream goes on with the
        // same picture later. The flag is shared with the device and is polled every 20 ms,
        // without relying on a notification.
        if (!stream->online->load()) {
            stream->cv.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        // Live view starts the sample over, while the sequence number keeps counting, so the
        // client sees one unbroken stream.
        if (stream->nextFrame >= sample.frames.size()) {
            if (stream->kind == Stream::Kind::Live) {
                stream->nextFrame = 0;
                continue;
            }
            // A recording plays once; its end is reported as position -1.
            stream->finished = true;
            QXNET_PositionFn posFn = stream->posFn;
            QXNET_TimeDownloadFn timeFn = stream->timeDownFn;
            const intptr_t user = stream->posUser;
            const QXNET_RecordFile entry = stream->file;
            lock.unlock();
            // Flushed before the end is reported, so a client that opens the file in its callback
            // finds the whole download.
            if (file.is_open())
                file.flush();
            if (posFn)
                posFn(stream->handle, total, -1, user);
            if (timeFn)
                timeFn(stream->handle, total, -1, 0, entry, user);
            lock.lock();
            continue;
        }
        // Advanced before the lock is released, so a seek made during the callbacks isn't
        // overwritten afterwards.
        const size_t index = stream->nextFrame++;
        const Frame& source = sample.frames[index];
        // Recordings are stamped at 40 ms a picture however fast they are sent: pictures 0 to 24
        // carry the start second, and picture 25 the next (25 * 40 / 1000 = 1).
        const int64_t seconds = stream->kind == Stream::Kind::Live
                                    ? NowSeconds()
                                    : stream->startSeconds + static_cast<int64_t>(index) * 40 / 1000;
        if (seconds != packedSecond) {
            packedSecond = seconds;
            packed = PackTime(seconds);
        }
        // The picture's sound goes in front of it, both stamped with the picture's time.
        const uint32_t picture = stream->sequence++;
        size_t frameLength = 0;
        uint16_t stamp = 0;
        if (!audio.empty()) {
            const std::vector<uint8_t> sound =
                simsupport::AudioFrameForPicture(audio, "QXAV", "qxav", picture, audioSequence++, packed);
            // The sound goes to the front of the shared buffer, and its size becomes the offset at
            // which the picture is written.
            std::memcpy(frame.data(), sound.data(), sound.size());
            frameLength = sound.size();
            // Only the low 16 bits are kept, so the stamp wraps around after 65535 ms.
            stamp = static_cast<uint16_t>(picture * simsupport::kPictureMs);
        }
        frameLength += simsupport::WriteFrame(frame.data() + frameLength, "QXAV", "qxav",
                                              sample.bytes.data() + source.offset, source.length, source.key,
                                              sample.h265, picture, packed, stamp);
        QXNET_RealDataFn dataFn = stream->dataFn;
        const intptr_t dataUser = stream->dataUser;
        QXNET_PositionFn posFn = stream->posFn;
        QXNET_TimeDownloadFn timeFn = stream->timeDownFn;
        const intptr_t posUser = stream->posUser;
        const QXNET_RecordFile entry = stream->file;
        // The position is the end of this picture within the sample: at offset 3000 with 500 bytes
        // it reports 3500. QXNET_SeekPlayBack takes offsets on the same scale.
        const int32_t done = static_cast<int32_t>(source.offset + source.length);
        const bool download = stream->kind == Stream::Kind::Download;
        // Released for the file and the callbacks. The frame buffer is used by this thread alone,
        // so it needs no lock.
        lock.unlock();
        if (download)
            file.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frameLength));
        else if (dataFn)
            dataFn(stream->handle, 0, frame.data(), static_cast<int32_t>(frameLength), dataUser);
        if (posFn)
            posFn(stream->handle, total, done, posUser);
        if (timeFn)
            timeFn(stream->handle, total, done, 0, entry, posUser);
        lock.lock();
        // Downloads aren't paced, and neither is a stream with an interval of 0.
        if (stream->intervalMs > 0 && !download) {
            const auto now = std::chrono::steady_clock::now();
            // When more than one interval behind, the schedule restarts from now, so there is no
            // burst to catch up. At 40 ms, due 100 and now 200 give 240, whereas now 130 gives 140
            // and keeps the rhythm.
            if (due + interval < now)
                due = now;
            due += interval;
            // The stop flag alone ends this wait early; a pause or seek takes effect at the next
            // picture. The lock is released meanwhile, which lets those calls in.
            stream->cv.wait_until(lock, due, [stream] { return stream->stop; });
        }
    }
}

// Creates a stream and registers it under a new handle, but doesn't start it. The caller must hold
// the SDK lock and have checked the login, as the result of FindLogin is used untested. Callbacks,
// path and start time are to be set before StartStream.
std::shared_ptr<Stream> NewStream(Sdk& sdk, int32_t login, Stream::Kind kind, int32_t channel, int32_t sub)
{
    const Login* entry = sdk.FindLogin(login);
    const Device& device = sdk.devices[entry->device];
    auto stream = std::make_shared<Stream>();
    stream->handle = sdk.nextHandle++;
    stream->login = login;
    stream->kind = kind;
    // Shared with the device, so taking the device offline reaches its running streams.
    stream->online = device.online;
    stream->channel = channel;
    stream->sample = device.SampleFor(channel, sub);
    stream->audio = simsupport::LoadAudioTrack(device.cfg.audioPath, channel);
    // StreamLoop reads the sample without a null test, so a channel without one gets an empty
    // sample.
    if (!stream->sample)
        stream->sample = std::make_shared<const Sample>();
    stream->intervalMs = device.cfg.frameIntervalMs;
    sdk.streams[stream->handle] = stream;
    return stream;
}

// Finds the stream and removes it from the map in one locked step, so of two stops for one handle
// just one gets it and the other fails.
std::shared_ptr<Stream> TakeStream(int32_t handle, Stream::Kind kind)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.streams.find(handle);
    // Handles of all kinds come from one counter, and the kind test keeps a playback call from
    // touching a live stream or download.
    if (it == sdk.streams.end() || it->second->kind != kind)
        return Fail(QXNET_ERR_HANDLE), nullptr;
    auto stream = it->second;
    sdk.streams.erase(it);
    return stream;
}

// The returned pointer keeps the stream alive when another thread stops it meanwhile. The SDK lock
// is released on return, so callers take the stream's mutex without holding both.
std::shared_ptr<Stream> FindStream(int32_t handle, Stream::Kind kind)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.streams.find(handle);
    if (it == sdk.streams.end() || it->second->kind != kind)
        return Fail(QXNET_ERR_HANDLE), nullptr;
    return it->second;
}

bool Overlaps(const Recording& rec, int64_t start, int64_t end)
{
    // Both ends count: a recording from 100 to 200 overlaps a search from 200 to 300.
    return ToEpoch(rec.start) <= end && ToEpoch(rec.end) >= start;
}

// Returns the first fit in the device file's order, or null. The pointer leads into the device's
// configuration and is meant for use under the SDK lock.
const Recording* FindRecording(const Device& device, int32_t channel, int64_t start, int64_t end)
{
    for (const Recording& rec : device.cfg.recordings)
        if (rec.channel == channel && Overlaps(rec, start, end))
            return &rec;
    return nullptr;
}

// Shared by the three playback calls; how just tells them apart in the call record. The end time
// helps to choose the recording and doesn't cut the stream short, as the sample is played through
// once.
int32_t StartPlayback(int32_t login, int32_t channel, const QXNET_Time& start, const QXNET_Time& end,
                      QXNET_PositionFn posFn, intptr_t posUser, QXNET_RealDataFn dataFn, intptr_t dataUser,
                      const char* how)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(login);
        if (!device)
            return 0;
        if (channel < 0 || channel >= device->cfg.channels)
            return Fail(QXNET_ERR_CHANNEL), 0;
        const Recording* rec = FindRecording(*device, channel, ToEpoch(start), ToEpoch(end));
        if (!rec)
            return Fail(QXNET_ERR_NO_FILE), 0;
        stream = NewStream(sdk, login, Stream::Kind::Playback, channel, 0);
        // Stamps begin where there is footage: asked from 100 with a recording that starts at 160,
        // the first picture carries 160.
        stream->startSeconds = std::max(ToEpoch(start), ToEpoch(rec->start));
        stream->posFn = posFn;
        stream->posUser = posUser;
        stream->dataFn = dataFn;
        stream->dataUser = dataUser;
        sdk.Record(device, std::string("PlayBack ") + how + " channel=" + std::to_string(channel));
    }
    // Started after the callbacks are set and with the SDK lock released, since the new thread may
    // deliver a picture at once.
    StartStream(stream);
    Succeed();
    return stream->handle;
}

} // namespace

// The thread gets a bare pointer and holds no share in the stream, so someone must keep the
// shared_ptr until the thread has ended.
void StartStream(const std::shared_ptr<Stream>& stream)
{
    stream->thread = std::thread(StreamLoop, stream.get());
}

} // namespace qxsim

using namespace qxsim;

QXNET_API int32_t QXNET_RealPlay(int32_t login, int32_t channel, intptr_t, int32_t mode)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(login);
        if (!device)
            return 0;
        if (channel < 0 || channel >= device->cfg.channels)
            return Fail(QXNET_ERR_CHANNEL), 0;
        // Mode 3 selects the sub stream; each other mode gets the main one. Without a data
        // callback the stream waits until QXNET_SetRealDataCallBack gives it one.
        stream = NewStream(sdk, login, Stream::Kind::Live, channel, mode == 3 ? 1 : 0);
        sdk.Record(device, "RealPlay channel=" + std::to_string(channel) + " mode=" + std::to_string(mode));
    }
    StartStream(stream);
    Succeed();
    return stream->handle;
}

// Sets or replaces the receiver of a live stream; null makes the stream wait. A picture already on
// its way still goes to the receiver it was picked up with, even after this call has returned.
QXNET_API QXBOOL QXNET_SetRealDataCallBack(int32_t realHandle, QXNET_RealDataFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    auto stream = FindStream(realHandle, Stream::Kind::Live);
    if (!stream)
        return 0;
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        stream->dataFn = fn;
        stream->dataUser = user;
    }
    // The stream thread may be asleep for want of a receiver, so it must be woken.
    stream->cv.notify_all();
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_StopRealPlay(int32_t realHandle)
{
    QXSIM_ENTER(0);
    auto stream = TakeStream(realHandle, Stream::Kind::Live);
    if (!stream)
        return 0;
    // Stopped without the SDK lock, so a callback still running in the stream's thread can finish
    // its own SDK calls.
    StopStream(stream);
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_CapturePicture(int32_t realHandle, const char* path)
{
    QXSIM_ENTER(0);
    auto stream = FindStream(realHandle, Stream::Kind::Live);
    if (!stream)
        return 0;
    // The sample isn't changed once the stream exists, so it is read here without the stream's
    // mutex.
    if (!path || stream->sample->frames.empty())
        return Fail(QXNET_ERR_PARAMETER);
    // The device's snapshot: its latest key picture as an elementary stream.
    const Frame& frame = stream->sample->frames.front();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail(QXNET_ERR_PARAMETER);
    // Written as bare coded video without the QXAV frame around it, so the file holds H.264 or
    // H.265 data, not an image format.
    out.write(reinterpret_cast<const char*>(stream->sample->bytes.data() + frame.offset),
              static_cast<std::streamsize>(frame.length));
    Succeed();
    return 1;
}

QXNET_API int32_t QXNET_PlayBackByRecordFile(int32_t login, const QXNET_RecordFile* file, intptr_t,
                                             QXNET_PositionFn posFn, intptr_t posUser, QXNET_RealDataFn dataFn,
                                             intptr_t dataUser)
{
    QXSIM_ENTER(0);
    if (!file)
        return Fail(QXNET_ERR_PARAMETER), 0;
    // A file is named by its channel, drive and cluster.
    {
        // The lock ends with this block because StartPlayback takes the same mutex, which isn't
        // recursive.
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(login);
        if (!device)
            return 0;
        // This only proves that the file exists. StartPlayback then finds the recording by channel
        // and time.
        bool found = false;
        for (const Recording& rec : device->cfg.recordings)
            found = found || (rec.channel == file->channel && rec.drive == file->driveNumber &&
                              rec.cluster == file->startCluster);
        if (!found)
            return Fail(QXNET_ERR_NO_FILE), 0;
    }
    return StartPlayback(login, file->channel, file->start, file->end, posFn, posUser, dataFn, dataUser, "file");
}

QXNET_API int32_t QXNET_PlayBackByTime(int32_t login, int32_t channel, const QXNET_Time* start, const QXNET_Time* end,
                                       intptr_t, QXNET_PositionFn posFn, intptr_t posUser, QXNET_RealDataFn dataFn,
                                       intptr_t dataUser)
{
    QXSIM_ENTER(0);
    if (!start || !end)
        return Fail(QXNET_ERR_PARAMETER), 0;
    return StartPlayback(login, channel, *start, *end, posFn, posUser, dataFn, dataUser, "time");
}

QXNET_API int32_t QXNET_PlayBackByTimeEx(int32_t login, const QXNET_PlayRequest* request, QXNET_PositionFn posFn,
                                         intptr_t posUser, QXNET_RealDataFn dataFn, intptr_t dataUser)
{
    QXSIM_ENTER(0);
    if (!request)
        return Fail(QXNET_ERR_PARAMETER), 0;
    return StartPlayback(login, request->channel, request->start, request->end, posFn, posUser, dataFn, dataUser,
                         "timeex");
}

QXNET_API QXBOOL QXNET_PausePlayBack(int32_t playHandle, uint8_t pause)
{
    QXSIM_ENTER(0);
    auto stream = FindStream(playHandle, Stream::Kind::Playback);
    if (!stream)
        return 0;
    {
        // The position stays untouched, so playback goes on with the next picture when the pause
        // ends.
        std::lock_guard<std::mutex> guard(stream->mutex);
        stream->paused = pause != 0;
    }
    stream->cv.notify_all();
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_SeekPlayBack(int32_t playHandle, int32_t time, int32_t offset)
{
    QXSIM_ENTER(0);
    auto stream = FindStream(playHandle, Stream::Kind::Playback);
    if (!stream)
        return 0;
    // Only byte offsets are sought within a playback; a time seek starts a new one.
    if (time != -1 || offset < 0)
        return Fail(QXNET_ERR_PARAMETER);
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        size_t index = 0;
        const auto& frames = stream->sample->frames;
        // Finds the picture that contains the offset. With pictures of 100 bytes, offset 250
        // passes those ending at 100 and 200 and stops at index 2.
        while (index < frames.size() && frames[index].offset + frames[index].length <= static_cast<size_t>(offset))
            ++index;
        // A decoder can begin only at a key picture, so the position goes back to the nearest one.
        // An offset past the end leaves index one beyond the last picture, which is then tested in
        // its place to stay within the list.
        while (index > 0 && !frames[index < frames.size() ? index : frames.size() - 1].key)
            --index;
        stream->nextFrame = index;
        // A playback that had reached its end runs again from the new position and will report its
        // end once more.
        stream->finished = false;
    }
    stream->cv.notify_all();
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_StopPlayBack(int32_t playHandle)
{
    QXSIM_ENTER(0);
    auto stream = TakeStream(playHandle, Stream::Kind::Playback);
    if (!stream)
        return 0;
    StopStream(stream);
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        // Recorded after the stop and without a device, as the handle alone identifies the
        // playback here.
        sdk.Record(nullptr, "StopPlayBack handle=" + std::to_string(playHandle));
    }
    Succeed();
    return 1;
}

QXNET_API int32_t QXNET_DownloadByRecordFile(int32_t login, const QXNET_RecordFile* file, const char* path,
                                             QXNET_PositionFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    if (!file || !path)
        return Fail(QXNET_ERR_PARAMETER), 0;
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(login);
        if (!device)
            return 0;
        stream = NewStream(sdk, login, Stream::Kind::Download, 0, 0);
        stream->path = path;
        stream->posFn = fn;
        stream->posUser = user;
        // The entry is copied because the caller's record need not outlive this call.
        stream->file = *file;
        sdk.Record(device, std::string("DownloadByRecordFile name=") + file->fileName);
    }
    // StreamLoop opens the path as soon as it runs, so path and callback must be in place by now.
    StartStream(stream);
    Succeed();
    return stream->handle;
}

QXNET_API int32_t QXNET_DownloadByTime(int32_t login, int32_t channel, int32_t, const QXNET_Time* start,
                                       const QXNET_Time* end, const char* path, QXNET_TimeDownloadFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    if (!start || !end || !path)
        return Fail(QXNET_ERR_PARAMETER), 0;
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Device* device = sdk.DeviceOfLogin(login);
        if (!device)
            return 0;
        if (channel < 0 || channel >= device->cfg.channels)
            return Fail(QXNET_ERR_CHANNEL), 0;
        // Only asks whether the channel has footage in that span. What is written is the channel's
        // whole sample, not a part cut to the times.
        if (!FindRecording(*device, channel, ToEpoch(*start), ToEpoch(*end)))
            return Fail(QXNET_ERR_NO_FILE), 0;
        stream = NewStream(sdk, login, Stream::Kind::Download, channel, 0);
        stream->path = path;
        // Progress goes through the callback with times, while posFn stays unset. posUser serves
        // both kinds of callback.
        stream->timeDownFn = fn;
        stream->posUser = user;
        sdk.Record(device, "DownloadByTime channel=" + std::to_string(channel));
    }
    StartStream(stream);
    Succeed();
    return stream->handle;
}

// Works before the end as well; the file then holds the pictures written so far.
QXNET_API QXBOOL QXNET_StopDownload(int32_t handle)
{
    QXSIM_ENTER(0);
    auto stream = TakeStream(handle, Stream::Kind::Download);
    if (!stream)
        return 0;
    StopStream(stream);
    Succeed();
    return 1;
}

// Lists the channel's recordings that overlap the asked span, in the device file's order, until
// the buffer is full.
QXNET_API QXBOOL QXNET_QueryRecordFile(int32_t login, const QXNET_RecordQuery* query, QXNET_RecordFile* out,
                                       int32_t length, int32_t* count, int32_t timeout)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (!query || !out || !count || length < 0)
        return Fail(QXNET_ERR_PARAMETER);
    // length counts bytes, not entries. A remainder too small for an entry is unused, and a buffer
    // below one entry finds nothing but still succeeds.
    const int32_t capacity = length / static_cast<int32_t>(sizeof(QXNET_RecordFile));
    const int64_t start = ToEpoch(query->start), end = ToEpoch(query->end);
    int32_t found = 0;
    for (const Recording& rec : device->cfg.recordings) {
        if (found >= capacity)
            break;
        if (rec.channel != query->channel || !Overlaps(rec, start, end))
            continue;
        // Type 0 asks for recordings of every type.
        if (query->type != 0 && query->type != rec.type)
            continue;
        QXNET_RecordFile& f = out[found++];
        std::memset(&f, 0, sizeof f);
        f.channel = rec.channel;
        // Channel 3 with a start at second 1700000000 becomes ch03_1700000000.dav.
        std::snprintf(f.fileName, sizeof f.fileName, "ch%02d_%lld.dav", rec.channel,
                      static_cast<long long>(ToEpoch(rec.start)));
        f.size = rec.size;
        f.start = rec.start;
        f.end = rec.end;
        // Drive and cluster, with the channel, are what QXNET_PlayBackByRecordFile later
        // recognises the file by.
        f.driveNumber = rec.drive;
        f.startCluster = rec.cluster;
        f.recordType = rec.type;
    }
    *count = found + (device->cfg.overcount ? 40 : 0);
    // With overcount set, the client is told 40 more than were written to out, while the call
    // record keeps the true number.
    sdk.Record(device, "QueryRecordFile channel=" + std::to_string(query->channel) + " type=" +
                           std::to_string(query->type) + " found=" + std::to_string(found) +
                           " timeout=" + std::to_string(timeout));
    Succeed();
    return 1;
}

// ---- Talk ---------------------------------------------------------------------------------

QXNET_API QXBOOL QXNET_GetTalkAbility(int32_t login, void* record)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (!record)
        return Fail(QXNET_ERR_PARAMETER);
    auto* bytes = static_cast<uint8_t*>(record);
    // Cleared first, so a camera without an attribute block answers with zeros throughout.
    std::memset(bytes, 0, QXNET_TALK_ABILITY_SIZE);
    // Recorders talk per channel; cameras talk as a device.
    if (ReadAttributeBlock(*device, bytes)) {
        // The device file's attribute block, all of it.
    } else if (device->cfg.kind == DeviceKind::Recorder) {
        // Eight bytes are the seven letters and their terminator.
        std::memcpy(bytes + 36, "CHANNEL", 8);
        const int32_t bits = 1 << 8;
        std::memcpy(bytes + 548, &bits, 4);
    }
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_SetDeviceMode(int32_t login, int32_t mode, const void*)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    // The mode is recorded for the caller to inspect and changes nothing in how the device
    // behaves.
    sdk.Record(device, "SetDeviceMode mode=" + std::to_string(mode));
    Succeed();
    return 1;
}

namespace {
// Registers a talk and returns its handle, or 0 on failure. A talk has no thread: the client's
// sound is collected in received, and sound for the client comes when QXSIM_SendDeviceAudio is
// called.
int32_t StartTalk(int32_t login, int32_t channel, QXNET_TalkFn fn, intptr_t user)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (channel > device->cfg.channels)
        return Fail(QXNET_ERR_CHANNEL), 0;
    auto talk = std::make_shared<Talk>();
    talk->handle = sdk.nextHandle++;
    talk->login = login;
    talk->fn = fn;
    talk->user = user;
    sdk.talks[talk->handle] = talk;
    sdk.Record(device, "StartTalk channel=" + std::to_string(channel));
    Succeed();
    return talk->handle;
}
} // namespace

QXNET_API int32_t QXNET_StartChannelTalk(int32_t login, int32_t channel, QXNET_TalkFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return StartTalk(login, channel, fn, user);
}

QXNET_API int32_t QXNET_StartTalk(int32_t login, QXNET_TalkFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    // Talk with the device as a whole is registered as channel 0.
    return StartTalk(login, 0, fn, user);
}

// Returns the number of bytes taken, or -1 on failure.
QXNET_API int32_t QXNET_TalkSendData(int32_t talkHandle, const uint8_t* data, int32_t length)
{
    QXSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.talks.find(talkHandle);
    if (it == sdk.talks.end())
        return Fail(QXNET_ERR_HANDLE), -1;
    if (!data || length <= 0)
        return Fail(QXNET_ERR_PARAMETER), -1;
    // The device decodes what it receives.
    auto& received = it->second->received;
    // Each A-law byte becomes one 16-bit sample stored low byte first, so 160 bytes add 320 to
    // received. The data piles up for the length of the talk.
    for (int32_t i = 0; i < length; ++i) {
        const int16_t pcm = simsupport::DecodeALaw(data[i]);
        received.push_back(static_cast<uint8_t>(pcm & 0xff));
        received.push_back(static_cast<uint8_t>((pcm >> 8) & 0xff));
    }
    Succeed();
    return length;
}

// Sound already queued by QXSIM_SendDeviceAudio holds its own share of the talk and is still
// delivered after this.
QXNET_API QXBOOL QXNET_StopTalk(int32_t talkHandle)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.talks.erase(talkHandle))
        return Fail(QXNET_ERR_HANDLE);
    Succeed();
    return 1;
}

// Turns 16-bit samples into A-law, one byte each, without needing a login. outLength goes in as
// the room in out and comes back as the bytes written.
QXNET_API QXBOOL QXNET_AudioEncode(const uint8_t* in, int32_t inLength, uint8_t* out, int32_t* outLength,
                                   const void*, int32_t)
{
    QXSIM_ENTER(0);
    // 320 bytes in are 160 samples and need 160 bytes of room. An odd last byte is half a sample
    // and is dropped.
    if (!in || !out || !outLength || inLength < 0 || inLength / 2 > *outLength)
        return Fail(QXNET_ERR_PARAMETER);
    const int32_t samples = inLength / 2;
    for (int32_t i = 0; i < samples; ++i) {
        int16_t pcm;
        // Copied because the input need not be aligned for 16-bit reads.
        std::memcpy(&pcm, in + 2 * i, 2);
        out[i] = simsupport::EncodeALaw(pcm);
    }
    *outLength = samples;
    Succeed();
    return 1;
}

QXNET_API int32_t QXSIM_SendDeviceAudio(int32_t talkHandle, const void* pcm, int32_t length)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Talk> talk;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        // Handle 0: the talk that started last.
        auto it = talkHandle == 0 && !sdk.talks.empty() ? std::prev(sdk.talks.end()) : sdk.talks.find(talkHandle);
        if (it == sdk.talks.end() || !pcm || length <= 0)
            return 0;
        talk = it->second;
    }
    // The callback runs later on the event thread, when the caller's buffer may be gone, so the
    // sound is copied.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(pcm), static_cast<const uint8_t*>(pcm) + length);
    // The queued call shares ownership of the talk and runs without the SDK lock, so its callback
    // may use the SDK.
    sdk.events.Post([talk, copy] {
        if (talk->fn)
            talk->fn(talk->handle, copy.data(), static_cast<int32_t>(copy.size()), 1, talk->user);
    });
    return 1;
}

// Returns the full length received, or -1 without such a talk, even when capacity is smaller. A
// null out therefore asks for the size, and reading removes nothing: the next call starts from the
// beginning again.
QXNET_API int32_t QXSIM_ReceivedTalkData(int32_t talkHandle, void* out, int32_t capacity)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    // Handle 0 picks the last talk in the map, as in QXSIM_SendDeviceAudio. The test for an empty
    // map matters because there is no element before its end.
    auto it = talkHandle == 0 && !sdk.talks.empty() ? std::prev(sdk.talks.end()) : sdk.talks.find(talkHandle);
    if (it == sdk.talks.end())
        return -1;
    const auto& received = it->second->received;
    const int32_t length = static_cast<int32_t>(received.size());
    if (out && capacity > 0)
        std::memcpy(out, received.data(), static_cast<size_t>(std::min(capacity, length)));
    return length;
}
