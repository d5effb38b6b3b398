// The player libraries' sound, heard through SDL's disk audio driver: the tone of the port
// whose sound is on and no other, exclusive sound moving from port to port (also between
// libraries), shared sound mixing ports, the level following the volume, silence after every
// way of ending the sound, live audio kept to its pictures' time, streams without audio and
// with bad audio frames showing every picture, sound only at normal speed, the play-out trace
// of sound and pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "RequireOrSkip.h"
#include "ToneAnalysis.h"
#include "dhplay.h"
#include "hikplay.h"
#include "player.h"
#include "qxplay.h"
#include "sdl_audio.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;
using testsupport::listenNow;
using testsupport::rmsLevel;
using testsupport::toneLevel;

namespace {

// ffmpeg's sine source has a peak of 1/8 of full scale.
constexpr double kToneLevel = 0.125;
constexpr double kHeard = 0.08;    // a tone played at full volume measures about kToneLevel
constexpr double kAbsent = 0.008;  // what leaks from a neighbouring tone stays far below this
constexpr int kListenMs = 300;
constexpr int kPictures = 375;  // 15 s at 25 pictures per second

struct Library {
    const char* name;
    const char* magic;
    bool hikHeader;
    std::function<int32_t(int32_t*)> getPort;
    std::function<int32_t(int32_t)> freePort;
    std::function<int32_t(int32_t, const char*)> openFile;
    std::function<int32_t(int32_t)> closeFile;
    std::function<int32_t(int32_t, uintptr_t)> play;
    std::function<int32_t(int32_t)> stop;
    std::function<int32_t(int32_t)> playSound;
    std::function<int32_t()> stopSound;
    std::function<int32_t(int32_t)> playSoundShare;
    std::function<int32_t(int32_t)> stopSoundShare;
    std::function<int32_t(int32_t, uint32_t)> setVolume;
    std::function<uint32_t(int32_t)> getVolume;
    std::function<uint32_t(int32_t)> playedFrames;
};

const Library kQx = {"qxplay", "QXAV", false, QXPLAY_GetFreePort, QXPLAY_ReleasePort, QXPLAY_OpenFile,
                     QXPLAY_CloseFile, QXPLAY_Play, QXPLAY_Stop, QXPLAY_PlaySound, QXPLAY_StopSound,
                     QXPLAY_PlaySoundShare, QXPLAY_StopSoundShare, QXPLAY_SetVolume, QXPLAY_GetVolume,
                     QXPLAY_GetPlayedFrames};
const Library kDh = {"dhplay", "DHAV", false, DHPLAY_GetFreePort, DHPLAY_ReleasePort, DHPLAY_OpenFile,
                     DHPLAY_CloseFile, DHPLAY_Play, DHPLAY_Stop, DHPLAY_PlaySound, DHPLAY_StopSound,
                     DHPLAY_PlaySoundShare, DHPLAY_StopSoundShare, DHPLAY_SetVolume, DHPLAY_GetVolume,
                     DHPLAY_GetPlayedFrames};
const Library kHik = {"hikplay", "QXAV", true, PlayM4_GetPort, PlayM4_FreePort, PlayM4_OpenFile, PlayM4_CloseFile,
                      PlayM4_Play, PlayM4_Stop, PlayM4_PlaySound, PlayM4_StopSound, PlayM4_PlaySoundShare,
                      PlayM4_StopSoundShare,
                      [](int32_t p, uint32_t v) { return PlayM4_SetVolume(p, static_cast<uint16_t>(v)); },
                      [](int32_t p) { return static_cast<uint32_t>(PlayM4_GetVolume(p)); }, PlayM4_GetPlayedFrames};
const Library* const kLibraries[] = {&kQx, &kDh, &kHik};

struct Media {
    testmedia::TempDir dir;
    testmedia::Sample sample;
    std::map<int, std::vector<uint8_t>> tones;  // frequency -> µ-law
    std::string soundFile;                     // where the disk driver writes

    // A record file of the library's format whose pictures carry the tone.
    std::string file(const Library& l, int frequency) {
        const std::string path = dir.file(std::string(l.name) + "_" + std::to_string(frequency) + ".rec");
        std::vector<uint8_t> bytes;
        if (l.hikHeader) bytes = testmedia::hikHeader(VideoCodec::H264, sample.width, sample.height, 25);
        const std::vector<uint8_t> body = frequency > 0
                                              ? testmedia::joined(testmedia::framedUnitsWithAudio(sample, l.magic, tones[frequency]))
                                              : testmedia::framedStream(sample, l.magic);
        bytes.insert(bytes.end(), body.begin(), body.end());
        testmedia::writeFile(path, bytes);
        return path;
    }
};
Media* g_media = nullptr;

// A port of a library playing a record file into a window of memory frames.
class FilePort {
public:
    FilePort(const Library& l, const std::string& path, uintptr_t window) : l_(l) {
        ok_ = l.getPort(&port_) && l.openFile(port_, path.c_str()) && l.setVolume(port_, 0xffff) && l.play(port_, window);
    }
    ~FilePort() {
        if (port_ >= 0) l_.freePort(port_);
    }
    bool ok() const { return ok_; }
    int32_t port() const { return port_; }
    // Waits until the port shows pictures.
    bool running() const {
        return waitFor([&] { return l_.playedFrames(port_) >= 3; });
    }
    uint32_t presented() const { return l_.playedFrames(port_); }

private:
    const Library& l_;
    int32_t port_ = -1;
    bool ok_ = false;
};

class PlayerSound : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");  // windows become memory frames
        g_media = new Media;
        g_media->soundFile = g_media->dir.file("sound.raw");
        testsupport::useDiskAudio(g_media->soundFile);
        g_media->sample = testmedia::makeSample(g_media->dir.path(), VideoCodec::H264, 160, 120, kPictures);
        for (int f : {500, 700, 900}) g_media->tones[f] = testmedia::makeTone(g_media->dir.path(), f, 16.0);
    }
    static void TearDownTestSuite() {
        delete g_media;
        g_media = nullptr;
    }

