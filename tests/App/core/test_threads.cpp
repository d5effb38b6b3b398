// Worker thread and timer objects: start/stop rules of CustomThread and the cross-thread
// start/stop of CustomTimer.
#include "CustomThread.h"
#include "CustomTimer.h"
#include "support/TestHelpers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Loop
{
    std::atomic<bool> running{true};
    std::atomic<int> rounds{0};
};

void loopUntilCleared(void* argument)
{
    auto* loop = static_cast<Loop*>(argument);
    while (loop->running.load()) {
        loop->rounds.fetch_add(1);
        QThread::msleep(1);
    }
}

TEST(CustomThreadTest, StartRunsTheFunctionOnceAndRefusesASecondStartWhileRunning)
{
    Loop loop;
    CustomThread thread;
    EXPECT_TRUE(thread.stopThread()) << "stopping a thread that never ran returns at once";
    thread.setFunction(&loopUntilCleared, &loop);
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(waitFor([&] { return loop.rounds.load() > 0; }));
    EXPECT_FALSE(thread.startThread());
    EXPECT_TRUE(thread.isRunning());

    loop.running = false;
    EXPECT_TRUE(thread.stopThread());
    EXPECT_FALSE(thread.isRunning());

    // A stopped thread can run again with a new function.
    Loop second;
    thread.setFunction(&loopUntilCleared, &second);
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(waitFor([&] { return second.rounds.load() > 0; }));
    second.running = false;
}

TEST(CustomThreadTest, ThreadWithoutFunctionEndsAtOnceAndDestructorWaitsForTheFunction)
{
    {
        CustomThread empty;
        ASSERT_TRUE(empty.startThread());
        EXPECT_TRUE(empty.stopThread());
    }
    Loop loop;
    auto* thread = new CustomThread();
    thread->setFunction(&loopUntilCleared, &loop);
    thread->startThread();
    ASSERT_TRUE(waitFor([&] { return loop.rounds.load() > 0; }));
    std::thread clearer([&] {
        // A deliberate window: the delete below begins while the loop still runs, so the
        // check after it shows the destructor waited rather than cut the loop off.
        QThread::msleep(50);
        loop.running = false;
    });
    delete thread;  // must wait for the loop, not cut it off
    EXPECT_FALSE(loop.running.load());
    clearer.join();
}

class TickCounter : public QObject
{
public:
    std::mutex lock;
    std::vector<QThread*> threads;
    std::atomic<int> ticks{0};
    void onTick()
    {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(QThread::currentThread());
        ticks.fetch_add(1);
    }
};

TEST(CustomTimerTest, TicksArriveOnTheTimersOwnThreadAndStopEndsThem)
{
    CustomTimer timer;
    TickCounter counter;
    QObject::connect(&timer, &CustomTimer::TimeOut, &counter, [&] { counter.onTick(); },
                     Qt::DirectConnection);
    timer.start(5);
    ASSERT_TRUE(waitFor([&] { return counter.ticks.load() >= 3; }));
    timer.stop();
    const int afterStop = counter.ticks.load();
    int interval = 0;
    EXPECT_FALSE(timer.runningInterval(interval)) << "the inner timer still runs after stop";
    // A second timer of the same interval is the clock: while it ticks ten times, a timer
    // that the stop had left running would have ticked too.
    CustomTimer pace;
    std::atomic<int> paceTicks{0};
    QObject::connect(&pace, &CustomTimer::TimeOut, &counter, [&] { paceTicks.fetch_add(1); },
                     Qt::DirectConnection);
    pace.start(5);
    ASSERT_TRUE(waitFor([&] { return paceTicks.load() >= 10; }));
    pace.stop();
    EXPECT_EQ(counter.ticks.load(), afterStop) << "stop returns only once the timer is stopped";
    std::lock_guard<std::mutex> guard(counter.lock);
    for (QThread* thread : counter.threads) {
        EXPECT_EQ(thread, timer.timerThread());
        EXPECT_NE(thread, QThread::currentThread());
    }
}

TEST(CustomTimerTest, RestartFromAnotherThreadLeavesOneTimerWithTheLastInterval)
{
    CustomTimer timer;
    int interval = 0;
    EXPECT_FALSE(timer.runningInterval(interval));
    std::thread other([&] {
        timer.start(100);
        timer.start(200);
    });
    other.join();
    EXPECT_TRUE(timer.runningInterval(interval));
    EXPECT_EQ(interval, 200);
    timer.stop();
    EXPECT_FALSE(timer.runningInterval(interval));
}

TEST(CustomTimerTest, ReleaseBeforeDestructionIsSafe)
{
    auto* timer = new CustomTimer();
    std::atomic<int> ticks{0};
    QObject::connect(timer, &CustomTimer::TimeOut, [&] { ++ticks; });
    timer->start(10);
    int interval = 0;
    EXPECT_TRUE(timer->runningInterval(interval));
    EXPECT_EQ(interval, 10);
    EXPECT_TRUE(waitFor([&] { return ticks.load() > 0; })) << "the timer never ran";
    timer->stop();
    EXPECT_FALSE(timer->runningInterval(interval));
    // The release hands the timer's deletion to its own thread (nothing may call into it
    // afterwards); deleting the owner then neither deletes it again nor waits on it for ever.
    timer->release();
    delete timer;
}

}  // namespace
