// The device object's login state machine against the Python camera, on a test clock:
// public status notices 0 -> 1 -> 2, a refused password (3, error 8) tried again every 10 s,
// loss after 60 s without a good keep-alive unless a stream plays, and logout.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "bt/clock.h"
#include "onvif_sdk/cdevice.h"
#include "qrm_res/task_pool.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

struct notice {
    int32_t old_status, new_status, error;
    bool operator==(const notice& o) const
    {
        return old_status == o.old_status && new_status == o.new_status && error == o.error;
    }
};

std::ostream& operator<<(std::ostream& os, const notice& n)
{
    return os << n.old_status << "->" << n.new_status << " err " << n.error;
}

struct notice_log : device_state_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<notice> got;
    void on_login_state_change(int32_t o, int32_t n, int32_t e) override
    {
        std::lock_guard<std::mutex> g(m);
        got.push_back({o, n, e});
        cv.notify_all();
    }
    std::vector<notice> wait_count(size_t count)
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return got.size() >= count; });
        return got;
    }
};

class DeviceLogin : public testing::Test {
protected:
    static void SetUpTestSuite() { qrm_res::resource::instance()->start(); }
    static void TearDownTestSuite() { qrm_res::resource::instance()->stop(); }
    login_record record(const char* password = "secret")
    {
        login_record r;
        r.host = "127.0.0.1";
        r.port = camera.port();
        r.user = "admin";
        r.password = password;
        return r;
    }
    bt::manual_clock clock{uint64_t(1) << 40};
    onvif_device_peer camera{{"--skew", "7200"}};
    notice_log notices;
};

TEST_F(DeviceLogin, LogsInAndOut)
{
    cdevice device;
    device.set_state_listener(&notices);
    EXPECT_EQ(device.get_status(), 0);
    ASSERT_EQ(device.login(record()), 0);
    EXPECT_EQ(device.login(record()), 1);   // already wanted: the running attempt is untouched
    auto got = notices.wait_count(2);
    EXPECT_EQ(got[0], (notice{0, 1, 2}));
    EXPECT_EQ(got[1], (notice{1, 2, 0}));
    EXPECT_EQ(device.get_status(), 2);
    EXPECT_EQ(device.device_url(), camera.device_url());
    // The brand read comes before the clock read, so a camera two hours ahead refuses it;
    // that does not fail the login.
    EXPECT_EQ(device.brand(), "");
    EXPECT_EQ(device.channel_count(), 1);
    EXPECT_EQ(device.profiles().size(), 3u);
    // The device clock is two hours ahead: the login read it before asking for profiles.
    EXPECT_EQ(camera.wait_for("GetSystemDateAndTime").auth, "skew");
    EXPECT_EQ(camera.wait_for("GetProfiles").auth, "ok");

    device.logout();
    got = notices.wait_count(3);
    EXPECT_EQ(got[2], (notice{2, 0, 0}));
    EXPECT_EQ(device.get_status(), 0);
    // Logged out, the device has no channels until the next login reads its profiles.
    EXPECT_EQ(device.channel_count(), 0);
    EXPECT_TRUE(device.profiles().empty());
}

// A camera without media profiles logs in with no channels at all.
TEST_F(DeviceLogin, NoProfilesNoChannels)
{
    onvif_device_peer bare{{"--profiles", "0"}};
    login_record r = record();
    r.port = bare.port();
    cdevice device;
    device.set_state_listener(&notices);
    ASSERT_EQ(device.login(r), 0);
    const auto got = notices.wait_count(2);
    EXPECT_EQ(got[1], (notice{1, 2, 0}));
    EXPECT_TRUE(device.profiles().empty());
    EXPECT_EQ(device.channel_count(), 0);
    device.logout();
    notices.wait_count(3);
}

TEST_F(DeviceLogin, WrongPasswordIsTriedAgainEveryTenSeconds)
{
    cdevice device;
    device.set_state_listener(&notices);
    ASSERT_EQ(device.login(record("wrong")), 0);
    auto got = notices.wait_count(2);
    EXPECT_EQ(got[1], (notice{1, 3, 8}));
    EXPECT_EQ(device.error(), 8);
    EXPECT_EQ(device.reason(), 819);

    camera.command("password wrong");
    clock.advance_ms(cdevice::relogin_ms);
    got = notices.wait_count(4);
    EXPECT_EQ(got[2], (notice{3, 1, 8}));   // the last failure's error stays during the attempt
    EXPECT_EQ(got[3], (notice{1, 2, 0}));
    device.logout();
    notices.wait_count(5);
}

TEST_F(DeviceLogin, LostAfterSixtySecondsWithoutGoodKeepAlive)
{
    cdevice device;
    device.set_state_listener(&notices);
    ASSERT_EQ(device.login(record()), 0);
    notices.wait_count(2);
    camera.command("fail GetProfiles");

    // A playing stream keeps the device online although the keep-alive fails.
    device.set_playing_streams(1);
    for (int i = 0; i < 4; ++i) {
        clock.advance_ms(cdevice::keepalive_ms);
        EXPECT_EQ(camera.wait_for("GetProfiles").operation, "GetProfiles");
    }
    EXPECT_EQ(device.get_status(), 2);

    device.set_playing_streams(0);
    clock.advance_ms(cdevice::keepalive_ms);
    auto got = notices.wait_count(3);
    EXPECT_EQ(got[2], (notice{2, 3, 4}));
    EXPECT_EQ(device.reason(), 154);
    EXPECT_EQ(device.channel_count(), 0);   // offline: no channels until the profiles are read again

    // Ten seconds later the device is asked again and comes back.
    camera.command("heal GetProfiles");
    clock.advance_ms(cdevice::relogin_ms);
    got = notices.wait_count(5);
    EXPECT_EQ(got[3], (notice{3, 1, 4}));
    EXPECT_EQ(got[4], (notice{1, 2, 0}));
    EXPECT_EQ(device.channel_count(), 1);
    device.logout();
    notices.wait_count(6);
}

// A host name is resolved before the login calls; the device URL then names the address.
TEST_F(DeviceLogin, HostNameIsResolvedFirst)
{
    cdevice device;
    device.set_state_listener(&notices);
    login_record r = record();
    r.host = "localhost";
    ASSERT_EQ(device.login(r), 0);
    auto got = notices.wait_count(2);
    EXPECT_EQ(got[1], (notice{1, 2, 0}));
    EXPECT_EQ(device.address(), "127.0.0.1");
    EXPECT_EQ(device.device_url(), camera.device_url());
    device.logout();
    notices.wait_count(3);
}

}  // namespace
