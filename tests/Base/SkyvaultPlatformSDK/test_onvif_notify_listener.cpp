// The notification listener against camera-like senders on loopback addresses: a registered
// sender's Notify is answered 202 and parsed; an unregistered one is closed unread; oversize
// and trickling bodies are cut; registrations behave as a set.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/listen_notify.h"
#include "onvif_sdk/onvif_sys.h"
#include "qrm_res/task_pool.h"
#include "support/peer_process.h"

namespace {

using namespace onvif_sdk;
using namespace onvif_sdk::csoap;
using skyvault_test::peer_process;

// Drives a real listen_notify over loopback sockets, with a separate Python process playing the
// camera. The fixture gives each test a fresh listener; push() sends from a chosen source address
// and returns what the sender saw, while collecting_listener records what was delivered. These two
// results arrive separately, so tests check the verdict and then block in wait_calls() before
// reading got or calls. Registry keys are addresses in network byte order, as inet_pton leaves
// them. The restart test uses the process-wide instance instead, started and stopped through
// onvif_sys.
uint32_t key_of(const char* ip)
{
    in_addr a {};
    inet_pton(AF_INET, ip, &a);
    return a.s_addr;
}

struct collecting_listener : notify_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<event_message> got;
    int calls = 0;
    void on_notify(const std::vector<event_message>& messages) override
    {
        std::lock_guard<std::mutex> g(m);
        got.insert(got.end(), messages.begin(), messages.end());
        // Counts deliveries, not messages. It is raised under the same lock that filled got, so a
        // waiter that sees n calls also finds the messages of those n calls.
        ++calls;
        cv.notify_all();
    }
    void wait_calls(int n)
    {
        std::unique_lock<std::mutex> g(m);
        // The predicate is tested before sleeping, so a delivery that came earlier is not missed.
        // No time limit applies: ask only for a count that must be reached.
        cv.wait(g, [&] { return calls >= n; });
    }
};

class NotifyListener : public testing::Test {
protected:
    // The task pool is shared by the suite: it runs before the first SetUp and stops after the
    // last TearDown has stopped its listener.
    static void SetUpTestSuite() { qrm_res::resource::instance()->start(); }
    static void TearDownTestSuite() { qrm_res::resource::instance()->stop(); }
    void SetUp() override
    {
        listen_options o;
        o.bind_address = "127.0.0.1";
        // Port 0 lets the system pick a free port, so senders must ask bound_port() for the real
        // one.
        o.port = 0;
        o.transfer_timeout_seconds = 2;
        o.io_timeout_seconds = 2;
        // A fatal failure here skips the test body; TearDown still runs and calls stop().
        ASSERT_TRUE(listener.start(o));
    }
    void TearDown() override { listener.stop(); }
    // Runs one sender and answers its verdict line ("STATUS 202", "CLOSED").
    std::string push(const char* source, const char* mode, const char* path = "/onvif_notify_server")
    {
        peer_process sender({"notify_sender.py", "127.0.0.1", std::to_string(listener.bound_port()), source, mode, path});
        std::string verdict = sender.read_line();
        sender.write_line("");
        return verdict;
    }
    listen_notify listener;
};

TEST_F(NotifyListener, RegisteredSenderIsAnsweredAndParsed)
{
    auto target = std::make_shared<collecting_listener>();
    ASSERT_EQ(listener.add_listener(key_of("127.0.0.2"), target), 0);
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    target->wait_calls(1);
    // Fatal, because the next line indexes got[0].
    ASSERT_EQ(target->got.size(), 1u);
    const event_message& m = target->got[0];
    EXPECT_EQ(m.topic, "tns1:VideoSource/MotionAlarm");
    EXPECT_EQ(m.subscription, "http://cam/sub/1");
    EXPECT_EQ(m.operation, 1);
    ASSERT_EQ(m.source.size(), 1u);
    EXPECT_EQ(m.source[0].name, "Source");
    EXPECT_EQ(m.source[0].value, "VideoSource_1");
    ASSERT_EQ(m.data.size(), 1u);   // the item without a name is skipped
    EXPECT_EQ(m.data[0].name, "State");
    EXPECT_EQ(m.data[0].value, "true");
}

