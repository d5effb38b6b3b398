#include "net/local_addresses.h"

#include "FixedText.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bt/log.h"
#include "bt/text.h"
#include "net/adapters.h"

namespace net {
namespace {

// The adapter names as enum_ethernet_adapters writes them: 40-byte slots from offset 8.
constexpr size_t kNameSlots = 8 + kMaxAdapters * 40;
const char* name_at(const char* names, int index) { return names + 8 + size_t(index) * 40; }

}  // namespace

int get_local_ips(char out[32])
{
    std::memset(out, 0, 32);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || list == nullptr) {
        bt::log_printf("Yow! Bad host lookup");
        return 1;
    }
    int result = -1;
    int position = 0;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next, ++position) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) == nullptr || std::strcmp(text, "127.0.0.1") == 0)
            continue;
        bt::log_printf("Address %d : %s\n", position, text);
        fixedtext::copy(out, 32, text);
        result = 0;
        break;
    }
    freeaddrinfo(list);
    return result;
}

int get_adapters(adapter_entry entries[kMaxAdapterEntries])
{
    std::memset(entries, 0, sizeof(adapter_entry) * kMaxAdapterEntries);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return -1;
    int count = 0;
    for (const ifaddrs* i = list; i != nullptr && count < kMaxAdapterEntries; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        fixedtext::copy(entries[count].name, sizeof entries[count].name, i->ifa_name);
        fixedtext::copy(entries[count].address, sizeof entries[count].address, text);
        ++count;
    }
    freeifaddrs(list);
    return count;
}

int get_adapter_entries(adapter_entry entries[4])
{
    std::memset(entries, 0, sizeof(adapter_entry) * 4);
    char names[kNameSlots] = {};
    const int count = enum_ethernet_adapters(names, sizeof names);
    int filled = 0;
    for (int i = 0; i < count && filled < 4; ++i, ++filled) {
        adapter_entry& e = entries[filled];
        fixedtext::copy(e.name, sizeof e.name, name_at(names, i));
        char ip[32] = {}, mask[32] = {};
        get_adapter_ip_mask(name_at(names, i), ip, mask);
        fixedtext::copy(e.address, sizeof e.address, ip);
        fixedtext::copy(e.mask, sizeof e.mask, mask);
    }
    return filled;
}

void find_local_address(const char* ip, char destination[32])
{
    std::memset(destination, 0, 32);
    char names[kNameSlots] = {};
    const int count = enum_ethernet_adapters(names, sizeof names);
    if (count <= 0)
        return;
    const uint32_t target = bt::ip_text_to_int(ip != nullptr ? ip : "");
    for (int i = 0; i < count; ++i) {
        char address[32] = {}, mask[32] = {};
        get_adapter_ip_mask(name_at(names, i), address, mask);
        const uint32_t a = bt::ip_text_to_int(address);
        const uint32_t m = bt::ip_text_to_int(mask);
        if (m != 0 && (a & m) == (target & m)) {
            fixedtext::copy(destination, 32, address);
            return;
        }
    }
    char address[32] = {}, mask[32] = {};
    get_adapter_ip_mask(name_at(names, 0), address, mask);
    fixedtext::copy(destination, 32, address);
}

void route_local_address(const char* ip, char destination[32])
{
    std::memset(destination, 0, 32);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    if (ip == nullptr || inet_pton(AF_INET, ip, &target.sin_addr) != 1)
        return;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    // A datagram socket's connect sends nothing: it only picks the route and its source.
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        inet_ntop(AF_INET, &local.sin_addr, destination, 32);
    ::close(s);
}

}  // namespace net
