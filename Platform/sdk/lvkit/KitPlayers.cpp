// The live and recorded players in stream-only mode, and the live intercom. A player sends
// its channel's H.264 sample as frames at the sample's rate on a thread of its own, over and
// over, each picture behind its 40 ms of the channel's sound track when the cloud file names
// one, with a flagged frame after every n-th picture when the cloud file asks for them.
#include "KitCloud.h"
#include "KitWorker.h"
#include "LvKit.h"
#include "SimAudio.h"

#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>
#include <vector>

using namespace lvkit;

namespace {

// frames and key run in parallel, one flag for each frame. The cache shares a sample between
// players, and it is not changed once SampleFor has returned it, so the sending threads read it
// without a lock.
struct Sample {
    std::vector<std::vector<uint8_t>> frames; // access units, start codes included
    std::vector<bool> key;
    int fps = 25;
    std::vector<uint8_t> audio; // G.711 mu-law, 8000 Hz; empty: no sound
};

// Access units of an Annex B stream: a new unit begins at an access-unit delimiter, at a
// parameter set or SEI that follows a picture, or at a picture whose first macroblock is 0
// when the unit already holds a picture.
std::shared_ptr<Sample> Split(const QByteArray& bytes, int fps)
{
    auto sample = std::make_shared<Sample>();
    // Later code divides by the rate, so 0, negative values and values above 240 fall back to 25.
    sample->fps = fps > 0 && fps <= 240 ? fps : 25;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    std::vector<size_t> starts; // offsets of start codes
    for (size_t i = 0; i + 3 <= size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            // A four-byte start code has one more zero in front. With zeros at 10 to 12 and the 1
            // at 13, the match is at 11 and the start is put at 10, so that zero does not stick to
            // the end of the previous NAL unit.
            starts.push_back(i > 0 && data[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    std::vector<uint8_t> unit;
    bool hasPicture = false, isKey = false;
    // Closes the unit gathered so far. One without a picture, such as parameter sets at the end of
    // the stream, is dropped, and frames and key always grow together.
    auto flush = [&] {
        if (hasPicture) {
            sample->frames.push_back(unit);
            sample->key.push_back(isKey);
        }
        unit.clear();
        hasPicture = isKey = false;
    };
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t begin = starts[n];
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : size;
        // Skipping zeros up to the 1 handles start codes of three and four bytes alike. A start
        // code with nothing behind it is passed over.
        size_t header = begin;
        while (header < end && data[header] == 0)
            ++header;
        ++header; // past the 1
        if (header >= end)
            continue;
        // The low five bits of the NAL header are its type: 0x67 gives 7, a sequence parameter
        // set, and 0x65 gives 5, a slice of an IDR picture.
        const int type = data[header] & 0x1F;
        const bool picture = type == 1 || type == 5;
        // first_mb_in_slice is Exp-Golomb coded, where 0 is the single bit 1. A set top bit
        // therefore marks the first slice of a picture; further slices have it clear and stay in
        // the same unit.
        const bool firstSlice = picture && header + 1 < end && (data[header + 1] & 0x80);
        // Flushed before the NAL unit is added, so that it opens the new access unit. The types 7,
        // 8, 5, 1, with a first slice in each picture, give two units: 7, 8 and 5 together as a
        // key frame, then 1 alone.
        if (type == 9 || ((type == 6 || type == 7 || type == 8) && hasPicture) || (firstSlice && hasPicture))
            flush();
        unit.insert(unit.end(), data + begin, data + end);
        hasPicture = hasPicture || picture;
        isKey = isKey || type == 5;
    }
    // No NAL unit follows the last picture to close it, so it is closed here.
    flush();
    return sample;
}

// Falls back to "default_sample" when the channel has no entry or an empty one. A null result
// means there is nothing to play, and Start turns it into -2.
std::shared_ptr<Sample> SampleFor(const std::string& iotId)
{
    static std::mutex mutex;
    // Entries last as long as the process; KitCloud::Reset does not touch them.
    static std::map<std::string, std::shared_ptr<Sample>> cache; // by file
    const QJsonObject cloud = KitCloud::Instance().Cloud();
    QJsonObject entry = cloud.value(QStringLiteral("samples")).toObject().value(QString::fromStdString(iotId)).toObject();
    if (entry.isEmpty())
        entry = cloud.value(QStringLiteral("default_sample")).toObject();
    const QString path = entry.value(QStringLiteral("file")).toString();
    if (path.isEmpty())
        return nullptr;
    // Held while the file is read and split, so two players that start together on one file load
    // it once.
    std::lock_guard<std::mutex> lock(mutex);
    // The reference stays valid when the entry with sound is inserted below, because std::map does
    // not move its nodes. A failed load leaves the slot null, so the next start tries the file
    // again.
    auto& slot = cache[path.toStdString()];
    if (!slot) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            KitLog("sample " + path.toStdString() + " cannot be read");
            return nullptr;
        }
        slot = Split(file.readAll(), entry.value(QStringLiteral("fps")).toInt(25));
        if (slot->frames.empty()) {
            KitLog("sample " + path.toStdString() + " holds no H.264 picture");
            slot.reset();
            return nullptr;
        }
    }
    const std::string audio = entry.value(QStringLiteral("audio")).toString().toStdString();
    if (audio.empty())
        return slot;
    // The same pictures with this channel's sound track.
    auto& withAudio = cache[path.toStdString() + "\n" + audio];
    if (!withAudio) {
        // A copy, so that channels which name the same pictures without a track stay silent.
        auto sample = std::make_shared<Sample>(*slot);
        // A track too short for one picture's chunk is turned down like an unreadable one. The
        // pictures then play without sound, and that result is cached, so the message is not
        // repeated for this pair.
        if (!simsupport::ReadFileBytes(audio, &sample->audio) ||
            sample->audio.size() < simsupport::kPictureMs * simsupport::kAudioBytesPerMs) {
            KitLog("sound track " + audio + " cannot be read");
            sample->audio.clear();
        }
        withAudio = sample;
    }
    return withAudio;
}

// What both players share: the callbacks, the source and the sending thread.
class Stream {
public:
    // Joining here matters twice: the thread uses this object's members, and destroying a
    // std::thread that is still joinable ends the process.
    ~Stream() { Stop(); }

