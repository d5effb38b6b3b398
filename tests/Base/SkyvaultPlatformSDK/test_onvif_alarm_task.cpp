// The device's event subscription against the Python camera: Notify chosen over a pull point
// (the probe's subscription ended at once, the real one sent by the 3-second check and renewed
// at two thirds of its time), a pull point for a camera that cannot push, the parser chosen
// from the topic set and the brand, the masks per channel and of the inputs, and the sweep
// that expires bits a camera never clears. Schedules run on the test clock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "bt/clock.h"
#include "onvif_sdk/calarm.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/csoap/listen_notify.h"
#include "qrm_res/task_pool.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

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

constexpr uint32_t motion_bit = 1u << alarm_motion;
constexpr uint32_t loss_bit = 1u << alarm_video_loss;

class AlarmTask : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qrm_res::resource::instance()->start();
        csoap::listen_options options;
        options.bind_address = "127.0.0.1";
        options.port = 0;
        ASSERT_TRUE(csoap::listen_notify::instance()->start(options));
    }
    static void TearDownTestSuite()
    {
        csoap::listen_notify::instance()->stop();
        qrm_res::resource::instance()->stop();
    }

    void log_in(cdevice& device, onvif_device_peer& camera, uint32_t features = 0xffffffffu)
    {
        login_record r;
        r.host = "127.0.0.1";
        r.port = camera.port();
        r.user = "admin";
        r.password = "secret";
        r.feature_low = features;
        device.set_state_listener(&online);
        ASSERT_EQ(device.login(r), 0);
        online.wait_status(2);
    }
    // Runs one sweep (timer 1) on the test clock and waits until it has run.
    void sweep(cdevice& device)
    {
        const uint64_t seen = device.alarm().changes();
        clock.advance_ms(calarm::sweep_ms);
        ASSERT_TRUE(device.alarm().wait_change(seen, 20000));
    }
    // Pushes one event and waits until the masks have taken it.
    void push(cdevice& device, onvif_device_peer& camera, const std::string& event)
    {
        const uint64_t seen = device.alarm().changes();
        const auto printed = camera.command("event " + event);
        ASSERT_EQ(printed, std::vector<std::string>{"PUSH 202"});
        ASSERT_TRUE(device.alarm().wait_change(seen, 20000));
    }
    // Waits until the device has answered the real Subscribe (so it pushes from now on).
    void wait_subscribed(cdevice& device)
    {
        uint64_t seen = device.alarm().changes();
        while (!device.alarm().subscribed()) {
            ASSERT_TRUE(device.alarm().wait_change(seen, 20000));
            seen = device.alarm().changes();
        }
    }
    std::string consumer() const
    {
        return "http://127.0.0.1:" + std::to_string(csoap::listen_notify::instance()->bound_port()) +
               "/onvif_notify_server";
    }

    bt::manual_clock clock{uint64_t(1) << 40};
    online_wait online;
};

const char* const motion_on = "tns1:RuleEngine/CellMotionDetector/Motion VSC_1 true VideoSourceConfigurationToken IsMotion";
const char* const motion_off =
    "tns1:RuleEngine/CellMotionDetector/Motion VSC_1 false VideoSourceConfigurationToken IsMotion";

TEST_F(AlarmTask, NotifyIsChosenOverPullPointAndRenewedAtTwoThirds)
{
    onvif_device_peer camera;
    cdevice device;
    log_in(device, camera);
    EXPECT_TRUE(device.alarm().enabled());
    EXPECT_EQ(device.alarm().mode(), calarm::mode_notify);
    EXPECT_EQ(device.alarm().family(), 1);   // the topic set of the normal family
    uint64_t abilities = 0;
    EXPECT_EQ(device.get_abilities(abilities), 0);
    EXPECT_EQ(abilities & (0x22u | calarm::event_abilities), 0x22u | calarm::event_abilities);

    // The probe's subscription names the listener's real address and ends at once.
    auto probe = camera.wait_for("Subscribe");
    EXPECT_EQ(probe.fields["Address"], consumer());
    EXPECT_EQ(camera.next_request().operation, "Unsubscribe");
    EXPECT_EQ(camera.next_request().operation, "GetEventProperties");

    // The real Subscribe comes from the 3-second check once the device is online.
    clock.advance_ms(calarm::subscribe_check_ms);
    auto real = camera.wait_for("Subscribe");
    EXPECT_EQ(real.fields["Address"], consumer());
    EXPECT_EQ(real.fields["InitialTerminationTime"], "PT59S");
    EXPECT_EQ(real.auth, "ok");
    wait_subscribed(device);

    push(device, camera, motion_on);
    EXPECT_EQ(device.alarm().video_mask(0), motion_bit);
    push(device, camera, motion_off);
    EXPECT_EQ(device.alarm().video_mask(0), 0u);

    // 59 s subscriptions are renewed after 39.333 s, at the subscription's own address.
    for (uint32_t waited = 0; waited < 39333 + calarm::subscribe_check_ms; waited += calarm::subscribe_check_ms)
        clock.advance_ms(calarm::subscribe_check_ms);
    auto renew = camera.wait_for("Renew");
    EXPECT_EQ(renew.path, "/onvif/subscription/8");   // the probe's was /7
    EXPECT_EQ(renew.fields["TerminationTime"], "PT59S");

    device.logout();
    online.wait_status(0);
}

