// The simulated hik devices driven from outside: the control FIFO, the call-log file and the
// alarm schedule of the device file.
#include "HcNetSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Message {
    int32_t command;
    std::vector<uint8_t> bytes;
};

struct Inbox {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Message> messages;

    // Waits until `count` messages satisfy `match`; the bound only ends a broken run.
    template <typename Match>
    bool WaitFor(size_t count, Match match)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] {
            size_t n = 0;
            for (const auto& m : messages)
                n += match(m) ? 1 : 0;
            return n >= count;
        });
    }
};

Inbox g_inbox;

HCBOOL OnMessage(int32_t command, HCSDK_Alarmer*, char* info, uint32_t length, void*)
{
    {
        std::lock_guard<std::mutex> guard(g_inbox.mutex);
        g_inbox.messages.push_back(Message{command, std::vector<uint8_t>(info, info + length)});
    }
    g_inbox.cv.notify_all();
    return 1;
}

std::mutex g_exceptionMutex;
std::condition_variable g_exceptionCv;
std::vector<uint32_t> g_exceptions;

void OnException(uint32_t type, int32_t, int32_t, void*)
{
    {
        std::lock_guard<std::mutex> guard(g_exceptionMutex);
        g_exceptions.push_back(type);
    }
    g_exceptionCv.notify_all();
}

bool MotionOn(const Message& m, size_t slot)
{
    if (m.command != HCSDK_COMM_ALARM || m.bytes.size() != sizeof(HCSDK_AlarmInfo))
        return false;
    HCSDK_AlarmInfo info;
    std::memcpy(&info, m.bytes.data(), sizeof info);
    return info.alarmType == 3 && info.channels[slot] == 1;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvane-hcdriver-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        fifo = folder + "/control";
        callLog = folder + "/calls.log";
        ::setenv("ORVANE_HCNETSDK_CONTROL", fifo.c_str(), 1);
        ::setenv("ORVANE_HCNETSDK_CALLLOG", callLog.c_str(), 1);
        std::ofstream(folder + "/devices.txt") << "[device]\naddress = 127.0.0.1\nport = 8100\nuser = admin\n"
                                                  "password = pw\nanalog_channels = 4\nalarm_repeat_ms = 20\n"
                                                  "alarm_schedule = 0, motion, 4, start\n"
                                                  "alarm_schedule = 0, motion, 4, end\n"
                                                  "alarm_schedule = 3600000, videoloss, 1, start\n";
        // What an earlier test received is not this one's: a repeated or shuffled run would
        // otherwise find its records already there, of any command and length.
        {
            std::lock_guard<std::mutex> guard(g_inbox.mutex);
            g_inbox.messages.clear();
        }
        {
            std::lock_guard<std::mutex> guard(g_exceptionMutex);
            g_exceptions.clear();
        }
        char error[256] = {};
        ASSERT_EQ(0, HCSIM_LoadDeviceFile((folder + "/devices.txt").c_str(), error, sizeof error)) << error;
        ASSERT_TRUE(NET_DVR_Init());
        ASSERT_TRUE(NET_DVR_SetDVRMessageCallBack_V30(OnMessage, nullptr));
        ASSERT_TRUE(NET_DVR_SetExceptionCallBack_V30(0, nullptr, OnException, nullptr));
        HCSDK_DeviceInfo info{};
        login = NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
        ASSERT_GE(login, 0);
        ASSERT_GE(NET_DVR_SetupAlarmChan_V30(login), 0);
    }
    void TearDown() override
    {
        NET_DVR_Cleanup();
        ::unsetenv("ORVANE_HCNETSDK_CONTROL");
        ::unsetenv("ORVANE_HCNETSDK_CALLLOG");
        EXPECT_EQ(0, std::system(("rm -rf '" + folder + "'").c_str()));
    }

    void Send(const std::string& line)
    {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        const std::string text = line + "\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
        ::close(fd);
    }

    // Waits for a line of the call-log file that holds `text`; the file is how a test of the
    // running program follows the device, so it is read the same way here.
    // The file as it is now.
    size_t LogCount(const std::string& text) const
    {
        std::ifstream in(callLog);
        std::stringstream all;
        all << in.rdbuf();
        const std::string whole = all.str();
        size_t n = 0;
        for (auto at = whole.find(text); at != std::string::npos; at = whole.find(text, at + text.size()))
            ++n;
        return n;
    }

    bool LogHoldsNow(const std::string& text) const
    {
        std::ifstream in(callLog);
        std::stringstream all;
        all << in.rdbuf();
        return all.str().find(text) != std::string::npos;
    }

    bool LogHas(const std::string& text, size_t times = 1)
    {
        for (int i = 0; i < 2000; ++i) {
            if (LogCount(text) >= times)
                return true;
            std::this_thread::yield();
            ::usleep(10000);
        }
        return false;
    }

    std::string folder, fifo, callLog;
    int32_t login = -1;
};

