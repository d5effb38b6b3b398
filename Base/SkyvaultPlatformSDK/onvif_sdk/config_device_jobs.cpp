// The device-wide pages: the device time and the network settings.
#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/config_task.h"

namespace onvif_sdk {

void cconfig::get_time_worker(config_task& job)
{
    job.complete(device_.device_ops().GetSystemDateAndTime(*static_cast<device_time*>(job.page)));
}

void cconfig::set_time_worker(config_task& job)
{
    job.complete(device_.device_ops().SetSystemDateAndTime(*static_cast<const device_time*>(job.page)));
}

void cconfig::get_network_worker(config_task& job)
{
    std::string token;
    network_info info;
    const int32_t rc = device_.device_ops().get_network(token, info);
    if (rc != result_ok) {
        job.complete(rc);
        return;
    }
    auto* page = static_cast<network_page*>(job.page);
    const std::pair<char*, const std::string*> fields[] = {
        {page->address, &info.address}, {page->netmask, &info.netmask}, {page->gateway, &info.gateway},
        {page->dns1, &info.dns1},       {page->dns2, &info.dns2},       {page->mac, &info.mac}};
    const bool token_fits = text_fits_field(token, 64, "network interface token");
    bool all_fit = token_fits;
    for (const auto& f : fields)
        all_fit = text_fits_field(*f.second, sizeof page->address, "network text") && all_fit;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        interface_token_ = token_fits ? token : std::string();
    }
    if (!all_fit) {
        job.complete(result_failed);
        return;
    }
    page->dhcp = info.dhcp;
    for (const auto& f : fields)
        copy_text_field(f.first, sizeof page->address, *f.second);
    job.complete(result_ok);
}

void cconfig::set_network_worker(config_task& job)
{
    const auto* page = static_cast<const network_page*>(job.page);
    network_info info;
    info.dhcp = page->dhcp;
    info.address = text_of_field(page->address, sizeof page->address);
    info.netmask = text_of_field(page->netmask, sizeof page->netmask);
    info.gateway = text_of_field(page->gateway, sizeof page->gateway);
    info.dns1 = text_of_field(page->dns1, sizeof page->dns1);
    info.dns2 = text_of_field(page->dns2, sizeof page->dns2);
    info.mac = text_of_field(page->mac, sizeof page->mac);
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        token = interface_token_;
    }
    job.complete(device_.device_ops().set_network(token, info));
}

}  // namespace onvif_sdk
