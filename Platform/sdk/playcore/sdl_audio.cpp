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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>

#include "sdl_display.h"
#include "speed_resampler.h"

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
// which these bounds leave room for. A source that ran dry (its samples came late) plays on
// at once when they come, within these bounds: waiting for its time there would be a click.
constexpr int64_t kLateMs = 150;
constexpr int64_t kEarlyMs = 120;
// Within those bounds the sound is kept on its time by playing it a little faster (late) or
// slower (early): the device's clock never runs quite at the pictures' pace, and left alone
// the sound would sit at the edge of the bounds, or its queue run dry. Each frame plays at a
// speed that would work off the average lead of the last kLeadAverageMs over kCorrectionSpanMs,
// at most kMaxCorrection off: a clock's drift is a fraction of that, and a tone played that much
// faster or slower keeps its pitch within a few hertz. Only a sound further off than
// kFarLeadMs (a sound card that falls behind on a loaded machine) is played up to
// kMaxCorrectionFar off. A lead within kLeadToleranceMs is left as it is: pictures shown a
// little late on a loaded machine move the picture's time by that much, which is no drift.
// Late sound counts only as far as the queue held more than it needed over the last
// kQueueLowMs: samples that come late (a stream of long frames, each sent once it is whole)
// are not caught up with by playing faster, the queue would only run dry. A drop or a gap
// instead would be heard as a click.
constexpr double kLeadAverageMs = 1000;
constexpr double kCorrectionSpanMs = 2000;
constexpr double kLeadToleranceMs = 10;
constexpr double kMaxCorrection = 0.005;
constexpr double kFarLeadMs = 25;
constexpr double kMaxCorrectionFar = 0.05;
constexpr int64_t kQueueLowMs = 1000;
// Timed sound whose newest samples have been later than kLateMs, or earlier than the queue
// holds, for this long (counted in samples played out) never plays on its own stamps: the
// stream's sound and pictures run on clocks that do not meet. The source is then put back on
// its picture's clock, its newest samples due with the picture shown now: lip sync is lost for
// that moment, never the sound.
constexpr int64_t kOffClockHoldMs = 1000;
// A picture's time is carried on by the wall clock between pictures, but not for ever: a
// stalled picture stops its sound after this.
constexpr int64_t kClockCarryMs = 1000;
// How much a source may queue: untimed samples play as they come (a bounded delay, the oldest
// dropped), timed ones may wait for their picture somewhat longer.
constexpr size_t kUntimedQueue = 300 * kSamplesPerMs;
constexpr int64_t kTimedQueueMs = 3000;
constexpr size_t kTimedQueue = kTimedQueueMs * kSamplesPerMs;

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
    char kind;  // 'A', 'V' or '#' (ms: how far the sound was moved)
    int port;
    int64_t ms;
    int64_t ns;
};

struct Chunk {
    std::vector<int16_t> samples;
    size_t pos = 0;
    int64_t ms = kOrvaneAudioNoTime;  // of samples[0]
    // The samples of the stream that `samples` stand for: more or fewer than there are once
    // the chunk was played faster or slower.
    size_t span = 0;
    bool resampled = false;
    bool cut = false;  // its first samples were dropped
    size_t left() const { return samples.size() - pos; }
    int64_t headMs() const {
        const size_t streamPos = samples.empty() ? 0 : pos * span / samples.size();
        return ms + static_cast<int64_t>(streamPos) / kSamplesPerMs;
    }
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
    // Timed sound: the average lead over its due time, and the part of a sample the speed
    // correction owes the next frame.
    bool leadKnown = false;
    double leadAverage = 0;
    double correctionRest = 0;
    // The least the queue held over the last kQueueLowMs of play-out (queueLowMs), and over the
    // current stretch so far.
    int64_t queueLowMs = 0;
    size_t queueLowSeen = SIZE_MAX;
    int64_t queueLowLeft = kQueueLowMs * kSamplesPerMs;
    // Added to the stamps of the timed samples written: how far the source was put back on its
    // picture's clock. offClockSince: mixed_ when its newest samples went off the bounds, or -1.
    int64_t offsetMs = 0;
    int64_t offClockSince = -1;
    std::unique_ptr<playcore::SpeedResampler> resampler = std::make_unique<playcore::SpeedResampler>();
    std::vector<int16_t> spare;  // the resampler's output, swapped with a chunk's samples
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
            if (ms != kOrvaneAudioNoTime) {
                putBackOnClockIfOffLocked(s, ms + s.offsetMs, count);
                ms += s.offsetMs;
            }
            Chunk c;
            // Room for the chunk played slower: its samples are swapped with the resampler's
            // output, so the device's callback finds room and allocates nothing.
            if (ms != kOrvaneAudioNoTime) c.samples.reserve(playcore::SpeedResampler::room(count, count / 16));
            c.samples.assign(samples, samples + count);
            c.ms = ms;
            c.span = count;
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
#ifdef ORVANE_TEST_HOOKS
        const char* path = std::getenv("ORVANE_PLAYCORE_AV_TRACE");
#else
        const char* path = nullptr;  // the play-out trace is for the tests and benchmarks
#endif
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

