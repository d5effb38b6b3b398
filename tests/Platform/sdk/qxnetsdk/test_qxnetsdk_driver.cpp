// The qx SDK stand-in driven from outside: the control FIFO raises alarms that repeat while on
// and events with their pictures, takes devices off line and back, and every call lands in the
// call-log file; the device file's schedule raises alarms by itself.
#include "QxNetSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Seen {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<int32_t, int32_t>> messages; // type, channel
    std::vector<int32_t> alarmTypes;
    std::vector<std::vector<uint8_t>> pictures;
    int disconnects = 0;

    template <typename Pred>
    bool Wait(Pred pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), pred);
    }
};
Seen* g_seen = nullptr;

int32_t OnMessage(int32_t type, int32_t, const void* buffer, int32_t length, intptr_t)
{
    const auto* flags = static_cast<const uint8_t*>(buffer);
    int32_t channel = -1;
    for (int32_t i = 0; i < length; ++i)
        if (flags[i])
            channel = i;
    std::lock_guard<std::mutex> guard(g_seen->mutex);
    g_seen->messages.push_back({type, channel});
    g_seen->cv.notify_all();
    return 1;
}

int32_t OnAlarm(int32_t, const void* record, intptr_t)
{
    int32_t type;
    std::memcpy(&type, static_cast<const uint8_t*>(record) + QXNET_ALARM_TYPE, 4);
    std::lock_guard<std::mutex> guard(g_seen->mutex);
    g_seen->alarmTypes.push_back(type);
    g_seen->cv.notify_all();
    return 0;
}

void OnPicture(int32_t, const QXNET_EventPicture* picture, intptr_t)
{
    std::lock_guard<std::mutex> guard(g_seen->mutex);
    g_seen->pictures.emplace_back(picture->data, picture->data + picture->length);
    g_seen->cv.notify_all();
}

void OnDisconnect(int32_t, const char*, int32_t, intptr_t)
{
    std::lock_guard<std::mutex> guard(g_seen->mutex);
    ++g_seen->disconnects;
    g_seen->cv.notify_all();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new folder under /tmp for a test's files; empty when none could be made.
std::string NewFolder()
{
    char folder[] = "/tmp/orvane-qxsdk-XXXXXX";
    return ::mkdtemp(folder) ? folder : "";
}

// The device file of one device at 127.0.0.1:37777 (admin, "p", two channels) with more lines.
std::string WriteDevices(const std::string& dir, const std::string& more)
{
    const std::string devices = dir + "/devices.txt";
    std::ofstream(devices) << "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = p\n"
                              "channels = 2\n"
                           << more;
    return devices;
}

TEST(QxSdkDriver, ControlFifoCallLogAndSchedule)
{
    const std::string dir = NewFolder();
    ASSERT_FALSE(dir.empty());
    const std::string devices = WriteDevices(dir, "intelligent = 1\nschedule = 0, 1, message, 8450\n");
    const std::string fifo = dir + "/control", log = dir + "/calls.log", picture = dir + "/face.jpg";
    std::ofstream(picture, std::ios::binary) << "\xFF\xD8picture\xFF\xD9";
    ::setenv("ORVANE_QXNETSDK_DEVICES", devices.c_str(), 1);
    ::setenv("ORVANE_QXNETSDK_CONTROL", fifo.c_str(), 1);
    ::setenv("ORVANE_QXNETSDK_CALLLOG", log.c_str(), 1);
    Seen seen;
    g_seen = &seen;
    ASSERT_EQ(1, QXNET_Init(OnDisconnect, 0));
    ASSERT_EQ(1, QXNET_SetMessCallBack(OnMessage, 0));
    ASSERT_EQ(1, QXNET_SetAlarmInfoCallBack(0, OnAlarm, 0));
    QXNET_DeviceInfo info;
    int32_t error = 0;
    const int32_t login = QXNET_Login("127.0.0.1", 37777, "admin", "p", 0, nullptr, &info, &error);
    ASSERT_GT(login, 0);
    ASSERT_EQ(1, QXNET_StartAlarmListen(login));
    ASSERT_EQ(1, QXNET_SetPictureCallBack(login, OnPicture, 0));

    // The schedule: motion (0x2102 = 8450) on channel 1 as soon as the device is loaded.
    EXPECT_TRUE(seen.Wait([&] { return !seen.messages.empty(); }));
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto send = [fd](const std::string& line) { ASSERT_EQ(ssize_t(line.size()), ::write(fd, line.c_str(), line.size())); };
    send("alarm 127.0.0.1 videoloss 1 start\n");
    // Repeated while on.
    EXPECT_TRUE(seen.Wait([&] {
        int n = 0;
        for (const auto& m : seen.messages)
            n += m.first == QXNET_MSG_VIDEO_LOST && m.second == 1;
        return n >= 2;
    }));
    send("alarm 127.0.0.1 videoloss 1 end\nevent 127.0.0.1:37777 133 0 " + picture + "\nbogus 127.0.0.1\n");
    EXPECT_TRUE(seen.Wait([&] { return !seen.alarmTypes.empty() && !seen.pictures.empty(); }));
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        EXPECT_EQ(133, seen.alarmTypes[0]);
        EXPECT_EQ(std::string("\xFF\xD8picture\xFF\xD9"), std::string(seen.pictures[0].begin(), seen.pictures[0].end()));
    }
    send("linklost 127.0.0.1\n");
    EXPECT_TRUE(seen.Wait([&] { return seen.disconnects == 1; }));
    send("online 127.0.0.1\nalarm 10.0.0.9 motion 1 start\n");
    ::close(fd);
    // The call log holds the commands, the refusals and the calls; the control lines are in
    // before the next login's.
    // The log file is polled: nothing signals its writes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadText(log).find("refused alarm 10.0.0.9") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(1, QXNET_Cleanup());
    const std::string text = ReadText(log);
    EXPECT_NE(std::string::npos, text.find("Login mode=0 user=admin"));
    EXPECT_NE(std::string::npos, text.find("control alarm 127.0.0.1 videoloss 1 start"));
    EXPECT_NE(std::string::npos, text.find("refused bogus 127.0.0.1: unknown command"));
    EXPECT_EQ(std::string::npos, text.find("password")) << "no secret in the log";
    for (const char* name : {"ORVANE_QXNETSDK_DEVICES", "ORVANE_QXNETSDK_CONTROL", "ORVANE_QXNETSDK_CALLLOG"})
        ::unsetenv(name);
    const std::string remove = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(remove.c_str()));
}