TEST_F(DriverTest, AlarmsRepeatWhileOnAndStopAtEnd)
{
    Send("alarm 127.0.0.1 motion 2 start");
    // Repeated as a device repeats an alarm that stays on.
    ASSERT_TRUE(g_inbox.WaitFor(3, [](const Message& m) { return MotionOn(m, 1); }));
    Send("alarm 127.0.0.1 2 motion end");
    ASSERT_TRUE(LogHas("control alarm 127.0.0.1 2 motion end"));
    ASSERT_EQ(0, HCSIM_Flush(5000));
    size_t before;
    {
        std::lock_guard<std::mutex> guard(g_inbox.mutex);
        before = g_inbox.messages.size();
    }
    // A command after the end is answered before any further repeat could be missed.
    Send("alarm 127.0.0.1 input 1 start");
    ASSERT_TRUE(g_inbox.WaitFor(1, [](const Message& m) {
        if (m.command != HCSDK_COMM_ALARM || m.bytes.size() != sizeof(HCSDK_AlarmInfo))
            return false;
        HCSDK_AlarmInfo info;
        std::memcpy(&info, m.bytes.data(), sizeof info);
        return info.alarmType == 0 && info.alarmInputNumber == 0;
    }));
    Send("alarm 127.0.0.1 input 1 end");
    ASSERT_TRUE(LogHas("control alarm 127.0.0.1 input 1 end"));
    ASSERT_EQ(0, HCSIM_Flush(5000));
    std::lock_guard<std::mutex> guard(g_inbox.mutex);
    for (size_t i = before; i < g_inbox.messages.size(); ++i)
        EXPECT_FALSE(MotionOn(g_inbox.messages[i], 1)) << "motion repeated after its end";
}

// What one alarm record of the device says about each slot of a kind: 1 on, 0 off, -1 when
// the message is no alarm record of that kind.
int SlotState(const Message& m, uint32_t kind, size_t slot)
{
    if (m.command != HCSDK_COMM_ALARM || m.bytes.size() != sizeof(HCSDK_AlarmInfo))
        return -1;
    HCSDK_AlarmInfo info;
    std::memcpy(&info, m.bytes.data(), sizeof info);
    if (info.alarmType != kind)
        return -1;
    const bool disk = kind == 1 || kind == 4 || kind == 5;
    return (disk ? info.disks[slot] : info.channels[slot]) == 1 ? 1 : 0;
}

size_t InboxSize()
{
    std::lock_guard<std::mutex> guard(g_inbox.mutex);
    return g_inbox.messages.size();
}

