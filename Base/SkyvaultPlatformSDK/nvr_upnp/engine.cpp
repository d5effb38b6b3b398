#include "nvr_upnp/engine.h"

#include <arpa/inet.h>
#include <chrono>
#include <thread>

#include "bt/log.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "net/adapters.h"

namespace nvr_upnp {

namespace {
enum { kTimerRequests = 1, kTimerForget = 2 };

std::string text_of(const Json::Value& v, const char* key, size_t cap)
{
    const Json::Value& x = v[key];
    std::string s = x.isString() ? x.asString() : std::string();
    if (s.size() >= cap) s.resize(cap - 1);
    return s;
}

std::string host_of(const std::string& url)
{
    bt::url_parts parts;
    if (!bt::parse_url(url.c_str(), parts)) return {};
    std::string h = parts.host;
    if (h.size() > 15) h.resize(15);
    return h;
}
}  // namespace

sys::sys(const std::string& config_path) : config_(config_path), thread_(this, 0), dest_address_(htonl(INADDR_BROADCAST)) {}

sys::~sys()
{
    stop();
    for (auto& a : adapters_)
        if (a.link) a.link->release();
}

void sys::add_adapter(const std::string& name, const std::string& mac, const std::string& slave, net::comm_link* link)
{
    bt::mutex_guard g(lock_);
    adapters_.push_back(upnp_adapter{name.substr(0, 15), mac.substr(0, 31), slave.substr(0, 15), link});
    if (link) {
        link->add_ref();  // the engine's own reference, dropped when it goes
        back_.attach_link(link, false, this, 0, nullptr);
        attached_ = true;
    }
}

void sys::set_destination(uint32_t address, uint16_t port)
{
    dest_address_ = address;
    dest_port_ = port;
}

bool sys::start(uint32_t period_ms)
{
    timer_.set_timer_ex(this, kTimerRequests, period_ms, period_ms, nullptr);
    timer_.set_timer_ex(this, kTimerForget, 10000, 10000, nullptr);
    return thread_.start();
}

void sys::stop()
{
    thread_.stop();
    timer_.clear();
    {
        bt::mutex_guard g(lock_);
        if (attached_)
            for (auto& a : adapters_)
                if (a.link) net::comm_back_thread::detach_link(a.link);
        attached_ = false;
    }
    while (back_.run_once() == 0) {}
    back_.flush_released();
}

void sys::run(intptr_t)
{
    while (thread_.running()) {
        if (back_.run_once() == 0) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        timer_.run();
    }
}

void sys::send(net::comm_link* link, const Json::Value& message)
{
    if (!link) return;
    const std::string d = encode_message(message);
    link->send(d.data(), static_cast<uint32_t>(d.size()), dest_address_, dest_port_);
}

void sys::send_all(const Json::Value& message)
{
    for (auto& a : adapters_) send(a.link, message);
}

void sys::fill_own_info(Json::Value& v)
{
    v["Eth"] = Json::arrayValue;
    for (auto& a : adapters_) {
        Json::Value e;
        e["EthMac"] = a.mac;
        e["Gateway"] = a.slave;
        v["Eth"].append(e);
    }
    v["AddDeviceFull"] = "False";
    v["UPNPOpen"] = "False";
}

void sys::send_search(const std::string& target)
{
    Json::Value m;
    m["Request"]["Name"] = "Search";
    m["Request"]["RequestMac"] = own_mac();
    fill_own_info(m["Request"]);
    for (auto& a : adapters_)
        if (!target.empty() && a.name == target) {
            send(a.link, m);
            return;
        }
    send_all(m);
}

void sys::resolve_mac(const std::string& mac, getip_listener* listener, intptr_t user_value)
{
    bt::mutex_guard g(lock_);
    resolving_ = true;
    const uint32_t now = bt::get_tick();
    requests_.push_back(upnp_request{mac.substr(0, 31), listener, user_value, now, {}});
    upnp_camera& c = cameras_[mac];
    c.mac = mac.substr(0, 31);
    c.last_resolution = now;
    c.slaves.clear();
    for (auto& a : adapters_) {
        const std::string address = with_last_octet(a.slave, config_.suffix_for(mac));
        if (!a.link || address.empty()) continue;
        Json::Value m;
        m["Request"]["Name"] = "AddSlaveIP";
        m["Request"]["RequestMac"] = own_mac();
        m["Request"]["DestMac"] = mac;
        m["Request"]["SlaveIP"] = address;
        send(a.link, m);
        c.slaves.emplace_back(a.mac, address);
    }
}

void sys::on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t)
{
    for (int i = 0; i < count; ++i) handle_datagram(link, blocks[i]->data(), blocks[i]->length());
}

