// The frames the simulated qx and dh devices send their video in, one coded picture each: a
// 24-byte header (its magic, key or not, sequence, total length, packed time, checksum), a
// 4-byte codec item on key pictures, the picture, and an 8-byte trailer repeating the length.
// Each vendor has its own magic and its own packing of the time word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace simsupport {

// Header, codec item and trailer around a picture at most.
constexpr size_t kFrameOverhead = 24 + 4 + 8;

// Writes the frame of a picture into f (room for length + kFrameOverhead); its length. magic:
// the header's four letters, trailer: the trailer's. stamp: the picture's media time in
// milliseconds (low 16 bits; 0 = none), written when the stream carries sound to keep to it.
inline size_t WriteFrame(uint8_t* f, const char* magic, const char* trailer, const uint8_t* payload, size_t length,
                         bool key, bool h265, uint32_t sequence, uint32_t packedTime, uint16_t stamp = 0)
{
    const auto put32 = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
    const size_t extension = key ? 4 : 0; // the codec item of key pictures
    const size_t total = 24 + extension + length + 8;
    std::memcpy(f, magic, 4);
    f[4] = key ? 0xFD : 0xFC;
    f[5] = f[6] = f[7] = 0;
    put32(f + 8, sequence);
    put32(f + 12, static_cast<uint32_t>(total));
    put32(f + 16, packedTime);
    f[20] = static_cast<uint8_t>(stamp);
    f[21] = static_cast<uint8_t>(stamp >> 8);
    f[22] = static_cast<uint8_t>(extension);
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i)
        sum += f[i];
    f[23] = static_cast<uint8_t>(sum);
    if (key) {
        f[24] = 0x81;
        f[25] = 0xFF;
        f[26] = h265 ? 12 : 2;
        f[27] = 25;
    }
    std::memcpy(f + 24 + extension, payload, length);
    std::memcpy(f + total - 8, trailer, 4);
    put32(f + total - 4, static_cast<uint32_t>(total));
    return total;
}

} // namespace simsupport
