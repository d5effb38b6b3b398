// Live view, playback, record search and talk of the simulated dh devices. Video travels as
// "DHAV" frames, one coded picture each.
#include "DhSimState.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dhsim {

namespace {

// Copies in the host's byte order and puts no alignment demand on p, which points into a byte
// buffer.
void Put32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Packs a local time into 32 bits: 6 for the year since 2000, 4 for the month, 5 each for day and
// hour, 6 each for minute and second. 2024-03-05 14:30:09 becomes 24<<26 | 3<<22 | 5<<17 | 14<<12
// | 30<<6 | 9, which is 0x60CAE789. The year field covers 2000 to 2063.
uint32_t PackTime(int64_t seconds)
{
    // The local-time breakdown takes a process-wide lock: once a second per stream thread is
    // enough.
    thread_local int64_t cachedSeconds = -1;
    thread_local uint32_t cachedPacked = 0;
    if (seconds == cachedSeconds)
        return cachedPacked;
    const DHNET_Time t = FromEpoch(seconds);
    cachedSeconds = seconds;
    cachedPacked = ((t.year - 2000) & 63) << 26 | t.month << 22 | t.day << 17 | t.hour << 12 | t.minute << 6 | t.second;
    return cachedPacked;
}

// The body of a stream's thread, for live view and playback alike. It holds stream->mutex except
// while waiting or calling out, so a callback may itself pause, seek or change the speed of its
// stream without deadlock. State is read again after each such gap, since it may have changed
// meanwhile. The raw pointer is enough only as long as the owner keeps the stream until this
// thread has ended.
void StreamLoop(Stream* stream)
{
    std::unique_lock<std::mutex> lock(stream->mutex);
    const Sample& sample = *stream->sample;
    const uint32_t total = static_cast<uint32_t>(simsupport::SampleBytes(sample));
    // The time the next picture is owed. It moves on by whole intervals from itself, not from the
    // current time, so time spent in callbacks does not slow the stream.
    auto due = std::chrono::steady_clock::now();
    std::vector<uint8_t> frame;
    // Counts the pictures sent, not the place in the sample: it keeps rising when live view wraps
    // round or playback seeks.
    uint32_t sequence = 0;
    while (!stream->stop) {
        if (stream->playback && sample.frames.empty() && !stream->finished && stream->dataFn) {
            // A recording without pictures: the device knows no total and ends at once.
            stream->finished = true;
            DHNET_PositionFn pos = stream->posFn;
            const intptr_t user = stream->posUser;
            lock.unlock();
            if (pos) {
                pos(stream->handle, 0, 0, user);
                // A done value of all ones (-1 as unsigned) marks the end of playback, here and
                // after the last picture below.
                pos(stream->handle, 0, static_cast<uint32_t>(-1), user);
            }
            lock.lock();
            continue;
        }
        // Live view waits here until DHNET_SetRealDataCallback sets a function; setting a null one
        // later brings it back to waiting. Playback has its function before the thread starts.
        const bool hooked = stream->playback ? stream->dataFn != nullptr : stream->liveFn != nullptr;
        if (!hooked || stream->paused || stream->finished || sample.frames.empty()) {
            // No timeout: whoever changes the callback, the pause, the position or the stop flag
            // must notify cv, as ChangeStream does, or the thread sleeps on.
            stream->cv.wait(lock);
            continue;
        }
        if (!stream->online->load()) {
            // An offline device sends nothing but its stream stays open. The flag is polled, so a
            // device coming back is noticed within about 20 ms even if nobody notifies cv.
            stream->cv.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        if (stream->nextFrame >= sample.frames.size()) {
            // Live view plays the sample in an endless loop, while playback ends after one pass
            // and then waits for a seek or a stop.
            if (!stream->playback) {
                stream->nextFrame = 0;
                continue;
            }
            stream->finished = true;
            DHNET_PositionFn pos = stream->posFn;
            const intptr_t user = stream->posUser;
            lock.unlock();
            if (pos)
                pos(stream->handle, total, static_cast<uint32_t>(-1), user);
            lock.lock();
            continue;
        }
        // The index moves on before the callbacks run, so a seek made inside one of them stands
        // and is not advanced by one afterwards.
        const Frame& f = sample.frames[stream->nextFrame++];
        const uint32_t picture = sequence++;
        if (stream->audio && !stream->audio->empty()) {
            // The picture's sound goes in front of it, both stamped with the picture's time.
            const uint32_t packed = PackTime(std::time(nullptr));
            frame = simsupport::AudioFrameForPicture(*stream->audio, "DHAV", "dhav", picture, picture, packed);
            const size_t at = frame.size();
            // Room for the largest possible video frame is added behind the sound, then cut down
            // to the size WriteFrame reports. The pointer is taken after the first resize, which
            // may move the buffer.
            frame.resize(at + f.length + simsupport::kFrameOverhead);
            frame.resize(at + simsupport::WriteFrame(frame.data() + at, "DHAV", "dhav", sample.bytes.data() + f.offset,
                                                     f.length, f.key, sample.h265, picture, packed,
                                                     static_cast<uint16_t>(picture * simsupport::kPictureMs)));
        } else {
            BuildDhavFrame(&frame, sample.bytes.data() + f.offset, f.length, f.key, sample.h265, picture,
                           std::time(nullptr));
        }
        // Progress is the byte just past this picture in the sample, on the same scale as total. A
        // picture at offset 1000 of 200 bytes reports 1200.
        const uint32_t done = static_cast<uint32_t>(f.offset + f.length);
        // Functions and user values are copied in pairs under the lock, so a function is not
        // called with the user value of another. One that is replaced at this moment may still
        // receive this picture.
        DHNET_DataFn live = stream->liveFn;
        const intptr_t liveUser = stream->liveUser;
        DHNET_PlaybackDataFn data = stream->dataFn;
        const intptr_t dataUser = stream->dataUser;
        DHNET_PositionFn pos = stream->posFn;
        const intptr_t posUser = stream->posUser;
        lock.unlock();
        if (stream->playback) {
            data(stream->handle, 0, frame.data(), static_cast<uint32_t>(frame.size()), dataUser);
            if (pos)
                pos(stream->handle, total, done, posUser);
        } else {
            live(stream->handle, 0, frame.data(), static_cast<uint32_t>(frame.size()), liveUser);
        }
        lock.lock();
        // Each step of speed halves or doubles the pause between pictures: 40 ms becomes 10 at a
        // shift of 2 and 80 at -1. An interval that reaches 0 means no pause at all.
        int interval = stream->intervalMs;
        if (stream->speedShift > 0)
            interval >>= stream->speedShift;
        else if (stream->speedShift < 0)
            interval <<= -stream->speedShift;
        if (interval > 0) {
            due += std::chrono::milliseconds(interval);
            // The predicate looks at stop alone, so a notification for another change does not
            // send the next picture early, while stopping does not wait out the interval.
            stream->cv.wait_until(lock, due, [stream] { return stream->stop; });
        }
    }
}

// Takes sdk.mutex itself, so the caller must not hold it. The shared pointer returned keeps the
// stream alive even if EndStream removes the handle right afterwards. Sets the error state either
// way.
std::shared_ptr<Stream> FindStream(int32_t handle)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.streams.find(handle);
    if (it == sdk.streams.end()) {
        Fail(DHNET_ERR_HANDLE);
        return nullptr;
    }
    Succeed();
    return it->second;
}

// A new stream of a login's device; 0 with the error set when the device has no sample or
// the channel is out of range. Expects the lock.
std::shared_ptr<Stream> NewStream(Sdk& sdk, int32_t login, int32_t channel, bool playback)
{
    Device* device = sdk.DeviceOf(login);
    if (!device)
        return nullptr;
    // Channels count from 0: a device with 4 accepts 0 to 3.
    if (channel < 0 || channel >= device->cfg.channels || !device->sample) {
        Fail(DHNET_ERR_PARAM);
        return nullptr;
    }
    auto stream = std::make_shared<Stream>();
    // Streams and talks draw their handles from the same counter, so the two never share a number.
    stream->handle = sdk.nextHandle++;
    stream->login = login;
    stream->playback = playback;
    stream->online = device->online;
    stream->sample = device->sample;
    stream->audio = simsupport::LoadAudioTrack(device->cfg.audioPath, channel);
    stream->intervalMs = device->cfg.frameIntervalMs;
    // In the map before its thread exists: the caller still has to call StartStream, after filling
    // in whatever the thread needs from the start.
    sdk.streams[stream->handle] = stream;
    return stream;
}

// The shared path of the calls that alter a running stream: find it, record the call, apply the
// change under the stream's mutex and wake its thread. The call is recorded even for an unknown
// handle. The change runs with stream->mutex held, so it should only set fields and not call back
// into functions that lock the stream.
template <typename Change>
int32_t ChangeStream(int32_t handle, const char* name, Change change)
{
    std::shared_ptr<Stream> stream = FindStream(handle);
    {
        Sdk& sdk = Sdk::Get();
        // This lock is released before the stream's is taken; the two are not held together here.
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record(std::string("- ") + name + " " + std::to_string(handle));
    }
    if (!stream)
        return 0;
    {
        std::lock_guard<std::mutex> guard(stream->mutex);
        change(*stream);
    }
    // StreamLoop may be in a wait without a timeout, on a pause, on a missing callback or at the
    // end, and looks at the new state only when woken.
    stream->cv.notify_all();
    Succeed();
    return 1;
}

const uint8_t* RecordField(const uint8_t* record, size_t offset)
{
    return record + offset;
}

// Copied rather than cast, because the bytes come from a caller's record and need not be aligned
// for DHNET_Time.
DHNET_Time ReadTime(const uint8_t* p)
{
    DHNET_Time t;
    std::memcpy(&t, p, sizeof t);
    return t;
}

} // namespace

