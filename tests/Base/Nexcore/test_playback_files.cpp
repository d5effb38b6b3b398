// Local record files played in a window: one file per window, position, time, speed, sound,
// snapshots and the player's two file events reaching the host.
#include "PlaybackFixture.h"

#include <QDir>

using namespace pbtest;

namespace {

using PlaybackFiles = PlaybackTest;

constexpr intptr_t kWindow = 0x91;

// Adds one sample file, opened in kWindow, to the playback fixture. A test calls OpenSample first;
// until then path is empty and port is -1.
class OpenFileTest : public PlaybackFiles {
protected:
    void OpenSample()
    {
        path = dir.path().toStdString() + "/7_0_20240301100000.dav";
        { std::ofstream(path, std::ios::binary) << "dav"; }
        // The stream above is a temporary in a block of its own, so the file is written and closed
        // before the open reads it. The first argument, 2, stands for a local file, as it does in
        // the GetPlayStatus calls below.
        ASSERT_EQ(nexcore->OpenPlayFile(2, path.c_str(), kWindow), 0);
        port = PortOf(kWindow);
        ASSERT_GE(port, 0);
        EXPECT_EQ(pbplayer::FilePath(port), path);
    }
    std::string path;
    int port = -1;
};

TEST_F(OpenFileTest, PositionTimeAndSpeed)
{
    OpenSample();
    pbplayer::SetTotalTime(120);
    EXPECT_TRUE(nexcore->SetPlayFilePos(kWindow, 0.25f));
    EXPECT_FLOAT_EQ(nexcore->GetPlayFilePos(kWindow), 0.25f);
    EXPECT_EQ(nexcore->GetPlayFileTotalTime(kWindow), 120);
    // A quarter of 120 seconds is 30, so the time follows from the position set above.
    EXPECT_EQ(nexcore->GetPlayFileTime(kWindow), 30);
    EXPECT_FALSE(nexcore->SetPlayFilePos(kWindow, 1.5f)) << "the player's answer is passed on";

    struct Step {
        int (INexcore::*op)(NexWindowHandle);
        int speedValue;
    };
    // The steps build on each other from the normal value 25: up to 50 and 75, down through 50 and
    // 25 to 12. The last one goes from 12 straight back to 25. Changing the order changes the
    // expected values of all later steps.
    const Step steps[] = {{&INexcore::FastPlayFile, 50}, {&INexcore::FastPlayFile, 75},
                          {&INexcore::SlowPlayFile, 50}, {&INexcore::SlowPlayFile, 25},
                          {&INexcore::SlowPlayFile, 12}, {&INexcore::NormalPlayFile, 25}};
    for (const Step& s : steps) {
        EXPECT_EQ((nexcore->*s.op)(kWindow), 0);
        int speed = -1;
        // Outputs that are not wanted may be null; this asks for the speed alone.
        ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, nullptr, nullptr, nullptr, &speed, nullptr, nullptr), 0);
        EXPECT_EQ(speed, s.speedValue);
    }

    // Pausing twice plays again; a backward step steps forward.
    EXPECT_EQ(nexcore->PausePlayFile(kWindow), 0);
    int playing = -1, paused = -1, stepping = -1;
    ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, &playing, &paused, &stepping, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(nexcore->PausePlayFile(kWindow), 0);
    ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, &playing, &paused, &stepping, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(nexcore->StepPlayFile(kWindow, -1), 0);
    // The direction was -1, yet the player counts one forward frame.
    EXPECT_EQ(pbplayer::OneFrameSteps(port), 1);
    ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, &playing, &paused, &stepping, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(stepping, 1);
    // Stepping ends normal play, so the two flags are never expected to be set together here.
    EXPECT_EQ(playing, 0);
}

TEST_F(OpenFileTest, SoundFollowsTheFileOfTheWindow)
{
    OpenSample();
    // No device id is given: for a local file the window alone tells whose sound to open.
    EXPECT_EQ(nexcore->OpenSound(nullptr, 0, kWindow), 0);
    int sound = -1;
    // Starts at 7 to show that the call leaves the key untouched for a local file.
    int key = 7;
    ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, nullptr, nullptr, nullptr, nullptr, &sound, &key), 0);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(key, 7) << "a local file names no playback key";
    int a = 0, b = 0, c = 0, channel = -1, streamType = 0;
    char devId[64] = {};
    NexWindowHandle window = 0;
    ASSERT_EQ(nexcore->GetSoundChannel(&a, &b, &c, devId, &channel, &window, &streamType), 0);
    EXPECT_EQ(a, 3) << "the sound's play is a local file";
    EXPECT_EQ(b, 0) << "no voice talk";
    EXPECT_EQ(c, 1) << "a play holds the sound";
    EXPECT_EQ(window, kWindow);
    recplayer::SetVolumeLevel(32768);
    int volume = -1;
    EXPECT_EQ(nexcore->GetVolume(nullptr, 0, kWindow, &volume), 0);
    // 32768 is half of the player's 16-bit volume range, and the host sees it as 50 percent.
    EXPECT_EQ(volume, 50);
    // The answer here is 1, while OpenSound and GetVolume answer 0 when they succeed.
    EXPECT_EQ(nexcore->SetVolume(nullptr, 0, kWindow, 80), 1);
    EXPECT_EQ(nexcore->CloseSound(), 0);
    ASSERT_EQ(nexcore->GetPlayStatus(2, kWindow, nullptr, nullptr, nullptr, nullptr, &sound, nullptr), 0);
    EXPECT_EQ(sound, 0);
}

