// Remote playback into a window: starts by time and by file, the stream reaching the player,
// pause, speed steps, single frames, seeking, the play time and the end reaching the host,
// and the bounds of the frame buffer.
#include "PlaybackFixture.h"

using namespace pbtest;

namespace {

using PlaybackPlay = PlaybackTest;

const int64_t kStart = LocalTime(2024, 3, 1, 10, 0, 0);
const int64_t kEnd = LocalTime(2024, 3, 1, 10, 30, 0);
constexpr intptr_t kWindow = 0x51;

// Makes a block of one repeated byte, so a test can tell by the fill value which block reached the
// player.
std::vector<uint8_t> Block(std::size_t size, uint8_t fill)
{
    return std::vector<uint8_t>(size, fill);
}

// Holds a playback by time on channel 0 under key 3 in kWindow. StartPlaying must be called first;
// it fills in port for the player's side and handle for the device's side, and the tests drive the
// stream with the handle and watch the result through the port.
class PlayingTest : public PlaybackPlay {
protected:
    void StartPlaying()
    {
        Login();
        const Notice reply = Request(StartByTime(0, kWindow, 3, kStart, kEnd));
        ASSERT_EQ(reply.record.nParam2, 0);
        EXPECT_EQ(reply.record.nParam7, kWindow);
        EXPECT_EQ(reply.record.nParam8, 3);
        port = PortOf(kWindow);
        ASSERT_GE(port, 0);
        // Exactly one start means that the first entry is this playback and that its handle is the
        // right one to raise data on.
        ASSERT_EQ(pbdouble::Starts().size(), 1u);
        handle = pbdouble::Starts()[0].handle;
    }
    int port = -1;
    int handle = 0;
};

TEST_F(PlayingTest, StartByTimePlaysTheStreamIntoTheWindow)
{
    StartPlaying();
    const pbdouble::PlayStart start = pbdouble::Starts()[0];
    // Kind 2 is a start by time, so the range must arrive at the device unchanged.
    EXPECT_EQ(start.kind, 2);
    EXPECT_EQ(start.channel, 0);
    EXPECT_EQ(start.key, 3);
    EXPECT_EQ(start.start, kStart);
    EXPECT_EQ(start.end, kEnd);
    const recplayer::PortLog log = LogOf(port);
    EXPECT_TRUE(log.streamOpen);
    EXPECT_EQ(log.openMode, 1);
    // 2 MiB, or 2097152 bytes. FrameBufferNeverOverflows relies on the same size for its oversized
    // block.
    EXPECT_EQ(log.bufferBytes, 2 * 1024 * 1024);

    // The header is put in front of every block while one is stored.
    const std::vector<uint8_t> header = {'H', 'D', 'R'};
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 1, header));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(10, 0xAA)));
    // The player is fed after the data has been raised, so its log can only be read once the input
    // is there.
    ASSERT_TRUE(WaitInputs(port, 1));
    std::vector<uint8_t> expected = header;
    const std::vector<uint8_t> data = Block(10, 0xAA);
    expected.insert(expected.end(), data.begin(), data.end());
    // Header and data arrive as a single input of 13 bytes, not as one of 3 and one of 10.
    EXPECT_EQ(LogOf(port).inputs[0], expected);

    // Data of another handle goes nowhere.
    ASSERT_TRUE(pbdouble::RaiseStream(handle + 50, 2, Block(4, 1)));

    int playing = -1, paused = -1, stepping = -1, speed = -1, sound = -1, key = -1;
    // The first argument, 1, asks for a remote playback. 25 is the normal speed value, and key 3
    // is the one the start was given.
    ASSERT_EQ(nexcore->GetPlayStatus(1, kWindow, &playing, &paused, &stepping, &speed, &sound, &key), 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(speed, 25);
    EXPECT_EQ(key, 3);
}

