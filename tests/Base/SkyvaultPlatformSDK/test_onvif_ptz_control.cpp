// PTZ control of a channel against the Python camera, on the test clock: a repeated move
// reaches the camera on its first arrival and then at most once per 4 s, and Stop follows 1 s
// after the last repetition; a stop command is sent at once and only once; presets on a
// camera with its own tokens; absolute positions scaled into the camera's ranges; refusals
// without a device call; the node query asked again after no usable answer.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "bt/clock.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/cptz_control.h"
#include "qrm_res/task_pool.h"
#include "support/onvif_device_peer.h"
#include "support/pool_jam.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;
using skyvault_test::onvif_request;

struct online_wait : device_state_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t status = 0;
    void on_login_state_change(int32_t, int32_t now, int32_t) override
    {
        std::lock_guard<std::mutex> g(m);
        status = now;
        cv.notify_all();
    }
    void wait_status(int32_t wanted)
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return status == wanted; });
    }
};

ptz_param command(int32_t cmd, int32_t a0, int32_t a1, int32_t a2 = 0, int32_t stop = 0)
{
    ptz_param p;
    p.cmd = cmd;
    p.stop = stop;
    p.arg[0] = a0;
    p.arg[1] = a1;
    p.arg[2] = a2;
    return p;
}

class PtzControl : public testing::Test {
protected:
    static void SetUpTestSuite() { qrm_res::resource::instance()->start(); }
    static void TearDownTestSuite() { qrm_res::resource::instance()->stop(); }

    void log_in(onvif_device_peer& camera)
    {
        login_record r;
        r.host = "127.0.0.1";
        r.port = camera.port();
        r.user = "admin";
        r.password = "secret";
        r.feature_low = 0xffffffffu & ~0xC00048u;   // no events, no snapshots: the log holds only what PTZ asks
        device.set_state_listener(&online);
        ASSERT_EQ(device.login(r), 0);
        online.wait_status(2);
        camera.wait_for("GetPresetTours");   // the channel's PTZ start-up is done
    }
    // A synchronous call after everything the test expects: requests before it are complete.
    std::vector<onvif_request> until_marker(onvif_device_peer& camera)
    {
        std::vector<std::string> tokens;
        device.ptz_ops().get_presets("marker", tokens);
        std::vector<onvif_request> seen;
        for (;;) {
            onvif_request r = camera.next_request();
            if (r.operation.empty() || (r.operation == "GetPresets" && r.fields["ProfileToken"] == "marker"))
                return seen;
            seen.push_back(r);
        }
    }
    static int count(const std::vector<onvif_request>& list, const char* operation)
    {
        int n = 0;
        for (const auto& r : list)
            n += r.operation == operation;
        return n;
    }

    bt::manual_clock clock{uint64_t(1) << 40};
    online_wait online;
    cdevice device;
};

TEST(PtzVelocity, SpeedsAreEighthsOfTheBounds)
{
    ptz_ranges r;
    r.min[ptz_ranges::pan_velocity] = r.min[ptz_ranges::tilt_velocity] = r.min[ptz_ranges::zoom_velocity] = -1;
    r.max[ptz_ranges::pan_velocity] = r.max[ptz_ranges::tilt_velocity] = r.max[ptz_ranges::zoom_velocity] = 1;
    struct row {
        ptz_param p;
        float x, y, z;
    };
    const row rows[] = {
        {command(0, 0, 4), 0, 0.5f, 0},       // tilt up, speed 4 of 8
        {command(35, 2, 8), 1, -0.25f, 0},    // down-right: full pan, a quarter of the tilt
        {command(32, 8, 8), -1, 1, 0},
        {command(5, 0, 8), 0, 0, -1},
        {command(2, 0, 0), 0, 0, 0},          // speed 0: a move without velocity
        {command(3, 0, 16), 2, 0, 0},         // larger speeds are not clamped
    };
    for (const row& w : rows) {
        const ptz_triple v = cptz_control::move_velocity(w.p, r);
        EXPECT_FLOAT_EQ(v.x, w.x) << w.p.cmd;
        EXPECT_FLOAT_EQ(v.y, w.y) << w.p.cmd;
        EXPECT_FLOAT_EQ(v.z, w.z) << w.p.cmd;
    }
}

