// The device search behind Yk_SDK_SearchDevices: the match handler's records (addresses,
// names, Brickcom's extra results, host or URL text and port), the pacing of starts, and one
// probe per adapter of the list taken at the start, against the loopback responder.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/discovery_probe.h"
#include "qrm_res/task_pool.h"
#include "skyvault_sdk/device_search.h"
#include "support/peer_process.h"

namespace {

using skyvault_sdk::found_device;

struct collected : skyvault_sdk::search_result {
    std::mutex m;
    std::condition_variable cv;
    std::vector<found_device> got;
    void on_result(const found_device& r) override
    {
        std::lock_guard<std::mutex> g(m);
        got.push_back(r);
        cv.notify_all();
    }
};

struct row {
    int32_t kind;
    std::string text;
    int32_t port;
    std::string name;
};

std::vector<row> rows_of(const std::vector<found_device>& v)
{
    std::vector<row> out;
    for (const auto& d : v) out.push_back({d.kind, d.text, d.port, d.name});
    return out;
}

bool operator==(const row& a, const row& b)
{
    return a.kind == b.kind && a.text == b.text && a.port == b.port && a.name == b.name;
}

std::ostream& operator<<(std::ostream& os, const row& r)
{
    return os << "{" << r.kind << " " << r.text << " " << r.port << " " << r.name << "}";
}

TEST(DeviceSearch, MatchHandlerTable)
{
    const struct {
        const char* what;
        const char* xaddrs;
        const char* scopes;
        std::vector<row> want;
    } cases[] = {
        {"two device-service URLs", "http://10.0.0.5/onvif/device_service http://10.0.0.6:8080/onvif/device_service",
         "onvif://www.onvif.org/name/IPC",
         {{3, "10.0.0.5", 80, "NVT-IPC"}, {3, "10.0.0.6", 8080, "NVT-IPC"}}},
        {"another path and no port: the whole URL", "http://10.0.0.7/onvif/other", "",
         {{3, "http://10.0.0.7/onvif/other", 80, "NVT"}}},
        {"Brickcom: an extra result and a named one",
         "http://10.0.0.8/onvif/device_service", "onvif://www.onvif.org/name/Brickcom_CB-100 onvif://x/y",
         {{23, "10.0.0.8", 80, "Brickcom_CB-100"}, {3, "10.0.0.8", 80, "Brickcom_CB-100"},
          {3, "10.0.0.8", 80, "NVT-Brickcom_CB-100"}}},
        {"no addresses", "", "onvif://www.onvif.org/name/IPC", {}},
    };
    for (const auto& c : cases) {
        collected sink;
        onvif_sdk::device_search::instance()->set_probe_target("soap.udp://127.0.0.1:9", {}, 100, 100);
        onvif_sdk::device_search::instance()->start(&sink);   // an empty address list starts nothing
        onvif_sdk::probe_match m;
        m.xaddrs = c.xaddrs;
        m.scopes = c.scopes;
        onvif_sdk::device_search::instance()->on_probe_result(m);
        EXPECT_EQ(rows_of(sink.got), c.want) << c.what;
    }
}

class SearchStarts : public testing::Test {
protected:
    static void SetUpTestSuite() { qrm_res::resource::instance()->start(); }
    static void TearDownTestSuite() { qrm_res::resource::instance()->stop(); }
};

TEST_F(SearchStarts, OneProbePerListedAdapterAndStartsArePaced)
{
    skyvault_test::peer_process responder({"discovery_responder.py", "both"});
    ASSERT_TRUE(responder.ok());
    // Two adapters in the list taken at the start: two probes, each answered twice (both
    // Probe types), so four results.
    onvif_sdk::device_search::instance()->set_probe_target(
        "soap.udp://127.0.0.1:" + std::to_string(responder.port()), {"127.0.0.1", "127.0.0.1"}, 800, 3000);
    collected sink;
    skyvault_sdk::device_search::instance()->set_listener(&sink);
    ASSERT_EQ(skyvault_sdk::device_search::instance()->start(3), 0);
    // Within a second of the last start of the type, and while the probes run: busy.
    EXPECT_EQ(skyvault_sdk::device_search::instance()->start(3), 13);
    EXPECT_EQ(skyvault_sdk::device_search::instance()->start(64), 1);
    // The probes end after their quiet time; the results move on the system thread's step.
    while (onvif_sdk::device_search::instance()->running()) {
        std::unique_lock<std::mutex> g(sink.m);
        sink.cv.wait_for(g, std::chrono::milliseconds(50));
    }
    skyvault_sdk::device_search::instance()->deliver();
    std::lock_guard<std::mutex> g(sink.m);
    ASSERT_EQ(sink.got.size(), 4u);
    for (const auto& d : sink.got) {
        EXPECT_EQ(d.kind, 3);
        EXPECT_STREQ(d.name, "NVT-OrvCam");
    }
    skyvault_sdk::device_search::instance()->set_listener(nullptr);
}

}  // namespace