protected:
    void SetUp() override {
        REQUIRE_OR_SKIP(!g_media->sample.path.empty() && !g_media->tones[500].empty(), "ffmpeg with libx264");
    }
    static std::vector<int16_t> hear() { return listenNow(g_media->soundFile, kListenMs); }
    // Listens until the sound is as expected (a loaded machine may show the pictures, and so
    // play their sound, a little late), then the checks look at that window.
    using Expectation = std::function<bool(const std::vector<int16_t>&)>;
    static std::vector<int16_t> hearWhen(const Expectation& expected) {
        return testsupport::listenUntil(g_media->soundFile, expected, kListenMs);
    }
    static Expectation only(std::vector<int> heard, std::vector<int> absent) {
        return [heard, absent](const std::vector<int16_t>& s) {
            for (int f : heard)
                if (toneLevel(s, f) <= kHeard) return false;
            for (int f : absent)
                if (toneLevel(s, f) >= kAbsent) return false;
            return true;
        };
    }
};

TEST_F(PlayerSound, OnlyThePortWithExclusiveSoundIsHeardAndTheSoundMovesWithIt) {
    for (const Library* l : kLibraries) {
        SCOPED_TRACE(l->name);
        FilePort a(*l, g_media->file(*l, 500), 0x61001);
        FilePort b(*l, g_media->file(*l, 700), 0x61002);
        ASSERT_TRUE(a.ok() && b.ok());
        ASSERT_TRUE(a.running() && b.running());

        ASSERT_EQ(l->playSound(a.port()), 1);
        std::vector<int16_t> s = hearWhen(only({500}, {700}));
        ASSERT_FALSE(s.empty()) << "the sound output wrote nothing";
        EXPECT_GT(toneLevel(s, 500), kHeard);
        EXPECT_LT(toneLevel(s, 700), kAbsent);

        // Exclusive sound on the other port takes it from the first.
        ASSERT_EQ(l->playSound(b.port()), 1);
        s = hearWhen(only({700}, {500}));
        EXPECT_LT(toneLevel(s, 500), kAbsent);
        EXPECT_GT(toneLevel(s, 700), kHeard);

        ASSERT_EQ(l->stopSound(), 1);
        s = hearWhen(only({}, {500, 700}));
        EXPECT_LT(rmsLevel(s), kAbsent);
    }
}

TEST_F(PlayerSound, ExclusiveSoundIsOneForTheWholeProcess) {
    FilePort hik(kHik, g_media->file(kHik, 500), 0x62001);
    FilePort qx(kQx, g_media->file(kQx, 700), 0x62002);
    ASSERT_TRUE(hik.ok() && qx.ok() && hik.running() && qx.running());
    ASSERT_EQ(PlayM4_PlaySound(hik.port()), 1);
    std::vector<int16_t> s = hearWhen(only({500}, {700}));
    EXPECT_GT(toneLevel(s, 500), kHeard);
    EXPECT_LT(toneLevel(s, 700), kAbsent);
    ASSERT_EQ(QXPLAY_PlaySound(qx.port()), 1);
    s = hearWhen(only({700}, {500}));
    EXPECT_LT(toneLevel(s, 500), kAbsent);
    EXPECT_GT(toneLevel(s, 700), kHeard);
    // The hik library's stop ends only its own ports' sound.
    ASSERT_EQ(PlayM4_StopSound(), 1);
    s = hear();
    EXPECT_LT(toneLevel(s, 500), kAbsent);
    s = hearWhen(only({700}, {}));
    EXPECT_GT(toneLevel(s, 700), kHeard);
}