void BuildDhavFrame(std::vector<uint8_t>* out, const uint8_t* payload, size_t length, bool key, bool h265,
                    uint32_t sequence, int64_t seconds)
{
    // Sized first for the payload plus the most a frame can add, then cut to what was written.
    // What out held before is replaced, and its memory is reused, which suits a caller that builds
    // frame after frame into one vector.
    out->resize(length + simsupport::kFrameOverhead);
    out->resize(simsupport::WriteFrame(out->data(), "DHAV", "dhav", payload, length, key, h265, sequence,
                                       PackTime(seconds)));
}

void StartStream(const std::shared_ptr<Stream>& stream)
{
    // The thread gets a bare pointer and so does not keep the stream alive; whoever removes the
    // stream must hold a reference until the thread is done.
    stream->thread = std::thread(StreamLoop, stream.get());
}

} // namespace dhsim

using namespace dhsim;

extern "C" {

// Returns a handle before any picture flows: the thread waits until DHNET_SetRealDataCallback
// gives it a function. The window argument is ignored, and playType is only recorded, so each type
// shows the same sample.
DHNET_API int32_t CLIENT_RealPlay(int32_t login, int32_t channel, intptr_t, int32_t playType)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- CLIENT_RealPlay " + std::to_string(login) + " channel " + std::to_string(channel) + " type " +
                   std::to_string(playType));
        stream = NewStream(sdk, login, channel, false);
    }
    // NewStream has already set the error, so only the 0 is passed on.
    if (!stream)
        return 0;
    StartStream(stream);
    Succeed();
    return stream->handle;
}

