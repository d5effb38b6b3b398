#include "sdl_audio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>

#include "sdl_display.h"

#define ORVANE_SDL_AUDIO_EXPORT __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = playcore::kAudioOutputRate;
constexpr int kSamplesPerMs = kRate / 1000;
// One device period: about 21 ms, short enough that sound follows a switch at once.
constexpr Uint16 kPeriod = 1024;
// Untimed sound starts (and starts again after running dry) with this much queued: a buffer
// against the stream's jitter.
constexpr int64_t kPlayoutDelayMs = 60;
// Timed sound plays this long behind its picture's time. Its frames come with their pictures,
// before the picture's time reaches them, so this only has to cover one device period (the
// callback asks for a period ahead) and a picture shown a little late.
constexpr int64_t kTimedDelayMs = 40;
// Once it flows it plays on while it keeps within these bounds of its picture's time; further
// off it is dropped (late) or held back (early) until it is in time again. The picture's
// time jumps with every picture shown (late pictures included), the sound must not; and a
// loaded machine shows pictures and runs the device's callback late by tens of milliseconds,
// which these bounds leave room for.
constexpr int64_t kLateMs = 150;
constexpr int64_t kEarlyMs = 120;
// Within those bounds a sound that stays more than this off its time, for longer than
// kDriftHoldMs, is put back on time by a drop or a gap: the device's clock never runs quite
// at the pictures' pace, and left alone the sound would sit at the edge of the bounds. A
// shorter excursion (a picture or a callback late on a loaded machine) is jitter, and kept.
constexpr int64_t kDriftMs = 40;
constexpr auto kDriftHold = std::chrono::milliseconds(500);
// A picture's time is carried on by the wall clock between pictures, but not for ever: a
// stalled picture stops its sound after this.
constexpr int64_t kClockCarryMs = 1000;
// How much a source may queue: untimed samples play as they come (a bounded delay, the oldest
// dropped), timed ones may wait for their picture somewhat longer.
constexpr size_t kUntimedQueue = 300 * kSamplesPerMs;
constexpr size_t kTimedQueue = 3000 * kSamplesPerMs;

// The play-out trace: events wait in a buffer of fixed size (the device's callback allocates
// nothing) until the mixer's thread writes them out, this often.
constexpr size_t kTraceCapacity = 1 << 14;
constexpr auto kTraceWriteEvery = std::chrono::milliseconds(100);

int64_t monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct TraceEvent {
    char kind;  // 'A' or 'V'
    int port;
    int64_t ms;
    int64_t ns;
};

struct Chunk {
    std::vector<int16_t> samples;
    size_t pos = 0;
    int64_t ms = kOrvaneAudioNoTime;  // of samples[0]
    size_t left() const { return samples.size() - pos; }
    int64_t headMs() const { return ms + static_cast<int64_t>(pos) / kSamplesPerMs; }
};

struct Source {
    std::deque<Chunk> queue;
    size_t queued = 0;
    bool shared = false;
    bool paused = false;
    int volume = 65535;
    bool clockKnown = false;
    bool running = false;
    bool flowing = false;  // playing without a gap since it last started
    int drift = 0;         // -1 late, 1 early beyond kDriftMs since driftSince, 0 on time
    Clock::time_point driftSince;
    int64_t clockMs = 0;
    Clock::time_point clockAt;
    int tracePort = -1;  // traced under this port number, untraced when negative
};

