// The many-producer queue and the pipeline over it: one global order by sequence number, each
// producer's items in its own order, spill-over into the overflow list, a producer's queue kept
// after its thread ended until it is empty, and the budget and wait of a pipeline run.
#include <gtest/gtest.h>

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

}  // namespace
