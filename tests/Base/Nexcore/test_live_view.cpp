// Live view through Nexcore's exports: one device stream shared by the windows that show it,
// the stored stream header in front of every buffer each player receives, and the stream
// stopping with its last window.
#include "LiveViewFixture.h"

using namespace livetest;

namespace {

using LiveView = LiveViewTest;

constexpr intptr_t kWindowA = 0x3a00001;
constexpr intptr_t kWindowB = 0x3a00002;

TEST_F(LiveView, TwoWindowsShareOneDeviceStream)
{
    Login();
    const Notice first = Start(kWindowA, 1, 0);
    EXPECT_EQ(first.record.nParam2, 0);
    EXPECT_EQ(first.record.nParam3, 1);
    EXPECT_EQ(first.record.nParam7, 0);
    EXPECT_EQ(first.record.nParam8, static_cast<int32_t>(kWindowA));
    EXPECT_STREQ(first.record.szDevId, kDeviceId);
    EXPECT_EQ(Start(kWindowB, 1, 0).record.nParam2, 0);

    // One transport start, carrying the block as the transport reads it.
    const std::vector<livedouble::LiveStart> starts = livedouble::Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].loginHandle, relaydouble::SessionOf(kAddress, kPort));
    EXPECT_EQ(starts[0].deviceId, kDeviceId);
    EXPECT_EQ(starts[0].channel, 1);
    EXPECT_EQ(starts[0].window, static_cast<int32_t>(kWindowA));
    EXPECT_EQ(starts[0].streamType, 0);
    EXPECT_EQ(starts[0].reserved, 0);

    // One live player per window, opened for live view and playing into its window.
    for (intptr_t window : {kWindowA, kWindowB}) {
        const recplayer::PortLog player = PlayerOf(window);
        EXPECT_TRUE(player.streamOpen) << window;
        EXPECT_TRUE(player.playing) << window;
        EXPECT_EQ(player.openMode, 0);
        EXPECT_EQ(player.bufferBytes, 0x200000);
        EXPECT_EQ(player.streamFlags, 2);
        EXPECT_EQ(player.playerKind, 1);  // maker code 2
    }
    int32_t live = 0;
    int32_t playback = 0;
    int32_t recording = 0;
    int32_t talk = 0;
    EXPECT_EQ(nexcore->GetChannelState(kDeviceId, 1, 0, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(live, 1);
}

TEST_F(LiveView, EveryBufferReachesEachPlayerBehindTheStoredHeader)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);
    const int handle = StreamHandle();

    const std::vector<uint8_t> before = Bytes("\x00\x00\x00\x01 before any header");
    const std::vector<uint8_t> header = Bytes("OVHK-header-1");
    const std::vector<uint8_t> data1 = Bytes("\x00\x00\x00\x01 frame one");
    const std::vector<uint8_t> data2 = Bytes("frame two");
    const std::vector<uint8_t> header2 = Bytes("OVHK-header-2, longer");
    const std::vector<uint8_t> data3 = Bytes("frame three");

    Data(handle, before);
    Header(handle, header);
    Data(handle, data1);
    Data(handle, data2);
    Header(handle, header2);
    Data(handle, data3);
    // Data of a stream no channel runs goes nowhere; unknown sub-kinds are ignored.
    Data(handle + 1000, data1);
    Raise(handle, 3, data1);

    const std::vector<std::vector<uint8_t>> expected = {before, Concat(header, data1), Concat(header, data2),
                                                        Concat(header2, data3)};
    for (intptr_t window : {kWindowA, kWindowB}) {
        const recplayer::PortLog player = PlayerOf(window);
        EXPECT_EQ(player.inputs, expected) << "window " << window;
    }
}

TEST_F(LiveView, AHeaderSentBeforeTheStartHasItsHandleStillOpensThePicture)
{
    Login();
    const std::vector<uint8_t> header = Bytes("OVHK-early-header");
    livedouble::SetHeaderBeforeStartReturns(header);
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    const int handle = StreamHandle();
    const std::vector<uint8_t> data = Bytes("\x00\x00\x00\x01 first frame");
    Data(handle, data);
    const std::vector<std::vector<uint8_t>> expected = {Concat(header, data)};
    EXPECT_EQ(PlayerOf(kWindowA).inputs, expected);

    // The next stream's early header is its own, and a stopped stream keeps nothing.
    const std::vector<uint8_t> header2 = Bytes("OVHK-early-header-2");
    livedouble::SetHeaderBeforeStartReturns(header2);
    ASSERT_EQ(Start(kWindowB, 2).record.nParam2, 0);
    const int handle2 = StreamHandle();
    ASSERT_NE(handle2, handle);
    Data(handle2, data);
    const std::vector<std::vector<uint8_t>> expected2 = {Concat(header2, data)};
    EXPECT_EQ(PlayerOf(kWindowB).inputs, expected2);
}

