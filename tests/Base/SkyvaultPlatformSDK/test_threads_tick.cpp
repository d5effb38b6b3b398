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

// Counts the notices that concern one thread (other threads of the process may end meanwhile).
struct exit_counter : bt::thread_exit_listener {
    std::atomic<uint32_t> tid{0};
    std::atomic<int> exits{0}, ends{0};
    std::atomic<bool> end_after_exit{true};
    void thread_exit(uint32_t id) override
    {
        if (id == tid) ++exits;
    }
    void thread_end(uint32_t id) override
    {
        if (id != tid) return;
        if (exits == 0) end_after_exit = false;
        ++ends;
    }
};

TEST(ThreadExitRegistry, AThreadsOwnEndReachesEveryListenerOnceExitBeforeEnd)
{
    auto* registry = bt::thread_exit_registry::instance();
    exit_counter a, b;
    registry->add(&a);
    registry->add(&b);
    // The listeners learn the id before the thread can end: its body waits for them.
    std::promise<void> may_run;
    struct gated : bt::thread_body {
        std::shared_future<void> gate;
        void run(intptr_t) override { gate.wait(); }
    } g;
    g.gate = may_run.get_future().share();
    bt::thread t(&g, 0);
    ASSERT_TRUE(t.start());
    while (t.thread_id() == 0) std::this_thread::yield();
    a.tid = t.thread_id();
    b.tid = t.thread_id();
    may_run.set_value();
    t.stop();  // joins: the notices ran on the thread before it ended
    for (exit_counter* c : {&a, &b}) {
        EXPECT_EQ(c->exits.load(), 1);
        EXPECT_EQ(c->ends.load(), 1);
        EXPECT_TRUE(c->end_after_exit.load());
    }
    registry->remove(&a);
    registry->remove(&b);
}

TEST(ThreadExitRegistry, AWatchedForeignThreadGetsOneExitNoticeAnUnwatchedNone)
{
    auto* registry = bt::thread_exit_registry::instance();
    exit_counter watched, unwatched;
    registry->add(&watched);
    registry->add(&unwatched);
    std::thread([&] {
        watched.tid = bt::current_thread_id();
        registry->watch_thread();
        registry->watch_thread();  // asking twice watches once
        EXPECT_TRUE(registry->watched());
    }).join();
    std::thread([&] {
        unwatched.tid = bt::current_thread_id();
        EXPECT_FALSE(registry->watched());
    }).join();
    EXPECT_EQ(watched.exits.load(), 1);
    EXPECT_EQ(watched.ends.load(), 0);  // only a bt::thread announces its end of run
    EXPECT_EQ(unwatched.exits.load(), 0);
    registry->remove(&watched);
    registry->remove(&unwatched);
}

// A listener that changes the set while it is told: the walk starts over, yet nobody is told
// twice and a listener added during the walk is told too.
struct reshaping_listener : exit_counter {
    bt::thread_exit_registry* registry = nullptr;
    bt::thread_exit_listener* drop = nullptr;
    bt::thread_exit_listener* add = nullptr;
    void thread_exit(uint32_t id) override
    {
        exit_counter::thread_exit(id);
        if (id != tid) return;
        if (drop) registry->remove(drop);
        if (add) registry->add(add);
    }
};

TEST(ThreadExitRegistry, ListenersChangingTheSetDuringTheWalkAreToldOnce)
{
    auto* registry = bt::thread_exit_registry::instance();
    reshaping_listener first, second;
    exit_counter added, dropped;
    first.registry = second.registry = registry;
    first.add = &added;
    second.drop = &dropped;
    const size_t before = registry->size();
    registry->add(&first);
    registry->add(&second);
    registry->add(&dropped);
    const uint32_t me = bt::current_thread_id();
    for (exit_counter* c : {static_cast<exit_counter*>(&first), static_cast<exit_counter*>(&second), &added, &dropped}) c->tid = me;
    registry->notify_exit(me);
    EXPECT_EQ(first.exits.load(), 1);
    EXPECT_EQ(second.exits.load(), 1);
    EXPECT_EQ(added.exits.load(), 1);
    // Dropped before or after its turn, by address order; never twice.
    EXPECT_LE(dropped.exits.load(), 1);
    registry->remove(&first);
    registry->remove(&second);
    registry->remove(&added);
    EXPECT_EQ(registry->size(), before);
}

TEST(ThreadLocalPtr, ABtThreadsValueComesBackOnceAtItsOwnEnd)
{
    collector owner;
    bt::thread_local_ptr ptr(&owner, 0);
    int value = 3;
    struct setter : bt::thread_body {
        bt::thread_local_ptr* p; int* v;
        void run(intptr_t) override { p->set(v); }
    } body;
    body.p = &ptr;
    body.v = &value;
    bt::thread t(&body, 0);
    ASSERT_TRUE(t.start());
    t.stop();
    // Given back at the end of its run; the watch that the value asked for finds nothing more.
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].second, &value);
    EXPECT_EQ(ptr.size(), 0u);
}

TEST(ThreadLocalPtr, ANoticeForAnotherLiveThreadEmptiesItsValueWithoutFreeingItsRecord)
{
    collector owner;
    bt::thread_local_ptr ptr(&owner, 0);
    int value = 5;
    std::promise<uint32_t> id;
    std::promise<void> told;
    std::thread other([&] {
        ptr.set(&value);
        id.set_value(bt::current_thread_id());
        told.get_future().wait();
        EXPECT_EQ(ptr.get(), nullptr);  // its record is still there, emptied
    });
    const uint32_t tid = id.get_future().get();
    bt::thread_exit_registry::instance()->notify_exit(tid);
    ASSERT_EQ(owner.got.size(), 1u);
    told.set_value();
    other.join();
    EXPECT_EQ(owner.got.size(), 1u);  // its real end gives nothing back twice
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