// Waits until, among the records of `kind` after message `from`, one holds `a` as `aOn` and
// `b` as `bOn`, and then for `count` records from that one on; every one of them must hold the
// same. Records raised before the state changed may still come first.
::testing::AssertionResult RecordsSettleOn(size_t from, uint32_t kind, size_t a, int aOn, size_t b, int bOn,
                                           size_t count)
{
    std::unique_lock<std::mutex> lock(g_inbox.mutex);
    size_t first = 0, seen = 0;
    auto settled = [&] {
        first = g_inbox.messages.size();
        seen = 0;
        for (size_t i = from; i < g_inbox.messages.size(); ++i) {
            if (SlotState(g_inbox.messages[i], kind, a) < 0)
                continue;
            if (first == g_inbox.messages.size()) {
                if (SlotState(g_inbox.messages[i], kind, a) != aOn || SlotState(g_inbox.messages[i], kind, b) != bOn)
                    continue;
                first = i;
            }
            ++seen;
        }
        return seen >= count;
    };
    if (!g_inbox.cv.wait_for(lock, std::chrono::seconds(20), settled))
        return ::testing::AssertionFailure() << seen << " of " << count << " records of kind " << kind << " hold slot "
                                             << a << " as " << aOn << " and slot " << b << " as " << bOn;
    for (size_t i = first; i < g_inbox.messages.size(); ++i) {
        const int sa = SlotState(g_inbox.messages[i], kind, a);
        const int sb = SlotState(g_inbox.messages[i], kind, b);
        if (sa >= 0 && (sa != aOn || sb != bOn))
            return ::testing::AssertionFailure() << "record " << i << " of kind " << kind << " holds slot " << a
                                                 << " as " << sa << " and slot " << b << " as " << sb << ", not "
                                                 << aOn << " and " << bOn;
    }
    return ::testing::AssertionSuccess();
}

struct TwoAlarmsCase {
    const char* word;
    uint32_t kind;
};

class TwoAlarmsOfOneKind : public DriverTest, public ::testing::WithParamInterface<TwoAlarmsCase> {
};

// Like a device, the simulated one reports every channel (or disk) of a kind that is in alarm
// in one record, repeated while any of them is on: a record is the state of the whole kind,
// so one that left out a channel still in alarm would end that channel's alarm.
TEST_P(TwoAlarmsOfOneKind, EveryRecordCarriesBothWhileBothAreOn)
{
    const TwoAlarmsCase c = GetParam();
    const std::string two = std::string("alarm 127.0.0.1 ") + c.word + " 2 ";
    const std::string three = std::string("alarm 127.0.0.1 ") + c.word + " 3 ";
    Send(two + "start");
    Send(three + "start");
    ASSERT_TRUE(LogHas("control " + three + "start"));
    ASSERT_EQ(0, HCSIM_Flush(5000));
    EXPECT_TRUE(RecordsSettleOn(InboxSize(), c.kind, 1, 1, 2, 1, 10));

    // One ends: the records go on with the other alone.
    Send(three + "end");
    ASSERT_TRUE(LogHas("control " + three + "end"));
    ASSERT_EQ(0, HCSIM_Flush(5000));
    EXPECT_TRUE(RecordsSettleOn(InboxSize(), c.kind, 1, 1, 2, 0, 5));

    // A new start of the same alarm is in the records again at once.
    const size_t beforeRestart = InboxSize();
    Send(three + "start");
    ASSERT_TRUE(LogHas("control " + three + "start", 2));
    EXPECT_TRUE(RecordsSettleOn(beforeRestart, c.kind, 1, 1, 2, 1, 5));
    Send(two + "end");
    Send(three + "end");
    ASSERT_TRUE(LogHas("control " + three + "end", 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoAlarmsOfOneKind,
                         ::testing::Values(TwoAlarmsCase{"motion", 3}, TwoAlarmsCase{"videoloss", 2},
                                           TwoAlarmsCase{"tampering", 6}, TwoAlarmsCase{"diskfull", 1},
                                           TwoAlarmsCase{"diskerror", 5}),
                         [](const ::testing::TestParamInfo<TwoAlarmsCase>& info) {
                             return std::string(info.param.word);
                         });

TEST_F(DriverTest, ScheduleRaisesTheAlarmOfTheDeviceFile)
{
    EXPECT_TRUE(LogHas("control schedule alarm 127.0.0.1 3 4 start"));
    EXPECT_TRUE(LogHas("control schedule alarm 127.0.0.1 3 4 end"));
}

// The schedule on a clock the test moves: nothing is due until the clock reaches it.
class ManualClockTest : public DriverTest {
protected:
    void SetUp() override
    {
        ::setenv("ORVANE_HCNETSDK_SCHEDULE_CLOCK", "manual", 1);
        DriverTest::SetUp();
    }
    void TearDown() override
    {
        DriverTest::TearDown();
        ::unsetenv("ORVANE_HCNETSDK_SCHEDULE_CLOCK");
    }
};

TEST_F(ManualClockTest, ScheduleWaitsForTheClockItIsGiven)
{
    // What is due at 0 ms goes at once; the entry an hour on waits for the clock.
    EXPECT_TRUE(LogHas("control schedule alarm 127.0.0.1 3 4 start"));
    Send("advance 1000");
    ASSERT_TRUE(LogHas("control advance 1000"));
    // Commands run in order, so the first advance is fully handled once it is logged.
    EXPECT_FALSE(LogHoldsNow("control schedule alarm 127.0.0.1 2 1 start")) << "due in an hour, not now";
    Send("advance 3599000");
    EXPECT_TRUE(LogHas("control schedule alarm 127.0.0.1 2 1 start"));
    Send("advance soon");
    EXPECT_TRUE(LogHas("refused \"advance soon\""));
}

TEST_F(DriverTest, AdvanceIsRefusedOnTheRealClock)
{
    Send("advance 100");
    EXPECT_TRUE(LogHas("refused \"advance 100\": the schedule runs on the real clock"));
}

TEST_F(DriverTest, OfflineOnlineAndLinkLost)
{
    Send("offline 127.0.0.1");
    ASSERT_TRUE(LogHas("control offline 127.0.0.1"));
    HCSDK_DeviceInfo info{};
    EXPECT_EQ(-1, NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info));
    // An off-line device sends no alarm.
    Send("online 127.0.0.1:8100");
    ASSERT_TRUE(LogHas("control online 127.0.0.1:8100"));
    const int32_t again = NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
    EXPECT_GE(again, 0);
    Send("linklost 127.0.0.1");
    {
        std::unique_lock<std::mutex> lock(g_exceptionMutex);
        ASSERT_TRUE(g_exceptionCv.wait_for(lock, std::chrono::seconds(20), [] {
            return !g_exceptions.empty() && g_exceptions.back() == HCSDK_EXCEPTION_LINK_LOST;
        }));
    }
    EXPECT_EQ(-1, NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info));
    // Each line of the file starts with the local time; the fixture's login came first of the
    // calls. The device file's schedule starts its first alarm at once, on its own thread, so
    // its lines may come before the login's.
    std::ifstream in(callLog);
    std::string first;
    do {
        ASSERT_TRUE(std::getline(in, first));
    } while (first.find(" control schedule alarm ") != std::string::npos);
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} NET_DVR_Login_V30 device=127\.0\.0\.1:8100 )"))) << first;
}