TEST_F(NotifyListener, UnregisteredSenderIsClosedUnread)
{
    auto target = std::make_shared<collecting_listener>();
    listener.add_listener(key_of("127.0.0.2"), target);
    // Also a loopback address, so only the source differs from the registered sender.
    EXPECT_EQ(push("127.0.0.3", "motion"), "CLOSED");
    EXPECT_EQ(listener.refused_senders(), 1u);
    // The registered sender still gets through afterwards.
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    target->wait_calls(1);
    EXPECT_EQ(target->calls, 1);
}

TEST_F(NotifyListener, OversizeAndTricklingBodiesAreCut)
{
    auto target = std::make_shared<collecting_listener>();
    listener.add_listener(key_of("127.0.0.2"), target);
    EXPECT_EQ(push("127.0.0.2", "oversize"), "CLOSED");
    EXPECT_EQ(push("127.0.0.2", "trickle"), "CLOSED");
    EXPECT_EQ(push("127.0.0.2", "motion", "/other"), "STATUS 404");
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    target->wait_calls(1);
    EXPECT_EQ(target->calls, 1);
    // The oversize and the trickling push each count as a failed read, which makes at least 2.
    EXPECT_GE(listener.failed_reads(), 2u);
}

TEST_F(NotifyListener, EmptyNotifyCallsNoListener)
{
    auto target = std::make_shared<collecting_listener>();
    listener.add_listener(key_of("127.0.0.2"), target);
    EXPECT_EQ(push("127.0.0.2", "empty"), "STATUS 202");
    // Acts as a marker behind the empty Notify: had that one called the listener, wait_calls(1)
    // could return with got still empty.
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    target->wait_calls(1);
    EXPECT_EQ(target->got.size(), 1u);
}

TEST_F(NotifyListener, RegistrationsAreASetPerAddress)
{
    auto first = std::make_shared<collecting_listener>();
    auto second = std::make_shared<collecting_listener>();
    const uint32_t key = key_of("127.0.0.2");
    EXPECT_EQ(listener.add_listener(key, first), 0);
    EXPECT_EQ(listener.add_listener(key, first), 1);
    EXPECT_EQ(listener.add_listener(key, second), 0);
    // Counts pairs of address and listener: one address with two listeners gives 2.
    EXPECT_EQ(listener.registry_count(), 2u) << "the repeated registration is not counted";
    // Removal needs the address to match too; 1 means nothing was removed.
    EXPECT_EQ(listener.remove_listener(key_of("127.0.0.9"), first.get()), 1);
    EXPECT_EQ(listener.registry_count(), 2u);
    // Two devices behind one address both receive every Notify from it.
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    first->wait_calls(1);
    second->wait_calls(1);
    EXPECT_EQ(listener.remove_listener(key, first.get()), 0);
    EXPECT_EQ(listener.remove_listener(key, first.get()), 1);
    EXPECT_EQ(listener.registry_count(), 1u);
    EXPECT_EQ(push("127.0.0.2", "motion"), "STATUS 202");
    // Counts are cumulative: one call from each of the two pushes.
    second->wait_calls(2);
    EXPECT_EQ(first->calls, 1);
}

// The SDK's start-up after a shut-down: the listener binds again and receives again.
TEST(NotifyListenerRestart, StartAfterStopReceivesAgain)
{
    qrm_res::resource::instance()->start();
    auto target = std::make_shared<collecting_listener>();
    listen_notify* listener = listen_notify::instance();
    // Registered once, before the first start: both rounds depend on the registration outlasting
    // stop().
    listener->add_listener(key_of("127.0.0.2"), target);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(onvif_sys::instance()->start(0, "127.0.0.1")) << round;
        ASSERT_NE(listener->bound_port(), 0);
        peer_process sender({"notify_sender.py", "127.0.0.1", std::to_string(listener->bound_port()), "127.0.0.2", "motion"});
        EXPECT_EQ(sender.read_line(), "STATUS 202") << round;
        sender.write_line("");
        target->wait_calls(round);
        onvif_sys::instance()->stop();
        EXPECT_EQ(listener->bound_port(), 0);
    }
    EXPECT_GE(listener->registry_count(), 1u);
    // stop() leaves registrations in the shared instance, so they are dropped explicitly before
    // the test ends.
    listener->clear_registry();
    EXPECT_EQ(listener->registry_count(), 0u);
    qrm_res::resource::instance()->stop();
}

}  // namespace
