// G.711, the talk audio of the simulated qx and dh devices: what the program sends a device is
// decoded to hear it, what a device says is encoded (A-law).
#pragma once

#include <cstdint>

namespace simsupport {

inline uint8_t EncodeALaw(int16_t sample)
{
    int pcm = sample;
    const int sign = pcm >= 0 ? 0x80 : 0;
    if (pcm < 0)
        pcm = -pcm - 1;
    if (pcm > 32635)
        pcm = 32635;
    int exponent = 7;
    for (int mask = 0x4000; (pcm & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (pcm >> (exponent == 0 ? 4 : exponent + 3)) & 0x0f;
    return static_cast<uint8_t>((sign | (exponent << 4) | mantissa) ^ 0x55);
}

inline int16_t DecodeALaw(uint8_t value)
{
    value ^= 0x55;
    const int exponent = (value >> 4) & 0x07;
    const int mantissa = value & 0x0f;
    int pcm = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return static_cast<int16_t>((value & 0x80) ? pcm : -pcm);
}

inline int16_t DecodeULaw(uint8_t value)
{
    value = static_cast<uint8_t>(~value);
    int t = ((value & 0x0f) << 3) + 0x84;
    t <<= (value & 0x70) >> 4;
    return static_cast<int16_t>((value & 0x80) ? (0x84 - t) : (t - 0x84));
}

} // namespace simsupport
