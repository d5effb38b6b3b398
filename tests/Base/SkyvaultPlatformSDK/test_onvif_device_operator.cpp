// The Device-service operator against the Python camera: the WS-Security header on the
// device's clock, HTTP Digest, the fault table as the device answers it, the host rewrite of
// service addresses, the time-zone readings and the time it sets.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "onvif_sdk/device_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;
using skyvault_test::onvif_request;
using skyvault_test::parse_utc_text;

struct operator_fixture {
    explicit operator_fixture(const std::vector<std::string>& args = {}) : device(args)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device;
    device_operator op;
};

class OnvifClockSkew : public testing::TestWithParam<int> {};

// The device refuses a Created on this computer's clock; after the login's clock read every
// request carries Created on the device's clock.
TEST_P(OnvifClockSkew, CreatedFollowsTheDeviceClock)
{
    const int skew = GetParam();
    operator_fixture f({"--skew", std::to_string(skew)});
    ASSERT_TRUE(f.device.ok());
    std::string brand, serial;
    if (skew != 0) {
        EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), result_not_authorized);
        EXPECT_EQ(f.device.wait_for("GetDeviceInformation").auth, "skew");
    }

    device_time t;
    ASSERT_EQ(f.op.GetSystemDateAndTime(t), result_ok);
    EXPECT_NEAR(static_cast<double>(f.op.clock_offset()), skew, 5.0);

    ASSERT_EQ(f.op.GetDeviceInformation(brand, serial), result_ok);
    EXPECT_EQ(brand, "Orvtest");
    EXPECT_EQ(serial, "SN0001");
    const onvif_request r = f.device.wait_for("GetDeviceInformation");
    EXPECT_EQ(r.auth, "ok");
    const int64_t created = parse_utc_text(r.created);
    EXPECT_NEAR(static_cast<double>(created - r.device_ms / 1000), 0.0, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Skews, OnvifClockSkew, testing::Values(7200, -10800, 0));

TEST(OnvifDeviceOperator, WrongPasswordIsNotAuthorized)
{
    operator_fixture f;
    f.op.set_target(f.device.device_url().c_str(), "admin", "wrong");
    std::string brand, serial;
    EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), result_not_authorized);
    EXPECT_EQ(f.device.wait_for("GetDeviceInformation").auth, "bad");
}

TEST(OnvifDeviceOperator, DeviceThatWantsHttpDigestAnswersTheRetry)
{
    operator_fixture f({"--auth", "digest"});
    std::string brand, serial;
    EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), result_ok);
    EXPECT_EQ(brand, "Orvtest");
    EXPECT_EQ(f.device.wait_for("GetDeviceInformation").auth, "bad");   // the first, refused with 401
    EXPECT_EQ(f.device.wait_for("GetDeviceInformation").auth, "ok");

    f.op.set_target(f.device.device_url().c_str(), "admin", "wrong");
    EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), result_not_authorized);
}

// Whatever the 401 offers, the password never travels in Basic: a Basic-only challenge on
// plain http gets no retry at all, and a challenge offering both gets a Digest retry.
TEST(OnvifDeviceOperator, ChallengeDecidesTheRetryAndBasicIsNeverAnswered)
{
    struct row {
        const char* offered;
        int32_t expected;
        const char* retry_scheme;   // nullptr: no second request
    };
    const row rows[] = {
        {"basic", result_not_authorized, nullptr},
        {"digest", result_ok, "Digest"},
        {"both", result_ok, "Digest"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.offered);
        operator_fixture f({"--auth", r.offered});
        ASSERT_TRUE(f.device.ok());
        std::string brand, serial;
        EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), r.expected);
        const onvif_request first = f.device.wait_for("GetDeviceInformation");
        EXPECT_EQ(first.fields.at("http_auth"), "none");
        if (r.retry_scheme == nullptr) {
            // The request after the refused one is the next call's, not a retry.
            device_time t;
            EXPECT_EQ(f.op.GetSystemDateAndTime(t), result_ok);
            EXPECT_EQ(f.device.next_request().operation, "GetSystemDateAndTime");
            continue;
        }
        const onvif_request retry = f.device.wait_for("GetDeviceInformation");
        EXPECT_EQ(retry.fields.at("http_auth"), r.retry_scheme);
        EXPECT_EQ(retry.fields.count("basic_password"), 0u);
        EXPECT_EQ(retry.auth, "ok");
    }
}

TEST(OnvifDeviceOperator, FaultTableAsTheDeviceAnswers)
{
    operator_fixture f;
    struct row {
        const char* command;
        int32_t expected;
    };
    const row rows[] = {
        {"fault SystemReboot soap12 env:Receiver ter:ActionNotSupported", result_not_supported},
        {"fault SystemReboot soap12 env:Sender ter:InvalidArgVal ter:NotAuthorized", result_not_authorized},
        {"fault SystemReboot soap12 env:Sender ter:InvalidArgs", result_invalid_argument},
        {"fault SystemReboot soap12 env:Receiver", result_failed},
        {"fault SystemReboot soap11 ter:NotAuthorized", result_not_authorized},
        {"fault SystemReboot soap11 SOAP-ENV:Server", result_failed},
        {"http SystemReboot 401", result_not_authorized},
        {"http SystemReboot 403", result_not_authorized},
        {"http SystemReboot 404", result_failed},
    };
    for (const row& r : rows) {
        f.device.command(r.command);
        EXPECT_EQ(f.op.SystemReboot(), r.expected) << r.command;
        f.device.wait_for("SystemReboot");
    }
    EXPECT_EQ(f.op.SystemReboot(), result_ok);
}

