// Live sound end to end, through Nexcore's exports only: a simulated hik device whose channels
// each send a tone of their own (400 Hz + 100 Hz per channel) logged in through the transport
// host and hikdevice, two channels open live in two windows, and the sound heard through SDL's
// disk audio driver: the tone of the window whose sound is open and no other, moving with the
// sound to the other window, its level following the volume, silence once it is closed.
#include "../support/LocalTime.h"
#include "HikEndToEnd.h"
#include "RequireOrSkip.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <cstring>

#ifndef ORVANE_SIM_TONE_DIR
#error "the build names the folder of the sound tracks"
#endif

namespace {

using testsupport::listenNow;
using testsupport::rmsLevel;
using testsupport::toneLevel;

constexpr intptr_t kWindowA = 0x62000001;
constexpr intptr_t kWindowB = 0x62000002;
constexpr intptr_t kWindowC = 0x62000003;
constexpr int kRecordSize = 616;
constexpr const char* kDeviceId = "41";
constexpr double kToneLevel = 0.125;  // ffmpeg's sine source

// The device's pictures: ten seconds, so that a playback (which plays its sample once) lasts.
std::string DeviceFile(const std::string& sample)
{
    return std::string("[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = sound-pass\n"
                       "serial = SIM-HIK-SOUND\nanalog_channels = 2\nfirst_analog = 1\nstream = ") +
           sample + "\naudio = " + ORVANE_SIM_TONE_DIR + "/tone_{channel}.ulaw\n" +
           "recording = 1, 0, 2024-03-01 00:00:00, 2024-03-01 00:04:00, rec000.mp4, 1048576\n";
}

class SoundEndToEnd : public e2e::HikDeviceTest {
protected:
    void SetUp() override
    {
        REQUIRE_OR_SKIP(testsupport::fileBytes(std::string(ORVANE_SIM_TONE_DIR) + "/tone_1.ulaw") > 0,
                        "the sound tracks of the build (ffmpeg at build time)");
        soundDir = std::make_unique<TempDir>();
        soundFile = soundDir->Path() + "/sound.raw";
        const std::string sample = soundDir->Path() + "/long.h264";
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "testsrc=size=160x120:rate=25 -t 10 -pix_fmt yuv420p -c:v libx264 -g 25 "
                                    "-x264-params repeat-headers=1 -bsf:v h264_mp4toannexb -f h264 '" + sample + "'";
        REQUIRE_OR_SKIP(std::system(command.c_str()) == 0, "ffmpeg with libx264");
        testsupport::useDiskAudio(soundFile);
        unsetenv("DISPLAY");
        StartAndLogIn(DeviceFile(sample), log, kDeviceId, "sound-pass");
    }
    void Open(int channel, intptr_t window)
    {
        Dorv_Proto_t live = Record(LOT_RealMonitor_StartRealPlay);
        live.nParam3 = channel;
        live.nParam2 = 0;
        live.nParam7 = window;
        ASSERT_EQ(0, Post(live).nParam2) << window;
    }
    std::vector<int16_t> Hear() { return listenNow(soundFile, 300, 150); }
    // Listens until the sound is as expected (pictures shown late on a loaded machine hold
    // their sound back), then the checks look at that window.
    std::vector<int16_t> HearWhen(const std::function<bool(const std::vector<int16_t>&)>& expected)
    {
        return testsupport::listenUntil(soundFile, expected);
    }

    e2e::NoticeLog log;
    std::unique_ptr<TempDir> soundDir;
    std::string soundFile;
};

TEST_F(SoundEndToEnd, TheOpenWindowsToneIsHeardAtItsVolumeAndMovesWithTheSound)
{
    ASSERT_NO_FATAL_FAILURE(Open(0, kWindowA));  // hik channel 1: 500 Hz
    ASSERT_NO_FATAL_FAILURE(Open(1, kWindowB));  // hik channel 2: 600 Hz
    ASSERT_GE(nexcore->OpenSound(kDeviceId, 0, kWindowA), 0);
    ASSERT_TRUE(nexcore->SetVolume(kDeviceId, 0, kWindowA, 100) >= 0);
    // The window's players start when the stream names its plug-in: wait for the first sound.
    ASSERT_TRUE(e2e::WaitUntil([&] { return toneLevel(Hear(), 500) > 0.08; })) << "no tone of channel 1";
    std::vector<int16_t> s = HearWhen([](const std::vector<int16_t>& w) {
        return std::abs(toneLevel(w, 500) - kToneLevel) < 0.02 && toneLevel(w, 600) < 0.008;
    });
    EXPECT_NEAR(toneLevel(s, 500), kToneLevel, 0.02);
    EXPECT_LT(toneLevel(s, 600), 0.008);

    int volume = -1;
    ASSERT_TRUE(nexcore->SetVolume(kDeviceId, 0, kWindowA, 50) >= 0);
    ASSERT_TRUE(nexcore->GetVolume(kDeviceId, 0, kWindowA, &volume) >= 0);
    EXPECT_EQ(49, volume);  // 50 % is 32767 of 65535, read back truncated
    s = HearWhen([](const std::vector<int16_t>& w) { return std::abs(toneLevel(w, 500) - kToneLevel / 2) < 0.012; });
    EXPECT_NEAR(toneLevel(s, 500), kToneLevel / 2, 0.012);

    // The sound moves to the other window: only its tone plays.
    ASSERT_GE(nexcore->OpenSound(kDeviceId, 1, kWindowB), 0);
    ASSERT_TRUE(nexcore->SetVolume(kDeviceId, 1, kWindowB, 100) >= 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return toneLevel(Hear(), 600) > 0.08; })) << "no tone of channel 2";
    s = HearWhen([](const std::vector<int16_t>& w) { return toneLevel(w, 500) < 0.008 && toneLevel(w, 600) > 0.08; });
    EXPECT_LT(toneLevel(s, 500), 0.008);
    EXPECT_GT(toneLevel(s, 600), 0.08);

    ASSERT_GE(nexcore->CloseSound(), 0);
    EXPECT_LT(rmsLevel(HearWhen([](const std::vector<int16_t>& w) { return rmsLevel(w) < 0.008; })), 0.008);
}