DHNET_API int32_t DHNET_SetRealDataCallback(int32_t play, DHNET_DataFn fn, intptr_t user)
{
    DHSIM_ENTER(0);
    // Both fields change under one lock, so the thread never pairs the new function with the old
    // user value.
    return ChangeStream(play, "DHNET_SetRealDataCallback", [fn, user](Stream& s) {
        s.liveFn = fn;
        s.liveUser = user;
    });
}

// Ends live view and playback alike, since both kinds sit in one map. The handle is removed first,
// so a second call with it gets DHNET_ERR_HANDLE.
static int32_t EndStream(int32_t handle, const char* name)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record(std::string("- ") + name + " " + std::to_string(handle));
        auto it = sdk.streams.find(handle);
        if (it == sdk.streams.end())
            return Fail(DHNET_ERR_HANDLE);
        stream = it->second;
        sdk.streams.erase(it);
    }
    // Outside sdk.mutex, because a callback still running on the stream's thread may be in a call
    // that takes it. The local shared pointer keeps the stream alive until this returns.
    StopStream(stream);
    Succeed();
    return 1;
}

DHNET_API int32_t CLIENT_StopRealPlay(int32_t play)
{
    DHSIM_ENTER(0);
    return EndStream(play, "CLIENT_StopRealPlay");
}