// A reply larger than any camera sends is refused, not read into memory.
TEST(OnvifDeviceOperator, RepliesAreBoundedInSize)
{
    operator_fixture f;
    f.device.command("bloat 5000000 1");
    std::string brand = "unchanged", serial;
    EXPECT_NE(f.op.GetDeviceInformation(brand, serial), result_ok);
    EXPECT_EQ(brand, "unchanged");
    brand.clear();
    f.device.command("bloat 1000 10");   // a modest vendor extension is fine
    EXPECT_EQ(f.op.GetDeviceInformation(brand, serial), result_ok);
    EXPECT_EQ(brand, "Orvtest");
}

TEST(OnvifDeviceOperator, UnreachableDeviceIsCodeFour)
{
    device_operator op;
    int port = 0;
    {
        onvif_device_peer gone;
        port = gone.port();
    }
    op.set_target(("http://127.0.0.1:" + std::to_string(port) + "/onvif/device_service").c_str(), "admin", "x");
    op.set_timeout_seconds(2);
    EXPECT_EQ(op.SystemReboot(), result_unreachable);
}

TEST(OnvifDeviceOperator, ServiceAddressesTakeTheLoginHost)
{
    operator_fixture f({"--xaddr-host", "10.0.0.5"});
    ASSERT_EQ(f.op.get_capabilities(), result_ok);
    const service_addresses a = f.op.addresses();
    const std::string base = "http://127.0.0.1:" + std::to_string(f.device.port());
    EXPECT_EQ(a.media, base + "/onvif/media_service");
    EXPECT_EQ(a.ptz, base + "/onvif/ptz_service");
    EXPECT_EQ(a.events, base + "/onvif/event_service");
    EXPECT_TRUE(a.pull_point_support);
    EXPECT_EQ(a.search, base + "/onvif/search_service");
    EXPECT_EQ(a.replay, base + "/onvif/replay_service");
    // Cached: a second call sends nothing.
    ASSERT_EQ(f.op.get_capabilities(), result_ok);
    f.op.reset();
    ASSERT_EQ(f.op.get_capabilities(), result_ok);
    EXPECT_EQ(f.device.wait_for("GetCapabilities").operation, "GetCapabilities");
    EXPECT_EQ(f.device.wait_for("GetCapabilities").operation, "GetCapabilities");
}

// A capability that comes back without an address keeps the address known before.
TEST(OnvifDeviceOperator, CapabilityWithoutAddressKeepsTheOneKnown)
{
    operator_fixture f;
    ASSERT_EQ(f.op.get_capabilities(), result_ok);
    const service_addresses before = f.op.addresses();
    ASSERT_FALSE(before.imaging.empty());
    f.device.command("blank_xaddr Imaging");
    f.device.command("blank_xaddr Events");
    f.op.reset();
    ASSERT_EQ(f.op.get_capabilities(), result_ok);
    const service_addresses after = f.op.addresses();
    EXPECT_EQ(after.imaging, before.imaging);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.media, before.media);
}

TEST(OnvifDeviceOperator, TimeZoneTexts)
{
    struct row {
        const char* tz;
        int64_t offset;
    };
    const row rows[] = {{"GMT+08:00", 28800}, {"CST-8", 28800}, {"XYZ", 1}};
    for (const row& r : rows) {
        operator_fixture f({"--tz", r.tz, "--tz-seconds", "28800"});
        device_time t;
        const int64_t asked = static_cast<int64_t>(time(nullptr));
        ASSERT_EQ(f.op.GetSystemDateAndTime(t), result_ok) << r.tz;
        const int64_t answered = static_cast<int64_t>(time(nullptr));
        EXPECT_EQ(f.op.time_zone_offset(), r.offset) << r.tz;
        EXPECT_EQ(t.valid, 1);
        // The device read its clock while the request went on: its local time is that moment
        // eight hours on (a second either way for whole seconds).
        EXPECT_GE(static_cast<int64_t>(t.time) - 28800, asked - 1) << r.tz;
        EXPECT_LE(static_cast<int64_t>(t.time) - 28800, answered + 1) << r.tz;
    }
}

// A device whose zone text is not recognised: the time set goes back to UTC with the offset
// the read worked out (local minus UTC), not with the "not recognised" marker.
TEST(OnvifDeviceOperator, SetTimeUsesTheWorkingOffsetOfTheLastRead)
{
    operator_fixture f({"--tz", "XYZ", "--tz-seconds", "3600"});
    device_time t;
    ASSERT_EQ(f.op.GetSystemDateAndTime(t), result_ok);
    ASSERT_EQ(f.op.time_zone_offset(), 1);
    device_time wanted;
    wanted.time = 1767353400;   // 2026-01-02 11:30:00 as the device's wall time
    wanted.valid = 1;
    ASSERT_EQ(f.op.SetSystemDateAndTime(wanted), result_ok);
    const onvif_request r = f.device.wait_for("SetSystemDateAndTime");
    EXPECT_EQ(r.fields.at("Hour"), "10");
    EXPECT_EQ(r.fields.at("Year"), "2026");
}

}  // namespace