TEST_F(OpenFileTest, FileEventsReachTheHost)
{
    OpenSample();
    ASSERT_TRUE(pbplayer::FireFileEvent(port, true));
    ASSERT_TRUE(pbplayer::FireFileEvent(port, false));
    // Waits until both kinds are in. Each comparison adds 0 or 1, so a repeated event would make
    // the sum pass 2.
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) {
        int n = 0;
        for (const Notice& x : all)
            n += (x.record.nMsgId == LOT_Playback_PlayFileEventA || x.record.nMsgId == LOT_Playback_PlayFileEventB);
        return n == 2;
    }));
    const std::vector<Notice> b = sink.WithCode(LOT_Playback_PlayFileEventB);
    const std::vector<Notice> a = sink.WithCode(LOT_Playback_PlayFileEventA);
    ASSERT_EQ(b.size(), 1u) << "the first registered event leads to 518";
    ASSERT_EQ(a.size(), 1u) << "the second to 516";
    for (const Notice& n : {a[0], b[0]}) {
        EXPECT_EQ(n.record.nParam2, 1);
        EXPECT_EQ(n.record.nParam7, kWindow);
        // The notice carries the path as text in byExtra, so the host can tell which file the
        // event belongs to.
        EXPECT_EQ(std::string(n.record.byExtra), path);
    }
    // After the close the port's events find no file.
    EXPECT_EQ(nexcore->ClosePlayFile(kWindow), 0);
    EXPECT_FALSE(pbplayer::FireFileEvent(port, true));
}

TEST_F(OpenFileTest, OneFilePerWindowUntilClosed)
{
    OpenSample();
    // The refused open must leave the running file alone, so the port is checked for still being
    // in use before the close.
    EXPECT_EQ(nexcore->OpenPlayFile(2, path.c_str(), kWindow), -1);
    EXPECT_FALSE(LogOf(port).freed) << "the first keeps playing";
    EXPECT_EQ(nexcore->ClosePlayFile(kWindow), 0);
    EXPECT_TRUE(LogOf(port).freed);
    // The calls in the braces run from left to right while the list is built, and all of them meet
    // an empty window. The second close belongs here too: closing twice is an error, not a silent
    // success.
    const std::vector<std::pair<const char*, int>> after = {
        {"pause", nexcore->PausePlayFile(kWindow)},       {"fast", nexcore->FastPlayFile(kWindow)},
        {"slow", nexcore->SlowPlayFile(kWindow)},         {"normal", nexcore->NormalPlayFile(kWindow)},
        {"step", nexcore->StepPlayFile(kWindow, 1)},      {"time", nexcore->GetPlayFileTime(kWindow)},
        {"total", nexcore->GetPlayFileTotalTime(kWindow)}, {"param", nexcore->SetPlayFileParam(kWindow, 1)},
        {"close", nexcore->ClosePlayFile(kWindow)},
    };
    for (const auto& op : after)
        EXPECT_EQ(op.second, -1) << op.first;
    EXPECT_EQ(nexcore->GetPlayFilePos(kWindow), -1.0f);
    EXPECT_FALSE(nexcore->SetPlayFilePos(kWindow, 0.5f));
    // The close gives the window back, so the same file can be opened in it again.
    EXPECT_EQ(nexcore->OpenPlayFile(2, path.c_str(), kWindow), 0);
}