DHNET_API int32_t DHNET_CapturePicture(int32_t play, const char* path)
{
    DHSIM_ENTER(0);
    std::shared_ptr<Stream> stream = FindStream(play);
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- DHNET_CapturePicture " + std::to_string(play));
    }
    // The error is set again here, after the recording, according to which of the two is missing.
    if (!stream || !path)
        return Fail(stream ? DHNET_ERR_PARAM : DHNET_ERR_HANDLE);
    // The device's key picture, as the raw coded frame.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail(DHNET_ERR_FILE);
    const Sample& sample = *stream->sample;
    // Takes the first key picture of the sample, whatever picture the stream is showing at the
    // moment.
    for (const Frame& f : sample.frames)
        if (f.key) {
            out.write(reinterpret_cast<const char*>(sample.bytes.data() + f.offset), static_cast<std::streamsize>(f.length));
            break;
        }
    Succeed();
    return 1;
}

// Only checks and records the request; the running streams and their place in the sample are left
// untouched.
DHNET_API int32_t DHNET_MakeKeyFrame(int32_t login, int32_t channel, int32_t sub)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_MakeKeyFrame " + std::to_string(login) + " channel " + std::to_string(channel) + " sub " +
               std::to_string(sub));
    Device* device = sdk.DeviceOf(login);
    if (!device)
        return 0;
    if (channel < 0 || channel >= device->cfg.channels)
        return Fail(DHNET_ERR_PARAM);
    return 1;
}

// Lists the channel's recordings that touch the period, as fixed-size records in the order of the
// device's configuration. Type and the unnamed arguments do not filter anything. The records can
// be handed back to DHNET_PlayBackByRecordFile, which reads the same offsets, so the two layouts
// must change together.
DHNET_API int32_t CLIENT_QueryRecordFile(int32_t login, int32_t channel, int32_t type, const DHNET_Time* start,
                                         const DHNET_Time* end, const char*, void* buffer, int32_t size,
                                         int32_t* count, int32_t, int32_t)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- CLIENT_QueryRecordFile " + std::to_string(login) + " channel " + std::to_string(channel) +
               " type " + std::to_string(type));
    Device* device = sdk.DeviceOf(login);
    if (!device)
        return 0;
    if (!start || !end || !buffer || !count || size < 0)
        return Fail(DHNET_ERR_PARAM);
    const int64_t from = ToEpoch(*start), to = ToEpoch(*end);
    // Whole records only, so a remainder in the buffer stays unused. Further matches are dropped
    // without an error once the room is gone.
    const int32_t room = size / DHNET_RECORD_SIZE;
    int32_t found = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    for (const Recording& r : device->cfg.recordings) {
        // Both ends count as inside: a recording from 100 to 200 matches a query from 200 to 300.
        if (r.channel != channel || r.end < from || r.start > to)
            continue;
        if (found >= room)
            break;
        uint8_t* d = out + static_cast<size_t>(found) * DHNET_RECORD_SIZE;
        // Cleared first, because the fields below cover only part of the record and the caller's
        // buffer may hold anything.
        std::memset(d, 0, DHNET_RECORD_SIZE);
        Put32(d, static_cast<uint32_t>(channel));
        Put32(d + 132, r.size);
        const DHNET_Time s = FromEpoch(r.start), e = FromEpoch(r.end);
        std::memcpy(d + 136, &s, sizeof s);
        std::memcpy(d + 160, &e, sizeof e);
        Put32(d + 184, 1);                                      // drive
        // Numbered by place in this answer, from 1000: the third match gets 1002. Playback reads
        // it back only for its record line and does not look files up by it.
        Put32(d + 188, static_cast<uint32_t>(1000 + found));    // start cluster
        d[192] = r.type;
        d[193] = 0;
        d[194] = 1;
        ++found;
    }
    *count = found;
    if (found == 0)
        return Fail(DHNET_ERR_NO_RECORD) ? 1 : 0;
    Succeed();
    return 1;
}