class Mixer {
public:
    int create() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ended_) return 0;
        int id = nextId_;
        while (id == 0 || sources_.count(id) != 0) id = id >= 0x3fffffff ? 1 : id + 1;
        nextId_ = id >= 0x3fffffff ? 1 : id + 1;
        sources_[id];
        if (!thread_.joinable()) thread_ = std::thread([this] { manage(); });
        return id;
    }

    void destroy(int id) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sources_.erase(id);
            if (exclusive_ == id) exclusive_ = 0;
        }
        wake_.notify_all();
    }

    void write(int id, const int16_t* samples, size_t count, int64_t ms) {
        if (!samples || count == 0) return;
        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = sources_.find(id);
            if (it == sources_.end()) return;
            Source& s = it->second;
            if (!audibleLocked(id, s) && ms == kOrvaneAudioNoTime) {
                // Untimed samples are not kept for a source nobody listens to: switched on later
                // it starts with what comes then. Timed ones wait for their time (and are dropped
                // once it passed), so that sound switched on is heard at once.
                dropLocked(s);
                return;
            }
            Chunk c;
            c.samples.assign(samples, samples + count);
            c.ms = ms;
            s.queue.push_back(std::move(c));
            s.queued += count;
            const size_t cap = ms == kOrvaneAudioNoTime ? kUntimedQueue : kTimedQueue;
            while (s.queued > cap && !s.queue.empty()) {
                Chunk& oldest = s.queue.front();
                const size_t drop = std::min(oldest.left(), s.queued - cap);
                oldest.pos += drop;
                s.queued -= drop;
                if (oldest.left() == 0) s.queue.pop_front();
            }
            // The device opens once someone listens to samples that came.
            if (!fed_ && audibleLocked(id, s)) opened = fed_ = true;
        }
        if (opened) wake_.notify_all();
    }

    void clock(int id, int64_t ms, bool running) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sources_.find(id);
        if (it == sources_.end()) return;
        Source& s = it->second;
        s.clockKnown = true;
        s.clockMs = ms;
        s.clockAt = Clock::now();
        s.running = running;
    }

    template <typename F>
    void change(int id, F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sources_.find(id);
        if (it != sources_.end()) f(id, it->second);
    }

    void setExclusive(int id, bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sources_.count(id) == 0) return;
        if (on) {
            if (exclusive_ != 0 && exclusive_ != id) {
                auto previous = sources_.find(exclusive_);
                if (previous != sources_.end() && !previous->second.shared) dropLocked(previous->second);
            }
            exclusive_ = id;
        } else if (exclusive_ == id) {
            exclusive_ = 0;
            auto it = sources_.find(id);
            if (!it->second.shared) dropLocked(it->second);
        }
    }

    void setShared(int id, bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sources_.find(id);
        if (it == sources_.end()) return;
        it->second.shared = on;
        if (!on && exclusive_ != id) dropLocked(it->second);
    }

    bool hasExclusive(int id) {
        std::lock_guard<std::mutex> lock(mutex_);
        return id != 0 && exclusive_ == id;
    }

    bool trace(int id, int port) {
        const char* path = std::getenv("ORVANE_PLAYCORE_AV_TRACE");
        const bool on = path != nullptr && *path != '\0';
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = sources_.find(id);
            if (it == sources_.end()) return false;
            it->second.tracePort = on ? port : -1;
            if (!on) return false;
            tracePath_ = path;
            if (traceEvents_.capacity() < kTraceCapacity) traceEvents_.reserve(kTraceCapacity);
        }
        wake_.notify_all();  // the thread now wakes to write
        return true;
    }

    void shown(int id, int64_t ms) {
        const int64_t ns = monotonicNs();
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sources_.find(id);
        if (it != sources_.end() && it->second.tracePort >= 0) traceLocked('V', it->second.tracePort, ms, ns);
    }

    void flushTrace() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable() || ended_) return;
        const uint64_t asked = ++traceFlushAsked_;
        wake_.notify_all();
        traceFlushed_.wait(lock, [&] { return traceFlushDone_ >= asked || ended_; });
    }

    static void dropLocked(Source& s) {
        s.queue.clear();
        s.queued = 0;
    }

    bool audibleLocked(int id, const Source& s) const { return (id == exclusive_ || s.shared) && !s.paused; }

    // Ends the device and the mixer's thread; later calls do nothing.
    void end() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        sources_.clear();
        exclusive_ = 0;
    }