    // Forgets the clock and everything the source learnt of its stream (a stop, a seek, a
    // closed stream).
    static void flushLocked(Source& s) {
        dropLocked(s);
        s.clockKnown = false;
        s.running = false;
        s.flowing = false;
        s.leadKnown = false;
        s.correctionRest = 0;
        s.queueLowMs = 0;
        s.queueLowSeen = SIZE_MAX;
        s.offsetMs = 0;
        s.offClockSince = -1;
        s.resampler->reset();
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
        mixed_ += static_cast<int64_t>(n);
        const Clock::time_point now = Clock::now();
        const int64_t periodNs = tracePath_.empty() ? 0 : monotonicNs();
        for (auto& entry : sources_) {
            Source& s = entry.second;
            if (!audibleLocked(entry.first, s)) {
                s.flowing = false;
                s.leadKnown = false;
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

    // The due time of the source's timed sound now (kOrvaneAudioNoTime while its picture does
    // not run): its picture's time carried on by the wall clock, kTimedDelayMs behind.
    static int64_t dueLocked(const Source& s, Clock::time_point now) {
        if (!s.clockKnown || !s.running || s.paused) return kOrvaneAudioNoTime;
        const int64_t carried = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.clockAt).count();
        if (carried > kClockCarryMs) return kOrvaneAudioNoTime;
        return s.clockMs + carried - kTimedDelayMs;
    }

    // With timed samples of stream time ms (the source's offset added) coming: once the newest
    // have been off the bounds for kOffClockHoldMs of play-out, the source is put back on its
    // picture's clock.
    void putBackOnClockIfOffLocked(Source& s, int64_t ms, size_t count) {
        const int64_t due = dueLocked(s, Clock::now());
        if (due == kOrvaneAudioNoTime) return;
        const int64_t endMs = ms + static_cast<int64_t>(count) / kSamplesPerMs;
        const bool off = endMs < due - kLateMs || endMs - due > kTimedQueueMs;
        if (!off) {
            s.offClockSince = -1;
            return;
        }
        if (s.offClockSince < 0) {
            s.offClockSince = mixed_;
            return;
        }
        if (mixed_ - s.offClockSince < kOffClockHoldMs * kSamplesPerMs) return;
        // The newest samples are due with the picture shown now, as a stream's sound is that
        // comes with its pictures; what is queued ran on the old stamps and goes.
        const int64_t shift = due + kTimedDelayMs - ms;
        s.offsetMs += shift;
        dropLocked(s);
        s.flowing = false;
        s.leadKnown = false;
        s.correctionRest = 0;
        s.offClockSince = -1;
        if (s.tracePort >= 0) traceLocked('#', s.tracePort, shift, monotonicNs());
    }

    // The speed of a timed chunk about to play, from the source's lead (ms ahead of its due
    // time at the chunk's head): the samples more (slower) or fewer (faster) it becomes.
    static int correctionFor(Source& s, int64_t lead, size_t count) {
        const double ms = static_cast<double>(count) / kSamplesPerMs;
        const double counted = lead < 0 ? -std::min<double>(static_cast<double>(-lead), static_cast<double>(s.queueLowMs))
                                        : static_cast<double>(lead);
        if (!s.leadKnown) {
            s.leadKnown = true;
            s.leadAverage = counted;
        } else {
            s.leadAverage += (counted - s.leadAverage) * std::min(1.0, ms / kLeadAverageMs);
        }
        double beyond = 0;
        if (s.leadAverage > kLeadToleranceMs) beyond = s.leadAverage - kLeadToleranceMs;
        else if (s.leadAverage < -kLeadToleranceMs) beyond = s.leadAverage + kLeadToleranceMs;
        const double most = std::abs(s.leadAverage) > kFarLeadMs ? kMaxCorrectionFar : kMaxCorrection;
        const double ratio = std::clamp(beyond / kCorrectionSpanMs, -most, most);
        const double wanted = ratio * static_cast<double>(count) + s.correctionRest;
        const int delta = static_cast<int>(wanted);
        s.correctionRest = wanted - delta;
        return delta;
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
        noteQueueLow(s, n);
        size_t at = 0;
        while (at < n) {
            if (s.queue.empty()) {
                // Ran dry. Untimed sound gathers its buffer again; timed sound plays on at
                // once when its samples come, within its bounds.
                if (!s.leadKnown) s.flowing = false;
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
                    s.leadKnown = false;
                    return;  // held until its picture runs
                }
                const int64_t carried = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.clockAt).count();
                if (carried > kClockCarryMs) {
                    s.flowing = false;
                    s.leadKnown = false;
                    return;
                }
                const int64_t due = s.clockMs + carried + static_cast<int64_t>(at) / kSamplesPerMs - kTimedDelayMs;
                const int64_t lead = c.headMs() - due;
                // A sound that starts starts on its time when what is queued reaches that far;
                // when all of it is late (its samples come late) it starts late, within the
                // bounds, and is brought back to its time by playing faster.
                const bool startsLate = !s.flowing && lead < -static_cast<int64_t>(kLeadToleranceMs) &&
                                        static_cast<size_t>(-lead) * kSamplesPerMs < s.queued;
                if (lead < -kLateMs || startsLate) {
                    // Late: what should have played already is dropped.
                    const size_t drop = std::min(c.left(), static_cast<size_t>(-lead) * kSamplesPerMs);
                    c.pos += drop;
                    c.cut = true;
                    s.queued -= std::min(s.queued, drop);
                    s.flowing = false;
                    s.leadKnown = false;
                    continue;
                }
                if (lead > (s.flowing ? kEarlyMs : 0)) {
                    // Early: silence until its time comes.
                    s.flowing = false;
                    s.leadKnown = false;
                    at += std::min(n - at, static_cast<size_t>(std::max<int64_t>(lead, 1)) * kSamplesPerMs);
                    continue;
                }
                if (!c.resampled) resampleLocked(s, c, lead);
                if (c.left() == 0) continue;
            } else if (!s.flowing && s.queued < static_cast<size_t>(kPlayoutDelayMs) * kSamplesPerMs) {
                return;  // gathering its buffer
            }
            s.flowing = true;
            if (s.tracePort >= 0 && c.pos == 0 && !c.cut && c.ms != kOrvaneAudioNoTime)
                traceLocked('A', s.tracePort, c.ms, periodNs + static_cast<int64_t>(at) * 1000000000 / kRate);
            const size_t take = std::min(n - at, c.left());
            emit(at, c.samples.data() + c.pos, take);
            c.pos += take;
            s.queued -= std::min(s.queued, take);
            at += take;
        }
    }