TEST_F(PtzControl, RepeatedMoveIsCoalescedAndStoppedASecondAfterTheLast)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param up = command(0, 0, 4);
    ASSERT_EQ(ptz->control(up), 0);
    ASSERT_TRUE(ptz->wait_moves_sent(20000));
    const auto first = camera.wait_for("ContinuousMove");
    EXPECT_EQ(first.fields.at("ProfileToken"), "Profile_1");
    EXPECT_EQ(first.fields.at("PanTilt.x"), "0");
    EXPECT_EQ(first.fields.at("PanTilt.y"), "0.5");
    EXPECT_EQ(first.fields.count("Zoom.x"), 0u);

    // Every 200 ms for 10 s; each command's job is done before the clock moves on.
    for (int i = 1; i < 50; ++i) {
        clock.advance_ms(200);
        ASSERT_EQ(ptz->control(up), 0);
        ASSERT_TRUE(ptz->wait_moves_sent(20000));
    }
    clock.advance_ms(cptz_control::stop_after_ms - 1);
    const auto before = until_marker(camera);
    EXPECT_EQ(count(before, "Stop"), 0);
    clock.advance_ms(1);
    const auto stop = camera.wait_for("Stop");
    EXPECT_EQ(stop.fields.at("ProfileToken"), "Profile_1");
    // 9.8 s of repetitions: once in each 4-second period after the first (at 4 s and 8 s).
    EXPECT_EQ(count(before, "ContinuousMove"), 2);
}

// The refresh period counts from the control's creation: an unchanged command goes out again
// only once more than 4000 ms have passed, not at 4000 ms itself.
TEST_F(PtzControl, UnchangedMoveIsSentAgainOnlyAfterMoreThanTheRefreshPeriod)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);   // made at the login, on this clock
    ptz_param up = command(0, 0, 4);
    ASSERT_EQ(ptz->control(up), 0);
    ASSERT_TRUE(ptz->wait_moves_sent(20000));
    for (int i = 0; i < 4; ++i) {
        clock.advance_ms(cptz_control::stop_after_ms - 1);   // the move keeps going
        ASSERT_EQ(ptz->control(up), 0);
        ASSERT_TRUE(ptz->wait_moves_sent(20000));
    }
    clock.advance_ms(4);   // exactly 4000 ms after the creation
    ASSERT_EQ(ptz->control(up), 0);
    ASSERT_TRUE(ptz->wait_moves_sent(20000));
    EXPECT_EQ(count(until_marker(camera), "ContinuousMove"), 1);
    clock.advance_ms(1);
    ASSERT_EQ(ptz->control(up), 0);
    ASSERT_TRUE(ptz->wait_moves_sent(20000));
    EXPECT_EQ(count(until_marker(camera), "ContinuousMove"), 1);
    ptz_param release = command(0, 0, 4, 0, 1);
    ASSERT_EQ(ptz->control(release), 0);
    camera.wait_for("Stop");
}

TEST_F(PtzControl, StopCommandIsSentAtOnceAndOnlyOnce)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param left = command(2, 0, 8);
    ASSERT_EQ(ptz->control(left), 0);
    EXPECT_EQ(camera.wait_for("ContinuousMove").fields.at("PanTilt.x"), "-1");
    ptz_param release = command(2, 0, 8, 0, 1);
    ASSERT_EQ(ptz->control(release), 0);
    camera.wait_for("Stop");
    clock.advance_ms(cptz_control::stop_after_ms * 3);
    EXPECT_EQ(count(until_marker(camera), "Stop"), 0);
}

// Focus is the move path of its own group: sent at once, stopped on the video source one
// second after the last command.
TEST_F(PtzControl, FocusStopsOnTheSourceASecondAfterTheLastCommand)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param near = command(7, 0, 4);
    ASSERT_EQ(ptz->control(near), 0);
    ASSERT_TRUE(ptz->wait_moves_sent(20000));
    const auto move = camera.wait_for("Move");
    EXPECT_EQ(move.path, "/onvif/imaging_service");
    EXPECT_EQ(move.fields.at("Speed"), "1");   // 4/8 of the camera's speed bound 2
    for (int i = 0; i < 5; ++i) {
        clock.advance_ms(200);
        ASSERT_EQ(ptz->control(near), 0);
        ASSERT_TRUE(ptz->wait_moves_sent(20000));
    }
    clock.advance_ms(cptz_control::stop_after_ms);
    const auto stop = camera.wait_for("Stop");
    EXPECT_EQ(stop.path, "/onvif/imaging_service");
    ptz_param far = command(8, 0, 8);
    ASSERT_EQ(ptz->control(far), 0);
    EXPECT_EQ(camera.wait_for("Move").fields.at("Speed"), "-2");
}

