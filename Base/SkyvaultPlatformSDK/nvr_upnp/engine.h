#pragma once
// The search engine of the UDP protocol: announces the engine's adapters, learns peers and
// cameras, gives a camera a slave address on an adapter's subnet and answers a MAC lookup with
// the address the camera acknowledged (or empty after 2500 ms). Nothing in the program starts
// it; a MAC lookup while it is not running is answered empty at once by the task pool.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "bt/locks.h"
#include "bt/thread.h"
#include "bt/timer.h"
#include "net/back_thread.h"
#include "net/comm_link.h"
#include "nvr_upnp/protocol.h"

namespace nvr_upnp {

class getip_listener {
public:
    virtual ~getip_listener() = default;
    virtual void on_getip(const std::string& mac, const std::string& address, intptr_t user_value) = 0;
};

class sys : public bt::thread_body, public bt::timer_listener, public net::comm_listener_ex {
public:
    static constexpr uint32_t kRequestTimeoutMs = 2500;
    static constexpr uint32_t kSearchEveryMs = 60000;
    static constexpr uint32_t kForgetAfterMs = 300000;

    explicit sys(const std::string& config_path = {});
    ~sys() override;

    // Start-up (the program has none): adapters with their UDP links, then the thread and
    // timers. The destination is the protocol's broadcast address unless a test points it
    // elsewhere.
    void add_adapter(const std::string& name, const std::string& mac, const std::string& slave, net::comm_link* link);
    void set_destination(uint32_t address_network_order, uint16_t port);
    bool start(uint32_t timer_period_ms = 500);
    void stop();
    bool running() const { return thread_.running(); }

    void resolve_mac(const std::string& mac, getip_listener* listener, intptr_t user_value);
    // One received datagram, as the receive handler takes it.
    void handle_datagram(net::comm_link* link, const uint8_t* data, size_t length);

    void on_notify(net::comm_link*, net::notice, intptr_t) override {}
    void on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t user_value) override;
    void on_timer(int32_t id, intptr_t value) override;
    void run(intptr_t argument) override;

#ifdef ORVANE_TEST_HOOKS
    // Views for tests.
    std::string slave_of(const std::string& adapter_mac);
    size_t pending_requests();
#endif
    config& configuration() { return config_; }
    bt::complex_timer& timer() { return timer_; }

private:
    struct upnp_adapter {
        std::string name, mac, slave;
        net::comm_link* link;
    };
    struct upnp_camera {
        std::string mac, address;
        std::vector<std::pair<std::string, std::string>> slaves;
        std::vector<std::string> eth_macs;
        uint32_t last_resolution = 0, last_message = 0;
    };
    struct upnp_peer {
        std::string mac;
        std::vector<std::pair<std::string, std::string>> eth;
        std::vector<std::string> add_device;
        bool add_device_full = false, upnp_open = false;
        uint32_t last_seen = 0;
    };
    struct upnp_request {
        std::string mac;
        getip_listener* listener;
        intptr_t user_value;
        uint32_t start;
        std::string answer;
    };

    std::string own_mac() const { return adapters_.empty() ? std::string() : adapters_[0].mac; }
    void send(net::comm_link* link, const Json::Value& message);
    void send_all(const Json::Value& message);
    void send_search(const std::string& target);
    void fill_own_info(Json::Value& v);
    void record_nvr(const std::string& mac, const Json::Value& message);
    void record_camera(const std::string& mac, const Json::Value& message);
    void on_add_slave_ip(const std::string& mac, bool success, const std::string& address);
    bool resolve_conflicts();
    void move_adapter(upnp_adapter& a);
    void drop_stale_slaves();
    void expire_requests();

    bt::complex_timer timer_;
    net::comm_back_thread back_;
    config config_;
    bt::mutex lock_;
    bool resolving_ = false;
    bool attached_ = false;
    std::vector<upnp_adapter> adapters_;
    std::map<std::string, upnp_camera> cameras_;
    std::map<std::string, upnp_peer> peers_;
    std::vector<upnp_request> requests_;
    uint32_t last_search_ = 0;
    bt::thread thread_;
    uint32_t dest_address_;
    uint16_t dest_port_ = kPort;
};

}  // namespace nvr_upnp

namespace nvr_upnp {
// Lets the task pool's name resolution ask this engine for MAC texts while it runs.
void serve_mac_lookups(sys* engine);
}  // namespace nvr_upnp