// The last step of both ways to start playback, which differ only in how they decide found. The
// call is recorded in either case, and nothing is created when found is false.
static int32_t StartPlayback(int32_t login, int32_t channel, const std::string& what, DHNET_PositionFn pos,
                             intptr_t posUser, DHNET_PlaybackDataFn data, intptr_t dataUser, bool found)
{
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- " + what);
        if (!found) {
            Fail(DHNET_ERR_NO_RECORD);
            return 0;
        }
        stream = NewStream(sdk, login, channel, true);
        if (!stream)
            return 0;
        // Set without the stream's mutex, which is fine only because its thread has not started
        // yet. They must be in place by then, as playback data may reach the callback before the
        // caller has the handle.
        stream->posFn = pos;
        stream->posUser = posUser;
        stream->dataFn = data;
        stream->dataUser = dataUser;
    }
    StartStream(stream);
    Succeed();
    return stream->handle;
}

// Plays back a record as the query wrote it. The start and end must equal those of a configured
// recording exactly, where DHNET_PlayBackByTime is content with an overlap.
DHNET_API int32_t DHNET_PlayBackByRecordFile(int32_t login, const void* record196, intptr_t, DHNET_PositionFn pos,
                                             intptr_t posUser, DHNET_PlaybackDataFn data, intptr_t dataUser)
{
    DHSIM_ENTER(0);
    if (!record196)
        return Fail(DHNET_ERR_PARAM);
    const auto* r = static_cast<const uint8_t*>(record196);
    uint32_t channel = 0, size = 0, drive = 0, cluster = 0;
    std::memcpy(&channel, r, 4);
    std::memcpy(&size, RecordField(r, 132), 4);
    std::memcpy(&drive, RecordField(r, 184), 4);
    std::memcpy(&cluster, RecordField(r, 188), 4);
    const DHNET_Time s = ReadTime(r + 136), e = ReadTime(r + 160);
    // Checked before the times are converted, so a blank or garbled record finds nothing instead
    // of being turned into an epoch time.
    const bool plausible = s.year >= 1970 && e.year >= 1970;
    // The device finds a file by channel, start and end time.
    bool found = false;
    {
        // This block's lock is gone before StartPlayback, which takes the same mutex again.
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Login* l = sdk.FindLogin(login);
        if (l && plausible) {
            const int64_t from = ToEpoch(s), to = ToEpoch(e);
            for (const Recording& rec : sdk.devices[l->device].cfg.recordings)
                found = found || (rec.channel == static_cast<int32_t>(channel) && rec.start == from && rec.end == to);
        }
    }
    char what[160];
    std::snprintf(what, sizeof what, "DHNET_PlayBackByRecordFile %d channel %u drive %u cluster %u size %u", login,
                  channel, drive, cluster, size);
    return StartPlayback(login, static_cast<int32_t>(channel), what, pos, posUser, data, dataUser, found);
}

// The period decides only whether there is something to play, that is, whether a recording of the
// channel overlaps it. The stream itself is not placed by it: the start time does not move the
// position within the sample.
DHNET_API int32_t DHNET_PlayBackByTime(int32_t login, int32_t channel, const DHNET_Time* start, const DHNET_Time* end,
                                       intptr_t, DHNET_PositionFn pos, intptr_t posUser, DHNET_PlaybackDataFn data,
                                       intptr_t dataUser)
{
    DHSIM_ENTER(0);
    if (!start || !end)
        return Fail(DHNET_ERR_PARAM);
    char what[160];
    std::snprintf(what, sizeof what, "DHNET_PlayBackByTime %d channel %d %04u-%02u-%02u %02u:%02u:%02u", login, channel,
                  start->year, start->month, start->day, start->hour, start->minute, start->second);
    bool found = false;
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        Login* l = sdk.FindLogin(login);
        if (l) {
            const int64_t from = ToEpoch(*start), to = ToEpoch(*end);
            for (const Recording& rec : sdk.devices[l->device].cfg.recordings)
                found = found || (rec.channel == channel && rec.end >= from && rec.start <= to);
        }
    }
    return StartPlayback(login, channel, what, pos, posUser, data, dataUser, found);
}