TEST_F(PlayerSound, SharedSoundMixesEveryPortThatHasIt) {
    FilePort a(kQx, g_media->file(kQx, 500), 0x63001);
    FilePort b(kDh, g_media->file(kDh, 700), 0x63002);
    FilePort c(kHik, g_media->file(kHik, 900), 0x63003);
    ASSERT_TRUE(a.ok() && b.ok() && c.ok() && a.running() && b.running() && c.running());
    ASSERT_EQ(QXPLAY_PlaySoundShare(a.port()), 1);
    ASSERT_EQ(DHPLAY_PlaySoundShare(b.port()), 1);
    std::vector<int16_t> s = hearWhen([](const std::vector<int16_t>& w) {
        return std::abs(toneLevel(w, 500) - kToneLevel) < 0.03 && std::abs(toneLevel(w, 700) - kToneLevel) < 0.03;
    });
    EXPECT_NEAR(toneLevel(s, 500), kToneLevel, 0.03);
    EXPECT_NEAR(toneLevel(s, 700), kToneLevel, 0.03);
    EXPECT_LT(toneLevel(s, 900), kAbsent);
    // Exclusive sound on a third port adds to the shared ones.
    ASSERT_EQ(PlayM4_PlaySound(c.port()), 1);
    s = hearWhen(only({500, 700, 900}, {}));
    EXPECT_GT(toneLevel(s, 500), kHeard);
    EXPECT_GT(toneLevel(s, 700), kHeard);
    EXPECT_GT(toneLevel(s, 900), kHeard);
    ASSERT_EQ(QXPLAY_StopSoundShare(a.port()), 1);
    s = hearWhen(only({700}, {500}));
    EXPECT_LT(toneLevel(s, 500), kAbsent);
    EXPECT_GT(toneLevel(s, 700), kHeard);
}

TEST_F(PlayerSound, TheLevelFollowsTheVolumeAndReadsBack) {
    struct Case {
        uint32_t volume;
        double level;
    };
    const Case cases[] = {{0xffff, kToneLevel}, {0x8000, kToneLevel / 2}, {0x2000, kToneLevel / 8}, {0, 0.0}};
    for (const Library* l : kLibraries) {
        SCOPED_TRACE(l->name);
        FilePort a(*l, g_media->file(*l, 500), 0x64001);
        ASSERT_TRUE(a.ok() && a.running());
        ASSERT_EQ(l->playSound(a.port()), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.volume);
            ASSERT_EQ(l->setVolume(a.port(), c.volume), 1);
            EXPECT_EQ(l->getVolume(a.port()), c.volume);
            const double tolerance = 0.1 * kToneLevel / 8 + 0.08 * c.level;
            const double level = toneLevel(hearWhen([&](const std::vector<int16_t>& w) {
                                              return std::abs(toneLevel(w, 500) - c.level) < tolerance;
                                          }),
                                          500);
            EXPECT_NEAR(level, c.level, tolerance);
        }
        l->stopSound();
    }
}

TEST_F(PlayerSound, EveryEndOfTheSoundLeavesSilence) {
    struct Case {
        const char* name;
        std::function<void(const Library&, FilePort&)> end;
    };
    const Case cases[] = {
        {"stop", [](const Library& l, FilePort& p) { EXPECT_EQ(l.stop(p.port()), 1); }},
        {"close file", [](const Library& l, FilePort& p) { EXPECT_EQ(l.closeFile(p.port()), 1); }},
        {"pause", [](const Library& l, FilePort& p) {
             EXPECT_EQ(l.name == std::string("hikplay") ? PlayM4_Pause(p.port(), 1)
                       : l.name == std::string("qxplay") ? QXPLAY_Pause(p.port(), 1)
                                                         : DHPLAY_Pause(p.port(), 1),
                       1);
         }},
        {"stop shared sound", [](const Library& l, FilePort& p) { EXPECT_EQ(l.stopSoundShare(p.port()), 1); }},
    };
    for (const Library* l : kLibraries) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l->name) + ": " + c.name);
            // A second port keeps the output open (and writing) after the first one ends.
            FilePort keep(*l, g_media->file(*l, 900), 0x65001);
            FilePort a(*l, g_media->file(*l, 500), 0x65002);
            ASSERT_TRUE(keep.ok() && a.ok() && keep.running() && a.running());
            ASSERT_EQ(l->playSoundShare(a.port()), 1);
            ASSERT_EQ(l->playSoundShare(keep.port()), 1);
            ASSERT_EQ(l->setVolume(keep.port(), 0), 1);
            ASSERT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
            c.end(*l, a);
            EXPECT_LT(toneLevel(hearWhen(only({}, {500})), 500), kAbsent);
        }
    }
}

