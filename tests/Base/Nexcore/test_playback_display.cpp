// Display regions, analytics overlays, snapshots and sound of a remote playback.
#include "PlaybackFixture.h"

#include <QDir>

using namespace pbtest;

namespace {

// The range is 30 minutes long, 10:00 to 10:30 local time on 1 March 2024, and SetUp asks the
// device for exactly this range.
const int64_t kStart = LocalTime(2024, 3, 1, 10, 0, 0);
const int64_t kEnd = LocalTime(2024, 3, 1, 10, 30, 0);
constexpr intptr_t kWindow = 0x71;

// Each test starts with a logged-in device and a remote playback already running on channel 1
// under key 5 in kWindow. Requests in the tests find that playback by its window, or by channel
// and key when they send window 0, so these numbers have to match the ones in SetUp.
class PlaybackDisplay : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        Login();
        // A fatal failure in SetUp keeps googletest from running the test body, so the bodies use
        // port without checking it again.
        ASSERT_EQ(Request(StartByTime(1, kWindow, 5, kStart, kEnd)).record.nParam2, 0);
        port = PortOf(kWindow);
        ASSERT_GE(port, 0);
    }
    // Counts the entries of the player's call log that equal the name. The log runs from the start
    // of the playback, so the result is a running total and not the calls since the last check.
    int Calls(const char* name) const
    {
        int n = 0;
        for (const std::string& c : LogOf(port).calls)
            n += c == name ? 1 : 0;
        return n;
    }
    int port = -1;
};

TEST_F(PlaybackDisplay, RegionsAreCheckedBeforeTheyReachThePlayer)
{
    struct Case {
        const char* name;
        int32_t code;
        intptr_t window;
        int32_t region;
        std::vector<int32_t> rect;  // empty: no rectangle
        bool accepted;
    };
    // A rectangle is left, top, right, bottom. {10, 0, 10, 80} has left equal to right and so no
    // width, and {0, 5, 100, 5} has top equal to bottom and so no height.
    const Case cases[] = {
        {"region", LOT_Playback_SetDisplayRegion, kWindow, 1, {0, 0, 100, 80}, true},
        {"zoom", LOT_Playback_SetZoomRect, kWindow, 2, {10, 10, 50, 40}, true},
        {"zero width", LOT_Playback_SetDisplayRegion, kWindow, 1, {10, 0, 10, 80}, false},
        {"zero height", LOT_Playback_SetZoomRect, kWindow, 1, {0, 5, 100, 5}, false},
        {"no rectangle", LOT_Playback_SetDisplayRegion, kWindow, 1, {}, false},
        {"region 0", LOT_Playback_SetDisplayRegion, kWindow, 0, {0, 0, 100, 80}, false},
        {"no window", LOT_Playback_SetDisplayRegion, 0, 1, {0, 0, 100, 80}, false},
        {"window without playback", LOT_Playback_SetZoomRect, kWindow + 1, 1, {0, 0, 100, 80}, false},
    };
    int expectedCalls = 0;
    for (const Case& c : cases) {
        // Notices of the case before are dropped, so they cannot be taken for replies to this one.
        sink.Clear();
        Dorv_Proto_t r = PlayRequest(c.code, 0, c.window, c.region);
        // The record carries just the address of the four numbers in nParam4, so this vector must
        // live until RepliesTo has returned. An empty one sends 0, which is the "no rectangle"
        // case.
        std::vector<int32_t> rect = c.rect;
        r.nParam4 = rect.empty() ? 0 : reinterpret_cast<intptr_t>(rect.data());
        r.nParam3 = 1;
        nextest::SetText(r.szText, sizeof(r.szText), "1");
        const std::vector<Notice> replies = RepliesTo(r);
        if (c.accepted) {
            ++expectedCalls;
            EXPECT_TRUE(replies.empty()) << c.name << ": no reply on success";
        } else {
            ASSERT_EQ(replies.size(), 1u) << c.name;
            EXPECT_NE(replies[0].record.nParam2, 0) << c.name;
        }
        // Zooming ends in the same player call as setting a region, so both accepted cases count
        // here. The total is 1, then 2, and has to stay 2 through the six refused cases, which
        // shows that a refusal happens before the player is touched.
        EXPECT_EQ(Calls("SetDisplayRegion"), expectedCalls) << c.name;
    }
}

