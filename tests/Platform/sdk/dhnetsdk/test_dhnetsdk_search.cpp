// The dh SDK stand-in's LAN search port: bound to the searching socket's local address (the
// loopback by default), it answers a probe only from that address, so it reflects nothing to a
// forged sender and is not reachable on the machine's other addresses.
#include "DhNetSdk.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kProbe[] = "DHSIM-SEARCH";

struct Folder {
    std::string path;
    Folder()
    {
        char t[] = "/tmp/orvane-dhsearch-XXXXXX";
        path = ::mkdtemp(t) ? t : "";
    }
    ~Folder() { std::system(("rm -rf " + path).c_str()); }
};

// A UDP socket bound to the address, connected to address:port when one is given.
struct Udp {
    int fd = -1;
    Udp(const char* local, const char* peer = nullptr, uint16_t port = 0)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, local, &at.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        if (peer) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            ::inet_pton(AF_INET, peer, &to.sin_addr);
            ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
    ~Udp()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void SendTo(const char* address, uint16_t port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &to.sin_addr);
        ASSERT_EQ(::sendto(fd, kProbe, sizeof kProbe - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(sizeof kProbe - 1));
    }
    // The size of the next datagram, or -errno; waits up to 20 s for it (a safety net: every
    // case here ends with an answer or an error the kernel reports at once).
    ssize_t Receive() const
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1)
            return -ETIMEDOUT;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n < 0 ? -errno : n;
    }
    // Whether a datagram waits now.
    bool Pending() const
    {
        char byte;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
    }
};

class DhSearchPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string file = folder.path + "/devices.txt";
        std::ofstream(file) << "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = p\n"
                               "serial = SN-A\nchannels = 2\n";
        ASSERT_EQ(DHSIM_LoadDeviceFile(file.c_str()), 1);
        port = static_cast<uint16_t>(DHSIM_SetSearchPort(0));
        ASSERT_GT(port, 0);
    }
    Folder folder;
    uint16_t port = 0;
};

TEST_F(DhSearchPort, AProbeFromTheLoopbackIsAnsweredOncePerDevice)
{
    Udp searcher("127.0.0.1");
    ASSERT_GE(searcher.fd, 0);
    searcher.SendTo("127.0.0.1", port);
    EXPECT_EQ(searcher.Receive(), DHNET_SEARCH_RESULT_SIZE);
}

TEST_F(DhSearchPort, OnlyTheLoopbackAddressListens)
{
    // Another address of this machine: nothing is bound there, so the kernel refuses the probe.
    Udp elsewhere("127.0.0.2", "127.0.0.2", port);
    ASSERT_GE(elsewhere.fd, 0);
    ASSERT_EQ(::send(elsewhere.fd, kProbe, sizeof kProbe - 1, 0), static_cast<ssize_t>(sizeof kProbe - 1));
    EXPECT_EQ(elsewhere.Receive(), -ECONNREFUSED);
}

TEST_F(DhSearchPort, AProbeFromAnotherSourceIsNotAnswered)
{
    Udp forged("127.0.0.3");
    Udp searcher("127.0.0.1");
    ASSERT_GE(forged.fd, 0);
    ASSERT_GE(searcher.fd, 0);
    forged.SendTo("127.0.0.1", port);
    searcher.SendTo("127.0.0.1", port);
    // The port handles probes in order: once the genuine one is answered, an answer to the
    // other would already wait.
    EXPECT_EQ(searcher.Receive(), DHNET_SEARCH_RESULT_SIZE);
    EXPECT_FALSE(forged.Pending());
}

struct Results {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
};

void OnResult(int32_t, const void*, void* user)
{
    auto* r = static_cast<Results*>(user);
    std::lock_guard<std::mutex> guard(r->mutex);
    ++r->count;
    r->cv.notify_all();
}

// A search from another local address opens the port there, on the same number.
TEST_F(DhSearchPort, ASearchFromAnotherLocalAddressIsAnsweredThere)
{
    ASSERT_EQ(DHNET_Init(nullptr, 0), 1);
    Results results;
    DHNET_SearchRequest request{};
    std::strcpy(request.localAddress, "127.0.0.4");
    request.callback = OnResult;
    request.user = &results;
    const int32_t search = DHNET_StartSearchDevicesEx(&request, nullptr);
    ASSERT_GT(search, 0);
    {
        std::unique_lock<std::mutex> lock(results.mutex);
        EXPECT_TRUE(results.cv.wait_for(lock, std::chrono::seconds(20), [&] { return results.count == 1; }));
    }
    EXPECT_EQ(DHNET_StopSearchDevices(search), 1);
    Udp searcher("127.0.0.4");
    searcher.SendTo("127.0.0.4", port);
    EXPECT_EQ(searcher.Receive(), DHNET_SEARCH_RESULT_SIZE);
    DHNET_Cleanup();
}

} // namespace
