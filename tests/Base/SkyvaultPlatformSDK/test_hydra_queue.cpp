// The many-producer queue and the pipeline over it: one global order by sequence number, each
// producer's items in its own order, spill-over into the overflow list, a producer's queue kept
// after its thread ended until it is empty, and the budget and wait of a pipeline run.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "bt/hydra_queue.h"
#include "bt/pipeline.h"

namespace {

struct tagged {
    int producer = -1;
    int index = -1;
};

// Drains whatever is poppable now, taking up new producer queues first.
std::vector<tagged> drain(bt::hydra_queue<tagged>& q)
{
    std::vector<tagged> out;
    q.adopt_new();
    tagged t;
    while (q.pop(t)) out.push_back(t);
    return out;
}

TEST(HydraQueue, ProducersRacingFreelyKeepEachOwnOrderAndTheConsumerSeesEveryItemOnce)
{
    bt::hydra_queue<tagged> q(64);  // small rings, so the overflow is used too
    constexpr int kProducers = 4;
    constexpr int kItems = 5000;
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kItems; ++i) q.push(tagged{p, i});
            ++done;
        });
    go = true;
    std::vector<int> next(kProducers, 0);
    size_t seen = 0;
    // Consume while the producers run: the consumer is one thread, as the pipeline's is.
    for (;;) {
        const bool finished = done.load() == kProducers;
        for (const tagged& t : drain(q)) {
            ASSERT_GE(t.producer, 0);
            ASSERT_LT(t.producer, kProducers);
            EXPECT_EQ(t.index, next[size_t(t.producer)]) << "producer " << t.producer;
            next[size_t(t.producer)] = t.index + 1;
            ++seen;
        }
        if (finished && q.empty()) break;
        std::this_thread::yield();
    }
    for (auto& t : producers) t.join();
    EXPECT_EQ(seen, size_t(kProducers) * kItems);
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[size_t(p)], kItems);
}

TEST(HydraQueue, TheGlobalOrderIsTheOrderOfPushesAcrossThreads)
{
    // Pushes handed from thread to thread: each push happens after the previous one, so the
    // numbers and therefore the delivery must follow that order although the items sit in
    // three different rings.
    bt::hydra_queue<tagged> q;
    constexpr int kThreads = 3;
    constexpr int kRounds = 200;
    std::atomic<int> turn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const int mine = r * kThreads + t;
                while (turn.load() != mine) std::this_thread::yield();
                q.push(tagged{t, mine});
                turn.store(mine + 1);
            }
        });
    for (auto& t : threads) t.join();
    const std::vector<tagged> got = drain(q);
    ASSERT_EQ(got.size(), size_t(kThreads * kRounds));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].index, int(i));
        EXPECT_EQ(got[i].producer, int(i % kThreads));
    }
    EXPECT_EQ(q.producers(), 0u);  // every producer had ended and its queue was emptied
}

TEST(HydraQueue, AFullRingSpillsIntoTheOverflowInOrder)
{
    bt::hydra_queue<tagged> q(32);  // ring of 32; the overflow starts at 21 queued
    constexpr int kItems = 200;
    for (int i = 0; i < kItems; ++i) q.push(tagged{0, i});
    EXPECT_EQ(q.pending(), uint32_t(kItems));
    // Take some, push more while the overflow still holds items: they must queue behind it.
    q.adopt_new();
    tagged t;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(q.pop(t));
        EXPECT_EQ(t.index, i);
    }
    for (int i = kItems; i < kItems + 30; ++i) q.push(tagged{0, i});
    int expect = 50;
    while (q.pop(t)) EXPECT_EQ(t.index, expect++);
    EXPECT_EQ(expect, kItems + 30);
    EXPECT_TRUE(q.empty());
}

TEST(HydraQueue, AnEndedProducersQueueStaysUntilEmptiedThenGoes)
{
    bt::hydra_queue<tagged> q;
    std::thread([&] {
        for (int i = 0; i < 40; ++i) q.push(tagged{1, i});
    }).join();
    q.adopt_new();
    EXPECT_EQ(q.producers(), 1u);
    tagged t;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(q.pop(t)) << i;
        EXPECT_EQ(t.index, i);
    }
    EXPECT_EQ(q.producers(), 1u);  // emptied, but not yet looked at again
    EXPECT_FALSE(q.pop(t));
    EXPECT_EQ(q.producers(), 0u);
}

TEST(HydraQueue, ALiveProducersEmptyQueueStays)
{
    bt::hydra_queue<tagged> q;
    q.push(tagged{0, 0});
    q.adopt_new();
    tagged t;
    ASSERT_TRUE(q.pop(t));
    EXPECT_FALSE(q.pop(t));
    EXPECT_EQ(q.producers(), 1u);
    q.push(tagged{0, 1});
    ASSERT_TRUE(q.pop(t));
    EXPECT_EQ(t.index, 1);
}

