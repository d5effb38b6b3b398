// The registration listeners of the simulated dh and qx SDKs: a client that trickles its line
// byte by byte holds up no other registration and is cut off once its deadline passed; the qx
// listener keeps a bounded number of registrations, dropping the oldest and saying so.
#include "DhNetSdk.h"
#include "QxNetSdk.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "FreePort.h"

namespace {

// A client that sends one byte of a line that never ends every few hundred milliseconds,
// until the listener closes its connection.
class Trickler {
public:
    explicit Trickler(uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        if (connected_)
            thread_ = std::thread([this] { Run(); });
    }
    ~Trickler()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    bool connected() const { return connected_; }
    // Whether the listener closed the connection within the wait (a safety net far above the
    // listener's deadline).
    bool WaitClosed()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return closed_; });
    }

private:
    void Run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 300) > 0) {
                char byte;
                if (::recv(fd_, &byte, 1, 0) <= 0)
                    break;
            }
            if (::send(fd_, "R", 1, MSG_NOSIGNAL) != 1)
                break;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = !stop_;
        cv_.notify_all();
    }
    int fd_ = -1;
    bool connected_ = false;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    bool closed_ = false;
    std::thread thread_;
};

int32_t OnDhRegister(int32_t, const char*, uint16_t, int32_t, const char*, uint32_t, intptr_t) { return 7; }
int32_t OnQxRegister(int32_t, const char*, int32_t, int32_t, const QXNET_RegisterRecord*, intptr_t) { return 1; }

struct Sdk {
    const char* name;
    // Starts a listener on the loopback port; its handle, or 0.
    int32_t (*listen)(uint16_t port);
    void (*stop)(int32_t handle);
    // One registration through the listener; whether it was answered.
    bool (*registerOnce)(uint16_t port, int n);
};

const Sdk kSdks[] = {
    {"dh",
     [](uint16_t port) {
         DHNET_Init(nullptr, 0);
         const int32_t h = DHNET_ListenServer("127.0.0.1", port, 1000, OnDhRegister, 0);
         return h > 0 ? h : 0;
     },
     [](int32_t handle) {
         DHNET_StopListenServer(handle);
         DHNET_Cleanup();
     },
     [](uint16_t port, int n) {
         return DHSIM_Register("127.0.0.1", port, ("SN-" + std::to_string(n)).c_str(), "127.0.0.5", 37777, 1) == 7;
     }},
    {"qx",
     [](uint16_t port) {
         QXNET_Init(nullptr, 0);
         return QXNET_ListenServer("127.0.0.1", port, 0, OnQxRegister, 0);
     },
     [](int32_t handle) {
         QXNET_StopListenServer(handle);
         QXNET_Cleanup();
     },
     [](uint16_t port, int n) {
         const std::string device = "10.0." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
         return QXSIM_Register("127.0.0.1", port, device.c_str(), 8000, "SN", 1) == 1;
     }},
};

TEST(RegistrationListeners, ATricklingClientHoldsUpNoOneAndIsCutOffAtItsDeadline)
{
    for (const Sdk& sdk : kSdks) {
        SCOPED_TRACE(sdk.name);
        const uint16_t port = static_cast<uint16_t>(testsupport::FreePort());
        ASSERT_GT(port, 0);
        const int32_t listener = sdk.listen(port);
        ASSERT_GT(listener, 0);
        {
            Trickler first(port), second(port);
            ASSERT_TRUE(first.connected());
            ASSERT_TRUE(second.connected());
            // While two clients trickle, registrations come and go.
            for (int n = 0; n < 3; ++n)
                EXPECT_TRUE(sdk.registerOnce(port, n)) << n;
            EXPECT_TRUE(first.WaitClosed());
            EXPECT_TRUE(second.WaitClosed());
        }
        sdk.stop(listener);
    }
}

TEST(RegistrationListeners, TheQxListenerKeepsABoundedNumberOfRegistrations)
{
    const Sdk& qx = kSdks[1];
    const uint16_t port = static_cast<uint16_t>(testsupport::FreePort());
    const int32_t listener = qx.listen(port);
    ASSERT_GT(listener, 0);
    QXSIM_ClearCallLog();
    for (int n = 0; n < 1025; ++n)
        ASSERT_TRUE(qx.registerOnce(port, n)) << n;
    std::vector<char> log(1 << 20);
    const int32_t length = QXSIM_CallLog(log.data(), static_cast<int32_t>(log.size()));
    ASSERT_GT(length, 0);
    const std::string text(log.data(), static_cast<size_t>(length));
    EXPECT_NE(text.find("registration of 10.0.0.1:8000 dropped: 1024 kept at most"), std::string::npos);
    EXPECT_EQ(text.find("registration of 10.0.0.2:8000 dropped"), std::string::npos);
    qx.stop(listener);
}

// A registration is the device's connection to the listener: once the SDK is cleaned up, a
// login through it is refused after the next start, as no device is connected any more.
TEST(RegistrationListeners, AQxRegistrationEndsWithTheCleanup)
{
    char pattern[] = "/tmp/orvane-qxregister-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern, file = folder + "/devices.txt";
    std::ofstream(file) << "[device]\naddress = 10.0.0.77\nport = 8000\nuser = admin\npassword = p\nchannels = 1\n";
    char error[256] = {};
    ASSERT_EQ(0, QXSIM_LoadDeviceFile(file.c_str(), error, sizeof error)) << error;
    const Sdk& qx = kSdks[1];
    const uint16_t port = static_cast<uint16_t>(testsupport::FreePort());
    const int32_t listener = qx.listen(port);
    ASSERT_GT(listener, 0);
    ASSERT_EQ(1, QXSIM_Register("127.0.0.1", port, "10.0.0.77", 8000, "SN", 1));
    QXNET_DeviceInfo info;
    int32_t code = 0;
    EXPECT_GT(QXNET_Login(nullptr, 0, "admin", "p", QXNET_LOGIN_LAST_REGISTERED, nullptr, &info, &code), 0) << code;
    qx.stop(listener);

    ASSERT_EQ(1, QXNET_Init(nullptr, 0));
    EXPECT_EQ(0, QXNET_Login(nullptr, 0, "admin", "p", QXNET_LOGIN_LAST_REGISTERED, nullptr, &info, &code))
        << "logged in through a registration of before the cleanup";
    EXPECT_EQ(int32_t(QXNET_ERR_NETWORK), code);
    QXNET_Cleanup();
    EXPECT_EQ(0, std::system(("rm -rf '" + folder + "'").c_str()));
}

} // namespace