TEST_F(LiveView, StoppingOneWindowKeepsTheOtherAndTheLastStopsTheStream)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);
    const int handle = StreamHandle();
    const std::vector<uint8_t> data = Bytes("\x00\x00\x00\x01 frame");

    const Notice stopA = Stop(kWindowA);
    EXPECT_EQ(stopA.record.nParam2, 0);
    EXPECT_EQ(stopA.record.nParam8, static_cast<int32_t>(kWindowA));
    EXPECT_TRUE(livedouble::Stops().empty());
    EXPECT_EQ(livedouble::RunningStreams(), 1);
    const recplayer::PortLog closed = PlayerOf(kWindowA);
    EXPECT_TRUE(closed.freed);
    // A window player is cleared, stopped, closed and given back, in that order.
    const std::vector<std::string> tail(closed.calls.end() - 4, closed.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ClearStream", "Stop", "CloseStream", "FreePort"}));

    Data(handle, data);
    EXPECT_EQ(PlayerOf(kWindowB).inputs.size(), 1u);
    EXPECT_TRUE(PlayerOf(kWindowA).inputs.empty());

    // Stopping a window the channel does not show changes nothing.
    EXPECT_EQ(Stop(kWindowA).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(livedouble::RunningStreams(), 1);

    EXPECT_EQ(Stop(kWindowB).record.nParam2, 0);
    EXPECT_EQ(livedouble::Stops(), std::vector<int>{handle});
    EXPECT_EQ(livedouble::RunningStreams(), 0);
    EXPECT_EQ(recplayer::OpenPorts(), 0);
    // The channel is gone with its last window.
    EXPECT_EQ(Stop(kWindowB).record.nParam2, PROTO_ERR_NO_DEVICE);

    // The next start opens a new device stream.
    EXPECT_EQ(Start(kWindowA).record.nParam2, 0);
    EXPECT_EQ(livedouble::Starts().size(), 2u);
    EXPECT_NE(StreamHandle(), handle);
}

TEST_F(LiveView, RefusedStartsLeaveNothingBehind)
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
        {"empty device id", "", 1, PROTO_ERR_PARAM},
        {"unknown device", "99", 1, PROTO_ERR_NO_DEVICE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Start(kWindowA, c.channel, 0, c.deviceId).record.nParam2, c.result) << c.name;
        EXPECT_EQ(Stop(kWindowA, c.channel, 0, c.deviceId).record.nParam2, c.result) << c.name;
    }
    EXPECT_TRUE(livedouble::Starts().empty());

    // The device refuses the stream: no channel and no player are left.
    livedouble::SetStartResult(-5);
    EXPECT_EQ(Start(kWindowA).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(recplayer::OpenPorts(), 0);
    EXPECT_EQ(Stop(kWindowA).record.nParam2, PROTO_ERR_NO_DEVICE);

    // The player cannot be had: the device stream is never asked for.
    livedouble::SetStartResult(0);
    recplayer::SetGetPortResult(-1);
    const std::size_t startsBefore = livedouble::Starts().size();
    EXPECT_EQ(Start(kWindowA).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(livedouble::Starts().size(), startsBefore);

    // A player that does not play gives its port back.
    recplayer::SetGetPortResult(0);
    recplayer::SetPlayResult(0);
    EXPECT_EQ(Start(kWindowA).record.nParam2, PROTO_ERR_FAILED);
    for (const recplayer::PortLog& log : recplayer::Ports())
        EXPECT_TRUE(log.freed) << "port " << log.port;
}

TEST_F(LiveView, SecondStartOnTheSameWindowIsRefusedAndKeepsTheFirst)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    EXPECT_EQ(Start(kWindowA).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(livedouble::Starts().size(), 1u);
    EXPECT_EQ(recplayer::OpenPorts(), 1);
    Data(StreamHandle(), Bytes("\x00\x00\x01 still playing"));
    EXPECT_EQ(PlayerOf(kWindowA).inputs.size(), 1u);
}

// The maker code chooses the player kind.
TEST_F(LiveView, PlayerKindFollowsTheDeviceMakerCode)
{
    const std::pair<int, int> cases[] = {{2, 1}, {6, 1}, {8, 1}, {3, 2}, {4, 11}, {5, 17}, {7, 25}, {1, 3}, {0, 3}, {9, 3}};
    int port = kPort;
    for (const auto& c : cases) {
        const std::string id = std::to_string(100 + c.first);
        Login(id, ++port, c.first);
        ASSERT_EQ(Start(kWindowA + c.first, 0, 0, id).record.nParam2, 0) << "maker " << c.first;
        EXPECT_EQ(PlayerOf(kWindowA + c.first).playerKind, c.second) << "maker " << c.first;
    }
}

TEST_F(LiveView, LogoutStopsEveryLiveStream)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowB, 2, 1).record.nParam2, 0);
    EXPECT_EQ(livedouble::RunningStreams(), 2);
    Dorv_Proto_t logout = nextest::MakeRecord(LOT_DataCenter_LogoutDevice, NextTag());
    nextest::SetText(logout.szText, sizeof(logout.szText), kDeviceId);
    logout.nParam2 = 1;
    Request(logout);
    EXPECT_EQ(livedouble::RunningStreams(), 0);
    EXPECT_EQ(recplayer::OpenPorts(), 0);
}

}  // namespace
