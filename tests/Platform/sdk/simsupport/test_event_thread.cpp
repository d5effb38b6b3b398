// The event thread the simulated SDKs call the program back from: events run one at a time, in
// the order posted, on a thread that is not the poster's; what is posted before the start waits
// for it or is dropped as the SDK chooses; a stop drops what has not run; the idle hook runs
// when nothing else does.
#include "SimEventThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using simsupport::EventThread;

constexpr int kWaitMs = 10000; // only a bound for a hung thread, never a measured time

TEST(SimEventThread, EventsRunInOrderOnTheirOwnThread)
{
    EventThread events;
    events.Start();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 20; ++i)
        events.Post([&, i] {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    ASSERT_TRUE(events.Flush(kWaitMs));
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (const auto& id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, threads.front());
    }
}

TEST(SimEventThread, FlushWaitsForTheRunningEvent)
{
    EventThread events;
    events.Start();
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> done{false};
    events.Post([&] {
        entered.set_value();
        released.wait();
        done = true;
    });
    entered.get_future().wait();
    // The queue is empty while the event runs: Flush must still wait for it.
    std::thread releaser([&] { release.set_value(); });
    ASSERT_TRUE(events.Flush(kWaitMs));
    EXPECT_TRUE(done);
    releaser.join();
}

TEST(SimEventThread, WhatIsPostedBeforeTheStartWaitsOrIsDropped)
{
    struct Case {
        bool dropWhileStopped;
        int runs;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        EventThread events(EventThread::Options{c.dropWhileStopped, nullptr, {}});
        std::atomic<int> runs{0};
        events.Post([&] { ++runs; });
        events.Start();
        ASSERT_TRUE(events.Flush(kWaitMs));
        EXPECT_EQ(runs, c.runs) << c.dropWhileStopped;
        // Once running, both kinds run what is posted.
        events.Post([&] { ++runs; });
        ASSERT_TRUE(events.Flush(kWaitMs));
        EXPECT_EQ(runs, c.runs + 1) << c.dropWhileStopped;
    }
}

TEST(SimEventThread, StopDropsWhatHasNotRunAndAStartRunsAgain)
{
    EventThread events;
    events.Start();
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> later{0};
    events.Post([&] {
        entered.set_value();
        released.wait();
    });
    entered.get_future().wait();
    events.Post([&] { ++later; });
    // The running event is let go only once the stop has been asked for, so the next event
    // cannot slip in between.
    std::thread releaser([&] {
        while (!events.Stopping())
            std::this_thread::yield();
        release.set_value();
    });
    events.Stop();
    releaser.join();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(events.Flush(kWaitMs));
    events.Start();
    events.Post([&] { ++later; });
    ASSERT_TRUE(events.Flush(kWaitMs));
    EXPECT_EQ(later, 1);
}

TEST(SimEventThread, AnEventMayStopItsOwnThread)
{
    EventThread events;
    events.Start();
    std::promise<void> stopped;
    events.Post([&] {
        events.Stop();
        stopped.set_value();
    });
    ASSERT_EQ(stopped.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
}

TEST(SimEventThread, TheIdleHookRunsWhenNoEventComes)
{
    std::promise<void> idled;
    std::atomic<bool> once{false};
    EventThread events(EventThread::Options{false,
                                            [&] {
                                                if (!once.exchange(true))
                                                    idled.set_value();
                                            },
                                            std::chrono::milliseconds(1)});
    events.Start();
    ASSERT_EQ(idled.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    // Events still run between the idle calls.
    std::atomic<bool> ran{false};
    events.Post([&] { ran = true; });
    ASSERT_TRUE(events.Flush(kWaitMs));
    EXPECT_TRUE(ran);
}

TEST(SimEventThread, WithoutAnIdleHookFlushOfNothingReturnsAtOnce)
{
    EventThread events;
    EXPECT_TRUE(events.Flush(0));
    events.Start();
    EXPECT_TRUE(events.Flush(kWaitMs));
}

} // namespace