    void SetPlayerCallback(ILVPlayerCallback* callback, void* user)
    {
        m_playerCallback = callback;
        m_playerUser = user;
    }
    // The sending thread reads the callback and its user pointer without the lock, so they have to
    // be set before Start and left alone until Stop.
    void SetStreamCallback(int mode, ILVPlayerStreamCallback* callback, void* user)
    {
        m_mode = mode;
        m_streamCallback = callback;
        m_streamUser = user;
    }
    void SetSource(const std::string& iotId) { m_iotId = iotId; }
    void ClearSource() { m_iotId.clear(); }

    // Ends a running stream first, so even a refused start leaves the player stopped. Answers -1
    // without a source, a callback or mode 1, -3 in silent mode and -2 without a sample.
    int Start(const std::string& what)
    {
        Stop();
        CallLog(what + " start " + (m_iotId.empty() ? std::string("-") : m_iotId));
        if (m_iotId.empty() || m_mode != 1 || !m_streamCallback)
            return -1;
        const ControlState state = KitCloud::Instance().Control();
        if (state.silent)
            return -3;
        std::shared_ptr<Sample> sample = SampleFor(m_iotId);
        if (!sample)
            return -2;
        const int flagEvery = KitCloud::Instance().Cloud().value(QStringLiteral("flag_every")).toInt(0);
        {
            // The old thread has been joined, so nothing else is sending while these are reset.
            // The rate is left as it is, so a speed chosen before the start holds.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = false;
            m_paused = false;
            m_position = 0;
        }
        // The lambda's shared pointer keeps the sample alive for the whole run. flagEvery is fixed
        // here too, so a changed cloud file counts from the next start.
        m_thread = std::thread([this, sample, flagEvery] { Send(sample, flagEvery); });
        return 0;
    }

    // No stream callback runs after this returns, and calling it again is harmless. It must not be
    // called from inside a stream callback, because the sending thread would then join itself.
    void Stop()
    {
        {
            // Changing the flag under the lock keeps the sender from missing the wake-up between
            // its test and its wait. The join comes after the unlock, since the sender needs the
            // mutex to leave its loop.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    int Pause(bool paused)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A thread is joinable from a successful Start until Stop, so pausing or resuming at
            // any other time answers -1.
            if (!m_thread.joinable())
                return -1;
            m_paused = paused;
        }
        m_wake.notify_all();
        return 0;
    }

    void SetRate(float rate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The sending interval is divided by the rate, so zero and negative values become normal
        // speed.
        m_rate = rate > 0 ? rate : 1.0f;
    }