    // Keeps the least the queue held at the start of a period over each kQueueLowMs.
    static void noteQueueLow(Source& s, size_t n) {
        s.queueLowSeen = std::min(s.queueLowSeen, s.queued);
        s.queueLowLeft -= static_cast<int64_t>(n);
        if (s.queueLowLeft > 0) return;
        s.queueLowMs = static_cast<int64_t>(s.queueLowSeen / kSamplesPerMs);
        s.queueLowSeen = SIZE_MAX;
        s.queueLowLeft = kQueueLowMs * kSamplesPerMs;
    }

    // The rest of a timed chunk, played at the speed its lead asks for; its stream samples
    // still count as what the queue holds until played.
    static void resampleLocked(Source& s, Chunk& c, int64_t lead) {
        const size_t count = c.left();
        const size_t streamLeft = c.span - std::min(c.span, c.pos * c.span / std::max<size_t>(c.samples.size(), 1));
        const int delta = correctionFor(s, lead, count);
        const int64_t headMs = c.headMs();
        s.resampler->convert(c.samples.data() + c.pos, count, delta, &s.spare);
        c.samples.swap(s.spare);
        // The queue counts output samples; the chunk now holds a different number of them.
        s.queued = s.queued - std::min(s.queued, count) + c.samples.size();
        c.pos = 0;
        c.ms = headMs;
        c.span = streamLeft;
        c.resampled = true;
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
                    if (e.kind == '#')
                        std::fprintf(traceFile_, "# %d sound put back on its picture's clock: %+" PRId64 " ms at %" PRId64 " ns\n",
                                     e.port, e.ms, e.ns);
                    else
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
    int64_t mixed_ = 0;               // samples played out since the mixer began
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
    g_mixer->change(source, [](int, Source& s) { Mixer::flushLocked(s); });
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
