// What a live view does with its players: sound and volume, colour, snapshots, picture size,
// the draw hook, the analytics overlays and the bit-rate meter, each through the exports.
#include "LiveViewFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>

using namespace livetest;

namespace {

using LivePlayers = LiveViewTest;

// A must stay numerically below B: the colour test relies on A being the lower window although B
// is started first.
constexpr intptr_t kWindowA = 0x4b00001;
constexpr intptr_t kWindowB = 0x4b00002;

// The player double logs the name of each call it gets, so the last entry shows what a request did
// and the positions show the order. Sound belongs to one window at a time.
TEST_F(LivePlayers, SoundFollowsTheWindowAndClosesBeforeItsPlayerGoes)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);

    EXPECT_EQ(nexcore->OpenSound(kDeviceId, 1, kWindowA), 0);
    EXPECT_EQ(PlayerOf(kWindowA).calls.back(), "OpenSound");
    // Moving the sound closes it on the first window.
    EXPECT_EQ(nexcore->OpenSound(kDeviceId, 1, kWindowB), 0);
    EXPECT_EQ(PlayerOf(kWindowA).calls.back(), "CloseSound");
    EXPECT_EQ(PlayerOf(kWindowB).calls.back(), "OpenSound");
    // Channel, window and stream type start at values the call must overwrite. The expected stream
    // type is 0, so a start of 0 would hide an output that was never written.
    int a = 0, b = 0, c = 0, channel = -1, streamType = -1;
    char devId[64] = {};
    NexWindowHandle window = 0;
    EXPECT_EQ(nexcore->GetSoundChannel(&a, &b, &c, devId, &channel, &window, &streamType), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    EXPECT_STREQ(devId, kDeviceId);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(window, kWindowB);
    EXPECT_EQ(streamType, 0);

    // Volumes are 0-100 at Nexcore and 0-65535 at the player.
    struct Case {
        int volume;
        int sent;
    };
    // The scaling is volume * 65535 / 100 with the fraction dropped: 50 gives 32767.5 and is sent
    // as 32767.
    for (const Case c : {Case{100, 65535}, Case{50, 32767}, Case{0, 0}}) {
        EXPECT_EQ(nexcore->SetVolume(kDeviceId, 1, kWindowB, c.volume), 0);
        EXPECT_EQ(PlayerOf(kWindowB).volumes.back(), c.sent) << c.volume;
    }
    // The way back also drops the fraction: 32767 * 100 / 65535 is 49.99, read as 49. A volume set
    // to 50 therefore does not come back as 50, and rounding in one direction only would break one
    // of the two tables.
    for (const Case c : {Case{100, 65535}, Case{49, 32767}, Case{0, 0}}) {
        recplayer::SetVolumeLevel(c.sent);
        int volume = -1;
        EXPECT_EQ(nexcore->GetVolume(kDeviceId, 1, kWindowB, &volume), 0);
        EXPECT_EQ(volume, c.volume) << c.sent;
    }
    // No player runs on this window, so there is nothing to set the volume on.
    EXPECT_EQ(nexcore->SetVolume(kDeviceId, 1, 0x999, 10), -1);

    // Stopping the window that holds the sound closes it before the player is closed.
    EXPECT_EQ(Stop(kWindowB).record.nParam2, 0);
    // The log outlives the player, so it can still be read after the stop. ClearStream marks the
    // start of the player's teardown, and the sound has to be closed by then.
    const std::vector<std::string> calls = PlayerOf(kWindowB).calls;
    const auto closeSound = std::find(calls.begin(), calls.end(), "CloseSound");
    const auto clear = std::find(calls.begin(), calls.end(), "ClearStream");
    ASSERT_NE(closeSound, calls.end());
    EXPECT_LT(closeSound - calls.begin(), clear - calls.begin());
    // With its player gone the window can no longer take the sound, and since the stop released
    // it, no window holds it for the query that follows.
    EXPECT_EQ(nexcore->OpenSound(kDeviceId, 1, kWindowB), -1);
    EXPECT_EQ(nexcore->GetSoundChannel(&a, &b, &c, devId, &channel, &window, &streamType), -1);
}