private:
    static void callback(void* self, Uint8* stream, int length) {
        static_cast<Mixer*>(self)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 2);
    }

    void mix(int16_t* out, size_t n) {
        mixBuffer_.assign(n, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        const Clock::time_point now = Clock::now();
        const int64_t periodNs = tracePath_.empty() ? 0 : monotonicNs();
        for (auto& entry : sources_) {
            Source& s = entry.second;
            if (!audibleLocked(entry.first, s)) {
                s.flowing = false;
                trimLate(s, now);
                continue;
            }
            const int gain = s.volume;
            render(s, now, n, periodNs, [&](size_t at, const int16_t* samples, size_t count) {
                for (size_t i = 0; i < count; ++i)
                    mixBuffer_[at + i] += static_cast<int32_t>(samples[i]) * gain / 65535;
            });
        }
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(mixBuffer_[i], -32768, 32767));
    }

    // Drops the timed samples whose time has passed (of a source not heard now).
    static void trimLate(Source& s, Clock::time_point now) {
        // A paused port's picture stands still, whatever its clock said last.
        if (!s.clockKnown || !s.running || s.paused) return;
        const int64_t carried = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.clockAt).count();
        const int64_t due = s.clockMs + std::min(carried, kClockCarryMs);
        while (!s.queue.empty()) {
            Chunk& c = s.queue.front();
            if (c.ms == kOrvaneAudioNoTime || c.headMs() + static_cast<int64_t>(c.left()) / kSamplesPerMs >= due - kLateMs)
                return;
            s.queued -= c.left();
            s.queue.pop_front();
        }
    }

    // Hands the samples of this period (at, samples, count) to emit; gaps stay silent.
    // With the lock held; never blocks (the device's callback traces too).
    void traceLocked(char kind, int port, int64_t ms, int64_t ns) {
        if (traceEvents_.size() < traceEvents_.capacity())
            traceEvents_.push_back({kind, port, ms, ns});
        else
            ++traceDropped_;
    }

    // The period's first sample leaves at periodNs (the time of the device's callback).
    template <typename Emit>
    void render(Source& s, Clock::time_point now, size_t n, int64_t periodNs, Emit&& emit) {
        size_t at = 0;
        while (at < n) {
            if (s.queue.empty()) {
                s.flowing = false;  // ran dry: starts again behind its time
                return;
            }
            Chunk& c = s.queue.front();
            if (c.left() == 0) {
                s.queue.pop_front();
                continue;
            }
            if (c.ms != kOrvaneAudioNoTime) {
                if (!s.clockKnown || !s.running) {
                    s.flowing = false;
                    return;  // held until its picture runs
                }
                const int64_t carried = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.clockAt).count();
                if (carried > kClockCarryMs) {
                    s.flowing = false;
                    return;
                }
                const int64_t due = s.clockMs + carried + static_cast<int64_t>(at) / kSamplesPerMs - kTimedDelayMs;
                const int64_t lead = c.headMs() - due;
                const int drift = lead < -kDriftMs ? -1 : lead > kDriftMs ? 1 : 0;
                if (drift == 0 || drift != s.drift) {
                    s.drift = drift;
                    s.driftSince = now;
                }
                const bool drifted = s.flowing && drift != 0 && now - s.driftSince >= kDriftHold;
                if (lead < -kLateMs || (drifted && drift < 0)) {
                    // Late: what should have played already is dropped.
                    const size_t drop = std::min(c.left(), static_cast<size_t>(-lead) * kSamplesPerMs);
                    c.pos += drop;
                    s.queued -= drop;
                    s.flowing = false;
                    s.drift = 0;
                    continue;
                }
                if (lead > (s.flowing ? kEarlyMs : 0) || (drifted && drift > 0)) {
                    // Early: silence until its time comes.
                    s.flowing = false;
                    s.drift = 0;
                    at += std::min(n - at, static_cast<size_t>(std::max<int64_t>(lead, 1)) * kSamplesPerMs);
                    continue;
                }
            } else if (!s.flowing && s.queued < static_cast<size_t>(kPlayoutDelayMs) * kSamplesPerMs) {
                return;  // gathering its buffer
            }
            s.flowing = true;
            if (s.tracePort >= 0 && c.pos == 0 && c.ms != kOrvaneAudioNoTime)
                traceLocked('A', s.tracePort, c.ms, periodNs + static_cast<int64_t>(at) * 1000000000 / kRate);
            const size_t take = std::min(n - at, c.left());
            emit(at, c.samples.data() + c.pos, take);
            c.pos += take;
            s.queued -= take;
            at += take;
        }
    }

    bool wantDeviceLocked() const {
        if (ended_) return false;
        // Opened once sound is wanted and samples came; kept while any source exists, so that
        // switching sound between ports never reopens it.
        if (device_ != 0) return !sources_.empty();
        return fed_ && !sources_.empty();
    }

    void manage() {
        std::unique_lock<std::mutex> lock(mutex_);
        bool failed = false;
        for (;;) {
            auto due = [&] { return ended_ || wantDeviceLocked() != (device_ != 0 || failed); };
            if (tracePath_.empty())
                wake_.wait(lock, [&] { return due() || traceFlushAsked_ != traceFlushDone_; });
            else
                wake_.wait_for(lock, kTraceWriteEvery, [&] { return due() || traceFlushAsked_ != traceFlushDone_; });
            writeTrace(lock);
            if (!due()) continue;
            if (ended_ && device_ == 0) break;
            if (wantDeviceLocked() && device_ == 0 && !failed) {
                lock.unlock();
                const SDL_AudioDeviceID device = openDevice();
                lock.lock();
                device_ = device;
                failed = device == 0;
                if (device != 0) SDL_PauseAudioDevice(device, 0);
                continue;
            }
            if (!wantDeviceLocked()) {
                failed = false;
                fed_ = false;
                const SDL_AudioDeviceID device = device_;
                if (device != 0) {
                    lock.unlock();
                    closeDevice(device);  // waits for the callback, which takes the lock
                    lock.lock();
                    device_ = 0;
                }
                if (ended_) break;
            }
        }
        writeTrace(lock);  // the device is closed: nothing is traced after this
        lock.unlock();
        if (traceFile_ != nullptr) std::fclose(traceFile_);
        traceFile_ = nullptr;
        {
            std::lock_guard<std::mutex> l(mutex_);
            traceFlushDone_ = traceFlushAsked_;
        }
        traceFlushed_.notify_all();
        SDL_TLSCleanup();
    }

    // On the mixer's thread, with the lock held (let go while the file is written).
    void writeTrace(std::unique_lock<std::mutex>& lock) {
        const uint64_t asked = traceFlushAsked_;
        if (!tracePath_.empty() || !traceEvents_.empty()) {
            // The spare is this thread's alone; swapped, the callback's buffer keeps its full size.
            if (traceSpare_.capacity() < traceEvents_.capacity()) traceSpare_.reserve(traceEvents_.capacity());
            traceSpare_.swap(traceEvents_);
            const std::string path = tracePath_;
            const uint64_t dropped = std::exchange(traceDropped_, 0);
            lock.unlock();
            if (path != traceFilePath_) {
                if (traceFile_ != nullptr) std::fclose(traceFile_);
                traceFile_ = std::fopen(path.c_str(), "a");
                traceFilePath_ = path;
                if (traceFile_ == nullptr)
                    std::fprintf(stderr, "playcore: cannot write the play-out trace %s: %s\n", path.c_str(),
                                 std::strerror(errno));
            }
            if (traceFile_ != nullptr) {
                for (const TraceEvent& e : traceSpare_)
                    std::fprintf(traceFile_, "%c %d %" PRId64 " %" PRId64 "\n", e.kind, e.port, e.ms, e.ns);
                if (dropped != 0) std::fprintf(traceFile_, "# dropped %" PRIu64 "\n", dropped);
                std::fflush(traceFile_);
            }
            traceSpare_.clear();
            lock.lock();
        }
        if (traceFlushDone_ < asked) {
            traceFlushDone_ = asked;
            traceFlushed_.notify_all();
        }
    }

    // SDL counts its subsystems without a lock of its own: starting and ending one takes the
    // lock the players' video takes too. Opening the device itself needs no lock.
    static bool startAudio() {
        playcore::SdlDisplayLock sdl;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
        std::fprintf(stderr, "playcore: no sound output: %s\n", SDL_GetError());
        return false;
    }
    static void endAudio() {
        playcore::SdlDisplayLock sdl;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SDL_AudioDeviceID openDevice() {
        if (!startAudio()) return 0;
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.freq = kRate;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = 1;
        wanted.samples = kPeriod;
        wanted.callback = &Mixer::callback;
        wanted.userdata = this;
        // No changes allowed: SDL converts the mix into whatever the device takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) {
            std::fprintf(stderr, "playcore: cannot open the sound output: %s\n", SDL_GetError());
            endAudio();
        }
        return device;
    }

    static void closeDevice(SDL_AudioDeviceID device) {
        SDL_CloseAudioDevice(device);
        endAudio();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::map<int, Source> sources_;
    int nextId_ = 1;
    int exclusive_ = 0;
    bool fed_ = false;
    bool ended_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<int32_t> mixBuffer_;  // the callback's, one period
    // The play-out trace: the file named when the last source was traced, the events not yet
    // written (with the lock), and the thread's own file and buffer.
    std::string tracePath_;
    std::vector<TraceEvent> traceEvents_;
    uint64_t traceDropped_ = 0;
    uint64_t traceFlushAsked_ = 0;
    uint64_t traceFlushDone_ = 0;
    std::condition_variable traceFlushed_;
    std::vector<TraceEvent> traceSpare_;
    std::string traceFilePath_;
    FILE* traceFile_ = nullptr;
};

