#pragma once
// The local Ethernet adapters (not loopback; Ethernet by hardware type, so a network namespace
// with a dummy or veth device works) with their IPv4 settings, and secondary addresses added or
// removed through netlink with a parsed address - never through a command line.
#include <cstddef>
#include <cstdint>

namespace net {

constexpr int kMaxAdapters = 4;
constexpr size_t kAdapterText = 256;

struct adapter_record {
    char name[kAdapterText];         // "ethernet%d"
    char description[kAdapterText];  // the system's interface name
    char address[kAdapterText];
    char mask[kAdapterText];
    char gateway[kAdapterText];
};

// Fills the process-wide table (at most 4 records) and writes each name into the i-th 40-byte
// slot of names, the slots beginning 8 bytes in; answers the count.
int enum_ethernet_adapters(char* names, size_t names_size);
// Copies the first matching record's address and mask (at most 31 characters each); leaves the
// outputs alone when no record matches. Answers 0.
int get_adapter_ip_mask(const char* name, char ip[32], char mask[32]);
// A copy of the table's i-th record; false past the end.
bool adapter_at(int index, adapter_record& out);

// Adds or removes a /24 secondary address on the Ethernet interface ("eth0" picks the second
// adapter, any other name the first, as the search protocol names them). Answers 0, or -1
// for an address that is not dotted IPv4, an unknown interface or a refused request.
int NetAddSlaveIp(const char* address, const char* connection);
int NetDelSlaveIp(const char* address);

}  // namespace net
