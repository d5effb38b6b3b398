// Single steps and normal play after a pause, against the simulated hik device: the picture a
// paused playback shows must move on with each step, which needs the device's pictures even
// though the pause stopped its sending. Which picture is shown is read from snapshots, matched
// against ffmpeg's decode of the device's sample.
#include "HikEndToEnd.h"
#include "PictureCheck.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using e2e::WaitUntil;
constexpr intptr_t kWindow = 0x63000001;
constexpr const char* kDeviceId = "42";
constexpr int kRecordSize = 616;

int64_t Local(int hour, int minute, int second)
{
    return LocalTime(2024, 3, 1, hour, minute, second);
}

// The sample's 50 pictures at 200 ms: ten seconds of recording, so the pause comes while the
// device still has pictures to send.
std::string DeviceFile()
{
    return "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = rec-pass\n"
           "serial = SIM-HIK-STEP\nanalog_channels = 1\nfirst_analog = 1\nstream = sample.h264\n"
           "frame_interval_ms = 200\n"
           "recording = 1, 0, 2024-03-01 00:00:00, 2024-03-01 00:04:00, rec000.mp4, 1048576\n";
}

class PlaybackStep : public e2e::HikDeviceTest {
protected:
    void SetUp() override
    {
        StartAndLogIn(DeviceFile(), host, kDeviceId, "rec-pass");
        Dorv_Proto_t play = Record(LOT_Playback_StartPlayback);
        play.nParam7 = kWindow;
        std::memset(play.byExtra, 0, kRecordSize);
        const int32_t byTime = 2;
        const int64_t start = Local(0, 0, 0), end = Local(0, 4, 0);
        std::memcpy(play.byExtra, &byTime, 4);
        std::memcpy(play.byExtra + 16, &start, 8);
        std::memcpy(play.byExtra + 24, &end, 8);
        ASSERT_EQ(0, Post(play).nParam2);
        ASSERT_TRUE(WaitUntil([&] { return ShownPicture() >= 2; })) << "the playback never showed a picture";
    }

    // The index of the sample's picture the window shows now, -1 when none matched.
    int ShownPicture()
    {
        const QString folder =
            QString::fromStdString(dir->Path()) + QStringLiteral("/snapshot-%1").arg(++snapshots);
        if (!QDir().mkpath(folder))
            return -1;
        Dorv_Proto_t capture = Record(LOT_Playback_CapturePlaybackPicture);
        capture.nParam7 = kWindow;
        std::strncpy(capture.szText, folder.toUtf8().constData(), sizeof capture.szText - 1);
        if (Post(capture).nParam2 != 0)
            return -1;
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files);
        if (files.isEmpty())
            return -1;
        int width = 0, height = 0;
        const QByteArray pixels = BmpPixels(folder + QLatin1Char('/') + files[0], &width, &height);
        int index = -1;
        if (width != 320 || height != 240 ||
            !FindSnapshotPicture(QString::fromStdString(sample), pixels, width, height, &index))
            return -1;
        return index;
    }

    void Pause()
    {
        Dorv_Proto_t pause = Record(LOT_Playback_PausePlayback);
        pause.nParam7 = kWindow;
        ASSERT_EQ(0, Post(pause).nParam2);
    }

    e2e::NoticeLog host;
    int snapshots = 0;
};

TEST_F(PlaybackStep, EachStepAfterAPauseShowsALaterPicture)
{
    Pause();
    int shown = -1;
    // The pause lets the picture on screen settle.
    ASSERT_TRUE(WaitUntil([&] {
        const int first = ShownPicture();
        shown = ShownPicture();
        return first >= 0 && first == shown;
    }));
    ASSERT_LT(shown, 47) << "the recording ended before the pause";
    for (int step = 0; step < 3; ++step) {
        ASSERT_GE(nexcore->StepPlayback(kWindow, 0), 0);
        int now = -1;
        EXPECT_TRUE(WaitUntil([&] {
            now = ShownPicture();
            return now > shown;
        })) << "step " << step << " left picture " << shown << " on screen";
        shown = now;
    }
    // Stepping holds: the picture stays until the next step.
    const int held = ShownPicture();
    EXPECT_EQ(held, ShownPicture());
}

TEST_F(PlaybackStep, NormalSpeedAfterAPausePlaysOn)
{
    Pause();
    int paused = -1;
    ASSERT_TRUE(WaitUntil([&] {
        const int first = ShownPicture();
        paused = ShownPicture();
        return first >= 0 && first == paused;
    }));
    ASSERT_LT(paused, 35) << "the recording ended before the pause";
    ASSERT_EQ(0, nexcore->NormalPlayback(kWindow));
    // Beyond what the player's and the channel's buffers held at the pause: the device sends.
    EXPECT_TRUE(WaitUntil([&] { return ShownPicture() >= paused + 10; })) << "the playback stalled after the pause";
}

} // namespace
