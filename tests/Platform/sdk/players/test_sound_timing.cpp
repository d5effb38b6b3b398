// The sound mixer's timing of timed sound, heard through SDL's disk audio driver: a stream whose
// clock runs slowly apart from the sound card's plays without a gap and within its bounds; a
// jump of its stamps beyond the bounds still drops or holds the sound back; and sound whose
// stamps drift away from its pictures' for good is put back on the pictures' clock, so it is
// never lost. Judged on the samples the device wrote and on the play-out trace, not on the
// wall clock: a frame fed late on a loaded machine moves the sound, never the judgement.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ToneAnalysis.h"
#include "sdl_audio.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::waitFor;

namespace {

constexpr int kRate = 48000;
constexpr int kFrameMs = 40;
constexpr size_t kFrameSamples = kFrameMs * kRate / 1000;
constexpr int kFrequency = 600;
constexpr double kAmplitude = 0.25;
// The mixer's bounds and hold, as the mixer has them.
constexpr int kLateMs = 150;
constexpr int kEarlyMs = 120;
constexpr int kTimedDelayMs = 40;
constexpr int kOffClockHoldMs = 1000;
// A run of silence of this much or more inside the tone is a gap.
constexpr double kGapMs = 5;

struct Suite {
    testmedia::TempDir dir;
    std::string sound;
    std::string trace;
    int keeper = 0;  // a source that keeps the device open (and writing) for the whole run
};
Suite* g_suite = nullptr;

// A stream fed as a device feeds it: every periodMs of wall time the picture of frame i is
// shown (its time i * 40 ms) and the frame's 40 ms of tone are written stamped audioMs(i).
struct Stream {
    double periodMs = kFrameMs;
    int frames = 0;
    std::function<int64_t(int)> audioMs = [](int i) { return static_cast<int64_t>(i) * kFrameMs; };
    // Filled by play(): the times this feeder (not the mixer) fell behind its own schedule by
    // more than a frame's lead, each run of late frames once. A loaded machine may stall the
    // feeding thread; the queue it leaves empty is no fault of the mixer.
    mutable int lateFeeds = 0;
};

// A frame written this much after its time leaves the mixer's queue (one timed delay of
// lead) empty for a moment, however sound the mixer is.
constexpr double kFeederLateMs = kTimedDelayMs / 2.0;

// Plays the stream on a new source traced under `port`; returns the samples the device wrote
// from before its first frame to 300 ms after its last.
std::vector<int16_t> play(const Stream& stream, int port) {
    const int source = orvane_audio_source_create();
    EXPECT_NE(source, 0);
    EXPECT_EQ(orvane_audio_source_trace(source, port), 1);
    orvane_audio_source_pause(source, 0);
    orvane_audio_source_shared(source, 1);
    // What the source of the case before left in the device's buffer is written first.
    const size_t before = testsupport::fileBytes(g_suite->sound);
    EXPECT_TRUE(waitFor([&] { return testsupport::fileBytes(g_suite->sound) >= before + 100 * testsupport::kDiskAudioBytesPerMs; }));
    const size_t from = testsupport::fileBytes(g_suite->sound);
    std::vector<int16_t> frame(kFrameSamples);
    const auto start = std::chrono::steady_clock::now();
    stream.lateFeeds = 0;
    bool wasLate = false;
    for (int i = 0; i < stream.frames; ++i) {
        const auto due = start + std::chrono::microseconds(static_cast<int64_t>(i * stream.periodMs * 1000));
        std::this_thread::sleep_until(due);
        const bool late = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - due).count() > kFeederLateMs;
        if (late && !wasLate) ++stream.lateFeeds;
        wasLate = late;
        for (size_t k = 0; k < kFrameSamples; ++k) {
            const double t = static_cast<double>(static_cast<size_t>(i) * kFrameSamples + k) / kRate;
            frame[k] = static_cast<int16_t>(kAmplitude * 32767 * std::sin(2 * M_PI * kFrequency * t));
        }
        const int64_t pictureMs = static_cast<int64_t>(i) * kFrameMs;
        orvane_audio_source_clock(source, pictureMs, 1);
        orvane_audio_source_shown(source, pictureMs);
        orvane_audio_source_write(source, frame.data(), frame.size(), stream.audioMs(i));
    }
    const size_t end = testsupport::fileBytes(g_suite->sound) + 300 * testsupport::kDiskAudioBytesPerMs;
    EXPECT_TRUE(waitFor([&] { return testsupport::fileBytes(g_suite->sound) >= end; }));
    orvane_audio_source_destroy(source);
    orvane_audio_trace_flush();
    return testsupport::readS16(g_suite->sound, from, end - from);
}

