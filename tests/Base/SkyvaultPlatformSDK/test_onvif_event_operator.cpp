// The pull-point side of the event operator against the Python camera: a pull point, queued
// notifications long-polled out of it, one pull at a time, an aborted pull that returns at
// once, and the pull point's Unsubscribe.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/event_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

struct event_fixture {
    event_fixture() : events(op)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device{{"--xaddr-host", "10.0.0.5"}};
    device_operator op;
    event_operator events;
};

TEST(OnvifEventOperator, PullPointDeliversQueuedNotifications)
{
    event_fixture f;
    std::string address;
    ASSERT_EQ(f.events.create_pull_point("PT59S", address), result_ok);
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(f.device.port()) + "/onvif/pullpoint/1");

    f.device.command("event tns1:VideoSource/MotionAlarm VS_1 true");
    f.device.command("event tns1:VideoSource/MotionAlarm VS_2 false");
    std::vector<event_message> got;
    ASSERT_EQ(f.events.pull_messages(address.c_str(), "PT5S", got, 10, 5000), result_ok);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].topic, "tns1:VideoSource/MotionAlarm");
    ASSERT_EQ(got[1].source.size(), 1u);
    EXPECT_EQ(got[1].source[0].value, "VS_2");
    EXPECT_EQ(got[1].data[0].value, "false");
    const auto r = f.device.wait_for("PullMessages");
    EXPECT_EQ(r.path, "/onvif/pullpoint/1");
    EXPECT_EQ(r.auth, "ok");

    ASSERT_EQ(f.events.unsubscribe_pull_point(address.c_str()), result_ok);
    EXPECT_EQ(f.device.wait_for("Unsubscribe").path, "/onvif/pullpoint/1");
}

// The camera would hold this pull for ten minutes (longer than the test may run): only the
// abort ends it.
TEST(OnvifEventOperator, AbortedPullReturnsAtOnceAndOnlyOnePullRuns)
{
    event_fixture f;
    std::string address;
    ASSERT_EQ(f.events.create_pull_point("PT59S", address), result_ok);
    int32_t result = -1;
    std::thread puller([&] {
        std::vector<event_message> got;
        result = f.events.pull_messages(address.c_str(), "PT600S", got, 10, 600000);
    });
    f.device.wait_for("PullMessages");   // the request is on the wire
    std::vector<event_message> second;
    EXPECT_EQ(f.events.pull_messages(address.c_str(), "PT1S", second, 10, 1000), result_failed);
    f.events.abort_pull();
    puller.join();
    EXPECT_EQ(result, result_unreachable);

    // The operator pulls again afterwards.
    f.device.command("event tns1:VideoSource/MotionAlarm VS_1 true");
    std::vector<event_message> got;
    EXPECT_EQ(f.events.pull_messages(address.c_str(), "PT5S", got, 10, 5000), result_ok);
    EXPECT_EQ(got.size(), 1u);
}
// Ending the pull point also ends the pull waiting on it: the device would hold it for its
// full twenty seconds and then answer an empty pull (0).
TEST(OnvifEventOperator, UnsubscribingThePullPointEndsTheWaitingPull)
{
    event_fixture f;
    std::string address;
    ASSERT_EQ(f.events.create_pull_point("PT59S", address), result_ok);
    int32_t result = -1;
    std::thread puller([&] {
        std::vector<event_message> got;
        result = f.events.pull_messages(address.c_str(), "PT20S", got, 10, 20000);
    });
    f.device.wait_for("PullMessages");
    EXPECT_EQ(f.events.unsubscribe_pull_point(address.c_str()), result_ok);
    puller.join();
    EXPECT_EQ(result, result_unreachable);
    EXPECT_EQ(f.device.wait_for("Unsubscribe").path, "/onvif/pullpoint/1");
}
}  // namespace

namespace {

// Push mode: the consumer address sent is where the listener really listens, and the
// subscription's own address (host of the login) takes Renew and Unsubscribe.
TEST(OnvifEventOperator, SubscribeRenewUnsubscribe)
{
    event_fixture f;
    const std::string consumer = consumer_address("127.0.0.1", 39090);
    EXPECT_EQ(consumer, "http://127.0.0.1:39090/onvif_notify_server");
    std::string address;
    ASSERT_EQ(f.events.subscribe(consumer.c_str(), "PT59S", address), result_ok);
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(f.device.port()) + "/onvif/subscription/7");
    auto r = f.device.wait_for("Subscribe");
    EXPECT_EQ(r.fields.at("Address"), consumer);
    EXPECT_EQ(r.fields.at("InitialTerminationTime"), "PT59S");

    ASSERT_EQ(f.events.renew(address.c_str(), "PT59S"), result_ok);
    r = f.device.wait_for("Renew");
    EXPECT_EQ(r.path, "/onvif/subscription/7");
    EXPECT_EQ(r.fields.at("To"), address);
    ASSERT_EQ(f.events.unsubscribe(address.c_str()), result_ok);
    EXPECT_EQ(f.device.wait_for("Unsubscribe").path, "/onvif/subscription/7");