    // Just leaves a request for the sending thread, which takes it up on its next pass; a paused
    // stream does so once it is resumed.
    void Seek(int64_t positionMs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_position = positionMs < 0 ? 0 : positionMs;
        m_seek = true;
    }

private:
    void Send(std::shared_ptr<Sample> sample, int flagEvery)
    {
        const uint8_t flaggedBytes[16] = {0xAA, 0x55};
        auto next = std::chrono::steady_clock::now();
        size_t index = 0;
        int64_t sent = 0;
        // The lock is held throughout the loop except while frames are handed out; both waits
        // release it while they sleep.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_paused) {
                m_wake.wait(lock);
                // Restarts the schedule, so the pictures of the paused time are not sent in one
                // burst.
                next = std::chrono::steady_clock::now();
                continue;
            }
            if (m_seek) {
                m_seek = false;
                // 2000 ms at 25 pictures per second is picture 50; a sample of 30 pictures wraps
                // that to 20.
                index = static_cast<size_t>(m_position * sample->fps / 1000) % sample->frames.size();
            }
            // 25 pictures per second at double speed gives 1e6 / 50, or 20000 microseconds.
            const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / (sample->fps * m_rate)));
            if (std::chrono::steady_clock::now() < next) {
                // Can end early on a stop or pause, or for no reason at all, so the loop checks
                // everything again before it sends.
                m_wake.wait_until(lock, next);
                continue;
            }
            // Added to the planned time, not to the current one, so small delays do not add up and
            // slow the stream.
            next += interval;
            // Released so that a callback may pause, seek or change the rate without a deadlock.
            lock.unlock();
            const std::vector<uint8_t>& bytes = sample->frames[index];
            // Counts the pictures sent, not the place in the sample, so timestamps keep rising
            // over a wrap or a seek: after 75 pictures at 25 per second the next has 3000. The
            // playback speed does not scale them.
            const int64_t ms = sent * 1000 / sample->fps;
            if (!sample->audio.empty()) {
                // Chosen by the picture's index, so the sound follows the picture after a seek.
                // The chunk lives until the end of this block, so a receiver must copy the bytes
                // it wants to keep.
                const std::vector<uint8_t> chunk = simsupport::AudioChunkForPicture(sample->audio, index);
                LVStreamFrame sound;
                sound.flagged = LV_FRAME_AUDIO;
                sound.codec = LV_CODEC_G711U;
                sound.pts = sound.dts = sound.timestamp = ms;
                sound.keyFrame = 1;
                sound.size = static_cast<int32_t>(chunk.size());
                sound.data = chunk.data();
                m_streamCallback->onStreamFrame(0, sound, m_streamUser);
            }
            LVStreamFrame frame;
            frame.codec = LV_CODEC_H264;
            frame.pts = frame.dts = frame.timestamp = ms;
            frame.keyFrame = sample->key[index] ? 1 : 0;
            frame.size = static_cast<int32_t>(bytes.size());
            frame.data = bytes.data();
            m_streamCallback->onStreamFrame(0, frame, m_streamUser);
            ++sent;
            // sent already includes the picture just handed out and leaves out sound frames: a
            // value of 3 puts a flagged frame after pictures 3, 6 and 9.
            if (flagEvery > 0 && sent % flagEvery == 0) {
                LVStreamFrame flagged;
                flagged.flagged = LV_FRAME_OTHER;
                flagged.size = sizeof flaggedBytes;
                flagged.data = flaggedBytes;
                m_streamCallback->onStreamFrame(0, flagged, m_streamUser);
            }
            index = (index + 1) % sample->frames.size();
            // Taken again before the loop tests m_stop.
            lock.lock();
        }
    }

    ILVPlayerCallback* m_playerCallback = nullptr;
    void* m_playerUser = nullptr;
    ILVPlayerStreamCallback* m_streamCallback = nullptr;
    void* m_streamUser = nullptr;
    int m_mode = 0;
    std::string m_iotId;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    bool m_paused = false;
    bool m_seek = false;
    int64_t m_position = 0;
    float m_rate = 1.0f;
    std::thread m_thread;
};

class LivePlayer final : public ILVLivePlayer {
public:
    void setPlayerCallback(ILVPlayerCallback* callback, void* user) override { m_stream.SetPlayerCallback(callback, user); }
    void setStreamCallback(int mode, ILVPlayerStreamCallback* callback, void* user) override
    {
        m_stream.SetStreamCallback(mode, callback, user);
    }
    // The stream type is logged but does not affect which sample is played.
    void setLiveDataSource(const std::string& iotId, int streamType) override
    {
        CallLog("live source " + iotId + " " + std::to_string(streamType));
        m_stream.SetSource(iotId);
    }
    int start() override { return m_stream.Start("live"); }
    void stop() override
    {
        CallLog("live stop");
        m_stream.Stop();
        // A later start answers -1 until a source is set again.
        m_stream.ClearSource();
    }

private:
    Stream m_stream;
};

