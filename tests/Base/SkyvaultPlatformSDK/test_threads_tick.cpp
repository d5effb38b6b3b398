// Threads, per-thread values, the tick with its wrap, rate meter and deferred release.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "bt/clock.h"
#include "bt/delay_release.h"
#include "bt/singleton.h"
#include "bt/text.h"
#include "bt/thread.h"
#include "bt/tick.h"

namespace {

struct counting_body : bt::thread_body {
    bt::thread* self = nullptr;
    std::atomic<int> runs{0};
    std::atomic<bool> stop_self{false};
    void run(intptr_t) override
    {
        ++runs;
        if (stop_self) { self->stop(); return; }
        while (self->running()) std::this_thread::yield();
    }
};

TEST(Thread, StopJoinsAndStartAgainMakesANewThread)
{
    counting_body body;
    bt::thread t(&body, 0);
    body.self = &t;
    ASSERT_TRUE(t.start());
    EXPECT_FALSE(t.start());  // already running
    t.stop();
    EXPECT_EQ(t.state(), 0);
    ASSERT_TRUE(t.start());   // Init after Cleanup works
    t.stop();
    EXPECT_EQ(body.runs.load(), 2);
}

TEST(Thread, StoppingItselfDoesNotBlockAndLeavesIdle)
{
    counting_body body;
    body.stop_self = true;
    bt::thread t(&body, 0);
    body.self = &t;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t.start());
    while (t.state() != 0) std::this_thread::yield();
    EXPECT_TRUE(t.start());  // the detached thread's object is reusable at once
    while (t.state() != 0) std::this_thread::yield();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dont call WaitForSingleObject.tid="), std::string::npos);
}

TEST(MultiThread, ResizeCountsZeroAsOne)
{
    counting_body body;
    bt::multi_thread group(&body, 0);
    group.resize(0);
    EXPECT_EQ(group.size(), 1u);
    group.resize(3);
    EXPECT_EQ(group.size(), 3u);
}

struct collector : bt::tlp_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<uint32_t, void*>> got;
    void give_back(uint32_t tid, void* value, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        got.emplace_back(tid, value);
        cv.notify_all();
    }
};

TEST(ThreadLocalPtr, ForeignThreadEndGivesValueBackOnce)
{
    collector owner;
    bt::thread_local_ptr ptr(&owner, 0);
    int value = 7;
    uint32_t tid = 0;
    std::thread([&] { ptr.set(&value); tid = bt::current_thread_id(); }).join();
    std::unique_lock<std::mutex> l(owner.m);
    owner.cv.wait(l, [&] { return !owner.got.empty(); });
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].first, tid);
    EXPECT_EQ(owner.got[0].second, &value);
    EXPECT_EQ(ptr.size(), 0u);
}

TEST(ThreadLocalPtr, DetachingOwnerGivesEveryValueBack)
{
    collector owner;
    bt::thread_local_ptr ptr(&owner, 0);
    int a = 1;
    ptr.set(&a);
    ptr.set_owner(nullptr, 0);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].second, &a);
    EXPECT_EQ(ptr.get(), nullptr);
}

TEST(TickInterval, Table)
{
    struct row { const char* name; uint32_t last; uint32_t interval; uint32_t now; bool fires; uint32_t new_last; };
    const row rows[] = {
        {"not yet", 1000, 100, 1100, false, 1000},
        {"just over", 1000, 100, 1101, true, 1100},
        {"across the wrap", 0xFFFFFFF0u, 100, 0x60u, true, 0x54u},
        {"wrap not yet", 0xFFFFFFF0u, 100, 0x50u, false, 0xFFFFFFF0u},
        {"several missed keep phase", 1000, 100, 1450, true, 1400},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bt::tick_interval t;
        t.last = r.last;
        t.interval = r.interval;
        EXPECT_EQ(t.expired_at(r.now), r.fires);
        EXPECT_EQ(t.last, r.new_last);
    }
}