// The schedule raises its entries in the file's order: one set later in the file than a later
// one waits for it, and those due together arrive as the file lists them.
TEST(QxSdkDriver, ScheduleRaisesInTheFilesOrder)
{
    const std::string dir = NewFolder();
    ASSERT_FALSE(dir.empty());
    // Far enough ahead that the alarm thread's own once-a-second look never reaches them.
    const std::string devices =
        WriteDevices(dir, "schedule = 1000, 1, message, 8450\nschedule = 500, 0, message, 8451\n");
    Seen seen;
    g_seen = &seen;
    ASSERT_EQ(1, QXNET_Init(OnDisconnect, 0));
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    char error[256] = {};
    ASSERT_EQ(0, QXSIM_LoadDeviceFile(devices.c_str(), error, sizeof error)) << error;
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    ASSERT_EQ(1, QXNET_SetMessCallBack(OnMessage, 0));
    QXNET_DeviceInfo info;
    int32_t code = 0;
    const int32_t login = QXNET_Login("127.0.0.1", 37777, "admin", "p", 0, nullptr, &info, &code);
    ASSERT_GT(login, 0);
    ASSERT_EQ(1, QXNET_StartAlarmListen(login));

    // The second entry's 500 seconds have passed, the first's 1000 not yet: nothing is raised.
    ASSERT_EQ(1, QXSIM_RunSchedule(before + 700));
    ASSERT_EQ(1, QXSIM_Flush(10000));
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        EXPECT_TRUE(seen.messages.empty());
    }
    ASSERT_EQ(1, QXSIM_RunSchedule(after + 1000));
    EXPECT_TRUE(seen.Wait([&] { return seen.messages.size() >= 2; }));
    ASSERT_EQ(1, QXSIM_Flush(10000));
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        const std::vector<std::pair<int32_t, int32_t>> expected{{8450, 1}, {8451, 0}};
        EXPECT_EQ(seen.messages, expected);
    }
    // Raised once only.
    ASSERT_EQ(1, QXSIM_RunSchedule(after + 5000));
    ASSERT_EQ(1, QXSIM_Flush(10000));
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        EXPECT_EQ(seen.messages.size(), 2u);
    }
    EXPECT_EQ(1, QXNET_Cleanup());
    g_seen = nullptr;
    const std::string remove = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(remove.c_str()));
}

// Each start reads the device file the environment names at that time: a caller that names
// another file between two starts finds that file's devices, not those of the one before.
TEST(QxSdkDriver, InitReadsTheDeviceFileTheEnvironmentNamesNow)
{
    const std::string first = NewFolder(), second = NewFolder();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string firstFile = WriteDevices(first, "");
    const std::string secondFile = second + "/devices.txt";
    std::ofstream(secondFile) << "[device]\naddress = 127.0.0.1\nport = 37778\nuser = admin\npassword = q\n"
                                 "channels = 1\n";
    QXNET_DeviceInfo info;
    int32_t code = 0;
    ::setenv("ORVANE_QXNETSDK_DEVICES", firstFile.c_str(), 1);
    ASSERT_EQ(1, QXNET_Init(nullptr, 0));
    const int32_t before = QXNET_Login("127.0.0.1", 37777, "admin", "p", 0, nullptr, &info, &code);
    EXPECT_GT(before, 0) << code;
    EXPECT_EQ(1, QXNET_Cleanup());

    ::setenv("ORVANE_QXNETSDK_DEVICES", secondFile.c_str(), 1);
    ASSERT_EQ(1, QXNET_Init(nullptr, 0));
    const int32_t after = QXNET_Login("127.0.0.1", 37778, "admin", "q", 0, nullptr, &info, &code);
    EXPECT_GT(after, 0) << "the second file's device is not there: " << code;
    EXPECT_EQ(1, info.channels);
    EXPECT_EQ(0, QXNET_Login("127.0.0.1", 37777, "admin", "p", 0, nullptr, &info, &code))
        << "the first file's device is still there";
    EXPECT_EQ(int32_t(QXNET_ERR_NETWORK), code);
    EXPECT_EQ(1, QXNET_Cleanup());
    ::unsetenv("ORVANE_QXNETSDK_DEVICES");
    EXPECT_EQ(0, std::system(("rm -rf '" + first + "' '" + second + "'").c_str()));
}

} // namespace