// The wiper moves the lens: an imaging FocusStop on the video source follows one second after
// the auxiliary command, as after a focus command.
TEST_F(PtzControl, WiperIsFollowedByAFocusStopASecondLater)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param wipe = command(14, 1, 0);
    ASSERT_EQ(ptz->control(wipe), 0);
    EXPECT_EQ(camera.wait_for("SendAuxiliaryCommand").fields.at("AuxiliaryData"), "tt:Wiper|On");
    clock.advance_ms(cptz_control::stop_after_ms - 1);
    EXPECT_EQ(count(until_marker(camera), "Stop"), 0);
    clock.advance_ms(1);
    const auto stop = camera.wait_for("Stop");
    EXPECT_EQ(stop.path, "/onvif/imaging_service");
    EXPECT_EQ(stop.fields.at("VideoSourceToken"), "VideoSource_1");
}

// A job the task pool refuses completes at once with 13: a synchronous command does not wait
// its ten seconds for a job that never runs (it would then answer 1), and a refused move does
// not leave its group marked busy for good.
TEST_F(PtzControl, RefusedJobsCompleteAtOnceWithThirteen)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param up = command(0, 0, 4);
    {
        skyvault_test::pool_jam jam;
        struct row {
            ptz_param p;
            int32_t result;
        };
        const row rows[] = {
            {command(17, 0, 5), 13},       // set preset: synchronous
            {command(18, 0, 5), 13},       // remove preset
            {command(36, 1, 1, 10), 13},   // add a preset to a tour
            {command(14, 1, 0), 13},       // wiper
            {command(16, 0, 5), 0},        // go to preset: asynchronous, accepted
            {up, 0},
        };
        for (const row& r : rows) {
            ptz_param p = r.p;
            EXPECT_EQ(ptz->control(p), r.result) << r.p.cmd;
        }
        // Nothing is left busy by the refused move.
        EXPECT_TRUE(ptz->wait_moves_sent(0));
    }
    EXPECT_EQ(count(until_marker(camera), "SetPreset"), 0);
}

// Tours: a preset added to a tour the camera does not know makes a new tour under the number
// in the camera's token; running a tour first takes the auto-start mark from the tour that has
// it; 99 moves the mark; a tour is removed by its token.
TEST_F(PtzControl, PresetToursCreatedRunAndRemoved)
{
    onvif_device_peer camera;
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);

    ptz_param add = command(36, 2, 1, 10);
    ASSERT_EQ(ptz->control(add), 0);
    EXPECT_EQ(add.arg[0], 21);   // Tour_21
    EXPECT_EQ(camera.wait_for("ModifyPresetTour").fields.at("PresetTour.token"), "2");
    camera.wait_for("CreatePresetTour");
    const auto filled = camera.wait_for("ModifyPresetTour");
    EXPECT_EQ(filled.fields.at("PresetTour.token"), "Tour_21");
    EXPECT_EQ(filled.fields.at("StayTime"), "PT10.00S");
    EXPECT_EQ(filled.fields.at("PresetToken"), "1");

    ptz_param run = command(15, 21, 0, 76);
    ASSERT_EQ(ptz->control(run), 0);
    const auto cleared = camera.wait_for("ModifyPresetTour");
    EXPECT_EQ(cleared.fields.at("PresetTour.token"), "Tour_1");
    EXPECT_EQ(cleared.fields.at("AutoStart"), "false");
    const auto start = camera.wait_for("OperatePresetTour");
    EXPECT_EQ(start.fields.at("PresetTourToken"), "Tour_21");
    EXPECT_EQ(start.fields.at("Operation"), "Start");

    ptz_param mark = command(15, 21, 0, 99);
    ASSERT_EQ(ptz->control(mark), 0);
    const auto marked = camera.wait_for("ModifyPresetTour");
    EXPECT_EQ(marked.fields.at("PresetTour.token"), "Tour_21");
    EXPECT_EQ(marked.fields.at("AutoStart"), "true");

    ptz_param remove = command(38, 21, 0);
    EXPECT_EQ(ptz->control(remove), 0);
    EXPECT_EQ(camera.wait_for("RemovePresetTour").fields.at("PresetTourToken"), "Tour_21");
    ptz_param far_tour = command(38, 256, 0);
    EXPECT_EQ(ptz->control(far_tour), 12);
}

