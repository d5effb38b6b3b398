#pragma once
// WS-Discovery device search in two layers: skyvault_sdk::device_search paces search starts
// (one per type per second, one at a time), queues results and hands them upward on the SDK
// system thread; onvif_sdk::device_search probes from every local Ethernet adapter at once and
// turns every ProbeMatch address into results. Found devices are candidates only.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/discovery_probe.h"

namespace skyvault_sdk {

// 252 bytes in the layers' own record; kind 3 an ONVIF device-service result, 23 the extra
// result of a device that names itself Brickcom.
struct found_device {
    int32_t kind = 0;
    char text[128] = {};
    int32_t port = 0;
    int32_t zero = 0;
    char name[32] = {};
    char rest[80] = {};
};
static_assert(sizeof(found_device) == 252, "found_device is 252 bytes");

class search_result {
public:
    virtual ~search_result() = default;
    virtual void on_result(const found_device& result) = 0;
};

class device_search : public search_result {
public:
    static device_search* instance();
    // 0 started, 1 unknown type, 13 a search of this type started less than 1000 ms ago or runs.
    int32_t start(int32_t type);
    void set_listener(search_result* listener);
    void on_result(const found_device& result) override;
    // The system thread's step: hands the queued results to the listener in arrival order.
    void deliver();

private:
    std::mutex lock_;
    std::vector<found_device> queue_;
    search_result* listener_ = nullptr;
    uint32_t last_start_[64] = {};
    bool started_[64] = {};
};

// Builds the found_device of one address and name (the text is the host when the path is
// /onvif/device_service, else the whole URL; port 80 when the URL names none).
bool make_found_device(const std::string& url, const std::string& name, int32_t kind, found_device& out);

}  // namespace skyvault_sdk

namespace onvif_sdk {

class device_search : public csoap::search_operator_listener {
public:
    static device_search* instance();
    // Lists the adapters once and posts one probe job per entry of that list; 0.
    int32_t start(skyvault_sdk::search_result* listener);
    bool running() const { return running_.load() > 0; }
    // Every address of the match, named from its scopes.
    void on_probe_result(const probe_match& match) override;

#ifdef ORVANE_TEST_HOOKS
    // Tests: probe this endpoint from these addresses instead of the multicast group from the
    // Ethernet adapters, with shorter quiet and overall limits.
    void set_probe_target(const std::string& endpoint, const std::vector<std::string>& addresses, uint32_t quiet_ms,
                          uint32_t limit_ms);
    // Tests: the real probes (group and adapters as in the program) with shorter quiet and
    // overall limits.
    void set_probe_times(uint32_t quiet_ms, uint32_t limit_ms);
#endif

private:
    void probe_from(const std::string& address);
    void report(const std::string& url, const std::string& name, int32_t kind);

    std::mutex lock_;
    skyvault_sdk::search_result* listener_ = nullptr;
    std::atomic<int32_t> running_{0};
    std::string endpoint_ = "soap.udp://239.255.255.250:3702/";
    std::vector<std::string> test_addresses_;
    bool test_target_ = false;
    uint32_t quiet_ms_ = 5000;
    uint32_t limit_ms_ = 15000;
};

}  // namespace onvif_sdk
