#include "skyvault_sdk/device_search.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bt/text.h"
#include "bt/tick.h"
#include "net/adapters.h"
#include "onvif_sdk/discovery_probe.h"
#include "qrm_res/task_pool.h"

namespace skyvault_sdk {

device_search* device_search::instance()
{
    static device_search* one = new device_search;
    return one;
}

void device_search::set_listener(search_result* listener)
{
    std::lock_guard<std::mutex> guard(lock_);
    listener_ = listener;
}

int32_t device_search::start(int32_t type)
{
    if (type < 0 || type >= 64)
        return 1;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const uint32_t now = bt::get_tick();
        if (started_[type] && now - last_start_[type] <= 1000)
            return 13;
        started_[type] = true;
        last_start_[type] = now;
    }
    if (type != 3)
        return 1;
    if (onvif_sdk::device_search::instance()->running())
        return 13;
    return onvif_sdk::device_search::instance()->start(this);
}

void device_search::on_result(const found_device& result)
{
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(result);
}

void device_search::deliver()
{
    std::vector<found_device> taken;
    search_result* listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty())
            return;
        taken.swap(queue_);
        listener = listener_;
    }
    if (!listener)
        return;
    for (const found_device& r : taken)
        listener->on_result(r);
}

bool make_found_device(const std::string& url, const std::string& name, int32_t kind, found_device& out)
{
    out = found_device{};
    out.kind = kind;
    bt::url_parts parts;
    const bool parsed = bt::parse_url(url.c_str(), parts);
    out.port = parsed && parts.port > 0 ? parts.port : 80;
    const std::string text = parsed && strcasecmp(parts.path, "/onvif/device_service") == 0 ? std::string(parts.host) : url;
    std::snprintf(out.text, sizeof out.text, "%s", text.c_str());
    std::snprintf(out.name, sizeof out.name, "%s", name.c_str());
    return out.text[0] != 0;
}

}  // namespace skyvault_sdk

namespace onvif_sdk {

namespace {
const char kNameScope[] = "onvif://www.onvif.org/name/";

struct probe_job : qrm_res::async_task {
    std::string address;
};
}  // namespace

device_search* device_search::instance()
{
    static device_search* one = new device_search;
    return one;
}

#ifdef ORVANE_TEST_HOOKS
void device_search::set_probe_target(const std::string& endpoint, const std::vector<std::string>& addresses,
                                     uint32_t quiet_ms, uint32_t limit_ms)
{
    std::lock_guard<std::mutex> guard(lock_);
    endpoint_ = endpoint;
    test_addresses_ = addresses;
    test_target_ = true;
    quiet_ms_ = quiet_ms;
    limit_ms_ = limit_ms;
}

void device_search::set_probe_times(uint32_t quiet_ms, uint32_t limit_ms)
{
    std::lock_guard<std::mutex> guard(lock_);
    quiet_ms_ = quiet_ms;
    limit_ms_ = limit_ms;
}
#endif

int32_t device_search::start(skyvault_sdk::search_result* listener)
{
    // The adapter list is taken once here: each job probes from its own entry of this list,
    // so adapters that come or go during the search neither add nor lose a probe.
    std::vector<std::string> addresses;
    {
        std::lock_guard<std::mutex> guard(lock_);
        listener_ = listener;
        if (test_target_) {
            addresses = test_addresses_;
        } else {
            char names[8 + 4 * 40] = {};
            const int count = net::enum_ethernet_adapters(names, sizeof names);
            for (int i = 0; i < count && i < 4; ++i) {
                net::adapter_record r;
                if (net::adapter_at(i, r) && r.address[0])
                    addresses.emplace_back(r.address);
            }
        }
    }
    if (addresses.empty())
        return 0;
    running_.store(static_cast<int32_t>(addresses.size()));
    for (const std::string& a : addresses) {
        auto* job = new probe_job;
        job->address = a;
        job->init([](void* self, qrm_res::async_task* t) {
                      auto* s = static_cast<device_search*>(self);
                      s->probe_from(static_cast<probe_job*>(t)->address);
                      s->running_.fetch_sub(1);
                  },
                  this, nullptr, 0);
        if (!qrm_res::resource::instance()->post(job))
            running_.fetch_sub(1);
        job->release();
    }
    return 0;
}

void device_search::probe_from(const std::string& address)
{
    probe_options options;
    {
        std::lock_guard<std::mutex> guard(lock_);
        options.endpoint = endpoint_;
        options.quiet_ms = quiet_ms_;
        options.limit_ms = limit_ms_;
    }
    options.interface_address = address.substr(0, 15);
    discovery_probe probe;
    probe.probe(options, *this);
}

void device_search::on_probe_result(const probe_match& match)
{
    if (match.xaddrs.empty())
        return;
    const std::string& scopes = match.scopes;
    auto word_after = [&](size_t at) {
        size_t end = at;
        while (end < scopes.size() && !std::isspace(static_cast<unsigned char>(scopes[end]))) ++end;
        return scopes.substr(at, end - at);
    };
    size_t from = 0;
    while (from < match.xaddrs.size()) {
        size_t end = match.xaddrs.find(' ', from);
        if (end == std::string::npos) end = match.xaddrs.size();
        const std::string address = match.xaddrs.substr(from, end - from);
        from = end + 1;
        if (address.empty())
            continue;
        std::string name_a = "NVT";
        if (!scopes.empty()) {
            const std::string brick = std::string(kNameScope) + "Brickcom";
            const size_t b = scopes.find(brick);
            if (b != std::string::npos) {
                std::string name_c = word_after(b + sizeof kNameScope - 1);
                if (name_c.empty()) name_c = "NVT";
                report(address, name_c, 23);
                report(address, name_c, 3);
            }
            const size_t n = scopes.find(kNameScope);
            if (n != std::string::npos)
                name_a = "NVT-" + word_after(n + sizeof kNameScope - 1);
        }
        report(address, name_a, 3);
    }
}

void device_search::report(const std::string& url, const std::string& name, int32_t kind)
{
    skyvault_sdk::found_device d;
    if (!skyvault_sdk::make_found_device(url, name, kind, d))
        return;
    skyvault_sdk::search_result* listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        listener = listener_;
    }
    if (listener)
        listener->on_result(d);
}

}  // namespace onvif_sdk