TEST_F(SoundEndToEnd, APlaybackPlaysTheRecordingsSound)
{
    Dorv_Proto_t play = Record(LOT_Playback_StartPlayback);
    play.nParam2 = 0;
    play.nParam7 = kWindowC;
    play.nParam8 = 0;
    std::memset(play.byExtra, 0, kRecordSize);
    const int32_t byTime = 2;
    const int64_t start = LocalTime(2024, 3, 1, 0, 0, 0);
    const int64_t end = LocalTime(2024, 3, 1, 0, 4, 0);
    std::memcpy(play.byExtra, &byTime, 4);
    std::memcpy(play.byExtra + 16, &start, 8);
    std::memcpy(play.byExtra + 24, &end, 8);
    ASSERT_EQ(0, Post(play).nParam2);
    ASSERT_GE(nexcore->OpenSound(kDeviceId, 0, kWindowC), 0);
    ASSERT_TRUE(nexcore->SetVolume(kDeviceId, 0, kWindowC, 100) >= 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return toneLevel(Hear(), 500) > 0.08; })) << "no tone of the recording";
    ASSERT_GE(nexcore->CloseSound(), 0);
    EXPECT_LT(rmsLevel(HearWhen([](const std::vector<int16_t>& w) { return rmsLevel(w) < 0.008; })), 0.008);
}

TEST_F(SoundEndToEnd, ADownloadedRecordingPlaysItsSoundFromTheLocalFile)
{
    Dorv_Proto_t download = Record(LOT_Playback_StartDownloadRecord);
    download.nParam3 = 0;
    download.nParam7 = 1;
    std::snprintf(download.szText, sizeof download.szText, "%s", soundDir->Path().c_str());
    std::memset(download.byExtra, 0, kRecordSize);
    const int32_t byTime = 2;
    const int64_t start = LocalTime(2024, 3, 1, 0, 0, 0);
    const int64_t end = LocalTime(2024, 3, 1, 0, 4, 0);
    std::memcpy(download.byExtra, &byTime, 4);
    std::memcpy(download.byExtra + 16, &start, 8);
    std::memcpy(download.byExtra + 24, &end, 8);
    const Dorv_Proto_t started = Post(download);
    ASSERT_EQ(0, started.nParam2);
    const std::string path = started.szText;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        for (const Dorv_Proto_t& n : log.WithCode(LOT_Playback_DownloadProgress))
            if (n.nParam2 == 100)
                return true;
        return false;
    })) << "the download never reached 100";
    Dorv_Proto_t stop = Record(LOT_Playback_StopDownloadRecord);
    stop.nParam3 = 0;
    stop.nParam7 = 1;
    std::memcpy(stop.byExtra, download.byExtra, kRecordSize);
    ASSERT_EQ(0, Post(stop).nParam2);

    const std::string dav = path + ".dav";
    ASSERT_EQ(0, nexcore->OpenPlayFile(3, dav.c_str(), kWindowC));
    ASSERT_GE(nexcore->OpenSound(kDeviceId, 0, kWindowC), 0);
    ASSERT_TRUE(nexcore->SetVolume(kDeviceId, 0, kWindowC, 100) >= 0);
    const std::vector<int16_t> s =
        HearWhen([](const std::vector<int16_t>& w) { return toneLevel(w, 500) > 0.08 && toneLevel(w, 600) < 0.008; });
    EXPECT_GT(toneLevel(s, 500), 0.08) << "no tone of the downloaded recording";
    EXPECT_LT(toneLevel(s, 600), 0.008);
    ASSERT_GE(nexcore->CloseSound(), 0);
    EXPECT_LT(rmsLevel(HearWhen([](const std::vector<int16_t>& w) { return rmsLevel(w) < 0.008; })), 0.008);
    nexcore->ClosePlayFile(kWindowC);
}

} // namespace