// A record file of the qx library whose frames carry no media time: its sound is untimed,
// played as the file is read, with no picture clock to hold it back.
std::string unstampedFile(int frequency) {
    std::vector<uint8_t> bytes =
        testmedia::joined(testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", g_media->tones[frequency]));
    for (size_t at = 0; at + 24 <= bytes.size();) {
        uint8_t* h = bytes.data() + at;
        const size_t total = h[12] | h[13] << 8 | h[14] << 16 | static_cast<size_t>(h[15]) << 24;
        h[20] = h[21] = 0;
        unsigned sum = 0;
        for (int k = 0; k < 23; ++k) sum += h[k];
        h[23] = static_cast<uint8_t>(sum);
        at += total;
    }
    const std::string path = g_media->dir.file("qxplay_unstamped_" + std::to_string(frequency) + ".rec");
    testmedia::writeFile(path, bytes);
    return path;
}

// Sound plays only at normal speed: a picture running fast or slow is silent, and its sound
// comes back when the speed is normal again. Timed sound has its pictures' clock too; untimed
// sound has nothing but the port's running state.
TEST_F(PlayerSound, SoundPlaysOnlyAtNormalSpeed) {
    struct Case {
        const char* name;
        bool timed;
        int32_t (*away)(int32_t);  // one step off normal speed
        int32_t (*back)(int32_t);  // one step back
    };
    const Case cases[] = {{"timed, fast", true, QXPLAY_Fast, QXPLAY_Slow},
                          {"timed, slow", true, QXPLAY_Slow, QXPLAY_Fast},
                          {"untimed, fast", false, QXPLAY_Fast, QXPLAY_Slow},
                          {"untimed, slow", false, QXPLAY_Slow, QXPLAY_Fast}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second port keeps the output open (and writing) while the first one is silent.
        FilePort keep(kQx, g_media->file(kQx, 900), 0x6a001);
        FilePort a(kQx, c.timed ? g_media->file(kQx, 500) : unstampedFile(500), 0x6a002);
        ASSERT_TRUE(keep.ok() && a.ok() && keep.running() && a.running());
        ASSERT_EQ(QXPLAY_PlaySoundShare(keep.port()), 1);
        ASSERT_EQ(QXPLAY_SetVolume(keep.port(), 0), 1);
        ASSERT_EQ(QXPLAY_PlaySoundShare(a.port()), 1);
        ASSERT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
        ASSERT_EQ(c.away(a.port()), 1);
        // No sound at all (the other port is at volume 0), not merely no 500 Hz: the tone
        // played off its speed is another tone, and may come in bursts with gaps.
        EXPECT_LT(rmsLevel(hearWhen([](const std::vector<int16_t>& w) { return rmsLevel(w) < kAbsent; })), kAbsent);
        for (int window = 0; window < 3; ++window) EXPECT_LT(rmsLevel(hear()), kAbsent) << "and stays so " << window;
        ASSERT_EQ(c.back(a.port()), 1);
        EXPECT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
    }
}

TEST_F(PlayerSound, FreeingThePortEndsItsSound) {
    for (const Library* l : kLibraries) {
        SCOPED_TRACE(l->name);
        FilePort keep(*l, g_media->file(*l, 900), 0x66001);
        ASSERT_TRUE(keep.ok() && keep.running());
        ASSERT_EQ(l->playSoundShare(keep.port()), 1);
        ASSERT_EQ(l->setVolume(keep.port(), 0), 1);
        {
            FilePort a(*l, g_media->file(*l, 500), 0x66002);
            ASSERT_TRUE(a.ok() && a.running());
            ASSERT_EQ(l->playSound(a.port()), 1);
            ASSERT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
        }
        EXPECT_LT(toneLevel(hearWhen(only({}, {500})), 500), kAbsent);
    }
}

TEST_F(PlayerSound, AFileWithoutAudioShowsEveryPictureAndIsSilent) {
    for (const Library* l : kLibraries) {
        SCOPED_TRACE(l->name);
        FilePort keep(*l, g_media->file(*l, 900), 0x67001);  // keeps the output writing
        FilePort a(*l, g_media->file(*l, 0), 0x67002);
        FilePort withAudio(*l, g_media->file(*l, 500), 0x67003);
        ASSERT_TRUE(keep.ok() && a.ok() && withAudio.ok());
        ASSERT_EQ(l->playSoundShare(keep.port()), 1);
        ASSERT_EQ(l->setVolume(keep.port(), 0), 1);
        ASSERT_EQ(l->playSoundShare(a.port()), 1);
        ASSERT_TRUE(a.running());
        EXPECT_LT(rmsLevel(hear()), kAbsent);
        // Both show every picture of the file, with sound on or not.
        ASSERT_EQ(l->playSoundShare(withAudio.port()), 1);
        EXPECT_TRUE(waitFor([&] { return a.presented() == static_cast<uint32_t>(kPictures) && withAudio.presented() == static_cast<uint32_t>(kPictures); }))
            << a.presented() << " and " << withAudio.presented() << " of " << kPictures;
    }
}

// Live input fed at the stream's own pace by a thread of the test (the device's part): a unit
// every 40 ms of the steady clock, however long the input took (a feed that slept 40 ms after
// each input ran slower than its stream, and its sound slower than the sound card).
class LiveFeed {
public:
    LiveFeed(std::function<int32_t(const uint8_t*, uint32_t)> input, std::vector<std::vector<uint8_t>> units)
        : thread_([this, input, units] {
              auto due = std::chrono::steady_clock::now();
              for (const auto& u : units) {
                  if (stop_) return;
                  input(u.data(), static_cast<uint32_t>(u.size()));
                  due += std::chrono::milliseconds(40);
                  std::this_thread::sleep_until(due);
              }
          }) {}
    ~LiveFeed() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Audio frames stamped `shiftMs` away from their pictures' time.
std::vector<std::vector<uint8_t>> shiftedUnits(int frequency, int shiftMs) {
    std::vector<std::vector<uint8_t>> units =
        testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", g_media->tones[frequency]);
    for (size_t i = 0; i < units.size(); ++i) {
        std::vector<uint8_t>& u = units[i];
        if (u.size() < 24 || u[4] != 0xF0) continue;
        const uint16_t stamp = static_cast<uint16_t>(static_cast<int>(i) * 40 + shiftMs);
        u[20] = static_cast<uint8_t>(stamp);
        u[21] = static_cast<uint8_t>(stamp >> 8);
        unsigned sum = 0;
        for (int k = 0; k < 23; ++k) sum += u[k];
        u[23] = static_cast<uint8_t>(sum);
    }
    return units;
}

TEST_F(PlayerSound, LiveAudioKeepsToItsPicturesTime) {
    struct Case {
        const char* name;
        int shiftMs;
        bool heard;
    };
    // In time it plays. A second behind its pictures it is dropped, never played late, until
    // it stayed that late for a second of play-out: then it is put back on its pictures' clock
    // and heard (a window whose sound is on is never silent while its sound comes), which the
    // play-out trace tells before any of its frames is heard.
    const Case cases[] = {{"in time", 0, true}, {"a second late", -1000, false}};
    const std::string tracePath = g_media->dir.file("late_sound_trace.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePort keep(kQx, g_media->file(kQx, 900), 0x68001);
        ASSERT_TRUE(keep.ok() && keep.running());
        ASSERT_EQ(QXPLAY_PlaySoundShare(keep.port()), 1);
        ASSERT_EQ(QXPLAY_SetVolume(keep.port(), 0), 1);

        int32_t port = -1;
        const uintptr_t window = 0x68002;
        if (!c.heard) {
            ASSERT_EQ(setenv("ORVANE_PLAYCORE_AV_TRACE", tracePath.c_str(), 1), 0);
        }
        ASSERT_EQ(QXPLAY_GetFreePort(&port), 1);
        ASSERT_EQ(QXPLAY_OpenStream(port, nullptr, 0, 1 << 20), 1);
        ASSERT_EQ(unsetenv("ORVANE_PLAYCORE_AV_TRACE"), 0);
        ASSERT_EQ(QXPLAY_SetVolume(port, 0xffff), 1);
        ASSERT_EQ(QXPLAY_Play(port, window), 1);
        ASSERT_EQ(QXPLAY_PlaySoundShare(port), 1);
        {
            LiveFeed feed([port](const uint8_t* d, uint32_t n) { return QXPLAY_InputData(port, d, n); },
                          shiftedUnits(500, c.shiftMs));
            ASSERT_TRUE(waitFor([&] { return QXPLAY_GetPlayedFrames(port) >= 25; }));
            EXPECT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
        }
        EXPECT_EQ(QXPLAY_CloseStream(port), 1);
        EXPECT_EQ(QXPLAY_ReleasePort(port), 1);
        if (c.heard) continue;
        orvane_audio_trace_flush();
        // "# <port> sound put back on its picture's clock: <shift> ms at <ns> ns", then the
        // frames heard ("A <port> <ms> <ns>"), none before it.
        std::ifstream in(tracePath);
        std::string line;
        std::vector<std::pair<long long, long long>> putBack;  // shift, ns
        std::vector<long long> heardNs;
        const std::string port_ = std::to_string(port);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind, p;
            fields >> kind >> p;
            if (p != port_) continue;
            if (kind == "#") {
                long long shift = 0, ns = 0;
                ASSERT_EQ(std::sscanf(line.c_str() + line.find("clock:"), "clock: %lld ms at %lld ns", &shift, &ns), 2) << line;
                putBack.emplace_back(shift, ns);
            } else if (kind == "A") {
                long long ms = 0, ns = 0;
                ASSERT_TRUE(fields >> ms >> ns) << line;
                heardNs.push_back(ns);
            }
        }
        ASSERT_EQ(putBack.size(), 1u);
        EXPECT_NEAR(static_cast<double>(putBack[0].first), 1000.0, 100.0);
        ASSERT_FALSE(heardNs.empty());
        for (long long ns : heardNs) EXPECT_GT(ns, putBack[0].second);
    }
}

TEST_F(PlayerSound, BadAudioFramesCostNoPicture) {
    const std::vector<std::vector<uint8_t>> good = testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", {});
    const std::vector<uint8_t> noise(200, 0x5A);
    struct Bad {
        const char* name;
        std::vector<uint8_t> frame;
    };
    const Bad bads[] = {
        {"AAC that is none", testmedia::framedAudioFrame("QXAV", noise.data(), noise.size(), 26, 2, 1, 0, 40)},
        {"ADTS header claiming more than there is",
         [] {
             std::vector<uint8_t> adts = {0xFF, 0xF1, 0x50, 0x80, 0xFF, 0xFF, 0xFC, 1, 2, 3};
             return testmedia::framedAudioFrame("QXAV", adts.data(), adts.size(), 26, 4, 1, 0, 40);
         }()},
        {"unknown codec", testmedia::framedAudioFrame("QXAV", noise.data(), noise.size(), 99, 2, 1, 0, 40)},
        {"unknown rate", testmedia::framedAudioFrame("QXAV", noise.data(), noise.size(), 10, 0, 1, 0, 40)},
        {"empty G.711", testmedia::framedAudioFrame("QXAV", nullptr, 0, 10, 2, 1, 0, 40)},
        {"G.726 of one byte", testmedia::framedAudioFrame("QXAV", noise.data(), 1, 17, 2, 1, 0, 40)},
        {"stereo A-law of odd length", testmedia::framedAudioFrame("QXAV", noise.data(), 7, 14, 9, 2, 0, 40)},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.name);
        auto player = std::make_shared<playcore::Player>(0);
        ASSERT_TRUE(player->openStream(nullptr, 0, 4 << 20));
        ASSERT_TRUE(player->setSound(false, true));
        ASSERT_TRUE(player->play(0));
        for (const auto& unit : good) {
            std::vector<uint8_t> u = b.frame;
            u.insert(u.end(), unit.begin(), unit.end());
            ASSERT_TRUE(waitFor([&] { return player->inputData(u.data(), u.size()); }));
        }
        EXPECT_TRUE(waitFor([&] { return player->playedFrames() >= static_cast<uint32_t>(kPictures) - 1; }))
            << player->playedFrames();
        EXPECT_EQ(player->audioFrames() + player->badAudioFrames() > 0, true);
        player->shutdown();
    }
    // A frame cut short swallows what follows up to the next frame it finds; the pictures after
    // it play on.
    auto player = std::make_shared<playcore::Player>(0);
    ASSERT_TRUE(player->openStream(nullptr, 0, 4 << 20));
    ASSERT_TRUE(player->setSound(true, true));
    ASSERT_TRUE(player->play(0));
    std::vector<uint8_t> cut = testmedia::framedAudioFrame("QXAV", noise.data(), noise.size(), 10, 2, 1, 0, 40);
    cut.resize(cut.size() / 2);
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> u = i == 10 ? cut : std::vector<uint8_t>();
        u.insert(u.end(), good[i].begin(), good[i].end());
        ASSERT_TRUE(waitFor([&] { return player->inputData(u.data(), u.size()); }));
    }
    EXPECT_TRUE(waitFor([&] { return player->playedFrames() >= static_cast<uint32_t>(kPictures) - 30; }))
        << player->playedFrames();
    player->shutdown();
}