// The trace of one port: pictures shown and frames heard by media time, and the shifts of the
// sound put back on its picture's clock.
struct PortTrace {
    std::map<int64_t, int64_t> heardNs, shownNs;
    std::vector<int64_t> shifts;
};
PortTrace readTrace(int port) {
    PortTrace t;
    std::ifstream in(g_suite->trace);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        int p = -1;
        fields >> kind >> p;
        if (p != port) continue;
        if (kind == "#") {
            const std::string tag = "clock: ";
            const size_t at = line.find(tag);
            if (at != std::string::npos) t.shifts.push_back(std::stoll(line.substr(at + tag.size())));
            continue;
        }
        long long ms = 0, ns = 0;
        if (!(fields >> ms >> ns)) continue;
        (kind == "A" ? t.heardNs : t.shownNs).emplace(ms, ns);
    }
    return t;
}

double ms(size_t samples) { return static_cast<double>(samples) * 1000.0 / kRate; }

std::string describe(const std::vector<testsupport::SilentRun>& runs) {
    std::ostringstream out;
    for (const auto& r : runs) out << " " << ms(r.length) << " ms at " << ms(r.at) << " ms;";
    return out.str();
}

class SoundTiming : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");
        g_suite = new Suite;
        g_suite->sound = g_suite->dir.file("sound.raw");
        g_suite->trace = g_suite->dir.file("av_trace.txt");
        testsupport::useDiskAudio(g_suite->sound);
        setenv("ORVANE_PLAYCORE_AV_TRACE", g_suite->trace.c_str(), 1);
        g_suite->keeper = orvane_audio_source_create();
        orvane_audio_source_pause(g_suite->keeper, 0);
        orvane_audio_source_shared(g_suite->keeper, 1);
        const std::vector<int16_t> silence(kFrameSamples, 0);
        orvane_audio_source_write(g_suite->keeper, silence.data(), silence.size(), kOrvaneAudioNoTime);
    }
    static void TearDownTestSuite() {
        orvane_audio_source_destroy(g_suite->keeper);
        delete g_suite;
        g_suite = nullptr;
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(waitFor([] { return testsupport::fileBytes(g_suite->sound) > 0; })) << "the sound output wrote nothing";
    }
};

