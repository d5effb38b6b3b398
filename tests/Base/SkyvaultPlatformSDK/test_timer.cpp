// The timer service on the test clock: order, phase, re-arming, killing and clearing.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bt/clock.h"
#include "bt/timer.h"
#include "onvif_sdk/timer_relay.h"

namespace {

// Counts its own destruction through deleted, so a test can tell the exact moment the last
// reference went. The creator holds one reference from new and has to release it itself.
struct keep : bt::refer {
    int* deleted;
    explicit keep(int* d) : deleted(d) {}
    ~keep() override { ++*deleted; }
};

struct recorder : bt::timer_listener {
    std::vector<std::pair<int32_t, intptr_t>> fired;
    bt::complex_timer* service = nullptr;
    // No test arms a timer with id -1, so the default kills nothing. A test that sets another id
    // must set service first, because on_timer calls through it.
    int32_t kill_id_inside = -1;
    void on_timer(int32_t id, intptr_t user) override
    {
        fired.emplace_back(id, user);
        if (id == kill_id_inside) service->kill_timer(this, id);
    }
};

struct timer_fixture : testing::Test {
    // Declared before service, so the test clock is in place when the service is constructed and
    // is destroyed after it.
    bt::manual_clock clock{uint64_t(1) << 40};
    bt::complex_timer service;
    recorder a, b;
    timer_fixture() { service.set_throttle(0); }
    // Moves the clock once and runs the service once, so everything that fell due within ms is
    // served by that single run.
    void step(uint32_t ms)
    {
        clock.advance_ms(ms);
        service.run();
    }
};

TEST_F(timer_fixture, ZeroDelayFiresOnNextRun)
{
    service.set_timer(&a, 1, 0, 42, nullptr);
    service.run();
    ASSERT_EQ(a.fired.size(), 1u);
    EXPECT_EQ(a.fired[0].second, 42);
}

TEST_F(timer_fixture, SameDueFiresInArmingOrder)
{
    // The clock stands still between the three calls, so all of them are due at the same moment
    // and only arming order can put id 1 before id 3.
    service.set_timer(&a, 1, 100, 0, nullptr);
    service.set_timer(&b, 2, 100, 0, nullptr);
    service.set_timer(&a, 3, 100, 0, nullptr);
    step(200);
    EXPECT_EQ(a.fired.size(), 2u);
    EXPECT_EQ(b.fired.size(), 1u);
    EXPECT_EQ(a.fired[0].first, 1);
    EXPECT_EQ(a.fired[1].first, 3);
}

TEST_F(timer_fixture, RearmingAKeyReplacesScheduleAndReleasesFirstKeepAlive)
{
    int deleted = 0;
    auto* k1 = new keep(&deleted);
    auto* k2 = new keep(&deleted);
    service.set_timer_ex(&a, 7, 100, 0, k1);
    service.set_timer_ex(&a, 7, 5000, 0, k2);
    // Re-arming has already dropped the timer's reference to k1, so this release is the last one
    // and deleted becomes 1.
    k1->release();
    EXPECT_EQ(deleted, 1);
    step(200);
    EXPECT_TRUE(a.fired.empty());
    // The clock is now 5200 ms past arming, beyond the new delay of 5000. With period 0 the timer
    // fires once and disarms, which also gives back its reference to k2.
    step(5000);
    EXPECT_EQ(a.fired.size(), 1u);
    EXPECT_EQ(service.armed(), 0u);
    k2->release();
    EXPECT_EQ(deleted, 2);
}

TEST_F(timer_fixture, LatePeriodicFiresTwiceThenKeepsPhase)
{
    service.set_timer_ex(&a, 5, 100, 100, nullptr);
    // Due times 100, 200, 300 and 400 have all passed, yet a late timer fires only twice in the
    // run. The next expiry stays on the original grid at 500, not 100 ms after this run.
    step(450);  // due 100: late by 350
    EXPECT_EQ(a.fired.size(), 2u);
    step(40);   // 490: nothing
    EXPECT_EQ(a.fired.size(), 2u);
    step(20);   // 510: the old phase at 500
    EXPECT_EQ(a.fired.size(), 3u);
}

TEST_F(timer_fixture, KillAtReusedSlotDoesNothing)
{
    const int32_t index = service.set_timer(&a, 1, 100, 0, nullptr);
    service.kill_timer_at(&a, 1, index);
    const int32_t reused = service.set_timer(&b, 9, 100, 0, nullptr);
    EXPECT_EQ(reused, index);
    // The index now belongs to listener b with id 9. A stale index must be checked against
    // listener and id, or this call would kill another owner's timer.
    service.kill_timer_at(&a, 1, index);
    step(200);
    EXPECT_TRUE(a.fired.empty());
    EXPECT_EQ(b.fired.size(), 1u);
}

TEST_F(timer_fixture, ClearReleasesEachKeepAliveOnceAndNothingFires)
{
    int deleted = 0;
    auto* k = new keep(&deleted);
    service.set_timer(&a, 1, 100, 0, k);
    service.set_timer_ex(&a, 2, 100, 100, k);
    service.set_timer_ex(&b, 3, 100, 0, k);
    // One reference from new plus one for each of the three armed timers makes 4; clear brings it
    // back to the creator's 1.
    EXPECT_EQ(k->ref_count(), 4);
    service.clear();
    EXPECT_EQ(k->ref_count(), 1);
    step(500);
    EXPECT_TRUE(a.fired.empty());
    EXPECT_TRUE(b.fired.empty());
    k->release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(timer_fixture, KillingOwnPeriodicTimerInCallbackStopsIt)
{
    a.service = &service;
    a.kill_id_inside = 4;
    service.set_timer_ex(&a, 4, 100, 100, nullptr);
    // Fires at 100 and kills itself inside the callback. The following 1000 ms would cover many
    // more periods if the service re-armed it after the callback returned.
    step(150);
    step(1000);
    EXPECT_EQ(a.fired.size(), 1u);
}

TEST_F(timer_fixture, KeepAliveHeldWhileArmedAndByQueuedEvent)
{
    int deleted = 0;
    auto* k = new keep(&deleted);
    service.set_timer(&a, 1, 100, 0, k);
    k->release();  // the timer's reference keeps it
    EXPECT_EQ(deleted, 0);
    // A one-shot gives up its reference once it has fired, and as the last holder that destroys
    // the object.
    step(200);
    EXPECT_EQ(deleted, 1);
}

TEST_F(timer_fixture, LongSchedulesWithoutSleeping)
{
    // 2.5 s and 30 s schedules as the protocols use them.
    service.set_timer_ex(&a, 1, 2500, 0, nullptr);
    service.set_timer_ex(&a, 2, 30000, 30000, nullptr);
    step(2499);
    EXPECT_TRUE(a.fired.empty());
    step(2);
    ASSERT_EQ(a.fired.size(), 1u);
    // The clock reaches 30001, just past the first expiry of the periodic timer; the next step
    // reaches 60001, just past its second.
    step(27500);
    EXPECT_EQ(a.fired.size(), 2u);
    step(30000);
    EXPECT_EQ(a.fired.size(), 3u);
}

TEST_F(timer_fixture, HandleStopsEitherKind)
{
    bt::timer_handle once(&service, &a, 1, nullptr);
    once.start_once(100);
    once.stop();
    bt::timer_handle keyed(&service, &a, 2, nullptr);
    keyed.start_keyed(100, 100);
    keyed.stop();
    step(500);
    EXPECT_TRUE(a.fired.empty());
    // A stopped handle can be armed again. The keyed handle stays stopped, so the single expiry
    // recorded below comes from this one.
    once.restart();
    step(1001);
    EXPECT_EQ(a.fired.size(), 1u);
}

// An owner whose expiry drops its own last reference is destroyed inside the forward and
// detaches the relay there, on the forwarding thread: the detach goes through instead of
// waiting for the forward it is part of (which would wait for ever).
struct ends_in_its_expiry : bt::timer_listener {
    // Filled in after construction, since the relay needs its owner first.
    onvif_sdk::timer_relay* relay = nullptr;
    int fired = 0;
    void on_timer(int32_t, intptr_t) override
    {
        ++fired;
        relay->detach();
    }
};

TEST(TimerRelay, AnOwnerEndedInsideItsOwnExpiryDetachesWithoutWaitingForItself)
{
    auto* owner = new ends_in_its_expiry;
    auto* relay = new onvif_sdk::timer_relay(owner);
    owner->relay = relay;
    // Shared with the thread, so the promise outlives this function if the test gives up on a
    // stuck forward.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread forward([relay, done] {
        relay->on_timer(1, 0);
        done->set_value();
    });
    // This waits in real time; no test clock is involved here.
    if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // FAIL returns from the function, and destroying a thread that is still joinable would
        // terminate the process.
        forward.detach();  // stuck on the relay's own lock: the objects stay with it
        FAIL() << "the forward waited for its own detach";
    }
    forward.join();
    EXPECT_EQ(owner->fired, 1);
    relay->on_timer(1, 0);  // detached: a later expiry reaches nobody
    EXPECT_EQ(owner->fired, 1);
    relay->release();
    delete owner;
}

}  // namespace