// Each track's stamps are carried past the 16-bit wrap by a clock of its own: pictures whose
// stamps run away from the sound's (a picture clock eleven times too fast) leave the sound's
// times alone, also once the two tracks lie more than half the stamp's range (32.8 s) apart,
// where one clock for both would take the sound a whole wrap (65.5 s) off.
TEST_F(PlayerSound, TheSoundsStampsAreUnwrappedByAClockOfTheirOwn) {
    std::vector<std::vector<uint8_t>> units =
        testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", g_media->tones[700]);
    for (size_t i = 0; i < units.size(); ++i) {
        std::vector<uint8_t>& u = units[i];
        const size_t at = u[4] == 0xF0 ? (u[12] | (u[13] << 8) | (u[14] << 16) | (size_t(u[15]) << 24)) : 0;
        ASSERT_LE(at + 24, u.size());
        const uint16_t stamp = static_cast<uint16_t>(i * 440);
        u[at + 20] = static_cast<uint8_t>(stamp);
        u[at + 21] = static_cast<uint8_t>(stamp >> 8);
        unsigned sum = 0;
        for (size_t k = 0; k < 23; ++k) sum += u[at + k];
        u[at + 23] = static_cast<uint8_t>(sum);
    }
    std::mutex mutex;
    std::vector<int> soundMs;
    auto player = std::make_shared<playcore::Player>(0);
    ASSERT_TRUE(player->setDecodeStreamKind(2));
    player->setDecodeCallback([&](const uint8_t*, int, const playcore::PictureInfo& info) {
        std::lock_guard<std::mutex> lock(mutex);
        if (info.type == playcore::kFrameTypeAudio16) soundMs.push_back(info.stamp);
    });
    ASSERT_TRUE(player->openStream(nullptr, 0, 8 << 20));
    ASSERT_TRUE(player->play(0));
    for (const auto& u : units) ASSERT_TRUE(waitFor([&] { return player->inputData(u.data(), u.size()); }));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return soundMs.size() >= units.size() - 1;
    }));
    player->shutdown();
    std::lock_guard<std::mutex> lock(mutex);
    size_t off = 0;
    for (size_t k = 1; k < soundMs.size(); ++k)
        if (soundMs[k] - soundMs[k - 1] != 40) ++off;
    EXPECT_EQ(off, 0u) << "sound frames not 40 ms after the one before, of " << soundMs.size();
}

