// The qx SDK stand-in's time-outs: a device answers as late as its device file, the control
// FIFO or the simulation control says, and a call that carries a time-out waits at most that
// long: an answer in time is the call's result, a later one makes the call fail with the
// time-out error, its block untouched and nothing reported returned, and the device does not
// carry it out. Delays far beyond the time-outs keep the outcome independent of the machine's
// speed; no elapsed time is looked at.
#include "QxNetSdk.h"
#include "QxSimCallLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kAddress = "127.0.0.1";
constexpr uint16_t kPort = 37781;
// Far beyond the short time-outs below, far within the long ones.
constexpr int32_t kLate = 10000;
constexpr int32_t kShort = 100;
constexpr int32_t kLong = 600000;
constexpr uint8_t kUntouched = 0xAB;

std::string CallLog()
{
    return testsupport::QxSimCallLog();
}

class QxSdkTimeouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/orvane-qxsdk-timeouts-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        network_.resize(QXNET_NET_CONFIG_SIZE);
        for (size_t i = 0; i < network_.size(); ++i)
            network_[i] = static_cast<uint8_t>(i * 7 + 3);
        std::ofstream(dir_ + "/network.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(network_.data()), static_cast<std::streamsize>(network_.size()));
    }
    void TearDown() override
    {
        if (started_) {
            EXPECT_EQ(1, QXNET_Cleanup());
        }
        QXSIM_SetDelay("QXNET_QueryDevState", 0);
        EXPECT_EQ(0, std::system(("rm -rf '" + dir_ + "'").c_str()));
    }

    // A recorder with a network block (configuration command 2) and these more lines.
    std::string WriteDevices(const std::string& name, const std::string& more)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << "[device]\naddress = " << kAddress << "\nport = " << kPort
                            << "\nuser = admin\npassword = p\nchannels = 2\nblock = config 2, network.bin\n"
                            << more;
        return path;
    }
    void Load(const std::string& path)
    {
        char error[256] = {};
        ASSERT_EQ(0, QXSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << error;
        QXSIM_ClearCallLog();
    }
    void StartAndLogIn(const std::string& more)
    {
        ASSERT_EQ(1, QXNET_Init(nullptr, 0));
        started_ = true;
        Load(WriteDevices("devices.txt", more));
        QXNET_DeviceInfo info;
        int32_t error = 0;
        login_ = QXNET_Login(kAddress, kPort, "admin", "p", 0, nullptr, &info, &error);
        ASSERT_GT(login_, 0) << error;
    }
    // Configuration command 2 into a block that starts untouched; the call's result.
    QXBOOL ReadNetwork(int32_t timeoutMs, std::vector<uint8_t>* block, int32_t* returned)
    {
        block->assign(QXNET_NET_CONFIG_SIZE, kUntouched);
        *returned = -1;
        return QXNET_GetConfig(login_, 2, -1, block->data(), QXNET_NET_CONFIG_SIZE, returned, timeoutMs);
    }

    std::string dir_;
    std::vector<uint8_t> network_;
    bool started_ = false;
    int32_t login_ = 0;
};