DHNET_API int32_t DHNET_StopPlayBack(int32_t handle)
{
    DHSIM_ENTER(0);
    return EndStream(handle, "DHNET_StopPlayBack");
}

DHNET_API int32_t DHNET_PausePlayBack(int32_t handle, uint8_t pause)
{
    DHSIM_ENTER(0);
    // The flag's value goes into the recorded name, so pausing and resuming can be told apart in
    // the record. Any value but 0 pauses.
    return ChangeStream(handle, pause ? "DHNET_PausePlayBack 1" : "DHNET_PausePlayBack 0",
                        [pause](Stream& s) { s.paused = pause != 0; });
}

// Only the byte position counts; the unnamed argument before it is ignored.
DHNET_API int32_t DHNET_SeekPlayBack(int32_t handle, uint32_t, uint32_t bytes)
{
    DHSIM_ENTER(0);
    const std::string name = "DHNET_SeekPlayBack bytes " + std::to_string(bytes);
    return ChangeStream(handle, name.c_str(), [bytes](Stream& s) {
        size_t next = 0;
        while (next < s.sample->frames.size() && s.sample->frames[next].offset + s.sample->frames[next].length <= bytes)
            ++next;
        // Played from the key picture at or before the byte.
        while (next > 0 && !s.sample->frames[next].key)
            --next;
        s.nextFrame = next;
        // A playback that had reached its end runs again after a seek, because StreamLoop stays
        // idle while this is set.
        s.finished = false;
    });
}

DHNET_API int32_t DHNET_FastPlayBack(int32_t handle)
{
    DHSIM_ENTER(0);
    return ChangeStream(handle, "DHNET_FastPlayBack", [](Stream& s) {
        // Fast and slow move the same counter, so one undoes the other. Its limits of 4 and -4
        // mean a 40 ms interval ranges from 2 ms to 640 ms.
        if (s.speedShift < 4)
            ++s.speedShift;
    });
}

DHNET_API int32_t DHNET_SlowPlayBack(int32_t handle)
{
    DHSIM_ENTER(0);
    return ChangeStream(handle, "DHNET_SlowPlayBack", [](Stream& s) {
        if (s.speedShift > -4)
            --s.speedShift;
    });
}

// ---- Talk --------------------------------------------------------------------------------

DHNET_API int32_t DHNET_SetDeviceMode(int32_t login, int32_t type, const void* value)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOf(login);
    int32_t encoding = 0;
    // Read before the login is checked, so that the record line can show the encoding even for a
    // call that is then refused.
    if (type == 2 && value)
        std::memcpy(&encoding, value, 4);
    sdk.Record("- DHNET_SetDeviceMode " + std::to_string(login) + " type " + std::to_string(type) +
               (type == 2 ? " encoding " + std::to_string(encoding) : std::string()));
    if (!device)
        return 0;
    // Only type 2 has an effect. Other types are recorded and accepted without being stored.
    if (type == 2) {
        if (!value)
            return Fail(DHNET_ERR_PARAM);
        device->talkEncoding = encoding;
    }
    return 1;
}

// Opens a talk and empties what the device received before, so the DHSIM_Received calls report on
// talk since the latest start. The buffers belong to the device: talks open on one device at the
// same time share them.
DHNET_API int32_t DHNET_StartTalk(int32_t login, DHNET_TalkFn fn, intptr_t user)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_StartTalk " + std::to_string(login));
    Device* device = sdk.DeviceOf(login);
    if (!device)
        return 0;
    const int32_t handle = sdk.nextHandle++;
    sdk.talks[handle] = Talk{handle, login, fn, user};
    device->talkFrames.clear();
    device->talkPcm.clear();
    return handle;
}