TEST_F(PlayingTest, PauseTogglesTheDeviceAndThePlayer)
{
    StartPlaying();
    Dorv_Proto_t pause = PlayRequest(LOT_Playback_PausePlayback, 0, kWindow, 3);
    EXPECT_EQ(Request(pause).record.nParam2, 0);
    // The same request is sent again: pausing is a toggle, so the first one pauses and the second
    // one resumes.
    pause.nParam1 = NextTag();
    EXPECT_EQ(Request(pause).record.nParam2, 0);
    const std::vector<pbdouble::Call> calls = pbdouble::Pauses();
    ASSERT_EQ(calls.size(), 2u);
    // The device and the player both have to see 1 and then 0. If one of them missed a change, the
    // stream and the picture would drift apart.
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(calls[1].a, 0);
    EXPECT_EQ(pbplayer::Pauses(port), (std::vector<int>{1, 0}));

    // By key, without a window.
    Dorv_Proto_t byKey = PlayRequest(LOT_Playback_PausePlayback, 0, 0, 3);
    // Third toggle in a row, so the playback is paused afterwards and the next start finds a
    // paused channel.
    EXPECT_EQ(Request(byKey).record.nParam2, 0);
    int playing = -1, paused = -1;
    ASSERT_EQ(nexcore->GetPlayStatus(1, kWindow, &playing, &paused, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(paused, 1);
    // A start by time on a paused channel resumes it without a new device start.
    EXPECT_EQ(Request(StartByTime(0, kWindow, 3, kStart, kEnd)).record.nParam2, 0);
    EXPECT_EQ(pbdouble::Starts().size(), 1u);
    ASSERT_EQ(nexcore->GetPlayStatus(1, kWindow, &playing, &paused, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(playing, 1);
    // The start was turned into a resume, so the last call on the device is a pause with 0.
    EXPECT_EQ(pbdouble::Pauses().back().a, 0);
}

TEST_F(PlayingTest, SpeedLevelsHandTheDeviceTheirRatios)
{
    StartPlaying();
    struct Step {
        bool faster;
        int speedValue;
        int divisor;
        int multiplier;
    };
    // Up to the fastest level, one more (refused), then down to the slowest.
    const Step steps[] = {
        {true, 50, 1, 2},   {true, 75, 1, 4},   {true, 100, 1, 8}, {true, 125, 1, 16},
        {false, 100, 1, 8}, {false, 75, 1, 4},  {false, 50, 1, 2}, {false, 25, 1, 1},
        {false, 12, 2, 1},  {false, 6, 4, 1},   {false, 3, 8, 1},  {false, 1, 16, 1},
    };
    for (const Step& s : steps) {
        const int r = s.faster ? nexcore->FastPlayback(kWindow) : nexcore->SlowPlayback(kWindow);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(nexcore->GetPlaybackSpeed(kWindow), s.speedValue);
        const pbdouble::Call last = pbdouble::Speeds().back();
        EXPECT_EQ(last.handle, handle);
        EXPECT_EQ(last.a, s.divisor) << "speed " << s.speedValue;
        EXPECT_EQ(last.b, s.multiplier) << "speed " << s.speedValue;
    }
    const std::size_t before = pbdouble::Speeds().size();
    EXPECT_LT(nexcore->SlowPlayback(kWindow), 0) << "never past the slowest level";
    // A refused step must not reach the device, and the value below stays 1.
    EXPECT_EQ(pbdouble::Speeds().size(), before);
    EXPECT_EQ(nexcore->GetPlaybackSpeed(kWindow), 1);
    // Single frames, then normal play again.
    EXPECT_EQ(nexcore->StepPlayback(kWindow, 1), 0);
    int stepping = -1, playing = -1;
    ASSERT_EQ(nexcore->GetPlayStatus(1, kWindow, &playing, nullptr, &stepping, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(stepping, 1);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(pbplayer::OneFrameSteps(port), 1);
    // Normal play has to clear the stepping flag and set the playing flag again; the speed was at
    // its slowest level before.
    EXPECT_EQ(nexcore->NormalPlayback(kWindow), 0);
    ASSERT_EQ(nexcore->GetPlayStatus(1, kWindow, &playing, nullptr, &stepping, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(stepping, 0);
    EXPECT_EQ(playing, 1);
    // Windows without a playback.
    for (intptr_t w : {intptr_t{0}, intptr_t{-3}, kWindow + 1}) {
        EXPECT_EQ(nexcore->FastPlayback(w), -1);
        EXPECT_EQ(nexcore->GetPlaybackSpeed(w), -1);
        EXPECT_EQ(nexcore->StepPlayback(w, 1), -1);
    }
}

TEST_F(PlayingTest, SeekingRepositionsTheDevice)
{
    StartPlaying();
    Dorv_Proto_t sync = PlayRequest(LOT_Playback_SyncPlayback, 0, kWindow, 0);
    // The target is 600 seconds into the range, 10:10:00. The request carries key 0 while the
    // playback runs under 3, so the window is what finds it.
    sync.nParam8 = static_cast<int32_t>(kStart + 600);
    EXPECT_EQ(Request(sync).record.nParam2, 0);
    ASSERT_EQ(pbdouble::Syncs().size(), 1u);
    EXPECT_EQ(pbdouble::Syncs()[0].handle, handle);
    EXPECT_EQ(pbdouble::Syncs()[0].time, kStart + 600);
    // A seek without a running playback.
    Dorv_Proto_t none = PlayRequest(LOT_Playback_SyncPlayback, 0, kWindow + 9, 0);
    EXPECT_EQ(Request(none).record.nParam2, PROTO_ERR_NO_DEVICE);
}

TEST_F(PlayingTest, PlayTimeAndEndReachTheHost)
{
    StartPlaying();
    // The player reports its time once it has data; each new second is sent once.
    pbplayer::SetCurrentTime(kStart + 5);
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(8, 1)));
    // Waiting here is needed before the clock moves on: with the time changed to 6 too early,
    // second 5 might never be reported.
    ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
        for (const Notice& n : all)
            if (n.record.nMsgId == LOT_Playback_PlayTimeNotice && n.record.nParam8 == kStart + 5)
                return true;
        return false;
    }));
    pbplayer::SetCurrentTime(kStart + 6);
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(8, 2)));
    ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
        for (const Notice& n : all)
            if (n.record.nMsgId == LOT_Playback_PlayTimeNotice && n.record.nParam8 == kStart + 6)
                return true;
        return false;
    }));
    int withFive = 0;
    for (const Notice& n : sink.WithCode(LOT_Playback_PlayTimeNotice)) {
        EXPECT_EQ(n.record.nParam7, kWindow);
        // nParam2 is 1 in a time notice and 100 in the notice for the end, so the same message
        // code serves both. This loop runs before the end is raised and so expects 1 throughout.
        EXPECT_EQ(n.record.nParam2, 1);
        withFive += n.record.nParam8 == kStart + 5 ? 1 : 0;
    }
    EXPECT_EQ(withFive, 1) << "a time that does not advance is not sent again";

    // The device reports the whole range sent: the end follows once the ring is empty.
    ASSERT_TRUE(pbdouble::RaiseProgress(handle, 100));
    ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
        for (const Notice& n : all)
            if (n.record.nMsgId == LOT_Playback_PlayTimeNotice && n.record.nParam2 == 100)
                return n.record.nParam7 == kWindow;
        return false;
    }));
    // A playback uses the device's progress only to learn that the range is complete; the value
    // itself is not passed to the host.
    EXPECT_TRUE(sink.WithCode(LOT_Playback_DownloadProgress).empty()) << "no progress notice for a playback";
}