// Kept for the life of the process (a port may still be freed from another library's static
// end after this one's); its device and thread end with this library.
Mixer* g_mixer = new Mixer;
struct MixerEnd {
    ~MixerEnd() { g_mixer->end(); }
} g_mixerEnd;

}  // namespace

extern "C" {

ORVANE_SDL_AUDIO_EXPORT int orvane_audio_source_create(void) { return g_mixer->create(); }
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_destroy(int source) { g_mixer->destroy(source); }
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_write(int source, const int16_t* samples, size_t count,
                                                       int64_t mediaMs) {
    g_mixer->write(source, samples, count, mediaMs);
}
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_clock(int source, int64_t mediaMs, int running) {
    g_mixer->clock(source, mediaMs, running != 0);
}
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_pause(int source, int paused) {
    g_mixer->change(source, [&](int, Source& s) { s.paused = paused != 0; });
}
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_flush(int source) {
    g_mixer->change(source, [](int, Source& s) {
        Mixer::dropLocked(s);
        s.clockKnown = false;
        s.running = false;
    });
}
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_volume(int source, int volume) {
    g_mixer->change(source, [&](int, Source& s) { s.volume = std::clamp(volume, 0, 65535); });
}
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_exclusive(int source, int on) { g_mixer->setExclusive(source, on != 0); }
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_shared(int source, int on) {
    g_mixer->setShared(source, on != 0);
}
ORVANE_SDL_AUDIO_EXPORT int orvane_audio_source_has_exclusive(int source) { return g_mixer->hasExclusive(source) ? 1 : 0; }
ORVANE_SDL_AUDIO_EXPORT int orvane_audio_source_trace(int source, int port) { return g_mixer->trace(source, port) ? 1 : 0; }
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_source_shown(int source, int64_t mediaMs) { g_mixer->shown(source, mediaMs); }
ORVANE_SDL_AUDIO_EXPORT void orvane_audio_trace_flush(void) { g_mixer->flushTrace(); }

}  // extern "C"