TEST_F(LivePlayers, ColourIsScaledToThePlayersRangeOnTheFirstPlayer)
{
    Login();
    // B is started before A on purpose. If the colour went to the player opened first, B would get
    // it and the checks below would fail.
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    EXPECT_EQ(nexcore->SetRealplayColor(kDeviceId, 1, 100, 50, 0, 25), 0);
    // The first player of the map is the lowest window.
    ASSERT_EQ(PlayerOf(kWindowA).colours.size(), 1u);
    // Values of 0-100 are scaled to 0-128: 100 becomes 128, 50 becomes 64 and 25 * 128 / 100
    // becomes 32.
    EXPECT_EQ(PlayerOf(kWindowA).colours[0], (std::vector<int>{128, 64, 0, 32}));
    EXPECT_TRUE(PlayerOf(kWindowB).colours.empty());
    int b = -1, c = -1, s = -1, h = -1;
    EXPECT_EQ(nexcore->GetRealplayColor(kDeviceId, 1, &b, &c, &s, &h), 0);
    // Reading does not scale back. The caller gets the player's own 128 and 32, not the 100 and 25
    // it set.
    EXPECT_EQ(b, 128);
    EXPECT_EQ(h, 32);
    // Channel 2 has no live view and -1 is no channel, so neither has a first player to colour.
    EXPECT_EQ(nexcore->SetRealplayColor(kDeviceId, 2, 1, 1, 1, 1), -1);
    EXPECT_EQ(nexcore->SetRealplayColor(kDeviceId, -1, 1, 1, 1, 1), -1);
}

TEST_F(LivePlayers, SnapshotNamesTheFileByDeviceChannelAndTime)
{
    Login();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);

    struct Case {
        const char* name;
        std::string deviceId;
        int channel;
        intptr_t window;
        int32_t result;
    };
    // A window of 0 means the picture is chosen by channel, and channel -1 means it is chosen by
    // window. With neither the request is a parameter error. A window does not make up for an
    // empty device id.
    const Case cases[] = {
        {"by channel", kDeviceId, 1, 0, 0},
        {"by window with channel -1", kDeviceId, -1, kWindowA, 0},
        {"no live channel", kDeviceId, 3, 0, PROTO_ERR_NO_DEVICE},
        {"negative channel, no window", kDeviceId, -1, 0, PROTO_ERR_PARAM},
        {"empty id with a window", "", 1, kWindowA, PROTO_ERR_NO_DEVICE},
    };
    for (const Case& c : cases) {
        Dorv_Proto_t r = nextest::MakeRecord(LOT_RealMonitor_CaptureRealPicture, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), c.deviceId);
        r.nParam2 = c.channel;
        r.nParam3 = 0;
        r.nParam7 = c.window;
        nextest::SetText(r.szText, sizeof(r.szText), folder.path().toStdString());
        const Notice reply = Request(r);
        EXPECT_EQ(reply.record.nParam2, c.result) << c.name;
        // The channel was sent in nParam2, but the reply needs that field for the result and
        // returns the channel in nParam3, even when the request is refused.
        EXPECT_EQ(reply.record.nParam3, c.channel) << c.name;
        EXPECT_EQ(reply.record.nParam7, c.window) << c.name;
    }
    const std::vector<std::string> captures = PlayerOf(kWindowA).captures;
    // Two of the five cases succeed and both land on the only player, so a refused request that
    // still took a picture would show as a third entry.
    ASSERT_EQ(captures.size(), 2u);
    // The time is 20 and twelve more digits, fourteen in all. Both names must carry channel 1, so
    // the request sent with channel -1 is named after the channel the window shows. The folder is
    // escaped because its path may hold characters special to the pattern.
    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(folder.path()) + QStringLiteral("/7_1_20\\d{12}\\.bmp")));
    for (const std::string& path : captures)
        EXPECT_TRUE(name.match(QString::fromStdString(path)).hasMatch()) << path;
}

TEST_F(LivePlayers, PictureSizeIsReportedOnlyWhenKnown)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    int kind = 0;
    // -7 is no possible size, so an output still holding it was not touched. The call returns 0
    // even while the size is unknown, so the return value alone does not tell a caller that width
    // and height are valid.
    int width = -7;
    int height = -7;
    EXPECT_EQ(nexcore->GetPictureSize(kWindowA, &kind, &width, &height), 0);
    EXPECT_EQ(width, -7);  // unknown size leaves the outputs alone
    recplayer::SetPictureSize(1920, 1080);
    EXPECT_EQ(nexcore->GetPictureSize(kWindowA, &kind, &width, &height), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    kind = 0;
    // B was never started and 0 is no window. Having no player is an error, unlike a player whose
    // picture size is not known yet.
    EXPECT_EQ(nexcore->GetPictureSize(kWindowB, &kind, &width, &height), -1);
    EXPECT_EQ(nexcore->GetPictureSize(0, &kind, &width, &height), -1);
}

