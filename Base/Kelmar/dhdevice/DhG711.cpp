#include "DhG711.h"

#include <cstring>

namespace dh {

namespace {

// The segment of a magnitude: the position of its highest bit above the segment base.
inline int Segment(int magnitude, int base)
{
    int segment = 0;
    for (int limit = base; segment < 8 && magnitude > limit; limit = (limit << 1) | 1)
        ++segment;
    return segment;
}

struct Tables {
    uint8_t alaw[65536];
    uint8_t ulaw[65536];
    Tables()
    {
        for (int i = 0; i < 65536; ++i) {
            const int16_t sample = static_cast<int16_t>(i);
            alaw[i] = Alaw(sample);
            ulaw[i] = Ulaw(sample);
        }
    }
    static uint8_t Alaw(int16_t pcm)
    {
        int value = pcm >> 3; // 13-bit
        int mask;
        if (value >= 0) {
            mask = 0xD5;
        } else {
            mask = 0x55;
            value = -value - 1;
        }
        const int segment = Segment(value, 0x1F);
        if (segment >= 8)
            return static_cast<uint8_t>(0x7F ^ mask);
        int result = segment << 4;
        result |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
        return static_cast<uint8_t>(result ^ mask);
    }
    static uint8_t Ulaw(int16_t pcm)
    {
        int value = pcm >> 2; // 14-bit
        int mask;
        if (value < 0) {
            value = -value;
            mask = 0x7F;
        } else {
            mask = 0xFF;
        }
        if (value > 8159)
            value = 8159;
        value += 0x21;
        const int segment = Segment(value, 0x3F);
        if (segment >= 8)
            return static_cast<uint8_t>(0x7F ^ mask);
        const int result = (segment << 4) | ((value >> (segment + 1)) & 0x0F);
        return static_cast<uint8_t>(result ^ mask);
    }
};

const Tables& T()
{
    static const Tables* tables = new Tables();
    return *tables;
}

} // namespace

uint8_t EncodeAlaw(int16_t sample)
{
    return T().alaw[static_cast<uint16_t>(sample)];
}

uint8_t EncodeUlaw(int16_t sample)
{
    return T().ulaw[static_cast<uint16_t>(sample)];
}

size_t EncodeTalkFrame(bool alaw, const int16_t* samples, size_t count, uint8_t* frame)
{
    if (count > kTalkMostSamples)
        count = kTalkMostSamples;
    const uint8_t* table = alaw ? T().alaw : T().ulaw;
    frame[0] = 0;
    frame[1] = 0;
    frame[2] = 1;
    frame[3] = 0xF0;
    const uint16_t tag = alaw ? 526 : 522;
    const uint16_t length = static_cast<uint16_t>(count);
    std::memcpy(frame + 4, &tag, 2);
    std::memcpy(frame + 6, &length, 2);
    for (size_t i = 0; i < count; ++i)
        frame[kTalkFrameHeader + i] = table[static_cast<uint16_t>(samples[i])];
    return count + kTalkFrameHeader;
}

} // namespace dh