void sys::handle_datagram(net::comm_link* link, const uint8_t* data, size_t length)
{
    Json::Value m;
    if (!decode_message(data, length, m)) return;  // another key, or no message of ours
    const Json::Value& req = m["Request"];
    const Json::Value& resp = m["Response"];
    const Json::Value& note = m["Notify"];
    bt::mutex_guard g(lock_);
    if (req.isObject() && text_of(req, "Name", 64) == "Search") {
        const std::string from = text_of(req, "RequestMac", 32);
        if (compare_mac(from, own_mac()) == 0) return;
        Json::Value r;
        r["Response"]["Name"] = "Search";
        r["Response"]["RequestMac"] = from;
        r["Response"]["Mac"] = own_mac();
        r["Response"]["DeviceType"] = "NVR";
        fill_own_info(r["Response"]);
        send(link, r);
        last_search_ = bt::get_tick();
        record_nvr(from, req);
        return;
    }
    if (resp.isObject() && text_of(resp, "Name", 64) == "Search") {
        const std::string type = text_of(resp, "DeviceType", 16);
        const std::string mac = text_of(resp, "Mac", 32);
        if (type == "NVR" && compare_mac(mac, own_mac()) != 0) {
            record_nvr(mac, resp);
        } else if (type == "IPC") {
            g.unlock();
            record_camera(mac, resp);
        }
        return;
    }
    if (note.isObject() && text_of(note, "Name", 64) == "Hello" && text_of(note, "DeviceType", 16) == "IPC") {
        g.unlock();
        record_camera(text_of(note, "Mac", 32), note);
        return;
    }
    if (resp.isObject() && text_of(resp, "Name", 64) == "AddSlaveIP" && compare_mac(text_of(resp, "RequestMac", 32), own_mac()) == 0) {
        g.unlock();
        on_add_slave_ip(text_of(resp, "DestMac", 32), text_of(resp, "Result", 32) == "Success", text_of(resp, "SlaveIP", 16));
    }
}

void sys::record_nvr(const std::string& mac, const Json::Value& m)
{
    upnp_peer& p = peers_[mac];
    p.mac = mac;
    p.eth.clear();
    for (const auto& e : m["Eth"]) {
        const std::string eth = text_of(e, "EthMac", 32);
        if (eth.empty()) break;
        p.eth.emplace_back(eth, text_of(e, "Gateway", 16));
    }
    p.add_device.clear();
    for (const auto& e : m["AddDevice"]) {
        const std::string d = text_of(e, "Mac", 256);
        if (d.empty()) break;
        p.add_device.push_back(d);
    }
    p.add_device_full = text_of(m, "AddDeviceFull", 16) == "True";
    p.upnp_open = text_of(m, "UPNPOpen", 16) == "True";
    p.last_seen = bt::get_tick();
    if (resolve_conflicts()) {
        send_search({});
        last_search_ = bt::get_tick();
        drop_stale_slaves();
    }
}

void sys::record_camera(const std::string& mac, const Json::Value& m)
{
    bt::mutex_guard g(lock_);
    upnp_camera& c = cameras_[mac];
    c.mac = mac;
    c.last_message = bt::get_tick();
    c.eth_macs.clear();
    for (const auto& e : m["EthMac"]) {
        const std::string s = e.isString() ? e.asString() : std::string();
        if (s.empty()) break;
        c.eth_macs.push_back(s.substr(0, 31));
    }
    c.address = host_of(text_of(m, "ProtocolUrl", 256));
}