// Atomic, so that the hook may run on another thread than the test that reads the values.
std::atomic<int> g_draws{0};
std::atomic<intptr_t> g_drawWindow{0};
void CountDraw(NexWindowHandle window, void*, void* user)
{
    g_drawWindow = window;
    // A call with the wrong user pointer adds 1000 instead of 1, so one total checks both the
    // number of calls and their argument: two good draws give 2, one good and one bad give 1001.
    g_draws += user == &g_draws ? 1 : 1000;
}

TEST_F(LivePlayers, DrawHookReportsTheWindowOfEachDrawnPicture)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(nexcore->SetCallbackA(&CountDraw, &g_draws), 0);
    // The counter is global and keeps its value when the test is repeated in one process, so it is
    // cleared before the draws.
    g_draws = 0;

    // The callback is already registered here, so the refusal is due to the window having no
    // player.
    Dorv_Proto_t unknown = nextest::MakeRecord(LOT_RealMonitor_EnableDrawCallback, NextTag());
    unknown.nParam7 = kWindowB;
    EXPECT_EQ(Request(unknown).record.nParam2, PROTO_ERR_PARAM);

    Dorv_Proto_t enable = nextest::MakeRecord(LOT_RealMonitor_EnableDrawCallback, NextTag());
    enable.nParam7 = kWindowA;
    const Notice reply = Request(enable);
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_EQ(reply.record.nParam7, kWindowA);
    EXPECT_TRUE(PlayerOf(kWindowA).drawHook);

    recplayer::DrawAll(nullptr);
    recplayer::DrawAll(nullptr);
    EXPECT_EQ(g_draws.load(), 2);
    EXPECT_EQ(g_drawWindow.load(), kWindowA);
}

TEST_F(LivePlayers, BitRateOfTheStreamIsReportedByWindowOrByChannel)
{
    Login();
    ASSERT_EQ(Start(kWindowA, 1, 1).record.nParam2, 0);
    // One buffer of 3,000 bytes over the 3-second window is 1,000 bytes a second.
    const std::vector<uint8_t> buffer(3000, 0x5a);
    Data(StreamHandle(), buffer);

    int streamType = -1;
    int flux = -1;
    // By window, the id and channel are not needed and the stream type is an output: it goes from
    // -1 to 1, the type the window was started with.
    EXPECT_EQ(nexcore->GetStreamFlux(kWindowA, "", -1, &streamType, &flux), 0);
    EXPECT_EQ(streamType, 1);
    EXPECT_EQ(flux, 1000);
    // With window 0 the stream type is an input that picks the stream of the channel. Type 1 finds
    // the running stream, while type 0 below fails because that stream was never started.
    streamType = 1;
    flux = -1;
    EXPECT_EQ(nexcore->GetStreamFlux(0, kDeviceId, 1, &streamType, &flux), 0);
    EXPECT_EQ(flux, 1000);
    streamType = 0;
    EXPECT_EQ(nexcore->GetStreamFlux(0, kDeviceId, 1, &streamType, &flux), -1);
    // A window that is given decides alone: B shows nothing, and the call does not fall back to
    // the id and channel.
    EXPECT_EQ(nexcore->GetStreamFlux(kWindowB, kDeviceId, 1, &streamType, &flux), -1);
}

