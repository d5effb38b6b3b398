// PTZ requests travel through the live channel: they reach the device only while the channel
// is shown live on an online device, with the command codes the transport expects.
#include "LiveViewFixture.h"

using namespace livetest;

namespace {

using LivePtz = LiveViewTest;

constexpr intptr_t kWindow = 0x5c00001;

// Holds the record fields a PTZ request uses, in the order the tables below fill them. What a
// field means depends on the code: p7 is the speed for 601, the lens element for 602 and the
// preset number for 603.
struct PtzRequest {
    int32_t code;
    int32_t p2;
    intptr_t p7;
    int32_t p8;
    int64_t ll1;
    intptr_t p4;
    intptr_t p5;
};

Dorv_Proto_t Record(const PtzRequest& q, int32_t tag, int channel = 1)
{
    Dorv_Proto_t r = nextest::MakeRecord(q.code, tag);
    nextest::SetText(r.szDevId, sizeof(r.szDevId), kDeviceId);
    // PTZ requests carry the channel in nParam3, because nParam2 holds the direction or command.
    r.nParam3 = channel;
    r.nParam2 = q.p2;
    r.nParam7 = q.p7;
    r.nParam8 = q.p8;
    r.llValue1 = q.ll1;
    r.nParam4 = q.p4;
    r.nParam5 = q.p5;
    return r;
}

// Sends one request per row and compares the last command the transport double received. The flag
// that ends a movement comes from a different field for each code: p8 for 601, ll1 for 602, and p7
// for 609 and 610.
TEST_F(LivePtz, CommandsReachTheTransportWithItsCodes)
{
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    const int login = relaydouble::SessionOf(kAddress, kPort);
    struct Case {
        const char* name;
        PtzRequest request;
        // The two leading zeros in each row are not compared. Login handle and channel are checked
        // against the session found above and channel 1.
        livedouble::PtzCommand sent;  // login handle and channel filled below
    };
    // The lens rows fit 9 + 2 * (p7 - 1) + (p2 - 1): focus far has p7 2 and p2 2, giving 12, and
    // iris close has 3 and 2, giving 14. An element or track command outside the known ones is
    // still sent, with code 0, and answered with success.
    const Case cases[] = {
        {"direction up, speed 4", {601, 1, 4, 0, 0, 0, 0}, {0, 0, 1, 0, 4, 4, 0}},
        {"direction stop", {601, 3, 4, 1, 0, 0, 0}, {0, 0, 3, 1, 4, 4, 1}},
        {"zoom in", {602, 1, 1, 5, 0, 0, 0}, {0, 0, 9, 0, 0, 5, 0}},
        {"focus far, stopping", {602, 2, 2, 5, 1, 0, 0}, {0, 0, 12, 1, 0, 5, 1}},
        {"iris close", {602, 2, 3, 5, 0, 0, 0}, {0, 0, 14, 0, 0, 5, 0}},
        {"unknown lens element", {602, 1, 4, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 5, 0}},
        {"set preset 5", {603, 22, 5, 0, 0, 0, 0}, {0, 0, 16, 0, 0, 5, 0}},
        {"go to preset 9", {603, 21, 9, 0, 0, 0, 0}, {0, 0, 15, 0, 0, 9, 0}},
        {"3D position", {607, 7, 100, 200, 0, 0, 0}, {0, 0, 21, 0, 100, 200, 7}},
        {"extended 36", {608, 3, 36, 0, 0, 11, 12}, {0, 0, 38, 0, 3, 11, 12}},
        {"line scan left bound", {609, 51, 0, 0, 0, 0, 0}, {0, 0, 36, 0, 0, 0, 0}},
        {"line scan run, stopping", {609, 53, 1, 0, 0, 0, 0}, {0, 0, 18, 1, 0, 0, 1}},
        {"track run 3, stopping", {610, 62, 1, 3, 0, 0, 0}, {0, 0, 35, 1, 3, 0, 1}},
        {"track unknown command", {610, 69, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        const Notice reply = Request(Record(c.request, NextTag()));
        EXPECT_EQ(reply.record.nParam2, 0) << c.name;
        EXPECT_EQ(reply.record.nParam3, 1) << c.name;
        const livedouble::PtzCommand sent = livedouble::PtzCommands().back();
        EXPECT_EQ(sent.loginHandle, login) << c.name;
        EXPECT_EQ(sent.channel, 1) << c.name;
        EXPECT_EQ(sent.code, c.sent.code) << c.name;
        EXPECT_EQ(sent.flag, c.sent.flag) << c.name;
        EXPECT_EQ(sent.parameter, c.sent.parameter) << c.name;
        EXPECT_EQ(sent.word1, c.sent.word1) << c.name;
        EXPECT_EQ(sent.word2, c.sent.word2) << c.name;
    }
    // Each request must send exactly one command; reading only the last entry above would not
    // notice an extra one.
    EXPECT_EQ(livedouble::PtzCommands().size(), std::size(cases));
}

TEST_F(LivePtz, RepliesEchoTheFieldsOfTheirCode)
{
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    // The result overwrites nParam2, so the direction 2 comes back in nParam8 and the speed 6 in
    // nParam7.
    const Notice direction = Request(Record({601, 2, 6, 0, 0, 0, 0}, NextTag()));
    EXPECT_EQ(direction.record.nParam7, 6);
    EXPECT_EQ(direction.record.nParam8, 2);
    // For a line scan the fields shift: command 52 moves from nParam2 to nParam7, and the stop
    // flag from nParam7 to nParam8.
    const Notice scan = Request(Record({609, 52, 1, 0, 0, 0, 0}, NextTag()));
    EXPECT_EQ(scan.record.nParam7, 52);
    EXPECT_EQ(scan.record.nParam8, 1);
    // A track reply needs a third field, so the track number goes to llValue1. The -4 shows that
    // its sign survives the move to the wider field.
    const Notice track = Request(Record({610, 61, 0, -4, 0, 0, 0}, NextTag()));
    EXPECT_EQ(track.record.nParam7, 61);
    EXPECT_EQ(track.record.llValue1, -4);
    EXPECT_EQ(track.record.nParam8, 0);

    // A refusal by the device: failure replies keep the channel, and 610 its echo.
    livedouble::SetPtzResult(-3);
    // The device's own -3 is not passed on; the caller sees the general failure code. The speed is
    // not echoed either, so nParam7 is 0 here and not 6.
    const Notice failed = Request(Record({601, 2, 6, 0, 0, 0, 0}, NextTag()));
    EXPECT_EQ(failed.record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(failed.record.nParam3, 1);
    EXPECT_EQ(failed.record.nParam7, 0);
    const Notice failedTrack = Request(Record({610, 63, 0, 8, 0, 0, 0}, NextTag()));
    EXPECT_EQ(failedTrack.record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(failedTrack.record.nParam7, 63);
    EXPECT_EQ(failedTrack.record.llValue1, 8);
}

// One request is repeated while the state around it changes: not registered, online, shown, and
// stopped again. Only the state can explain the different answers.
TEST_F(LivePtz, WorksOnlyWhileShownLiveOnAnOnlineDevice)
{
    const PtzRequest up{601, 1, 4, 0, 0, 0, 0};
    // Not registered.
    EXPECT_EQ(Request(Record(up, NextTag())).record.nParam2, PROTO_ERR_NO_DEVICE);

    Login();
    // Online, but not shown live.
    EXPECT_EQ(Request(Record(up, NextTag())).record.nParam2, PROTO_ERR_NO_DEVICE);
    // The sub stream alone is enough.
    ASSERT_EQ(Start(kWindow, 1, 1).record.nParam2, 0);
    EXPECT_EQ(Request(Record(up, NextTag())).record.nParam2, 0);
    // Another channel of the device is not shown.
    EXPECT_EQ(Request(Record(up, NextTag(), 2)).record.nParam2, PROTO_ERR_NO_DEVICE);
    // After the last window goes, the channel is gone.
    ASSERT_EQ(Stop(kWindow, 1, 1).record.nParam2, 0);
    EXPECT_EQ(Request(Record(up, NextTag())).record.nParam2, PROTO_ERR_NO_DEVICE);
    // Five requests were posted so far and one was accepted. The refused ones must not have
    // reached the transport.
    EXPECT_EQ(livedouble::PtzCommands().size(), 1u);

    // Bad requests.
    EXPECT_EQ(Request(Record(up, NextTag(), -1)).record.nParam2, PROTO_ERR_PARAM);
    Dorv_Proto_t noId = Record(up, NextTag());
    // The id is cleared after the record is built, so everything else in the request is valid and
    // the empty id alone causes the refusal.
    noId.szDevId[0] = '\0';
    EXPECT_EQ(Request(noId).record.nParam2, PROTO_ERR_PARAM);
}

TEST_F(LivePtz, OfflineDeviceIsRefusedBeforeTheLiveChannelIsLookedUp)
{
    // A device that is registered but could not log in.
    relaydouble::Device device = nextest::ScriptedDevice(kAddress, kPort);
    // The login fails, yet the device stays registered, which is what separates this case from the
    // unregistered one above.
    device.reachable = false;
    relaydouble::AddDevice(device);
    Dorv_Proto_t login = nextest::MakeLogin(kAddress, kPort, "admin", "secret", kDeviceId, NextTag());
    EXPECT_NE(Request(login).record.nParam2, 0);
    // No live view was started, so a lookup of the live channel would answer PROTO_ERR_NO_DEVICE,
    // as it does for an online device. Getting PROTO_ERR_OFFLINE proves that the online check
    // comes first.
    EXPECT_EQ(Request(Record({601, 1, 4, 0, 0, 0, 0}, NextTag())).record.nParam2, PROTO_ERR_OFFLINE);
    EXPECT_TRUE(livedouble::PtzCommands().empty());
}

}  // namespace
