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
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "net/adapters.h"
#include "net/local_addresses.h"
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

// Two Ethernet adapters on 10.9.8.0/24 (v0) and 10.9.9.0/24 (v1), in a fresh namespace; the
// host's name resolved through a hosts file of the test's own. Answers a failure number, 0
// when all held, 77 when no namespace could be made.
int local_address_checks(const char* hosts_file)
{
    if (unshare(CLONE_NEWNET | CLONE_NEWUTS | CLONE_NEWNS) != 0) return 77;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (std::system("ip link add v0 type veth peer name v1 && ip link set v0 up && ip link set v1 up && "
                    "ip addr add 10.9.8.7/24 dev v0 && ip addr add 10.9.9.7/24 dev v1") != 0)
        return 77;
    // The adapter whose network holds the address wins, whichever is listed first.
    struct pick {
        const char* device;
        const char* local;
    };
    char names[8 + 4 * 40] = {0};
    net::enum_ethernet_adapters(names, sizeof names);
    char first[32] = {}, first_mask[32] = {};
    net::get_adapter_ip_mask("ethernet0", first, first_mask);
    for (const pick& p : {pick{"10.9.8.200", "10.9.8.7"}, pick{"10.9.9.200", "10.9.9.7"}, pick{"192.168.1.1", first}}) {
        char found[32] = "unchanged";
        net::find_local_address(p.device, found);
        if (std::strcmp(found, p.local) != 0) return 20;
    }
    net::adapter_entry entries[4];
    if (net::get_adapter_entries(entries) != 2) return 21;
    for (const net::adapter_entry& e : {entries[0], entries[1]}) {
        if (std::strcmp(e.name, "etherne") != 0) return 22;   // the first 7 characters
        if (std::strcmp(e.mask, "255.255.255.0") != 0) return 23;
    }
    if (std::strcmp(entries[0].address, first) != 0) return 24;
    net::adapter_entry all[net::kMaxAdapterEntries];
    if (net::get_adapters(all) != 2) return 25;   // loopback is left out
    const bool both = (std::strcmp(all[0].address, "10.9.8.7") == 0 && std::strcmp(all[1].address, "10.9.9.7") == 0) ||
                      (std::strcmp(all[0].address, "10.9.9.7") == 0 && std::strcmp(all[1].address, "10.9.8.7") == 0);
    if (!both || all[0].name[0] != 'v') return 26;

    // The host's name: its first address other than 127.0.0.1; none; unknown to the resolver.
    if (mount(hosts_file, "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) return 77;
    struct named {
        const char* host;
        int result;
        const char* address;
    };
    for (const named& n : {named{"orvtest-two", 0, "10.9.9.7"}, named{"orvtest-loop", -1, ""},
                           named{"orvtest-unknown", 1, ""}}) {
        if (sethostname(n.host, std::strlen(n.host)) != 0) return 77;
        char out[32] = "unchanged";
        if (net::get_local_ips(out) != n.result) return 27;
        if (std::strcmp(out, n.address) != 0) return 28;
    }
    return 0;
}

TEST(Adapters, LocalAddressesByNetworkAndByName)
{
    char hosts[] = "/tmp/orvane_hosts_XXXXXX";
    const int fd = mkstemp(hosts);
    ASSERT_GE(fd, 0);
    const char text[] = "127.0.0.1 orvtest-two orvtest-loop\n10.9.9.7 orvtest-two\n";
    ASSERT_EQ(write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
    close(fd);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(local_address_checks(hosts));
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(hosts);
    ASSERT_TRUE(WIFEXITED(status));
    REQUIRE_OR_SKIP(WEXITSTATUS(status) != 77, "a network, name and mount namespace (unshare failed)");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check number that failed";
}

}  // namespace