TEST_F(PtzControl, PresetsOnACameraWithItsOwnTokens)
{
    onvif_device_peer camera{{"--own-preset-tokens"}};
    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param set = command(17, 0, 5);
    ASSERT_EQ(ptz->control(set), 0);
    EXPECT_EQ(set.arg[1], 42);   // the number in the camera's new token Pre_42
    const auto refused = camera.wait_for("SetPreset");
    EXPECT_EQ(refused.fields.at("PresetToken"), "5");
    const auto created = camera.wait_for("SetPreset");
    EXPECT_EQ(created.fields.count("PresetToken"), 0u);
    EXPECT_EQ(created.fields.at("PresetName"), "5");

    ptz_param go = command(16, 0, 42);
    ASSERT_EQ(ptz->control(go), 0);
    EXPECT_EQ(camera.wait_for("GotoPreset").fields.at("PresetToken"), "Pre_42");

    ptz_param remove = command(18, 0, 42);
    EXPECT_EQ(ptz->control(remove), 0);
    EXPECT_EQ(camera.wait_for("RemovePreset").fields.at("PresetToken"), "Pre_42");
}

TEST_F(PtzControl, RefusalsAndIgnoredCodesSendNothing)
{
    onvif_device_peer camera;
    cdevice offline;
    ptz_param up = command(0, 0, 4);
    EXPECT_EQ(offline.get_ptz(0)->control(up), 4);
    EXPECT_EQ(offline.get_ptz(128), nullptr);

    log_in(camera);
    cptz_control* ptz = device.get_ptz(0);
    ptz_param far_preset = command(16, 0, 300);
    EXPECT_EQ(ptz->control(far_preset), 12);
    for (int32_t cmd : {9, 10, 52}) {
        ptz_param p = command(cmd, 1, 1);
        EXPECT_EQ(ptz->control(p), 0) << cmd;
    }
    EXPECT_TRUE(until_marker(camera).empty());
}

TEST_F(PtzControl, AbsolutePositionInTheCamerasRanges)
{
    onvif_device_peer camera;
    log_in(camera);
    ptz_param to = command(51, 4096, 4096, 2);
    ASSERT_EQ(device.get_ptz(0)->control(to), 0);
    const auto r = camera.wait_for("AbsoluteMove");
    EXPECT_EQ(r.fields.at("Position.PanTilt.x"), "0");
    EXPECT_EQ(r.fields.at("Position.PanTilt.y"), "0");
    EXPECT_EQ(r.fields.at("Position.Zoom.x"), "0.5");
}

// The installer's limits in the PTZ configuration bound absolute positions.
TEST_F(PtzControl, AbsolutePositionWithinTheConfiguredLimits)
{
    onvif_device_peer camera{{"--ptz-limits"}};
    log_in(camera);
    ptz_param to = command(51, 8192, 0, 4);
    ASSERT_EQ(device.get_ptz(0)->control(to), 0);
    const auto r = camera.wait_for("AbsoluteMove");
    EXPECT_EQ(r.fields.at("Position.PanTilt.x"), "0.5");
    EXPECT_EQ(r.fields.at("Position.PanTilt.y"), "-1");
    EXPECT_EQ(r.fields.at("Position.Zoom.x"), "0.5");
}

// A node query the camera did not answer is asked again by the refresh that follows the
// login, instead of leaving the channel without its capabilities.
// The capability queries are asked again when the device could not be reached for them (the
// ranges' options request here); the node queries alone answer 0 whatever came back.
TEST_F(PtzControl, RangeQueryWithoutAnswerIsAskedAgain)
{
    onvif_device_peer camera;
    camera.command("drop GetConfigurationOptions");
    login_record r;
    r.host = "127.0.0.1";
    r.port = camera.port();
    r.user = "admin";
    r.password = "secret";
    device.set_state_listener(&online);
    ASSERT_EQ(device.login(r), 0);
    online.wait_status(2);
    camera.wait_for("GetConfigurationOptions");
    EXPECT_EQ(camera.wait_for("GetNode").fields.at("NodeToken"), "Node_1");
    EXPECT_EQ(camera.wait_for("GetConfigurationOptions").operation, "GetConfigurationOptions");
}

}  // namespace