TEST_F(PlayerSound, TheDecodeCallbackGetsTheSoundItAsksFor) {
    const std::vector<std::vector<uint8_t>> units =
        testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", g_media->tones[700]);
    struct Case {
        int kind;
        bool pictures;
        bool sound;
    };
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        struct Seen {
            std::mutex mutex;
            int pictures = 0;
            std::vector<int16_t> pcm;
            int badTypes = 0;
        } seen;
        auto player = std::make_shared<playcore::Player>(0);
        ASSERT_TRUE(player->setDecodeStreamKind(c.kind));
        player->setDecodeCallback([&](const uint8_t* data, int size, const playcore::PictureInfo& info) {
            std::lock_guard<std::mutex> lock(seen.mutex);
            if (info.type == playcore::kFrameTypeYv12) {
                ++seen.pictures;
            } else if (info.type == playcore::kFrameTypeAudio16 && info.frameRate == 48000 && info.width == 0) {
                const auto* samples = reinterpret_cast<const int16_t*>(data);
                seen.pcm.insert(seen.pcm.end(), samples, samples + size / 2);
            } else {
                ++seen.badTypes;
            }
        });
        ASSERT_TRUE(player->openStream(nullptr, 0, 8 << 20));
        ASSERT_TRUE(player->play(0));
        for (const auto& u : units) ASSERT_TRUE(waitFor([&] { return player->inputData(u.data(), u.size()); }));
        // The sound is decoded as it comes, whatever the output plays: 40 ms for every picture.
        const size_t wantSamples = c.sound ? (units.size() - 1) * 40 * 48 : 0;
        ASSERT_TRUE(waitFor([&] { return player->playedFrames() >= static_cast<uint32_t>(kPictures) - 1; }));
        if (c.sound) {
            ASSERT_TRUE(waitFor([&] {
                std::lock_guard<std::mutex> lock(seen.mutex);
                return seen.pcm.size() >= wantSamples;
            }));
        }
        player->shutdown();
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.badTypes, 0);
        EXPECT_EQ(seen.pictures > 0, c.pictures);
        EXPECT_EQ(!seen.pcm.empty(), c.sound);
        if (c.sound) {
            EXPECT_LE(seen.pcm.size(), units.size() * 40 * 48);
            EXPECT_NEAR(toneLevel(seen.pcm, 700), kToneLevel, 0.01);
        }
    }
}