TEST(TickInterval, FiresOnceAfterSeveralIntervalsOnTestClock)
{
    bt::manual_clock clock(uint64_t(0xFFFFFF00u) * 1000u);  // tick near the 32-bit wrap
    bt::tick_interval t(1000);
    clock.advance_ms(3500);
    EXPECT_TRUE(t.expired());
    EXPECT_FALSE(t.expired());
    clock.advance_ms(499);
    EXPECT_FALSE(t.expired());
    clock.advance_ms(2);
    EXPECT_TRUE(t.expired());
}

TEST(Flux, RateBlendsAndFallsToZeroAfterAWindow)
{
    bt::manual_clock clock(5000000);
    bt::flux f(1000);
    clock.advance_ms(500);
    f.add(1000);
    clock.advance_ms(500);
    f.add(1000);  // window of 1000 ms closes: 2000 B/s
    EXPECT_EQ(f.get_flux(), 2000u);
    clock.advance_ms(1000);
    EXPECT_EQ(f.get_flux(), 0u);
}

struct watched : bt::refer {
    std::atomic<bool>* gone;
    explicit watched(std::atomic<bool>* g) : gone(g) {}
    ~watched() override { gone->store(true); }
};

struct test_queue : bt::delay_del_object<bt::refer*> {
    test_queue() : bt::delay_del_object<bt::refer*>(2000) { lock().use_mutex(); }
    ~test_queue() override { flush(); }
    void release_item(bt::refer* r) override { r->release(); }
};

TEST(DelayRelease, ItemReleasedAtSecondExpiry)
{
    bt::manual_clock clock(1000000);
    test_queue q;
    std::atomic<bool> gone{false};
    q.add(new watched(&gone));
    clock.advance_ms(2001);
    q.run(0);
    EXPECT_FALSE(gone);  // moved to held
    clock.advance_ms(1000);
    q.run(0);
    EXPECT_FALSE(gone);
    clock.advance_ms(1001);
    q.run(0);
    EXPECT_TRUE(gone);
}

TEST(GlobalDelayRelease, NotReleasedBefore15SecondsThenWithin30)
{
    bt::manual_clock clock(50000000);
    auto* g = bt::singleton<bt::global_delay_del_obj>::instance();
    std::atomic<bool> gone{false};
    g->add(new watched(&gone));
    const uint64_t beats = g->heartbeats();
    clock.advance_ms(14999);
    // The thread has had its chance to look at the clock once it ran a heartbeat for the
    // previous period; nothing may be released before 15 s.
    EXPECT_FALSE(gone);
    clock.advance_ms(1);
    while (g->heartbeats() == beats) std::this_thread::yield();
    const uint64_t after_first = g->heartbeats();
    clock.advance_ms(15000);
    while (g->heartbeats() == after_first) std::this_thread::yield();
    EXPECT_TRUE(gone);
    bt::singleton<bt::global_delay_del_obj>::destroy();
}

TEST(GlobalDelayRelease, ShutdownDoesNotSitOutThePeriodAndReleasesEverything)
{
    auto* g = bt::singleton<bt::global_delay_del_obj>::instance();
    std::atomic<bool> gone{false};
    g->add(new watched(&gone));
    ASSERT_TRUE(g->thread_running());
    // A waiting thread that ignored the stop would hold destruction for its whole 15 s period.
    auto done = std::async(std::launch::async, [] { bt::singleton<bt::global_delay_del_obj>::destroy(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    done.wait();
    EXPECT_TRUE(gone);
}

// The UTC offset is read on several threads at once (the tick thread recomputes it every
// second while device jobs ask for it), with TZ unset as the program normally runs; it follows
// the zone the process sets once the process has told the C library (tzset).
TEST(UtcOffset, ReadOnSeveralThreadsAtOnceAndFollowsTheZone)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    ::unsetenv("TZ");
    ::tzset();
    const int32_t offset = bt::compute_utc_offset();
    std::thread other([offset] {
        for (int i = 0; i < 100; ++i) EXPECT_EQ(bt::get_local_utc_offset(), offset / 3600);
    });
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bt::compute_utc_offset(), offset);
    other.join();

    ::setenv("TZ", "<+0530>-5:30", 1);
    ::tzset();
    EXPECT_EQ(bt::compute_utc_offset(), 5 * 3600 + 30 * 60);
    EXPECT_EQ(bt::get_local_utc_offset(), 5);
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
