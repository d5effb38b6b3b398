// qxdevice's event path on its own: the join lists stay bounded under a burst of events whose
// pictures never come, and the debug files are written only where the setting says.
#include "QxState.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> AlarmRecord(int32_t channel, int32_t type, const char* name, bool validTime)
{
    std::vector<uint8_t> record(QXNET_ALARM_INFO_SIZE, 0);
    const int32_t action = 1;
    std::memcpy(record.data() + QXNET_ALARM_CHANNEL, &channel, 4);
    std::memcpy(record.data() + QXNET_ALARM_ACTION, &action, 4);
    std::memcpy(record.data() + QXNET_ALARM_TYPE, &type, 4);
    std::snprintf(reinterpret_cast<char*>(record.data() + QXNET_ALARM_EVENT_NAME), 32, "%s", name);
    if (validTime) {
        const int32_t date[6] = {2024, 5, 6, 7, 8, 9};
        std::memcpy(record.data() + QXNET_ALARM_TIME, date, sizeof date);
    }
    return record;
}

TEST(QxEventLists, EveryExpiredEntryGoesInOneSweepWhateverItsState)
{
    const int64_t t0 = testclock::Now();
    // The lists are the plug-in's own, process-wide: what another test (or an earlier run of
    // this one) left in them goes first, so the counts below are this burst's alone.
    qx::SweepExpired(t0 + 31);
    ASSERT_EQ(0u, qx::WaiterCount());
    ASSERT_EQ(0u, qx::PendingPictureCount());
    // A burst of events no worker formats (their waiters stay new) and of pictures whose
    // events never come.
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "burst-" + std::to_string(i);
        const auto record = AlarmRecord(i % 16, 250, name.c_str(), false);
        qx::OnQxAlarmInfo(1, record.data(), 0);
        const uint8_t bytes[3] = {1, 2, 3};
        QXNET_EventPicture picture{};
        picture.data = bytes;
        picture.length = 3;
        picture.channel = i % 16;
        std::snprintf(picture.eventName, sizeof picture.eventName, "lonely-%d", i);
        qx::OnQxEventPicture(1, &picture, 0);
    }
    EXPECT_EQ(1000u, qx::WaiterCount());
    EXPECT_EQ(1000u, qx::PendingPictureCount());
    qx::SweepExpired(t0 + 30);
    EXPECT_EQ(1000u, qx::WaiterCount()) << "not yet expired";
    qx::SweepExpired(t0 + 31);
    EXPECT_EQ(0u, qx::WaiterCount());
    EXPECT_EQ(0u, qx::PendingPictureCount());
}

TEST(QxEventLists, DebugFilesOnlyWhereTheSettingSays)
{
    char folder[] = "/tmp/orvane-qxdebug-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    char cwd[4096];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, ::chdir(folder));
    const auto record = AlarmRecord(2, 250, "x", true);
    // Off by default: nothing anywhere.
    qx::Global().debugFolder.clear();
    qx::OnQxAlarmInfo(1, record.data(), 0);
    EXPECT_FALSE(std::ifstream("alarmvideo.log").good());
    EXPECT_FALSE(std::ifstream("d:\\alarmvideo.log").good());
    // On: one line a call in the configured folder.
    qx::Global().debugFolder = folder;
    qx::OnQxAlarmInfo(1, record.data(), 0);
    std::ifstream log(std::string(folder) + "/alarmvideo.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(std::string::npos, line.find("recv alarm info action = 1, channel = 2, len = 250, 2024-05-06 07:08:09"));
    qx::Global().debugFolder.clear();
    ASSERT_EQ(0, ::chdir(cwd));
    const std::string remove = std::string("rm -rf '") + folder + "'";
    EXPECT_EQ(0, std::system(remove.c_str()));
}

} // namespace