TEST_F(PlayingTest, FrameBufferNeverOverflows)
{
    StartPlaying();
    // Pause the player side so records pile up in the ring, then let them through.
    Dorv_Proto_t pause = PlayRequest(LOT_Playback_PausePlayback, 0, kWindow, 3);
    ASSERT_EQ(Request(pause).record.nParam2, 0);
    // Each block is 1.5 MiB and fits the 2 MiB frame buffer. The two together are 3 MiB, so they
    // can both be kept only in a ring that is larger than that buffer.
    const std::size_t big = 1536 * 1024;
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(big, 1)));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(big, 2)));
    // Larger than the frame buffer: refused, never copied.
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(2 * 1024 * 1024 + 1, 3)));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, Block(16, 4)));
    // Sending the pause once more resumes the player, and the waiting records flow out in the
    // order they came in.
    pause.nParam1 = NextTag();
    ASSERT_EQ(Request(pause).record.nParam2, 0);
    ASSERT_TRUE(WaitInputs(port, 3));
    const std::vector<std::vector<uint8_t>> inputs = LogOf(port).inputs;
    // Four blocks were raised and three arrive. The small one comes third, right behind the big
    // ones, so dropping the oversized block neither stops the stream nor damages what follows.
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0], Block(big, 1));
    EXPECT_EQ(inputs[1], Block(big, 2));
    EXPECT_EQ(inputs[2], Block(16, 4));
}

TEST_F(PlaybackPlay, StreamThatArrivesBeforeTheStartReturnsIsKept)
{
    Login();
    // The transport may deliver the header and the first data before the start has returned
    // its handle; the scripted transport hands out 700 first.
    const std::vector<uint8_t> header = {'I', 'M', 'K', 'H'};
    // No playback exists yet, so these bytes have to be kept under the bare handle until a start
    // claims it.
    ASSERT_TRUE(pbdouble::RaiseStream(700, 1, header));
    ASSERT_TRUE(pbdouble::RaiseStream(700, 2, {1, 2}));
    ASSERT_EQ(Request(StartByTime(0, kWindow, 0, kStart, kEnd)).record.nParam2, 0);
    // Guards the assumption behind the test: with another handle the early data would belong to
    // nobody and the wait below would fail for the wrong reason.
    ASSERT_EQ(pbdouble::Starts().back().handle, 700);
    const int port = PortOf(kWindow);
    ASSERT_TRUE(WaitInputs(port, 1));
    EXPECT_EQ(LogOf(port).inputs[0], (std::vector<uint8_t>{'I', 'M', 'K', 'H', 1, 2}));
}