// The frames of one encoded sound: fixed-size pieces, or ADTS frames (whole, or their bare
// access units as RTP carries them).
std::vector<std::vector<uint8_t>> cutSound(const std::vector<uint8_t>& bytes, size_t piece, bool adts, bool bare) {
    std::vector<std::vector<uint8_t>> frames;
    if (!adts) {
        for (size_t at = 0; at + piece <= bytes.size(); at += piece)
            frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + piece));
        return frames;
    }
    for (size_t at = 0; at + 7 <= bytes.size();) {
        const uint8_t* h = bytes.data() + at;
        const size_t length = (static_cast<size_t>(h[3] & 3) << 11) | (static_cast<size_t>(h[4]) << 3) | (h[5] >> 5);
        const size_t header = (h[1] & 1) ? 7 : 9;
        if (length < header || at + length > bytes.size()) break;
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + (bare ? header : 0)),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return frames;
}

TEST_F(PlayerSound, EveryCodecOfThePrivateFrameFormatPlaysItsTone) {
    struct Case {
        const char* name;
        uint8_t codecCode;
        uint8_t rateCode;
        int rate;
        const char* encode;  // ffmpeg's output options
        size_t piece;        // bytes per frame (0: ADTS frames)
        bool bare;
        double tolerance;
    };
    const Case cases[] = {
        {"G.711 mu-law", 10, 2, 8000, "-f mulaw", 320, false, 0.01},
        {"G.711 A-law", 14, 2, 8000, "-f alaw", 320, false, 0.01},
        {"G.726 32 kbit/s", 17, 2, 8000, "-c:a g726le -b:a 32k -f g726le", 160, false, 0.02},
        {"AAC in ADTS", 26, 4, 16000, "-c:a aac -b:a 48k -f adts", 0, false, 0.02},
        {"AAC access units", 26, 4, 16000, "-c:a aac -b:a 48k -f adts", 0, true, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = g_media->dir.file(std::string("codec_") + std::to_string(c.codecCode) + ".raw");
        const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=700:sample_rate=" +
                                    std::to_string(c.rate) + ":duration=3 -ac 1 " + c.encode + " '" + path + "' </dev/null";
        ASSERT_TRUE(testmedia::run(command)) << command;
        const std::vector<std::vector<uint8_t>> frames =
            cutSound(testmedia::readFile(path), c.piece, c.piece == 0, c.bare);
        ASSERT_GT(frames.size(), 10u);

        std::mutex mutex;
        std::vector<int16_t> pcm;
        auto player = std::make_shared<playcore::Player>(0);
        ASSERT_TRUE(player->setDecodeStreamKind(2));
        player->setDecodeCallback([&](const uint8_t* data, int size, const playcore::PictureInfo& info) {
            if (info.type != playcore::kFrameTypeAudio16) return;
            std::lock_guard<std::mutex> lock(mutex);
            const auto* samples = reinterpret_cast<const int16_t*>(data);
            pcm.insert(pcm.end(), samples, samples + size / 2);
        });
        ASSERT_TRUE(player->openStream(nullptr, 0, 4 << 20));
        ASSERT_TRUE(player->play(0));
        uint32_t sequence = 0;
        for (const auto& f : frames) {
            const std::vector<uint8_t> framed =
                testmedia::framedAudioFrame("QXAV", f.data(), f.size(), c.codecCode, c.rateCode, 1, sequence++, 0);
            ASSERT_TRUE(waitFor([&] { return player->inputData(framed.data(), framed.size()); }));
        }
        // Most of the three seconds come out (a decoder may hold its last frame back).
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return pcm.size() >= 2 * 48000;
        }));
        player->shutdown();
        EXPECT_EQ(player->badAudioFrames(), 0u);
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_GT(pcm.size(), 48000u);
        // A second from the middle: past the encoder's start, before its end.
        const std::vector<int16_t> middle(pcm.begin() + 24000, pcm.begin() + 72000);
        EXPECT_NEAR(toneLevel(middle, 700), kToneLevel, c.tolerance);
        EXPECT_LT(toneLevel(middle, 500), kAbsent);
    }
}