// Each call the console makes, with a request the device answers too late for the call's
// time-out: the call fails with the time-out code, its block is untouched, nothing is reported
// returned, and the device took nothing of it; a request the device answers in time succeeds.
TEST_F(QxSdkTimeouts, AnswerLaterThanTheTimeOutFailsTheCallAndOneInTimeIsItsResult)
{
    const std::string late = std::to_string(kLate);
    StartAndLogIn("answer_delay_ms = config 2, " + late + "\nanswer_delay_ms = state 15, " + late +
                  "\nanswer_delay_ms = control 2, " + late + "\nanswer_delay_ms = config 28, 20\n");
    struct Case {
        const char* name;
        bool fills; // the call returns a block and its size
        std::function<QXBOOL(uint8_t* block, int32_t* returned, int32_t timeoutMs)> call;
    };
    const Case cases[] = {
        {"GetConfig 2", true,
         [&](uint8_t* block, int32_t* returned, int32_t timeoutMs) {
             return QXNET_GetConfig(login_, 2, -1, block, QXNET_NET_CONFIG_SIZE, returned, timeoutMs);
         }},
        {"SetConfig 2", false,
         [&](uint8_t* block, int32_t*, int32_t timeoutMs) {
             return QXNET_SetConfig(login_, 2, -1, block, QXNET_NET_CONFIG_SIZE, timeoutMs);
         }},
        {"QueryState 15", true,
         [&](uint8_t* block, int32_t* returned, int32_t timeoutMs) {
             return QXNET_QueryState(login_, QXNET_STATE_VERSION, block, QXNET_VERSION_STATE_SIZE, returned,
                                     timeoutMs);
         }},
        {"ControlDevice 2", false,
         [&](uint8_t* block, int32_t*, int32_t timeoutMs) {
             return QXNET_ControlDevice(login_, QXNET_CONTROL_DISK, block, timeoutMs);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block(QXNET_NET_CONFIG_SIZE, kUntouched);
        int32_t returned = -1;
        EXPECT_EQ(0, c.call(block.data(), &returned, kShort));
        EXPECT_EQ(uint32_t(QXNET_ERR_TIMEOUT), QXNET_GetLastError());
        EXPECT_EQ(std::vector<uint8_t>(QXNET_NET_CONFIG_SIZE, kUntouched), block) << "the block was written";
        if (c.fills) {
            EXPECT_EQ(0, returned) << "a block reported filled";
        }
    }
    // The device took neither the write nor the control.
    std::vector<uint8_t> kept(QXNET_NET_CONFIG_SIZE);
    ASSERT_EQ(QXNET_NET_CONFIG_SIZE, QXSIM_GetBlock(kAddress, kPort, "config 2", kept.data(), QXNET_NET_CONFIG_SIZE));
    EXPECT_EQ(network_, kept);
    EXPECT_EQ(std::string::npos, CallLog().find("SetDevConfig")) << CallLog();
    EXPECT_EQ(std::string::npos, CallLog().find("IOControl")) << CallLog();

    // A request the device answers within the call's time-out, and one of a kind without a
    // delay, are answered.
    std::vector<uint8_t> dns(QXNET_DNS_CONFIG_SIZE, kUntouched);
    int32_t returned = -1;
    EXPECT_EQ(1, QXNET_GetConfig(login_, 28, -1, dns.data(), QXNET_DNS_CONFIG_SIZE, &returned, kLong));
    EXPECT_EQ(uint32_t(QXNET_ERR_NONE), QXNET_GetLastError());
    EXPECT_EQ(QXNET_DNS_CONFIG_SIZE, returned);
    std::vector<uint8_t> device(QXNET_DEVICE_BLOCK_SIZE, kUntouched);
    EXPECT_EQ(1, QXNET_GetConfig(login_, 1, -1, device.data(), QXNET_DEVICE_BLOCK_SIZE, &returned, kShort));
    EXPECT_EQ(QXNET_DEVICE_BLOCK_SIZE, returned);
    // The late answers are within the long time-out: the calls wait for them.
    std::vector<uint8_t> block;
    ASSERT_EQ(1, QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", 20));
    EXPECT_EQ(1, ReadNetwork(kLong, &block, &returned));
    EXPECT_EQ(network_, block);
}

// The device quick again: the next call with the same short time-out gets the whole block.
TEST_F(QxSdkTimeouts, NextCallAfterTheDeviceIsQuickAgainSucceeds)
{
    StartAndLogIn("answer_delay_ms = config 2, " + std::to_string(kLate) + "\n");
    std::vector<uint8_t> block;
    int32_t returned = -1;
    ASSERT_EQ(0, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(uint32_t(QXNET_ERR_TIMEOUT), QXNET_GetLastError());

    ASSERT_EQ(1, QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", 0));
    EXPECT_EQ(1, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(uint32_t(QXNET_ERR_NONE), QXNET_GetLastError());
    EXPECT_EQ(QXNET_NET_CONFIG_SIZE, returned);
    EXPECT_EQ(network_, block);
    // Unknown devices and names are refused.
    EXPECT_EQ(0, QXSIM_SetAnswerDelay(kAddress, kPort, "config x", 5));
    EXPECT_EQ(0, QXSIM_SetAnswerDelay(kAddress, kPort, "reboot 1", 5));
    EXPECT_EQ(0, QXSIM_SetAnswerDelay("10.9.9.9", kPort, "config 2", 5));
}

// A delay without a name holds for every request without one of its own; a request's own 0
// answers at once. A delay QXSIM_SetDelay gives a call counts against its time-out too.
TEST_F(QxSdkTimeouts, DeviceWideDelayYieldsToTheRequestsOwnAndCallDelaysCount)
{
    StartAndLogIn("answer_delay_ms = " + std::to_string(kLate) + "\nanswer_delay_ms = state 15, 0\n");
    std::vector<uint8_t> block;
    int32_t returned = -1;
    EXPECT_EQ(0, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(uint32_t(QXNET_ERR_TIMEOUT), QXNET_GetLastError());
    std::vector<uint8_t> version(QXNET_VERSION_STATE_SIZE, kUntouched);
    EXPECT_EQ(1, QXNET_QueryState(login_, QXNET_STATE_VERSION, version.data(), QXNET_VERSION_STATE_SIZE, &returned,
                                  kShort));
    EXPECT_EQ(QXNET_VERSION_STATE_SIZE, returned);

    QXSIM_SetDelay("QXNET_QueryDevState", kLate);
    version.assign(QXNET_VERSION_STATE_SIZE, kUntouched);
    returned = -1;
    EXPECT_EQ(0, QXNET_QueryState(login_, QXNET_STATE_VERSION, version.data(), QXNET_VERSION_STATE_SIZE, &returned,
                                  kShort));
    EXPECT_EQ(uint32_t(QXNET_ERR_TIMEOUT), QXNET_GetLastError());
    EXPECT_EQ(0, returned);
    EXPECT_EQ(std::vector<uint8_t>(QXNET_VERSION_STATE_SIZE, kUntouched), version);
}

// The delays come with the device file each time one is read, not once per process: the
// file read next decides, and a malformed delay is refused with its line named.
TEST_F(QxSdkTimeouts, DelaysAreReadWithEachDeviceFile)
{
    StartAndLogIn("answer_delay_ms = config 2, " + std::to_string(kLate) + "\n");
    std::vector<uint8_t> block;
    int32_t returned = -1;
    EXPECT_EQ(0, ReadNetwork(kShort, &block, &returned));
    Load(WriteDevices("quick.txt", ""));
    QXNET_DeviceInfo info;
    int32_t error = 0;
    login_ = QXNET_Login(kAddress, kPort, "admin", "p", 0, nullptr, &info, &error);
    ASSERT_GT(login_, 0) << error;
    EXPECT_EQ(1, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(network_, block);

    for (const char* bad : {"answer_delay_ms = config x, 5\n", "answer_delay_ms = state 4, -1\n",
                            "answer_delay_ms = reboot 1, 5\n", "answer_delay_ms =\n",
                            "answer_delay_ms = config 2, 5, 6\n"}) {
        char why[256] = {};
        EXPECT_EQ(-1, QXSIM_LoadDeviceFile(WriteDevices("bad.txt", bad).c_str(), why, sizeof why)) << bad;
        EXPECT_NE(std::string::npos, std::string(why).find("answer_delay_ms")) << bad << why;
    }
}

// The control FIFO sets a device's delay while the program runs; its line is logged once the
// delay holds.
TEST_F(QxSdkTimeouts, ControlFifoSetsTheDelay)
{
    const std::string fifo = dir_ + "/control";
    ::setenv("ORVANE_QXNETSDK_CONTROL", fifo.c_str(), 1);
    StartAndLogIn("");
    ::unsetenv("ORVANE_QXNETSDK_CONTROL");
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Waits for the line that tells the command was carried out (nothing signals it).
    auto send = [&](const std::string& command, const std::string& logged) {
        const std::string line = command + "\n";
        ASSERT_EQ(ssize_t(line.size()), ::write(fd, line.c_str(), line.size()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (CallLog().find(logged) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(std::string::npos, CallLog().find(logged)) << CallLog();
    };
    std::vector<uint8_t> block;
    int32_t returned = -1;
    send("delay 127.0.0.1 " + std::to_string(kLate) + " config 2", "control delay 127.0.0.1");
    EXPECT_EQ(0, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(uint32_t(QXNET_ERR_TIMEOUT), QXNET_GetLastError());
    send("delay 127.0.0.1 0 config 2", "control delay 127.0.0.1 0 config 2");
    EXPECT_EQ(1, ReadNetwork(kShort, &block, &returned));
    EXPECT_EQ(network_, block);
    send("delay 127.0.0.1 soon", "refused delay 127.0.0.1 soon");
    send("delay 127.0.0.1 5 reboot 1", "refused delay 127.0.0.1 5 reboot 1");
    ::close(fd);
}

// A call waiting for a device that goes off line ends with the network error, not after its
// time-out.
TEST_F(QxSdkTimeouts, LinkLossEndsAWaitingCall)
{
    StartAndLogIn("answer_delay_ms = config 2, " + std::to_string(kLong) + "\n");
    auto waiting = std::async(std::launch::async, [&] {
        std::vector<uint8_t> block;
        int32_t returned = -1;
        const QXBOOL ok = ReadNetwork(kLong + 1, &block, &returned);
        return std::make_pair(ok, QXNET_GetLastError());
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (QXSIM_WaitingCalls() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(1, QXSIM_WaitingCalls());
    ASSERT_EQ(1, QXSIM_SetOnline(kAddress, kPort, 0));
    const auto outcome = waiting.get();
    EXPECT_EQ(0, outcome.first);
    EXPECT_EQ(uint32_t(QXNET_ERR_NETWORK), outcome.second);
    EXPECT_EQ(0, QXSIM_WaitingCalls());
    QXSIM_SetOnline(kAddress, kPort, 1);
}

} // namespace
