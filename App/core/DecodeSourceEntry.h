#pragma once

#include <cstddef>
#include <cstdint>

// One source of a sub-station's channel table, as the decoder device of the data-logic
// library reads it: 440 bytes, little-endian, zero-filled before use. The three fixed words
// (1, 0, 1) and the leading 0 only carry the meaning that library gives them.
#pragma pack(push, 1)
struct DecodeSourceEntry
{
    int32_t leading;        // 0
    char address[256];      // the channel's device, NUL-terminated
    int32_t port;
    char user[64];          // UTF-8, NUL-terminated
    char password[64];      // UTF-8, NUL-terminated
    int32_t channelIndex;   // channel number - 1
    int32_t fixedFirst;     // 1
    int32_t fixedSecond;    // 0
    int32_t fixedThird;     // 1
    char reserved[32];
};
#pragma pack(pop)

static_assert(sizeof(DecodeSourceEntry) == 440, "the decoder reads 440-byte sources");
static_assert(offsetof(DecodeSourceEntry, address) == 4, "address at 4");
static_assert(offsetof(DecodeSourceEntry, port) == 260, "port at 260");
static_assert(offsetof(DecodeSourceEntry, user) == 264, "user at 264");
static_assert(offsetof(DecodeSourceEntry, password) == 328, "password at 328");
static_assert(offsetof(DecodeSourceEntry, channelIndex) == 392, "channel index at 392");
static_assert(offsetof(DecodeSourceEntry, fixedFirst) == 396, "fixed words at 396");
static_assert(offsetof(DecodeSourceEntry, reserved) == 408, "reserved tail at 408");
