// The device's first network interface: its IPv4 address, mask, gateway and name servers read
// and written through the Device service.
#include <cstdio>

#include "onvif_sdk/device_operator.h"
#include "soapDeviceBindingProxy.h"

namespace onvif_sdk {
namespace {

std::string mask_of_prefix(int prefix)
{
    const int bits = prefix < 1 ? 0 : prefix > 32 ? 32 : prefix;
    const uint32_t mask = bits == 0 ? 0 : 0xffffffffu << (32 - bits);
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", mask >> 24, (mask >> 16) & 0xff, (mask >> 8) & 0xff, mask & 0xff);
    return text;
}

// 32 minus the position of the mask's lowest set bit; 0 for the mask 0.
int prefix_of_mask(const std::string& text)
{
    int a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4)
        return 0;
    const uint32_t mask = (static_cast<uint32_t>(a & 0xff) << 24) | (static_cast<uint32_t>(b & 0xff) << 16) |
                          (static_cast<uint32_t>(c & 0xff) << 8) | static_cast<uint32_t>(d & 0xff);
    if (mask == 0)
        return 0;
    int lowest = 0;
    while (((mask >> lowest) & 1u) == 0)
        ++lowest;
    return 32 - lowest;
}

std::string ipv4_of(const tt__IPAddress* entry)
{
    return entry != nullptr && entry->IPv4Address != nullptr ? *entry->IPv4Address : std::string();
}

}  // namespace

int32_t device_operator::get_network(std::string& interface_token, network_info& out)
{
    const call_identity who = identity();
    const std::string url = device_url();
    {
        DeviceBindingProxy proxy;
        _tds__GetNetworkInterfaces request;
        _tds__GetNetworkInterfacesResponse answer;
        const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) {
            return p.GetNetworkInterfaces(&request, answer);
        });
        if (rc != result_ok)
            return rc;
        if (answer.NetworkInterfaces.empty() || answer.NetworkInterfaces.front() == nullptr)
            return result_failed;
        const tt__NetworkInterface& iface = *answer.NetworkInterfaces.front();
        if (iface.IPv4 == nullptr || iface.IPv4->Config == nullptr)
            return result_failed;
        if (iface.Info != nullptr && !iface.Info->HwAddress.empty())
            out.mac = iface.Info->HwAddress;
        const tt__IPv4Configuration& config = *iface.IPv4->Config;
        const tt__PrefixedIPv4Address* entry = nullptr;
        for (const tt__PrefixedIPv4Address* manual : config.Manual) {
            if (manual != nullptr) {
                entry = manual;
                break;
            }
        }
        if (entry == nullptr && config.DHCP)
            entry = config.FromDHCP;
        if (entry == nullptr)
            return result_failed;
        out.dhcp = config.DHCP ? 1 : 0;
        interface_token = iface.token;
        out.address = entry->Address;
        out.netmask = mask_of_prefix(entry->PrefixLength);
    }
    {
        DeviceBindingProxy proxy;
        _tds__GetNetworkDefaultGateway request;
        _tds__GetNetworkDefaultGatewayResponse answer;
        const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) {
            return p.GetNetworkDefaultGateway(&request, answer);
        });
        if (rc != result_ok)
            return rc;
        if (answer.NetworkGateway != nullptr && !answer.NetworkGateway->IPv4Address.empty())
            out.gateway = answer.NetworkGateway->IPv4Address.front();
    }
    out.dns1.clear();
    out.dns2.clear();
    DeviceBindingProxy proxy;
    _tds__GetDNS request;
    _tds__GetDNSResponse answer;
    const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) { return p.GetDNS(&request, answer); });
    if (rc != result_ok || answer.DNSInformation == nullptr)
        return result_ok;
    const tt__DNSInformation& dns = *answer.DNSInformation;
    const std::vector<tt__IPAddress*>* list = dns.FromDHCP ? &dns.DNSFromDHCP : &dns.DNSManual;
    if (list->empty())
        list = dns.FromDHCP ? &dns.DNSManual : &dns.DNSFromDHCP;
    if (list->empty() || ipv4_of(list->front()).empty())
        return result_ok;
    out.dns1 = ipv4_of(list->front());
    if (list->size() >= 2)
        out.dns2 = ipv4_of((*list)[1]);
    return result_ok;
}

int32_t device_operator::set_network(const std::string& interface_token, const network_info& in)
{
    const call_identity who = identity();
    const std::string url = device_url();
    {
        DeviceBindingProxy proxy;
        _tds__SetNetworkDefaultGateway request;
        request.IPv4Address.push_back(in.gateway);
        _tds__SetNetworkDefaultGatewayResponse answer;
        const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) {
            return p.SetNetworkDefaultGateway(&request, answer);
        });
        if (rc != result_ok)
            return rc;
    }
    if (!in.dns1.empty() || !in.dns2.empty()) {
        DeviceBindingProxy proxy;
        _tds__SetDNS request;
        request.FromDHCP = false;
        tt__IPAddress first, second;
        std::string first_text = in.dns1, second_text = in.dns2;
        first.Type = second.Type = tt__IPType__IPv4;
        first.IPv4Address = &first_text;
        second.IPv4Address = &second_text;
        if (!in.dns1.empty())
            request.DNSManual.push_back(&first);
        if (!in.dns2.empty())
            request.DNSManual.push_back(&second);
        _tds__SetDNSResponse answer;
        const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) { return p.SetDNS(&request, answer); });
        if (rc != result_ok)
            return rc;
    }
    DeviceBindingProxy proxy;
    _tds__SetNetworkInterfaces request;
    request.InterfaceToken = interface_token;
    tt__NetworkInterfaceSetConfiguration iface;
    tt__IPv4NetworkInterfaceSetConfiguration ipv4;
    bool enabled = true;
    bool dhcp = in.dhcp == 1;
    tt__PrefixedIPv4Address manual;
    manual.Address = in.address;
    manual.PrefixLength = prefix_of_mask(in.netmask);
    ipv4.Enabled = &enabled;
    ipv4.DHCP = &dhcp;
    ipv4.Manual.push_back(&manual);
    iface.IPv4 = &ipv4;
    request.NetworkInterface = &iface;
    _tds__SetNetworkInterfacesResponse answer;
    const int32_t rc = csoap::run_call(proxy, url, who, [&](DeviceBindingProxy& p) {
        return p.SetNetworkInterfaces(&request, answer);
    });
    if (rc == result_ok && answer.RebootNeeded)
        SystemReboot();
    return rc;
}

}  // namespace onvif_sdk