// The picture size of a window is asked by its kind: 1 for a playback window, 0 for a live view;
// any other kind has none.
TEST_F(PlaybackDisplay, PictureSizeOfAPlaybackWindowIsAskedWithKind1)
{
    recplayer::SetPictureSize(704, 576);
    struct Case {
        int kind;
        int result;
    };
    const Case cases[] = {{1, 0}, {0, -1}, {2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int kind = c.kind;
        // -7 is no possible size, so finding it again after a refused call proves that the outputs
        // were left alone.
        int width = -7;
        int height = -7;
        EXPECT_EQ(nexcore->GetPictureSize(kWindow, &kind, &width, &height), c.result);
        EXPECT_EQ(width, c.result == 0 ? 704 : -7);
        EXPECT_EQ(height, c.result == 0 ? 576 : -7);
    }
    int kind = 1;
    int width = -7;
    int height = -7;
    EXPECT_EQ(nexcore->GetPictureSize(kWindow + 1, &kind, &width, &height), -1) << "no playback in that window";
}

TEST_F(PlaybackDisplay, OverlaysNeedAChannelThatWasSearchedOrPlayed)
{
    Dorv_Proto_t show = nextest::MakeRecord(LOT_Playback_SetChannelIvsShow, NextTag());
    nextest::SetText(show.szDevId, sizeof(show.szDevId), kDeviceId);
    show.nParam3 = 1;
    // Channel 1 with key 5 is the pair that SetUp started. The reply hands the key back in
    // nParam7.
    show.nParam2 = 5;
    show.nParam8 = 1;
    const Notice shown = Request(show);
    EXPECT_EQ(shown.record.nParam2, 0);
    EXPECT_EQ(shown.record.nParam7, 5);
    EXPECT_FALSE(LogOf(port).overlays.empty());
    // Key 6 was neither searched nor played on this channel, so there is nothing to attach the
    // overlay to. The record is reused and needs a new tag, or two requests would carry the same
    // one.
    show.nParam2 = 6;
    show.nParam1 = NextTag();
    EXPECT_EQ(Request(show).record.nParam2, PROTO_ERR_CREATE);
}

TEST_F(PlaybackDisplay, SoundOfThePlaybackAndItsStop)
{
    EXPECT_EQ(nexcore->OpenSound(kDeviceId, 1, kWindow), 0);
    int a = 0, b = 0, c = 0, channel = -1, streamType = 0;
    char devId[64] = {};
    NexWindowHandle window = 0;
    ASSERT_EQ(nexcore->GetSoundChannel(&a, &b, &c, devId, &channel, &window, &streamType), 0);
    EXPECT_EQ(a, 2) << "the sound's play is a remote playback";
    EXPECT_EQ(b, 0) << "no voice talk";
    EXPECT_EQ(c, 1) << "a play holds the sound";
    EXPECT_EQ(channel, 1);
    EXPECT_STREQ(devId, kDeviceId);
    EXPECT_EQ(Calls("OpenSound"), 1);
    // Stopping the playback of the window that holds the sound closes it first.
    Dorv_Proto_t stop = PlayRequest(LOT_Playback_StopPlayback, 1, kWindow, 5);
    EXPECT_EQ(Request(stop).record.nParam2, 0);
    // The player's log can still be read by port after the playback has ended, which is what makes
    // this count possible.
    EXPECT_EQ(Calls("CloseSound"), 1);
    // With the playback gone no play holds the sound, and the query answers -1 instead of naming
    // the old window.
    EXPECT_EQ(nexcore->GetSoundChannel(&a, &b, &c, devId, &channel, &window, &streamType), -1);
}

TEST_F(PlaybackDisplay, SnapshotOfThePlaybackIsNamedAfterDeviceAndChannel)
{
    const std::string folder = dir.path().toStdString();
    // Window 0 makes the request find the playback by channel 1 and key 5 alone.
    Dorv_Proto_t capture = PlayRequest(LOT_Playback_CapturePlaybackPicture, 1, 0, 5);
    nextest::SetText(capture.szText, sizeof(capture.szText), folder);
    EXPECT_EQ(Request(capture).record.nParam2, 0);
    const std::vector<std::string> captures = LogOf(port).captures;
    ASSERT_EQ(captures.size(), 1u);
    // rfind with position 0 looks at the very start, so a result of 0 means "begins with". The
    // name opens with device 7 and channel 1; what follows is left unchecked up to the extension.
    EXPECT_EQ(captures[0].rfind(folder + "/7_1_", 0), 0u) << captures[0];
    EXPECT_EQ(captures[0].substr(captures[0].size() - 4), ".bmp");
}

}  // namespace