// The stream's clock (sound and pictures alike) runs 0.4 % slower or faster than the sound
// card's, as a camera's clock does (within the half per cent the mixer corrects): the sound
// keeps to its pictures by playing that much slower or faster, never by a drop or a gap. Left
// to drops and gaps, the slow stream's queue ran dry within seconds and started again with a
// gap, the fast one's was dropped back.
TEST_F(SoundTiming, ASlowDriftOfTheStreamsClockPlaysWithoutAGap) {
    struct Case {
        const char* name;
        double drift;
    };
    const Case cases[] = {{"0.4 % slow", 0.004}, {"0.4 % fast", -0.004}};
    int port = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        stream.periodMs = kFrameMs * (1 + c.drift);
        stream.frames = 500;  // 20 s: the drift adds up to 80 ms, twice the lead a gap took back
        const std::vector<int16_t> s = play(stream, ++port);
        ASSERT_GT(s.size(), static_cast<size_t>(19 * kRate));
        // A gap is the mixer's only where its feeder kept pace: each time the feeding thread was
        // held up (a loaded machine) may leave one. Left to drops and gaps, the slow stream's
        // queue runs dry again and again on a quiet machine, more often than that.
        const auto gaps = testsupport::silentRuns(s, kGapMs);
        EXPECT_LE(static_cast<int>(gaps.size()), stream.lateFeeds)
            << gaps.size() << " gaps, the feeder late " << stream.lateFeeds << " times:" << describe(gaps);
        // Played that much slower or faster its pitch moves as much: the level tells it plays.
        EXPECT_GT(testsupport::rmsLevel(s), kAmplitude / std::sqrt(2.0) * 0.8);
        // Every frame heard within the bounds of its picture: it plays kTimedDelayMs after it,
        // at most kLateMs later or kEarlyMs earlier than that.
        const PortTrace t = readTrace(port);
        EXPECT_TRUE(t.shifts.empty());
        size_t pairs = 0;
        for (const auto& [frameMs, heardNs] : t.heardNs) {
            const auto shown = t.shownNs.find(frameMs);
            if (shown == t.shownNs.end()) continue;
            ++pairs;
            const double late = static_cast<double>(heardNs - shown->second) / 1e6 - kTimedDelayMs;
            EXPECT_GT(late, -kEarlyMs) << "frame " << frameMs;
            EXPECT_LT(late, kLateMs) << "frame " << frameMs;
        }
        EXPECT_GT(pairs, 450u);
    }
}

// Sound 80 ms off its pictures, late or early (inside the bounds, beyond the 25 ms the mixer
// takes up slowly), is brought back by playing up to 5 % faster or slower: four seconds after
// the jump every frame is heard within 45 ms of its picture (the last 25 ms go slowly), late as
// early; at the slow pace alone 60 ms would be left. Late sound is caught up only from what the
// queue holds beyond its need, so the late case's sound comes 100 ms ahead of its time first.
// A loaded machine that holds up the feeder or the device's thread moves frames off their
// pictures however sound the mixer is (69 ms once beside a parallel build): each case is
// played up to three times and judged on its best play. A mixer that does not bring the sound
// back leaves it some 60 ms off in every play.
TEST_F(SoundTiming, SoundFarOffItsPicturesIsBroughtBackWithinSecondsLateOrEarly) {
    struct Case {
        const char* name;
        int aheadMs;  // the sound's stamps before the jump: this much after its pictures'
        int jumpMs;
        int jumpAt;
    };
    const Case cases[] = {{"80 ms late", 100, -80, 75}, {"80 ms early", 0, 80, 50}};
    int port = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double best = 1e9;
        for (int attempt = 1; attempt <= 3 && best >= 45.0; ++attempt) {
            Stream stream;
            stream.frames = c.jumpAt + 150;
            stream.audioMs = [&c](int i) {
                return static_cast<int64_t>(i) * kFrameMs + c.aheadMs + (i >= c.jumpAt ? c.jumpMs : 0);
            };
            play(stream, ++port);
            const PortTrace t = readTrace(port);
            EXPECT_TRUE(t.shifts.empty()) << "put back on the clock instead of brought back";
            size_t judged = 0;
            double worst = 0;
            for (const auto& [frameMs, heardNs] : t.heardNs) {
                if (frameMs < (c.jumpAt + 100) * kFrameMs) continue;
                // The instant its media time came: the picture at or before it, and the rest.
                auto shown = t.shownNs.upper_bound(frameMs);
                if (shown == t.shownNs.begin()) continue;
                --shown;
                if (frameMs - shown->first >= kFrameMs) continue;
                ++judged;
                const double dueNs =
                    static_cast<double>(shown->second) + static_cast<double>(frameMs - shown->first) * 1e6;
                worst = std::max(worst, std::abs((static_cast<double>(heardNs) - dueNs) / 1e6 - kTimedDelayMs));
            }
            std::printf("[ %s ] play %d: at most %.1f ms off its pictures four seconds after the jump (feeder late "
                        "%d times)\n",
                        c.name, attempt, worst, stream.lateFeeds);
            EXPECT_GT(judged, 40u);
            best = std::min(best, worst);
        }
        EXPECT_LT(best, 45.0) << "ms off its picture four seconds after the jump, in the best of three plays";
    }
}

