// The alarm schedule the simulated SDKs share: entries fall due by their time, those due
// together in the order they were added, and the wait until the next one is rounded up and
// bounded.
#include "SimAlarmSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Schedule = simsupport::AlarmSchedule<int>;
using std::chrono::milliseconds;

TEST(SimAlarmSchedule, EntriesFallDueByTimeInTheOrderAdded)
{
    const Schedule::Clock::time_point t0{};
    Schedule schedule;
    EXPECT_TRUE(schedule.Empty());
    schedule.Add(1, t0 + milliseconds(500));
    schedule.Add(2, t0 + milliseconds(100));
    schedule.Add(3, t0 + milliseconds(500));
    schedule.Add(4, t0 + milliseconds(900));
    struct Step {
        int atMs;
        std::vector<int> due;
    } steps[] = {{0, {}}, {99, {}}, {100, {2}}, {100, {}}, {700, {1, 3}}, {2000, {4}}, {3000, {}}};
    for (const Step& step : steps)
        EXPECT_EQ(schedule.TakeDue(t0 + milliseconds(step.atMs)), step.due) << step.atMs;
    EXPECT_TRUE(schedule.Empty());
}

TEST(SimAlarmSchedule, WaitUntilTheNextIsRoundedUpAndBounded)
{
    const Schedule::Clock::time_point t0{};
    Schedule schedule;
    EXPECT_EQ(schedule.MsUntilNext(t0, 60000), -1);
    schedule.Add(1, t0 + milliseconds(250));
    schedule.Add(2, t0 + milliseconds(90000));
    struct Case {
        int nowMs;
        int64_t limit;
        int wait;
    } cases[] = {{0, 60000, 251}, {0, 100, 100}, {249, 60000, 2}, {300, 60000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(schedule.MsUntilNext(t0 + milliseconds(c.nowMs), c.limit), c.wait) << c.nowMs;
    schedule.Clear();
    EXPECT_TRUE(schedule.Empty());
    EXPECT_EQ(schedule.MsUntilNext(t0, 60000), -1);
}

TEST(SimAlarmSchedule, RunsOnASecondsClockATestDrives)
{
    // The qx stand-in's schedule: due in whole seconds of its own clock.
    simsupport::AlarmSchedule<int, int64_t> schedule;
    schedule.Add(1, 1000);
    schedule.Add(2, 1005);
    schedule.Add(3, 1005);
    struct Step {
        int64_t now;
        std::vector<int> due;
    } steps[] = {{999, {}}, {1000, {1}}, {1004, {}}, {1010, {2, 3}}, {2000, {}}};
    for (const Step& step : steps)
        EXPECT_EQ(schedule.TakeDue(step.now), step.due) << step.now;
    EXPECT_TRUE(schedule.Empty());
}

} // namespace