// The library-wide switch decides the overlays of players opened afterwards only; the
// per-window request works whatever the switch says.
TEST_F(LivePlayers, AnalyticsSwitchAppliesToPlayersOpenedAfterIt)
{
    // Each pair is an overlay number and its on or off value, in the order the player receives
    // them. The comparisons below depend on that order.
    const std::vector<std::pair<int, int>> allOn = {{1, 1}, {2, 1}, {3, 1}, {14, 1}, {25, 1}};
    const std::vector<std::pair<int, int>> allOff = {{1, 0}, {2, 0}, {3, 0}, {14, 0}, {25, 0}};
    Login();
    ASSERT_EQ(nexcore->SetIvsEnable(0), 0);
    // With the switch off the player gets no overlay calls at all, rather than five calls that
    // turn them off.
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    EXPECT_TRUE(PlayerOf(kWindowA).overlays.empty());

    ASSERT_EQ(nexcore->SetIvsEnable(1), 0);
    EXPECT_TRUE(PlayerOf(kWindowA).overlays.empty());
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);
    EXPECT_EQ(PlayerOf(kWindowB).overlays, allOn);
    // Overlays are switched on before the player starts playing.
    const std::vector<std::string> calls = PlayerOf(kWindowB).calls;
    EXPECT_LT(std::find(calls.begin(), calls.end(), "SetIvsShow") - calls.begin(),
              std::find(calls.begin(), calls.end(), "Play") - calls.begin());

    // Turning the switch off adds nothing to B's log. The hide request then appends five off
    // entries to the five on entries from the start, ten in all.
    ASSERT_EQ(nexcore->SetIvsEnable(0), 0);
    Dorv_Proto_t hide = LiveRecord(LOT_RealMonitor_SetChannelIvsShow, NextTag(), kDeviceId, 1, 0, kWindowB);
    hide.nParam8 = 0;
    const Notice hidden = Request(hide);
    EXPECT_EQ(hidden.record.nParam2, 0);
    // The request used nParam8 for the show value; the reply returns the window there, cut to 32
    // bits.
    EXPECT_EQ(hidden.record.nParam8, static_cast<int32_t>(kWindowB));
    std::vector<std::pair<int, int>> expected = allOn;
    expected.insert(expected.end(), allOff.begin(), allOff.end());
    EXPECT_EQ(PlayerOf(kWindowB).overlays, expected);

    Dorv_Proto_t show = LiveRecord(LOT_RealMonitor_SetChannelIvsShow, NextTag(), kDeviceId, 1, 0, kWindowA);
    // A value of 5 still reaches the player as 1, so it acts as a flag. The switch is off at this
    // point, which shows that the request does not depend on it.
    show.nParam8 = 5;
    EXPECT_EQ(Request(show).record.nParam2, 0);
    EXPECT_EQ(PlayerOf(kWindowA).overlays, allOn);

    struct Case {
        const char* name;
        int channel;
        intptr_t window;
        int32_t result;
    };
    // Each case fails at a different step and has its own code: the channel number, the lookup of
    // the live channel, and the lookup of the window's player inside it.
    for (const Case& c : {Case{"no live channel", 3, kWindowA, PROTO_ERR_CREATE},
                          Case{"window without a player", 1, 0x777, -1},
                          Case{"negative channel", -1, kWindowA, PROTO_ERR_PARAM}}) {
        Dorv_Proto_t r = LiveRecord(LOT_RealMonitor_SetChannelIvsShow, NextTag(), kDeviceId, c.channel, 0, c.window);
        EXPECT_EQ(Request(r).record.nParam2, c.result) << c.name;
    }
}

TEST_F(LivePlayers, DisplayRegionNeedsAWindowRegionAndARealRectangle)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    struct Case {
        const char* name;
        intptr_t window;
        int region;
        int32_t rect[4];
        int result;
    };
    // A rectangle is left, top, right, bottom. {10, 0, 10, 80} has no width and {0, 5, 100, 5} no
    // height, so both are refused although no coordinate is negative.
    const Case cases[] = {
        {"valid", kWindowA, 1, {0, 0, 100, 80}, 0},
        {"zero width", kWindowA, 1, {10, 0, 10, 80}, -1},
        {"zero height", kWindowA, 1, {0, 5, 100, 5}, -1},
        {"region 0", kWindowA, 0, {0, 0, 100, 80}, -1},
        {"unknown window", kWindowB, 1, {0, 0, 100, 80}, -1},
    };
    for (const Case& c : cases) {
        for (int32_t code : {LOT_RealMonitor_SetDisplayRegion, LOT_RealMonitor_SetZoomRect}) {
            Dorv_Proto_t r = nextest::MakeRecord(code, NextTag());
            nextest::SetText(r.szDevId, sizeof(r.szDevId), kDeviceId);
            r.nParam7 = c.window;
            r.nParam8 = c.region;
            // The record carries only the address of the rectangle, so the rectangle must live
            // until the request has been handled.
            r.nParam4 = reinterpret_cast<intptr_t>(c.rect);
            r.nParam3 = 1;
            nextest::SetText(r.szText, sizeof(r.szText), "1");
            // The log keeps growing across the cases, so the first call made by this request, if
            // any, sits at the old size.
            const std::size_t before = PlayerOf(kWindowA).calls.size();
            // Handled before the post returns; a refused region reaches no player.
            EXPECT_EQ(nexcore->PostMsg(&r, 1), 0) << c.name;
            // A's log is read even when the request names B, which also shows that a request for
            // an unknown window does not land on A.
            const std::vector<std::string> calls = PlayerOf(kWindowA).calls;
            if (c.result == 0) {
                ASSERT_GT(calls.size(), before) << c.name;
                EXPECT_EQ(calls[before], "SetDisplayRegion") << c.name;
            } else {
                EXPECT_EQ(calls.size(), before) << c.name;
            }
        }
    }
    // The zoom request's refresh number restarts the picture on the window.
    const std::vector<std::string> calls = PlayerOf(kWindowA).calls;
    // Only the valid case reached the player, and its zoom request came second, so the last three
    // calls belong to that zoom.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"SetDisplayRegion", "Stop", "Play"}));
}

}  // namespace