// A jump of the stamps beyond the bounds is not taken up by playing faster or slower: 300 ms
// early is held back by a gap of about that much; 300 ms late is dropped, silent until the
// source is put back on its picture's clock.
TEST_F(SoundTiming, AJumpBeyondTheBoundsStillDropsOrHoldsBack) {
    struct Case {
        const char* name;
        int jumpMs;
        double minSilenceMs, maxSilenceMs;
        bool putBack;
    };
    const Case cases[] = {
        {"300 ms early", 300, 200, 400, false},
        {"300 ms late", -300, kOffClockHoldMs - 200, kOffClockHoldMs + 400, true},
    };
    int port = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        stream.frames = 150;
        stream.audioMs = [&c](int i) { return static_cast<int64_t>(i) * kFrameMs + (i >= 50 ? c.jumpMs : 0); };
        const std::vector<int16_t> s = play(stream, ++port);
        const auto gaps = testsupport::silentRuns(s, kGapMs);
        ASSERT_EQ(gaps.size(), 1u) << gaps.size() << " gaps:" << describe(gaps);
        EXPECT_GE(ms(gaps[0].length), c.minSilenceMs);
        EXPECT_LE(ms(gaps[0].length), c.maxSilenceMs);
        const PortTrace t = readTrace(port);
        if (!c.putBack) {
            EXPECT_TRUE(t.shifts.empty());
            continue;
        }
        ASSERT_EQ(t.shifts.size(), 1u);
        EXPECT_NEAR(static_cast<double>(t.shifts[0]), -c.jumpMs, 60);
    }
}

// Stamps that drift away from the pictures' for good (a picture clock that does not follow the
// stream, as a camera at another picture rate than the one assumed gives): late, the sound
// would be dropped for ever; early, it would wait in a queue that drops it before its time.
// Whenever its newest samples stayed off the bounds (or the queue) for kOffClockHoldMs of
// play-out it is put back on its picture's clock: no silence inside the tone lasts much
// longer, and the trace tells each time by how much the sound was moved.
TEST_F(SoundTiming, SoundThatDriftsOffItsPicturesClockIsPutBackOnIt) {
    struct Case {
        const char* name;
        double rate;  // how fast the sound's stamps run against the pictures'
        int frames;
        bool earlier;  // put back, it plays earlier than its stamps say (it was early), or later
    };
    const Case cases[] = {{"late", 0.5, 150, false}, {"early", 2.0, 250, true}};
    int port = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        stream.frames = c.frames;
        stream.audioMs = [&c](int i) { return static_cast<int64_t>(std::llround(i * kFrameMs * c.rate)); };
        const std::vector<int16_t> s = play(stream, ++port);
        const auto gaps = testsupport::silentRuns(s, kGapMs);
        for (const auto& g : gaps) EXPECT_LE(ms(g.length), kOffClockHoldMs + 400) << describe(gaps);
        // Nor does the tone fall silent for good: after its last sound the device wrote no
        // more silence than that and the 300 ms after the stream's end.
        size_t last = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::abs(static_cast<int>(s[i])) > 0.02 * 32768) last = i;
        EXPECT_LE(ms(s.size() - last), kOffClockHoldMs + 400 + 300) << "silent from " << ms(last) << " ms of " << ms(s.size());
        const PortTrace t = readTrace(port);
        ASSERT_FALSE(t.shifts.empty());
        for (int64_t shift : t.shifts) EXPECT_EQ(shift < 0, c.earlier) << shift;
    }
}

}  // namespace