TEST_F(PlaybackPlay, StartByFileNeedsItsSearchAndStopKeepsTheChannel)
{
    Login();
    Dorv_Proto_t byFile = PlayRequest(LOT_Playback_StartPlayback, 1, kWindow, 0);
    // Kind 1 is a start by file. It needs a channel that a search has made, while a start by time,
    // as in the tests above, works without one.
    PutDescriptor(byFile.byExtra, 1, kStart, kEnd);
    EXPECT_EQ(Request(byFile).record.nParam2, PROTO_ERR_PARAM) << "no search made the channel";

    pbdouble::SetRecordings(Minutes(kStart, 5));
    // The recordings have to be set before this search, which creates the channel 1 with key 0
    // that the start below uses.
    ASSERT_EQ(RepliesTo(Search(1, 0, kStart, kEnd)).size(), 2u);
    byFile.nParam1 = NextTag();
    EXPECT_EQ(Request(byFile).record.nParam2, 0);
    ASSERT_EQ(pbdouble::Starts().size(), 1u);
    EXPECT_EQ(pbdouble::Starts()[0].kind, 1);
    ASSERT_GE(PortOf(kWindow), 0);

    // Stop: the device stream and the player end; the channel stays for the next start.
    Dorv_Proto_t stop = PlayRequest(LOT_Playback_StopPlayback, 1, kWindow, 0);
    const Notice stopped = Request(stop);
    EXPECT_EQ(stopped.record.nParam2, 0);
    EXPECT_EQ(stopped.record.nParam7, kWindow);
    EXPECT_EQ(stopped.record.nParam3, 1);
    EXPECT_EQ(std::string(stopped.record.szDevId), kDeviceId);
    // Comparing the whole list shows that the device stream was stopped exactly once, and with the
    // handle of its own start.
    EXPECT_EQ(pbdouble::Stops(), (std::vector<int>{pbdouble::Starts()[0].handle}));
    EXPECT_EQ(PortOf(kWindow), -1);
    byFile.nParam1 = NextTag();
    // The channel made by the search survives the stop, so only the device stream and the player
    // are created anew.
    EXPECT_EQ(Request(byFile).record.nParam2, 0) << "plays again without a new search";

    // A start the device refuses, and an unknown kind.
    pbdouble::SetStartResult(0x7fffffff);
    pbdouble::SetStartResult(-5);
    byFile.nParam1 = NextTag();
    EXPECT_EQ(Request(byFile).record.nParam2, PROTO_ERR_FAILED);
    Dorv_Proto_t odd = PlayRequest(LOT_Playback_StartPlayback, 1, kWindow, 0);
    PutDescriptor(odd.byExtra, 5, kStart, kEnd);
    // 5 is neither by time nor by file, so the request is refused.
    EXPECT_EQ(Request(odd).record.nParam2, -1);
}

TEST_F(PlaybackPlay, RefusedStarts)
{
    Login();
    struct Case {
        const char* name;
        std::string deviceId;
        int channel;
        int32_t result;
    };
    const Case cases[] = {
        {"negative channel", kDeviceId, -1, PROTO_ERR_PARAM},
        {"empty id", "", 0, PROTO_ERR_PARAM},
        {"unknown device", "99", 0, PROTO_ERR_NO_DEVICE},
    };
    // These requests fail before the device is asked. The check for a single start further down
    // depends on it, as it counts the download alone.
    for (const Case& c : cases) {
        Dorv_Proto_t r = PlayRequest(LOT_Playback_StartPlayback, c.channel, kWindow, 0, c.deviceId);
        PutDescriptor(r.byExtra, 2, kStart, kEnd);
        EXPECT_EQ(Request(r).record.nParam2, c.result) << c.name;
    }
    // A channel being downloaded cannot be played.
    ASSERT_EQ(Request(Download(0, 4, kStart, kEnd, dir.path().toStdString())).record.nParam2, 0);
    // Channel 0 with key 4 already belongs to the download, and one pair cannot serve both uses.
    EXPECT_EQ(Request(StartByTime(0, kWindow, 4, kStart, kEnd)).record.nParam2, PROTO_ERR_PARAM);
    EXPECT_EQ(pbdouble::Starts().size(), 1u);
    // The player cannot open: the device playback is stopped again.
    recplayer::SetOpenStreamResult(0);
    // The device is started before the player is opened, so a player that fails leaves a running
    // stream. It has to be stopped, or the device would go on sending data that nobody plays.
    EXPECT_EQ(Request(StartByTime(1, kWindow, 0, kStart, kEnd)).record.nParam2, PROTO_ERR_FAILED);
    ASSERT_EQ(pbdouble::Starts().size(), 2u);
    EXPECT_EQ(pbdouble::Stops().back(), pbdouble::Starts()[1].handle);
}

}  // namespace