TEST_F(PlaybackFiles, AMissingFileOpensWithoutPosition)
{
    const std::string missing = dir.path().toStdString() + "/none.dav";
    // Opening answers 0 although there is no such file, so the return value does not tell the host
    // whether the file exists.
    EXPECT_EQ(nexcore->OpenPlayFile(2, missing.c_str(), kWindow), 0);
    // From here on the player itself refuses to open files. The window is still taken and the open
    // still answers 0; the failure shows as position -1 and as a failed snapshot.
    recplayer::SetOpenFileResult(0);
    EXPECT_EQ(nexcore->OpenPlayFile(2, missing.c_str(), kWindow + 1), 0);
    EXPECT_EQ(nexcore->GetPlayFilePos(kWindow + 1), -1.0f);
    // A player that could not open the file writes no picture, and says so.
    Dorv_Proto_t capture = nextest::MakeRecord(LOT_Playback_CapturePlaybackPicture, NextTag());
    capture.nParam2 = -1;
    capture.nParam7 = kWindow + 1;
    nextest::SetText(capture.szText, sizeof(capture.szText), dir.path().toStdString());
    EXPECT_EQ(Request(capture).record.nParam2, -1);
    // A null path and a negative window are refused, unlike a path to a file that does not exist.
    EXPECT_EQ(nexcore->OpenPlayFile(2, nullptr, kWindow + 2), -1);
    EXPECT_EQ(nexcore->OpenPlayFile(2, missing.c_str(), -4), -1);
}

TEST_F(OpenFileTest, SnapshotsAreNamedAndFailuresReported)
{
    OpenSample();
    const std::string folder = dir.path().toStdString();
    Dorv_Proto_t capture = nextest::MakeRecord(LOT_Playback_CapturePlaybackPicture, NextTag());
    // Channel -1 with an empty device id is how the host asks for the picture of a local file;
    // both end up in the name as they are.
    capture.nParam2 = -1;
    capture.nParam7 = kWindow;
    nextest::SetText(capture.szText, sizeof(capture.szText), folder);
    EXPECT_EQ(Request(capture).record.nParam2, 0);
    std::vector<std::string> captures = LogOf(port).captures;
    ASSERT_EQ(captures.size(), 1u);
    // "<folder>/_-1_<yyyymmddhhmmss>.bmp": empty device id, the request's channel -1.
    EXPECT_EQ(captures[0].rfind(folder + "/_-1_", 0), 0u) << captures[0];
    // After the folder come 5 characters "/_-1_", 14 digits of time and 4 of ".bmp", so 23 in all.
    EXPECT_EQ(captures[0].size(), folder.size() + 5 + 14 + 4) << captures[0];

    // A device id with separators names the picture as one component.
    nextest::SetText(capture.szDevId, sizeof(capture.szDevId), "a/../b");
    capture.nParam2 = 3;
    capture.nParam1 = NextTag();
    EXPECT_EQ(Request(capture).record.nParam2, 0);
    captures = LogOf(port).captures;
    ASSERT_EQ(captures.size(), 2u);
    // Each '/' becomes '_' while the dots stay, so "a/../b" gives "a_.._b" and no directory
    // change.
    EXPECT_EQ(captures[1].rfind(folder + "/a_.._b_3_", 0), 0u) << captures[1];

    // Each request names its picture anew: no channel and no id after a named one is named so,
    // and an id too long for the name keeps the one before while the channel is the request's.
    struct Case { std::string id; int32_t channel; std::string prefix; };
    // The order matters: the 65 characters of the third case are one too many, so its picture
    // takes "cam7" from the second case but its own channel 5. The fourth case has 64 characters,
    // the longest id that is accepted.
    const Case cases[] = {{"", -1, "/_-1_"}, {"cam7", 2, "/cam7_2_"}, {std::string(65, 'x'), 5, "/cam7_5_"},
                          {std::string(64, 'y'), -1, "/" + std::string(64, 'y') + "_-1_"}};
    for (const Case& c : cases) {
        nextest::SetText(capture.szDevId, sizeof(capture.szDevId), c.id);
        capture.nParam2 = c.channel;
        capture.nParam1 = NextTag();
        EXPECT_EQ(Request(capture).record.nParam2, 0) << c.prefix;
        // The list is a copy, so it has to be read again after each request for back() to be the
        // new picture.
        captures = LogOf(port).captures;
        ASSERT_FALSE(captures.empty());
        EXPECT_EQ(captures.back().rfind(folder + c.prefix, 0), 0u) << captures.back();
    }

    // Nothing in the window, or no window and no id.
    capture.nParam7 = kWindow + 5;
    capture.nParam1 = NextTag();
    // A window was given but nothing plays there, which is a different answer from the request
    // below that names neither window nor device.
    EXPECT_EQ(Request(capture).record.nParam2, PROTO_ERR_NO_DEVICE);
    Dorv_Proto_t bare = nextest::MakeRecord(LOT_Playback_CapturePlaybackPicture, NextTag());
    bare.nParam2 = -1;
    EXPECT_EQ(Request(bare).record.nParam2, PROTO_ERR_PARAM);
}

}  // namespace
