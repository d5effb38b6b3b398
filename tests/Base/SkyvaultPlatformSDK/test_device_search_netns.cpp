// Yk_SDK_SearchDevices as the program runs it: Probes multicast from every Ethernet adapter to
// the WS-Discovery group, answered by cameras listening on those networks. The whole test
// process moves into a network namespace of its own (its adapters are veth pairs it creates;
// the cameras, Python responders, are its children), so nothing reaches the machine's
// networks. The pacing of search starts runs on the test clock.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Yk_SDK.h"
#include "bt/clock.h"
#include "skyvault_sdk/device_search.h"
#include "support/peer_process.h"
#include "RequireOrSkip.h"

namespace {

using skyvault_test::peer_process;
using record = std::tuple<int32_t, std::string, int32_t>;  // ONVIF flag, address text, port

constexpr uint32_t kQuietMs = 600;
constexpr uint32_t kLimitMs = 8000;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string adapter_address(int i) { return "10.20." + std::to_string(i) + ".1"; }

// A veth pair: the first end carries the address the search probes from, the second stays
// without one (so the search skips it).
bool add_adapter(int i)
{
    const std::string name = "yk" + std::to_string(i);
    return run("ip link add " + name + " type veth peer name " + name + "p && ip link set " + name + "p up && ip link set " +
               name + " up && ip addr add " + adapter_address(i) + "/24 dev " + name);
}

void remove_adapter(int i) { run("ip link del yk" + std::to_string(i) + " 2>/dev/null"); }

// A camera on adapter i's network.
std::unique_ptr<peer_process> camera(int i, const std::string& mode, const std::string& xaddrs,
                                     const std::string& scopes = "")
{
    std::vector<std::string> args{"discovery_responder.py", mode, xaddrs, "--multicast", adapter_address(i)};
    if (!scopes.empty()) {
        args.push_back("--scopes");
        args.push_back(scopes);
    }
    return std::make_unique<peer_process>(args);
}

// The Probe types a camera heard, in order, once it has been stopped.
std::vector<std::string> probes_heard(peer_process& p)
{
    p.terminate();
    std::vector<std::string> types;
    for (std::string line = p.read_line(); !line.empty(); line = p.read_line())
        if (line.rfind("PROBE ", 0) == 0) {
            const size_t a = line.find(' ', 6);
            const size_t b = line.find(' ', a + 1);
            types.push_back(line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
        }
    return types;
}

struct outcome {
    int32_t rc = 0;
    int32_t written = -1;
    std::vector<record> records;  // sorted
};

class SearchInANamespace : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before any SDK thread exists: the threads Yk_SDK_Init starts live in the namespace too.
        if (::unshare(CLONE_NEWNET) != 0 || !run("ip link set lo up"))
            return;
        isolated = true;
        // A repeat of the suite takes the test clock up where the last run left it: the SDK
        // keeps the stamp of its last search, and a clock begun anew would put the next
        // search within a second of it, where it is refused.
        clock = new bt::manual_clock(resume_us);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
        onvif_sdk::device_search::instance()->set_probe_times(kQuietMs, kLimitMs);
    }
    static void TearDownTestSuite()
    {
        if (!isolated)
            return;
        Yk_SDK_Cleanup();
        resume_us = clock->now_us() + 2000 * 1000;
        delete clock;
        clock = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_OR_SKIP(isolated, "a network namespace (unshare or ip failed)");
    }
    void TearDown() override
    {
        wait_until_idle();
        for (int i = 0; i < 3; ++i)
            remove_adapter(i);
    }