TEST(HydraQueue, ItemsLeftAtTheEndAreHandedToTheDrain)
{
    std::vector<int> left;
    {
        bt::hydra_queue<tagged> q(32);
        for (int i = 0; i < 100; ++i) q.push(tagged{0, i});
        std::thread([&] { q.push(tagged{1, 100}); }).join();
        q.drain([&](tagged& t) { left.push_back(t.index); });
    }
    ASSERT_EQ(left.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(left[size_t(i)], i);  // one queue's own order
}

struct recorder : bt::pipeline_dealwith<tagged> {
    std::vector<int> got;
    intptr_t argument = -1;
    void dealwith(tagged& t, intptr_t a) override
    {
        got.push_back(t.index);
        argument = a;
    }
};

TEST(Pipeline, RunsDeliverAtMostTheBudgetAndAnswerZeroWhileItIsUsedUp)
{
    struct row { int items; std::vector<int> answers; std::vector<size_t> after; };
    const row rows[] = {
        {250, {0, 0, 1}, {100, 200, 250}},
        {100, {0, 1}, {100, 100}},
        {11, {1}, {11}},
        {0, {1}, {0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.items);
        recorder d;
        bt::pipeline<tagged> p(512, &d);
        p.set_argument(42);
        for (int i = 0; i < r.items; ++i) p.push(tagged{0, i});
        for (size_t k = 0; k < r.answers.size(); ++k) {
            EXPECT_EQ(p.run_once(), r.answers[k]);
            EXPECT_EQ(d.got.size(), r.after[k]);
        }
        for (size_t i = 0; i < d.got.size(); ++i) EXPECT_EQ(d.got[i], int(i));
        if (r.items) { EXPECT_EQ(d.argument, 42); }
    }
}

TEST(Pipeline, AWaitingRunIsWokenByAPushAndAnswersTheWaitTime)
{
    recorder d;
    bt::pipeline<tagged> p(512, &d);
    p.set_wait_time(60000);  // only a push ends the wait in time for the test
    std::promise<int> answer;
    std::thread consumer([&] { answer.set_value(p.run_once()); });
    // The consumer waits on an empty queue; a push to the empty queue releases it.
    std::thread producer([&] {
        while (!p.waiting()) std::this_thread::yield();
        p.push(tagged{0, 7});
    });
    producer.join();
    EXPECT_EQ(answer.get_future().get(), 60000);
    consumer.join();
    ASSERT_EQ(d.got.size(), 1u);
    EXPECT_EQ(d.got[0], 7);
}

#ifdef ORVANE_TEST_HOOKS
// Pins the calling thread (Linux: sched_setaffinity on 0 is this thread only) to one processor.
void pin_to(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

int first_allowed_cpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return c;
    return 0;
}

// The moment a preempted consumer gives to its producer: after the consumer has made room in
// the ring and before it looks at the overflow. A round arms it; the consumer's first refill
// then hands the processor to the producer, which fills the ring and spills, and only then
// goes on.
struct refill_window {
    enum { kIdle, kArmed, kOpen, kUsed };
    std::atomic<int> phase{kIdle};
};
std::atomic<refill_window*> g_window{nullptr};

void give_way_once()
{
    refill_window* w = g_window.load();
    int armed = refill_window::kArmed;
    if (!w || !w->phase.compare_exchange_strong(armed, refill_window::kOpen)) return;
    while (w->phase.load() != refill_window::kUsed) sched_yield();
}

// A producer and the consumer pinned to one processor. The ring holds a few items and its
// overflow none when the consumer refills; preempted in that refill, it meets a ring the
// producer filled again and an overflow it spilled into. Whatever the fill and the burst, the
// consumer must take the ring's older items first: each round ends with one drain after the
// producer's last push, which must deliver every item in order, or the queue has stopped.
TEST(HydraQueue, AConsumerPreemptedWhileRefillingNeverTakesTheOverflowBeforeTheRing)
{
    struct round_case {
        int fill;   // items in the ring at the consumer's refill (a batch takes at most 16)
        int burst;  // pushed while the consumer is preempted (the ring of 32 takes 21)
    };
    std::vector<round_case> rounds;
    for (int repeat = 0; repeat < 5; ++repeat)
        for (int fill : {1, 4, 11, 16})
            for (int burst : {22, 29, 64, 200}) rounds.push_back({fill, burst});
    constexpr int kTail = 40;  // pushed after the burst
    const int cpu = first_allowed_cpu();
    bt::hydra_refill_pause.store(&give_way_once);
    struct unhook {
        ~unhook()
        {
            bt::hydra_refill_pause.store(nullptr);
            g_window.store(nullptr);
        }
    } unhook_at_end;
    for (const round_case& c : rounds) {
        SCOPED_TRACE("fill " + std::to_string(c.fill) + ", burst " + std::to_string(c.burst));
        bt::hydra_queue<tagged> q(32);
        refill_window window;
        g_window.store(&window);
        const int total = c.fill + c.burst + kTail;
        std::atomic<bool> done{false};
        std::thread producer([&] {
            pin_to(cpu);
            int i = 0;
            for (; i < c.fill; ++i) q.push(tagged{0, i});
            window.phase.store(refill_window::kArmed);
            while (window.phase.load() != refill_window::kOpen) sched_yield();
            for (; i < c.fill + c.burst; ++i) q.push(tagged{0, i});
            window.phase.store(refill_window::kUsed);
            for (; i < total; ++i) q.push(tagged{0, i});
            done.store(true, std::memory_order_release);
        });
        std::vector<int> got;
        std::thread consumer([&] {
            pin_to(cpu);
            while (window.phase.load() == refill_window::kIdle) sched_yield();
            for (;;) {
                const bool finished = done.load(std::memory_order_acquire);
                q.adopt_new();
                tagged t;
                while (q.pop(t)) got.push_back(t.index);
                if (finished) return;  // everything was stored before that drain began
                sched_yield();
            }
        });
        producer.join();
        consumer.join();
        g_window.store(nullptr);
        EXPECT_EQ(window.phase.load(), refill_window::kUsed);
        ASSERT_EQ(got.size(), size_t(total)) << "the queue stopped with " << q.pending() << " items undelivered";
        for (int i = 0; i < total; ++i) ASSERT_EQ(got[size_t(i)], i);
        EXPECT_TRUE(q.empty());
    }
}
#endif

}  // namespace
