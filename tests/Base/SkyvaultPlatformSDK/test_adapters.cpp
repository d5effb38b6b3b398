// Ethernet adapters and secondary addresses, inside a network namespace the test creates (a
// veth pair), so nothing touches the machine's own interfaces.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "net/adapters.h"
#include "RequireOrSkip.h"

namespace {

bool has_address(const char* ifname, const char* address)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || std::strcmp(i->ifa_name, ifname) != 0) continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        found |= std::strcmp(text, address) == 0;
    }
    freeifaddrs(list);
    return found;
}

// Runs in a child inside its own network namespace; answers a failure number, 0 when all
// held, 77 when no namespace could be made.
int child_checks()
{
    if (unshare(CLONE_NEWNET) != 0) return 77;
    if (std::system("ip link add v0 type veth peer name v1 && ip link set v0 up && ip link set v1 up && "
                    "ip addr add 10.9.8.7/24 dev v0 && ip addr add 10.9.9.7/24 dev v1") != 0)
        return 77;
    char names[8 + 4 * 40] = {0};
    const int n = net::enum_ethernet_adapters(names, sizeof names);
    if (n != 2) return 1;  // loopback is not an Ethernet adapter
    if (std::strcmp(names + 8, "ethernet0") != 0 || std::strcmp(names + 48, "ethernet1") != 0) return 2;
    char ip[32] = "unchanged", mask[32] = "unchanged";
    net::get_adapter_ip_mask("nothing", ip, mask);
    if (std::strcmp(ip, "unchanged") != 0) return 3;
    net::adapter_record first;
    if (!net::adapter_at(0, first)) return 4;
    net::get_adapter_ip_mask("ethernet0", ip, mask);
    if (std::strcmp(mask, "255.255.255.0") != 0) return 5;
    if (std::strcmp(ip, "10.9.8.7") != 0 && std::strcmp(ip, "10.9.9.7") != 0) return 6;
    // A secondary address on the first adapter, then removed again.
    if (net::NetAddSlaveIp("10.9.8.50", "other") != 0) return 7;
    if (!has_address(first.description, "10.9.8.50")) return 8;
    if (net::NetDelSlaveIp("10.9.8.50") != 0) return 9;
    if (has_address(first.description, "10.9.8.50")) return 10;
    // Text that is no address never reaches the system.
    if (net::NetAddSlaveIp("10.9.8.51 mask 0; reboot", "other") != -1) return 11;
    if (net::NetAddSlaveIp("not an address", "eth0") != -1) return 12;
    return 0;
}

TEST(Adapters, EthernetOnlyAndSecondaryAddressesByNetlink)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(child_checks());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    REQUIRE_OR_SKIP(WEXITSTATUS(status) != 77, "a network namespace (unshare failed)");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check number that failed";
}

}  // namespace