    // A search started more than a second after the previous one (on the test clock).
    static outcome search(int capacity, int32_t wait_ms)
    {
        clock->advance_ms(2000);
        return search_now(capacity, wait_ms);
    }
    static outcome search_now(int capacity, int32_t wait_ms)
    {
        std::vector<Yk_SearchRecord> buffer(static_cast<size_t>(capacity) + 1);
        outcome o;
        o.rc = Yk_SDK_SearchDevices(buffer.data(), capacity * static_cast<int32_t>(sizeof(Yk_SearchRecord)), &o.written,
                                    wait_ms, 1);
        for (int32_t i = 0; o.written > 0 && i < o.written / static_cast<int32_t>(sizeof(Yk_SearchRecord)); ++i)
            o.records.emplace_back(buffer[i].onvif, buffer[i].address, buffer[i].port);
        std::sort(o.records.begin(), o.records.end());
        return o;
    }
    // The probes end a quiet time after the last answer.
    static void wait_until_idle()
    {
        while (onvif_sdk::device_search::instance()->running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    static bool isolated;
    static bt::manual_clock* clock;
    static uint64_t resume_us;
};

bool SearchInANamespace::isolated = false;
bt::manual_clock* SearchInANamespace::clock = nullptr;
uint64_t SearchInANamespace::resume_us = uint64_t(1) << 40;

TEST_F(SearchInANamespace, WithoutAnEthernetAdapterNothingIsProbedAndTheWaitEndsEmpty)
{
    const outcome o = search(4, 300);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.written, 0);
    EXPECT_FALSE(onvif_sdk::device_search::instance()->running());
}

// Each adapter of the list sends one Probe per type, heard only by the cameras of its own
// network; every answer is listed (nothing is merged).
TEST_F(SearchInANamespace, OneProbeOfEachTypePerAdapterAndEveryAnswerListed)
{
    ASSERT_TRUE(add_adapter(0));
    ASSERT_TRUE(add_adapter(1));
    auto first = camera(0, "both", "http://10.1.0.5/onvif/device_service");
    auto second = camera(1, "both", "http://10.1.0.6:8080/onvif/device_service");
    ASSERT_TRUE(first->ok() && second->ok());
    const outcome o = search(16, 4000);
    EXPECT_EQ(o.rc, 0);
    const std::vector<record> want{{1, "10.1.0.5", 80}, {1, "10.1.0.5", 80}, {1, "10.1.0.6", 8080}, {1, "10.1.0.6", 8080}};
    EXPECT_EQ(o.records, want);
    EXPECT_EQ(o.written, 4 * static_cast<int32_t>(sizeof(Yk_SearchRecord)));
    wait_until_idle();
    const std::vector<std::string> types{"tds:Device", "dn:NetworkVideoTransmitter"};
    EXPECT_EQ(probes_heard(*first), types);
    EXPECT_EQ(probes_heard(*second), types);
}

// What each kind of answer becomes: two device-service URLs in one answer, another path without
// a port, a camera that names itself Brickcom, and an answer without addresses.
TEST_F(SearchInANamespace, RecordsOfEachKindOfAnswer)
{
    ASSERT_TRUE(add_adapter(0));
    auto two_urls = camera(0, "nvt_only", "http://10.1.0.5/onvif/device_service http://10.1.0.6:8080/onvif/device_service",
                           "onvif://www.onvif.org/name/IPC onvif://www.onvif.org/hardware/X1");
    auto other_path = camera(0, "nvt_only", "http://10.1.0.7/onvif/other");
    auto brickcom = camera(0, "nvt_only", "http://10.1.0.8/onvif/device_service",
                           "onvif://www.onvif.org/name/Brickcom_CB-100 onvif://www.onvif.org/location/hall");
    auto bare = camera(0, "noxaddrs", "-");
    ASSERT_TRUE(two_urls->ok() && other_path->ok() && brickcom->ok() && bare->ok());
    const outcome o = search(16, 4000);
    EXPECT_EQ(o.rc, 0);
    std::vector<record> want{{1, "10.1.0.5", 80},
                             {1, "10.1.0.6", 8080},
                             {1, "http://10.1.0.7/onvif/other", 80},
                             {0, "10.1.0.8", 80},  // Brickcom's extra result
                             {1, "10.1.0.8", 80},
                             {1, "10.1.0.8", 80},
                             // No XAddrs: the device service on the answering address, once per
                             // answered Probe.
                             {1, adapter_address(0), 80},
                             {1, adapter_address(0), 80}};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(o.records, want);
}

// Two searches half a second apart: the second is refused before it probes.
TEST_F(SearchInANamespace, ASecondSearchWithinASecondIsRefusedWithoutProbing)
{
    ASSERT_TRUE(add_adapter(0));
    auto cam = camera(0, "both", "http://10.1.0.5/onvif/device_service");
    ASSERT_TRUE(cam->ok());
    EXPECT_EQ(search(8, 200).rc, 0);
    clock->advance_ms(500);
    const outcome again = search_now(8, 200);
    EXPECT_EQ(again.rc, 13 - YK_INNER_BASE);
    EXPECT_EQ(again.written, 0);
    wait_until_idle();
    EXPECT_EQ(probes_heard(*cam).size(), 2u);  // the first search's two Probes only
}

// A buffer of two records and three cameras: the wait ends when the third result arrives,
// long before the probe's own end, and two records are written.
TEST_F(SearchInANamespace, AFullBufferEndsTheWaitWhenOneMoreResultArrives)
{
    ASSERT_TRUE(add_adapter(0));
    std::vector<std::unique_ptr<peer_process>> cams;
    for (int i = 5; i <= 7; ++i) {
        cams.push_back(camera(0, "nvt_only", "http://10.1.0." + std::to_string(i) + "/onvif/device_service"));
        ASSERT_TRUE(cams.back()->ok());
    }
    onvif_sdk::device_search::instance()->set_probe_times(kLimitMs, kLimitMs);
    const outcome o = search(2, 60000);
    // Still probing: the call did not sit out its wait, which is longer than the whole probe.
    const bool probing = onvif_sdk::device_search::instance()->running();
    onvif_sdk::device_search::instance()->set_probe_times(kQuietMs, kLimitMs);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.written, 2 * static_cast<int32_t>(sizeof(Yk_SearchRecord)));
    EXPECT_TRUE(probing);
}

// An adapter whose Probe cannot be sent (its link is down) ends its own probe; the others go on.
TEST_F(SearchInANamespace, AnAdapterThatCannotSendLeavesTheOthersSearching)
{
    ASSERT_TRUE(add_adapter(0));
    ASSERT_TRUE(add_adapter(1));
    ASSERT_TRUE(run("ip link set yk0 down"));
    auto cam = camera(1, "both", "http://10.1.0.9/onvif/device_service");
    ASSERT_TRUE(cam->ok());
    const outcome o = search(8, 4000);
    EXPECT_EQ(o.rc, 0);
    const std::vector<record> want{{1, "10.1.0.9", 80}, {1, "10.1.0.9", 80}};
    EXPECT_EQ(o.records, want);
}

}  // namespace
