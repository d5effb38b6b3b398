#pragma once
// This host's own addresses as the SDK chooses them: by the host's name, by adapter, and the
// adapter address a device can reach (the consumer address of an event subscription).
#include <cstddef>

namespace net {

struct adapter_entry {
    char name[8];      // the adapter's name, at most 7 characters
    char address[32];  // dotted IPv4 text
    char mask[64];     // dotted text; filled by get_adapter_entries only
};

constexpr int kMaxAdapterEntries = 16;

// The first IPv4 address of the host's name that is not 127.0.0.1 (at most 31 characters).
// Answers 0 when found, -1 when none (or the host has no name), 1 when the name cannot be
// resolved. The text is cleared first.
int get_local_ips(char out[32]);
// One entry per IPv4 address of every adapter but loopback, at most 16; the count, or -1 when
// the system gives no adapter list.
int get_adapters(adapter_entry entries[kMaxAdapterEntries]);
// The Ethernet adapters (at most 4) with their address and mask; the count.
int get_adapter_entries(adapter_entry entries[4]);
// The address of the first Ethernet adapter on the same network as `ip` (by that adapter's
// mask), else the first adapter's address, else an empty text; at most 31 characters.
void find_local_address(const char* ip, char destination[32]);
// The local address the system's routing would use towards `ip`; empty when there is no
// route. For a host without Ethernet adapters, where find_local_address has no answer.
void route_local_address(const char* ip, char destination[32]);

}  // namespace net