    // "PT0S" asks for no termination time at all.
    ASSERT_EQ(f.events.subscribe(consumer.c_str(), "PT0S", address), result_ok);
    EXPECT_EQ(f.device.wait_for("Subscribe").fields.count("InitialTerminationTime"), 0u);
}

// The topic set is open content: its leaves are found by walking the answer's elements.
TEST(OnvifEventOperator, TopicSetWalkFindsEachDescribedLeaf)
{
    onvif_device_peer device{{"--topics", "hik"}};
    device_operator op;
    op.set_target(device.device_url().c_str(), "admin", "secret");
    event_operator events(op);
    std::vector<topic_description> topics;
    ASSERT_EQ(events.get_event_properties(topics), result_ok);
    ASSERT_EQ(topics.size(), 5u);
    EXPECT_EQ(topics[0].topic, "VideoSource/MotionAlarm");
    EXPECT_EQ(topics[0].topic_namespace, "http://www.onvif.org/ver10/topics");
    ASSERT_EQ(topics[0].source.size(), 1u);
    EXPECT_EQ(topics[0].source[0].name, "Source");
    EXPECT_EQ(topics[0].source[0].type, "ReferenceToken");
    ASSERT_EQ(topics[0].data.size(), 1u);
    EXPECT_EQ(topics[0].data[0].type, "boolean");
    EXPECT_EQ(topics[4].topic, "RuleEngine/CellMotionDetector/Motion");
    EXPECT_EQ(detect_vendor(topics), 2);
    EXPECT_EQ(device.wait_for("GetEventProperties").auth, "ok");
}

// An empty termination text is no text: Subscribe and CreatePullPointSubscription leave the
// element out (the device picks the time), Renew asks for the usual 59 seconds.
TEST(OnvifEventOperator, EmptyTerminationTextIsLeftToTheDefault)
{
    event_fixture f;
    std::string address;
    ASSERT_EQ(f.events.subscribe(consumer_address("127.0.0.1", 39090).c_str(), "", address), result_ok);
    EXPECT_EQ(f.device.wait_for("Subscribe").fields.count("InitialTerminationTime"), 0u);
    ASSERT_EQ(f.events.renew(address.c_str(), ""), result_ok);
    const auto renewed = f.device.wait_for("Renew");
    ASSERT_EQ(renewed.fields.count("TerminationTime"), 1u);
    EXPECT_EQ(renewed.fields.at("TerminationTime"), "PT59S");
    std::string pull;
    ASSERT_EQ(f.events.create_pull_point("", pull), result_ok);
    EXPECT_EQ(f.device.wait_for("CreatePullPointSubscription").fields.count("InitialTerminationTime"), 0u);
}

// Renew and Unsubscribe, like every request of the subscription's life, first make sure the
// device has an event service: a fresh operator asks for the capabilities before either.
TEST(OnvifEventOperator, RenewAndUnsubscribeFirstLearnTheEventAddress)
{
    struct step {
        const char* operation;
        int32_t (*call)(event_operator&, const char*);
    };
    const step steps[] = {
        {"Renew", [](event_operator& e, const char* a) { return e.renew(a, "PT59S"); }},
        {"Unsubscribe", [](event_operator& e, const char* a) { return e.unsubscribe(a); }},
    };
    for (const step& s : steps) {
        event_fixture f;
        const std::string address = "http://127.0.0.1:" + std::to_string(f.device.port()) + "/onvif/subscription/7";
        EXPECT_EQ(s.call(f.events, address.c_str()), result_ok) << s.operation;
        const std::string first = f.device.next_request().operation;
        EXPECT_EQ(first, "GetCapabilities") << s.operation;
        if (first == "GetCapabilities") {
            EXPECT_EQ(f.device.next_request().operation, s.operation);
        }
    }
}

// An ElementItem's value is the text written inside it, references resolved; it follows the
// SimpleItems of its list.
TEST(OnvifEventOperator, ElementItemKeepsItsText)
{
    event_fixture f;
    std::string address;
    ASSERT_EQ(f.events.create_pull_point("PT59S", address), result_ok);
    f.device.command("element_event tns1:VideoSource/MotionAlarm VS_1 true Layout a<b&c");
    std::vector<event_message> got;
    ASSERT_EQ(f.events.pull_messages(address.c_str(), "PT5S", got, 10, 5000), result_ok);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].data.size(), 2u);
    EXPECT_EQ(got[0].data[0].name, "State");
    EXPECT_EQ(got[0].data[0].value, "true");
    EXPECT_EQ(got[0].data[1].name, "Layout");
    EXPECT_EQ(got[0].data[1].value, "a<b&c");
}

}  // namespace
