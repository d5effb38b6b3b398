// The plug-ins' sound through their exports, as the outside host uses them: exclusive sound
// asked for before the stream opens (hikplayer opens at the first input and carries the
// request out then), the volume set and read back, and silence after the sound is stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "RequireOrSkip.h"
#include "ToneAnalysis.h"
#include "plugin_host.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;
using testsupport::listenNow;
using testsupport::rmsLevel;
using testsupport::toneLevel;

namespace {

constexpr int kPictures = 250;

struct Media {
    testmedia::TempDir dir;
    testmedia::Sample sample;
    std::vector<uint8_t> tone;
};
Media* g_media = nullptr;

class PluginSound : public ::testing::TestWithParam<const char*> {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");
        g_media = new Media;
        testsupport::useDiskAudio(g_media->dir.file("sound.raw"));
        g_media->sample = testmedia::makeSample(g_media->dir.path(), VideoCodec::H264, 160, 120, kPictures);
        g_media->tone = testmedia::makeTone(g_media->dir.path(), 600, 12.0);
    }
    static void TearDownTestSuite() {
        delete g_media;
        g_media = nullptr;
    }
};

TEST_P(PluginSound, ExclusiveSoundPlaysTheStreamsToneAtItsVolumeUntilStopped) {
    REQUIRE_OR_SKIP(!g_media->sample.path.empty() && !g_media->tone.empty(), "ffmpeg with libx264");
    PlaySdk sdk;
    ASSERT_EQ(sdk.load(GetParam()), "");
    const bool hik = std::string(GetParam()) == "hikplayer";
    int32_t port = -1;
    int32_t err = 0;
    ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
    ASSERT_EQ(sdk.OpenStream(port, 1 << 20, 6, &err), 1);
    ASSERT_EQ(sdk.Play(port, 0x71001, 0, &err), 1);
    // Before any input: hikplayer keeps the request until its stream opens.
    ASSERT_EQ(sdk.PlaySound(port, &err), 1);

    std::vector<std::vector<uint8_t>> units =
        testmedia::framedUnitsWithAudio(g_media->sample, std::string(GetParam()) == "dhplayer" ? "DHAV" : "QXAV",
                                        g_media->tone);
    const std::vector<uint8_t> header = testmedia::hikHeader(VideoCodec::H264, 160, 120, 25);
    std::atomic<bool> stop{false};
    std::thread feed([&] {
        // One unit each 40 ms on the steady clock, as a camera sends them: a sleep after each
        // input would run the stream slower than its own time on a loaded machine, and the
        // player would then play its sound fast to keep it on the pictures' clock.
        auto next = std::chrono::steady_clock::now();
        for (auto& u : units) {
            if (stop) return;
            std::vector<uint8_t> buffer = hik ? header : std::vector<uint8_t>();
            buffer.insert(buffer.end(), u.begin(), u.end());
            int32_t e = 0;
            sdk.InputData(port, buffer.data(), static_cast<int32_t>(buffer.size()), 0, &e);
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
    });
    struct Case {
        int32_t volume;
        double level;
    };
    const Case cases[] = {{0xffff, 0.125}, {0x4000, 0.125 / 4}};
    EXPECT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) >= 10; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(sdk.SetVolume(port, c.volume, &err), 1);
        EXPECT_EQ(sdk.GetVolume(port, &err), c.volume);
        // Listened to until the level is reached: a loaded machine may show the pictures, and so
        // play their sound, a little late.
        const std::vector<int16_t> s = testsupport::listenUntil(g_media->dir.file("sound.raw"), [&](const std::vector<int16_t>& w) {
            return std::abs(toneLevel(w, 600) - c.level) < 0.1 * c.level;
        });
        ASSERT_FALSE(s.empty());
        EXPECT_NEAR(toneLevel(s, 600), c.level, 0.1 * c.level);
    }
    ASSERT_EQ(sdk.StopSound(port, &err), 1);
    EXPECT_LT(rmsLevel(listenNow(g_media->dir.file("sound.raw"), 300)), 0.008);
    stop = true;
    feed.join();
    EXPECT_EQ(sdk.Stop(port, &err), 1);
    EXPECT_EQ(sdk.CloseStream(port, &err), 1);
    EXPECT_EQ(sdk.ReleasePort(port, &err), 1);
}

INSTANTIATE_TEST_SUITE_P(EachPlugin, PluginSound, ::testing::Values("hikplayer", "qxplayer", "dhplayer"));

}  // namespace