TEST_F(AlarmTask, PullPointForACameraThatCannotPush)
{
    onvif_device_peer camera{{"--events", "pull", "--topics", "hik"}};
    cdevice device;
    log_in(device, camera);
    EXPECT_EQ(device.alarm().mode(), calarm::mode_pull_point);
    EXPECT_EQ(device.alarm().family(), 2);
    // The probe's pull point is unsubscribed; the loop then makes its own at once.
    camera.wait_for("CreatePullPointSubscription");
    EXPECT_EQ(camera.next_request().operation, "Unsubscribe");
    camera.wait_for("CreatePullPointSubscription");
    camera.wait_for("PullMessages");

    uint64_t seen = device.alarm().changes();
    camera.command("event tns1:VideoSource/SignalLoss VideoSource_1 true");
    ASSERT_TRUE(device.alarm().wait_change(seen, 20000));
    EXPECT_EQ(device.alarm().video_mask(0), loss_bit);
    seen = device.alarm().changes();
    camera.command("event tns1:Device/Trigger/DigitalInput DigitalInput_3 true InputToken LogicalState");
    ASSERT_TRUE(device.alarm().wait_change(seen, 20000));
    EXPECT_EQ(device.alarm().input_mask(), 1u << 2);

    device.logout();
    online.wait_status(0);
}

TEST_F(AlarmTask, ParserFromTopicsAndBrand)
{
    struct row {
        const char* manufacturer;
        const char* topics;
        int32_t family;
    };
    const row rows[] = {
        {"Orvtest", "normal", 1},
        {"Orvtest", "hik", 2},
        {"Orvtest", "none", 0},
        {"Beward", "hik", 10},
        {"NEW-BEWARD-CAM", "normal", 10},
        {"ACME_UNIVIEW", "hik", 9},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.manufacturer + std::string(" ") + r.topics);
        onvif_device_peer camera{{"--manufacturer", r.manufacturer, "--topics", r.topics}};
        cdevice device;
        log_in(device, camera);
        EXPECT_EQ(device.alarm().family(), r.family);
        EXPECT_TRUE(device.alarm().enabled());
        device.logout();
        online.wait_status(0);
    }
}

TEST_F(AlarmTask, WithoutEventFeaturesNoEventCallIsMade)
{
    onvif_device_peer camera;
    cdevice device;
    // PTZ, snapshots and the configuration probes off as well, so the login's requests end with
    // the profile read.
    log_in(device, camera, 0xffffffffu & ~(calarm::event_features | 0xF000044u | 0x43F0000u));
    EXPECT_FALSE(device.alarm().enabled());
    uint64_t abilities = 0;
    EXPECT_EQ(device.get_abilities(abilities), 0);
    EXPECT_EQ(abilities & calarm::event_abilities, 0u);
    // A marker call after the login's profile read: nothing came between them.
    camera.wait_for("GetProfiles");
    std::string manufacturer, serial;
    EXPECT_EQ(device.device_ops().GetDeviceInformation(manufacturer, serial), result_ok);
    EXPECT_EQ(camera.next_request().operation, "GetDeviceInformation");
    device.logout();
    online.wait_status(0);
}

// A camera that never sends the end of a motion: the bit lives while starts keep coming and
// goes with the first sweep after they stop. Once a camera has sent two ends, its bits stay
// until it clears them.
TEST_F(AlarmTask, SweepExpiresBitsUntilTheCameraReportsEnds)
{
    onvif_device_peer camera;
    cdevice device;
    log_in(device, camera);
    clock.advance_ms(calarm::subscribe_check_ms);
    camera.wait_for("Subscribe");
    camera.wait_for("Subscribe");
    wait_subscribed(device);

    push(device, camera, motion_on);
    sweep(device);   // reported since the last sweep: stays
    EXPECT_EQ(device.alarm().video_mask(0), motion_bit);
    push(device, camera, motion_on);
    sweep(device);
    EXPECT_EQ(device.alarm().video_mask(0), motion_bit);
    sweep(device);   // no start since the last sweep: expired
    EXPECT_EQ(device.alarm().video_mask(0), 0u);

    push(device, camera, motion_off);
    push(device, camera, motion_off);
    push(device, camera, motion_on);
    sweep(device);
    sweep(device);
    EXPECT_EQ(device.alarm().video_mask(0), motion_bit);
    push(device, camera, motion_off);
    EXPECT_EQ(device.alarm().video_mask(0), 0u);

    device.logout();
    online.wait_status(0);
}

// Two channels (eight profiles over two video sources): an event is booked on the channel of
// its configuration token, and an input reported since the last sweep survives it although
// the device has more than one channel.
TEST_F(AlarmTask, ChannelsByTokenAndInputsSweptOncePerDevice)
{
    onvif_device_peer camera{{"--profiles", "8", "--channels", "2"}};
    cdevice device;
    log_in(device, camera);
    ASSERT_EQ(device.channel_count(), 2);
    clock.advance_ms(calarm::subscribe_check_ms);
    camera.wait_for("Subscribe");
    camera.wait_for("Subscribe");
    wait_subscribed(device);

    push(device, camera, "tns1:RuleEngine/CellMotionDetector/Motion VSC_2 true VideoSourceConfigurationToken IsMotion");
    EXPECT_EQ(device.alarm().video_mask(0), 0u);
    EXPECT_EQ(device.alarm().video_mask(1), motion_bit);
    push(device, camera, "tns1:RuleEngine/CellMotionDetector/Motion VSC_9 true VideoSourceConfigurationToken IsMotion");
    EXPECT_EQ(device.alarm().video_mask(0), motion_bit);   // an unknown token is booked on channel 0

    push(device, camera, "tns1:Device/Trigger/DigitalInput 2 true InputToken LogicalState");
    EXPECT_EQ(device.alarm().input_mask(), 1u << 1);
    sweep(device);
    EXPECT_EQ(device.alarm().input_mask(), 1u << 1);
    sweep(device);
    EXPECT_EQ(device.alarm().input_mask(), 0u);

    device.logout();
    online.wait_status(0);
}

}  // namespace
