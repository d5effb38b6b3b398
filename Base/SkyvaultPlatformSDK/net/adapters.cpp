#include "net/adapters.h"

#include "FixedText.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <mutex>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bt/log.h"

namespace net {

namespace {
std::mutex adapter_table_lock;
adapter_record adapter_table[kMaxAdapters];
int g_count = 0;

bool ioctl_addr(int fd, const char* ifname, unsigned long request, char* out, size_t cap)
{
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", ifname);
    if (ioctl(fd, request, &req) != 0) return false;
    const auto* sin = reinterpret_cast<const sockaddr_in*>(&req.ifr_addr);
    char text[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text);
    fixedtext::copy(out, cap, text);
    return true;
}

std::string default_gateway(const char* ifname)
{
    std::ifstream routes("/proc/net/route");
    std::string iface, dest, gw;
    std::string line;
    std::getline(routes, line);  // header
    while (routes >> iface >> dest >> gw) {
        std::getline(routes, line);
        if (iface == ifname && dest == "00000000") {
            in_addr a{};
            a.s_addr = static_cast<in_addr_t>(std::stoul(gw, nullptr, 16));
            char text[INET_ADDRSTRLEN] = {0};
            inet_ntop(AF_INET, &a, text, sizeof text);
            return text;
        }
    }
    return {};
}

// The interface's IPv4 address, mask and default gateway into the record; a value the system
// does not give leaves its field as it was. False when there was no socket to ask for the
// address and mask through (the gateway is read all the same).
bool read_tcpip_params(adapter_record& r, int fd)
{
    if (fd >= 0) {
        ioctl_addr(fd, r.description, SIOCGIFADDR, r.address, sizeof r.address);
        ioctl_addr(fd, r.description, SIOCGIFNETMASK, r.mask, sizeof r.mask);
    }
    fixedtext::copy(r.gateway, sizeof r.gateway, default_gateway(r.description).c_str());
    return fd >= 0;
}

int interface_for(const char* connection)
{
    // The protocol names its two connections "eth0" (the second adapter) and anything else
    // (the first).
    std::lock_guard<std::mutex> l(adapter_table_lock);
    const int index = connection && std::strcmp(connection, "eth0") == 0 ? 1 : 0;
    if (index >= g_count) return 0;
    return static_cast<int>(if_nametoindex(adapter_table[index].description));
}

int netlink_address(int type, const char* address, int ifindex)
{
    in_addr a{};
    if (!address || inet_pton(AF_INET, address, &a) != 1 || ifindex <= 0) return -1;
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return -1;
    struct {
        nlmsghdr nh;
        ifaddrmsg ifa;
        char attrs[64];
    } req{};
    req.nh.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    req.nh.nlmsg_type = static_cast<uint16_t>(type);
    req.nh.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (type == RTM_NEWADDR ? NLM_F_CREATE | NLM_F_EXCL : 0);
    req.ifa.ifa_family = AF_INET;
    req.ifa.ifa_prefixlen = 24;
    req.ifa.ifa_index = static_cast<unsigned>(ifindex);
    for (int attr : {IFA_LOCAL, IFA_ADDRESS}) {
        auto* rta = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&req) + NLMSG_ALIGN(req.nh.nlmsg_len));
        rta->rta_type = static_cast<unsigned short>(attr);
        rta->rta_len = RTA_LENGTH(sizeof a);
        std::memcpy(RTA_DATA(rta), &a, sizeof a);
        req.nh.nlmsg_len = NLMSG_ALIGN(req.nh.nlmsg_len) + RTA_ALIGN(rta->rta_len);
    }
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int result = -1;
    if (sendto(fd, &req, req.nh.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) >= 0) {
        char reply[512];
        const ssize_t n = recv(fd, reply, sizeof reply, 0);
        if (n >= ssize_t(NLMSG_LENGTH(sizeof(nlmsgerr)))) {
            const auto* h = reinterpret_cast<const nlmsghdr*>(reply);
            if (h->nlmsg_type == NLMSG_ERROR) {
                const auto* err = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                result = err->error == 0 ? 0 : -1;
            }
        }
    }
    close(fd);
    return result;
}
}  // namespace

int enum_ethernet_adapters(char* names, size_t names_size)
{
    std::lock_guard<std::mutex> l(adapter_table_lock);
    std::memset(adapter_table, 0, sizeof adapter_table);
    g_count = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (ifaddrs* i = list; i && g_count < kMaxAdapters; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        if (ll->sll_hatype != ARPHRD_ETHER) continue;
        adapter_record& r = adapter_table[g_count];
        std::snprintf(r.name, sizeof r.name, "ethernet%d", g_count);
        fixedtext::copy(r.description, sizeof r.description, i->ifa_name);
        read_tcpip_params(r, fd);
        const size_t slot = 8 + size_t(g_count) * 40;
        if (names && slot + 32 <= names_size) fixedtext::copy(names + slot, 32, r.name);
        ++g_count;
    }
    if (fd >= 0) close(fd);
    freeifaddrs(list);
    return g_count;
}

int get_adapter_ip_mask(const char* name, char ip[32], char mask[32])
{
    std::lock_guard<std::mutex> l(adapter_table_lock);
    for (int i = 0; i < g_count; ++i)
        if (std::strcmp(adapter_table[i].name, name ? name : "") == 0) {
            fixedtext::copy(ip, 32, adapter_table[i].address);
            fixedtext::copy(mask, 32, adapter_table[i].mask);
            break;
        }
    return 0;
}

bool adapter_at(int index, adapter_record& out)
{
    std::lock_guard<std::mutex> l(adapter_table_lock);
    if (index < 0 || index >= g_count) return false;
    out = adapter_table[index];
    return true;
}

int NetAddSlaveIp(const char* address, const char* connection)
{
    const int r = netlink_address(RTM_NEWADDR, address, interface_for(connection));
    if (r != 0) bt::log_printf("NetAddSlaveIp: address not added\n");
    return r;
}

int NetDelSlaveIp(const char* address)
{
    // Both connections, as the protocol asks; an address on neither is no error.
    const int a = netlink_address(RTM_DELADDR, address, interface_for("eth0"));
    const int b = netlink_address(RTM_DELADDR, address, interface_for(""));
    return (a == 0 || b == 0) ? 0 : -1;
}

}  // namespace net