void sys::on_add_slave_ip(const std::string& mac, bool success, const std::string& address)
{
    bt::log_printf("_on_recv_add_slave_ip %u %s %s\n", bt::get_tick(), mac.c_str(), address.c_str());
    std::vector<upnp_request> done;
    {
        bt::mutex_guard g(lock_);
        for (auto it = requests_.begin(); it != requests_.end();) {
            if (compare_mac(it->mac, mac) == 0) {
                it->answer = success ? address : std::string();
                done.push_back(*it);
                it = requests_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : done)
        if (r.listener) r.listener->on_getip(r.mac, r.answer, r.user_value);
}

void sys::move_adapter(upnp_adapter& a)
{
    bt::log_printf("NetDelSlaveIp %s\n", a.slave.c_str());
    net::NetDelSlaveIp(a.slave.c_str());
    std::vector<std::string> used;
    for (auto& x : adapters_) used.push_back(x.slave);
    for (auto& p : peers_)
        for (auto& e : p.second.eth) used.push_back(e.second);
    a.slave = next_free_address(a.slave, used);
    config_.set_eth_address(a.mac, a.slave);
    bt::log_printf("NetAddSlaveIp %s %s\n", a.slave.c_str(), a.name.c_str());
    net::NetAddSlaveIp(a.slave.c_str(), a.name.c_str());
}

bool sys::resolve_conflicts()
{
    bool moved_any = false;
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& a : adapters_) {
            for (auto& b : adapters_) {
                if (&a == &b || compare_mac(a.mac, b.mac) == 0 || a.slave != b.slave) continue;
                move_adapter(compare_mac(a.mac, b.mac) > 0 ? a : b);
                changed = moved_any = true;
            }
            for (auto& p : peers_)
                for (auto& e : p.second.eth)
                    if (compare_mac(e.first, a.mac) != 0 && e.second == a.slave && compare_mac(a.mac, e.first) > 0) {
                        move_adapter(a);
                        changed = moved_any = true;
                    }
        }
    }
    return moved_any;
}

void sys::drop_stale_slaves()
{
    for (auto& c : cameras_) {
        auto& slaves = c.second.slaves;
        for (auto it = slaves.begin(); it != slaves.end();) {
            bool keep = false;
            for (auto& a : adapters_) keep |= compare_mac(a.mac, it->first) == 0 && same_subnet24(a.slave, it->second);
            if (keep) {
                ++it;
                continue;
            }
            Json::Value m;
            m["Request"]["Name"] = "DelSlaveIP";
            m["Request"]["RequestMac"] = own_mac();
            m["Request"]["DestMac"] = c.second.mac;
            m["Request"]["SlaveIP"] = it->second;
            send_all(m);
            it = slaves.erase(it);
        }
    }
}

void sys::expire_requests()
{
    std::vector<upnp_request> old;
    {
        bt::mutex_guard g(lock_);
        const uint32_t now = bt::get_tick();
        for (auto it = requests_.begin(); it != requests_.end();) {
            if (now - it->start > kRequestTimeoutMs) {
                old.push_back(*it);
                it = requests_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : old)
        if (r.listener) r.listener->on_getip(r.mac, std::string(), r.user_value);
}

void sys::on_timer(int32_t id, intptr_t)
{
    if (id == kTimerRequests) {
        {
            bt::mutex_guard g(lock_);
            if (resolving_ && bt::get_tick() - last_search_ > kSearchEveryMs) {
                send_search({});
                last_search_ = bt::get_tick();
            }
        }
        expire_requests();
        if (config_.changed()) config_.save();
        return;
    }
    if (id == kTimerForget) {
        bt::mutex_guard g(lock_);
        const uint32_t now = bt::get_tick();
        for (auto it = peers_.begin(); it != peers_.end();)
            it = now - it->second.last_seen > kForgetAfterMs ? peers_.erase(it) : std::next(it);
        for (auto it = cameras_.begin(); it != cameras_.end();)
            it = (now - it->second.last_resolution > kForgetAfterMs && now - it->second.last_message > kForgetAfterMs) ? cameras_.erase(it)
                                                                                                                      : std::next(it);
    }
}

#ifdef ORVANE_TEST_HOOKS
std::string sys::slave_of(const std::string& mac)
{
    bt::mutex_guard g(lock_);
    for (auto& a : adapters_)
        if (a.mac == mac) return a.slave;
    return {};
}

size_t sys::pending_requests()
{
    bt::mutex_guard g(lock_);
    return requests_.size();
}
#endif

}  // namespace nvr_upnp

#include "qrm_res/task_pool.h"

namespace nvr_upnp {
namespace {
std::atomic<sys*> g_serving{nullptr};

struct resolve_answer final : getip_listener {
    void on_getip(const std::string&, const std::string& address, intptr_t user_value) override
    {
        qrm_res::domain_resolve::on_getip(reinterpret_cast<qrm_res::resolve_task*>(user_value), address.c_str());
    }
};
resolve_answer g_answer;

bool lookup(const char* mac, qrm_res::resolve_task* task)
{
    sys* engine = g_serving.load();
    if (!engine || !engine->running()) return false;
    engine->resolve_mac(mac, &g_answer, reinterpret_cast<intptr_t>(task));
    return true;
}
}  // namespace

void serve_mac_lookups(sys* engine)
{
    g_serving.store(engine);
    qrm_res::set_mac_lookup(engine ? &lookup : nullptr);
}
}  // namespace nvr_upnp