TEST_F(DriverTest, EventCarriesThePicture)
{
    const std::string picture = folder + "/face.jpg";
    std::ofstream(picture, std::ios::binary) << std::string("\xff\xd8picture\xff\xd9", 11);
    Send("event 127.0.0.1 7 3 " + picture);
    ASSERT_TRUE(g_inbox.WaitFor(1, [](const Message& m) { return m.command == HCSDK_COMM_DEVICE_RECORD; }));
    std::lock_guard<std::mutex> guard(g_inbox.mutex);
    for (const auto& m : g_inbox.messages) {
        if (m.command != HCSDK_COMM_DEVICE_RECORD)
            continue;
        ASSERT_EQ(sizeof(HCSDK_EventRecord) + 11, m.bytes.size());
        HCSDK_EventRecord header;
        std::memcpy(&header, m.bytes.data(), sizeof header);
        EXPECT_EQ(7u, header.eventType);
        EXPECT_EQ(3, header.channel);
        EXPECT_EQ(11u, header.pictureLength);
        EXPECT_EQ(0, std::memcmp(m.bytes.data() + sizeof header, "\xff\xd8picture\xff\xd9", 11));
    }
}

TEST_F(DriverTest, BadCommandsAreRefusedAndLogged)
{
    const char* lines[] = {"alarm 10.9.9.9 motion 1 start", "alarm 127.0.0.1 smoke 1 start",
                           "alarm 127.0.0.1 motion 9 start", "reboot 127.0.0.1",
                           "event 127.0.0.1 7 1 /nonexistent/picture.jpg"};
    for (const char* line : lines) {
        Send(line);
        EXPECT_TRUE(LogHas(std::string("refused \"") + line + "\"")) << line;
    }
}

} // namespace