// Keeps what the client sends in two forms: the raw bytes, and the decoded samples where the block
// starts with a known frame header. Returns the length taken, or -1, hence the -1 given to
// DHSIM_ENTER.
DHNET_API int32_t DHNET_TalkSendData(int32_t talk, const uint8_t* data, uint32_t length)
{
    DHSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.talks.find(talk);
    if (it == sdk.talks.end() || !data) {
        Fail(DHNET_ERR_HANDLE);
        return -1;
    }
    Device* device = sdk.DeviceOf(it->second.login);
    if (!device)
        return -1;
    // The raw bytes are kept whatever they contain, so other encodings can be inspected through
    // DHSIM_ReceivedTalkFrames as well.
    device->talkFrames.insert(device->talkFrames.end(), data, data + length);
    // A G.711 frame: 00 00 01 F0, tag, 16-bit sample count, samples.
    if (length >= 8 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0xF0) {
        uint16_t tag = 0, count = 0;
        std::memcpy(&tag, data + 4, 2);
        std::memcpy(&count, data + 6, 2);
        // A count larger than the data is not decoded at all. A block of 168 bytes with a count of
        // 160 gives 160 samples; the subtraction cannot wrap, since length is at least 8 here.
        if (count <= length - 8)
            for (uint16_t i = 0; i < count; ++i)
                device->talkPcm.push_back(tag == 0x020E ? simsupport::DecodeALaw(data[8 + i]) : simsupport::DecodeULaw(data[8 + i]));
    }
    Succeed();
    return static_cast<int32_t>(length);
}

DHNET_API int32_t DHNET_StopTalk(int32_t talk)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_StopTalk " + std::to_string(talk));
    // The device's received audio stays, so it can still be read after the talk has ended.
    if (!sdk.talks.erase(talk))
        return Fail(DHNET_ERR_HANDLE);
    Succeed();
    return 1;
}

// Plays the device's side of a talk. The callback runs later from the event queue, so 0 means
// queued, not heard.
DHNET_API int32_t DHSIM_SendDeviceAudio(int32_t talk, const uint8_t* data, uint32_t length)
{
    Sdk& sdk = Sdk::Get();
    Talk target;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        auto it = sdk.talks.find(talk);
        if (it == sdk.talks.end())
            return -1;
        // Copied out, so that the queued task needs no lock and does not depend on the entry
        // staying in the map.
        target = it->second;
    }
    // The caller's buffer has to last only for this call.
    std::vector<uint8_t> bytes(data, data + length);
    sdk.events.Post([target, bytes] {
        if (target.fn)
            target.fn(target.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), 1, target.user);
    });
    return 0;
}

// Returns the number of samples received, however many fit. A call with a null out therefore asks
// for the size. Capacity counts samples, not bytes: with 400 received and a capacity of 160, 320
// bytes are copied and 400 is returned.
DHNET_API int32_t DHSIM_ReceivedTalkPcm(const char* address, int16_t* out, int32_t capacity)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address ? address : "");
    if (index < 0)
        return -1;
    const auto& pcm = sdk.devices[static_cast<size_t>(index)].talkPcm;
    if (out)
        std::memcpy(out, pcm.data(), std::min(pcm.size(), static_cast<size_t>(std::max(capacity, 0))) * 2);
    return static_cast<int32_t>(pcm.size());
}

// The raw counterpart of DHSIM_ReceivedTalkPcm: capacity and result count bytes, and the result is
// again the full amount, not the amount copied.
DHNET_API int32_t DHSIM_ReceivedTalkFrames(const char* address, uint8_t* out, int32_t capacity)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address ? address : "");
    if (index < 0)
        return -1;
    const auto& frames = sdk.devices[static_cast<size_t>(index)].talkFrames;
    if (out)
        std::memcpy(out, frames.data(), std::min(frames.size(), static_cast<size_t>(std::max(capacity, 0))));
    return static_cast<int32_t>(frames.size());
}

} // extern "C"