class VodPlayer final : public ILVVodPlayer {
public:
    void setPlayerCallback(ILVPlayerCallback* callback, void* user) override { m_stream.SetPlayerCallback(callback, user); }
    void setStreamCallback(int mode, ILVPlayerStreamCallback* callback, void* user) override
    {
        m_stream.SetStreamCallback(mode, callback, user);
    }
    void setDecoderStrategy(int) override {}
    // The times are checked and logged but not kept: whatever the range, start plays the channel's
    // sample. A begin equal to the end is accepted.
    int setDataSourceByLocalRecordTime(const std::string& iotId, int64_t begin, int64_t end, int64_t seekMs,
                                       int recordType) override
    {
        CallLog("vod source " + iotId + " " + std::to_string(begin) + " " + std::to_string(end) + " " +
                std::to_string(seekMs) + " " + std::to_string(recordType));
        if (iotId.empty() || end < begin)
            return -1;
        m_stream.SetSource(iotId);
        return 0;
    }
    int start() override { return m_stream.Start("vod"); }
    void stop() override
    {
        CallLog("vod stop");
        m_stream.Stop();
        m_stream.ClearSource();
    }
    int pause() override
    {
        CallLog("vod pause");
        return m_stream.Pause(true);
    }
    int resume() override
    {
        CallLog("vod resume");
        return m_stream.Pause(false);
    }
    void setPlaybackSpeed(float rate) override
    {
        CallLog("vod speed " + std::to_string(rate));
        m_stream.SetRate(rate);
    }
    void seekTo(int64_t positionMs) override
    {
        CallLog("vod seek " + std::to_string(positionMs));
        m_stream.Seek(positionMs);
    }

private:
    Stream m_stream;
};

class Intercom;
std::mutex g_intercomMutex;
// Pointers that are not owned. The constructor adds and the destructor removes under
// g_intercomMutex, so whoever holds that mutex finds live objects here.
std::vector<Intercom*> g_intercoms;

class Intercom final : public ILVLiveIntercom {
public:
    Intercom()
    {
        std::lock_guard<std::mutex> lock(g_intercomMutex);
        g_intercoms.push_back(this);
    }
    ~Intercom() override
    {
        {
            std::lock_guard<std::mutex> lock(g_intercomMutex);
            g_intercoms.erase(std::remove(g_intercoms.begin(), g_intercoms.end(), this), g_intercoms.end());
        }
        // Comes after leaving the list: from then on NotifyIntercomError cannot queue another job
        // under this object.
        Worker().Cancel(this);
    }
    void setLiveIntercomCallback(ILVLiveIntercomCallback* callback, void*) override { m_callback = callback; }
    void setLiveIntercomMode(int mode) override { CallLog("intercom mode " + std::to_string(mode)); }
    // Answers 0 in every case; the real outcome comes through the callback after the set latency.
    // In silent mode or without a callback nothing follows. "refuse" and "error" both lead to
    // onError with -2 here.
    int start(const std::string& iotId) override
    {
        CallLog("intercom start " + iotId);
        const ControlState state = KitCloud::Instance().Control();
        ILVLiveIntercomCallback* callback = m_callback;
        if (state.silent || !callback)
            return 0;
        if (state.intercomMode == "ok")
            Worker().Post(this, state.latencyMs, [callback] { callback->onTalkReady(1); });
        else
            Worker().Post(this, state.latencyMs, [callback] { callback->onError(-2, "the device refused the talk"); });
        return 0;
    }
    int stop() override
    {
        CallLog("intercom stop");
        return 0;
    }
    // Runs with g_intercomMutex held, so it queues the callback and does not call it directly.
    void PostError()
    {
        if (ILVLiveIntercomCallback* callback = m_callback)
            Worker().Post(this, 0, [callback] { callback->onError(-3, "the talk broke off"); });
    }

private:
    ILVLiveIntercomCallback* m_callback = nullptr;
};

} // namespace

namespace lvkit {

void NotifyIntercomError()
{
    // Held over the whole walk, so no intercom can finish its destructor while it is being told.
    std::lock_guard<std::mutex> lock(g_intercomMutex);
    for (Intercom* intercom : g_intercoms)
        intercom->PostError();
}

} // namespace lvkit

ILVLivePlayer* createLVLivePlayer()
{
    return new LivePlayer();
}

void destroyLVLivePlayer(ILVLivePlayer* player)
{
    delete player;
}

ILVVodPlayer* createLVVodPlayer()
{
    return new VodPlayer();
}

void destroyLVVodPlayer(ILVVodPlayer* player)
{
    delete player;
}

// The audio parameters go to the call log and have no other effect.
ILVLiveIntercom* createLVLiveIntercom(const LVAudioParams& params)
{
    CallLog("intercom create " + std::to_string(params.bitsPerSample) + " " + std::to_string(params.sampleRate) +
            " " + std::to_string(params.channels));
    return new Intercom();
}

void destroyLVLiveIntercom(ILVLiveIntercom* intercom)
{
    delete intercom;
}