// The play-out trace as a reader of it sees the file: each line "A|V port media-ms ns".
struct TraceEvent {
    int64_t ms;
    int64_t ns;
};
struct Trace {
    std::vector<std::string> badLines;
    std::map<int, std::vector<TraceEvent>> audio, video;  // by port, in the file's order
};
Trace readTrace(const std::string& path) {
    Trace t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) continue;  // a note of the writer's
        std::istringstream fields(line);
        std::string kind, rest;
        long long port = -1, ms = -1, ns = -1;
        if (!(fields >> kind >> port >> ms >> ns) || (fields >> rest) || (kind != "A" && kind != "V")) {
            t.badLines.push_back(line);
            continue;
        }
        (kind == "A" ? t.audio : t.video)[static_cast<int>(port)].push_back({ms, ns});
    }
    return t;
}

int64_t monotonicNowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(PlayerSound, ThePlayOutTraceTellsWhenEachFrameWasHeardAndItsPictureShown) {
    const std::string tracePath = g_media->dir.file("av_trace.txt");
    struct Case {
        const char* name;
        bool traced;
    };
    // Traced, then with the variable unset: that port adds nothing to any file.
    const Case cases[] = {{"traced", true}, {"not traced", false}};
    std::set<std::string> filesBefore;
    uintmax_t tracedSize = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.traced) {
            ASSERT_EQ(setenv("ORVANE_PLAYCORE_AV_TRACE", tracePath.c_str(), 1), 0);
        } else {
            ASSERT_EQ(unsetenv("ORVANE_PLAYCORE_AV_TRACE"), 0);
        }
        const int64_t startNs = monotonicNowNs();
        int32_t port = -1;
        ASSERT_EQ(QXPLAY_GetFreePort(&port), 1);
        ASSERT_EQ(QXPLAY_OpenStream(port, nullptr, 0, 1 << 20), 1);
        ASSERT_EQ(QXPLAY_SetVolume(port, 0xffff), 1);
        ASSERT_EQ(QXPLAY_Play(port, 0x69001), 1);
        ASSERT_EQ(QXPLAY_PlaySoundShare(port), 1);
        {
            // Pictures and audio frames both stamped with the picture's time, 40 ms apart.
            LiveFeed feed([port](const uint8_t* d, uint32_t n) { return QXPLAY_InputData(port, d, n); },
                          testmedia::framedUnitsWithAudio(g_media->sample, "QXAV", g_media->tones[500]));
            ASSERT_TRUE(waitFor([&] { return QXPLAY_GetPlayedFrames(port) >= 25; }));
            EXPECT_GT(toneLevel(hearWhen(only({500}, {})), 500), kHeard);
            if (c.traced) {
                // Until a second of frames was heard and shown.
                EXPECT_TRUE(waitFor([&] {
                    orvane_audio_trace_flush();
                    Trace t = readTrace(tracePath);
                    return t.audio[port].size() >= 25 && t.video[port].size() >= 25;
                }));
            }
        }
        EXPECT_EQ(QXPLAY_CloseStream(port), 1);
        EXPECT_EQ(QXPLAY_ReleasePort(port), 1);
        orvane_audio_trace_flush();
        const int64_t endNs = monotonicNowNs();

        if (!c.traced) {
            // Not a line more in the trace of before, no file of its own.
            EXPECT_EQ(std::filesystem::file_size(tracePath), tracedSize);
            EXPECT_EQ(filesIn(g_media->dir.path()), filesBefore);
            continue;
        }
        tracedSize = std::filesystem::file_size(tracePath);
        filesBefore = filesIn(g_media->dir.path());
        Trace t = readTrace(tracePath);
        EXPECT_TRUE(t.badLines.empty()) << t.badLines.front();
        // Only the traced port, under the number the library gave it.
        EXPECT_EQ(t.audio.size(), 1u);
        EXPECT_EQ(t.video.size(), 1u);
        const std::vector<TraceEvent>& audio = t.audio[port];
        const std::vector<TraceEvent>& video = t.video[port];
        ASSERT_GE(audio.size(), 25u);
        ASSERT_GE(video.size(), 25u);
        // Each kind in the order it happened, on CLOCK_MONOTONIC within the run, at the stream's
        // 40 ms steps (an audio frame dropped late leaves a gap, never a step back).
        for (const std::vector<TraceEvent>* events : {&audio, &video}) {
            for (size_t i = 0; i < events->size(); ++i) {
                const TraceEvent& e = (*events)[i];
                EXPECT_GE(e.ns, startNs);
                EXPECT_LE(e.ns, endNs + 100000000);  // the callback's period reaches a little ahead
                EXPECT_EQ(e.ms % 40, 0) << e.ms;
                if (i == 0) continue;
                EXPECT_GT(e.ns, (*events)[i - 1].ns) << i;
                EXPECT_GT(e.ms, (*events)[i - 1].ms) << i;
            }
        }
        // The two sides name the same frames by the same times.
        std::set<int64_t> shown;
        for (const TraceEvent& e : video) shown.insert(e.ms);
        size_t matched = 0;
        for (const TraceEvent& e : audio) matched += shown.count(e.ms);
        EXPECT_GE(matched, 20u) << audio.size() << " audio frames, " << video.size() << " pictures";
    }
}

}  // namespace
