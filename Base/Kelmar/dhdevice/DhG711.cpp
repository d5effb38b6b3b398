#include "DhG711.h"

#include <cstring>

namespace dh {

namespace {

// ITU-T G.711 reconstruction levels of a code.
int DecodeAlaw(uint8_t code)
{
    code ^= 0x55;
    int value = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return (code & 0x80) ? value : -value;
}

int DecodeUlaw(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int value = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return (code & 0x80) ? 0x84 - value : value - 0x84;
}

// A sample goes to the code whose level lies nearest: the tables hold, for each 14-bit step
// of the input, the code of the level interval it falls in; the boundaries lie halfway between
// neighbouring levels. `mask` turns a magnitude rank 0..127 into the positive code.
struct Tables {
    uint8_t alaw[16384];
    uint8_t ulaw[16384];
    Tables()
    {
        Build(alaw, DecodeAlaw, 0xD5);
        Build(ulaw, DecodeUlaw, 0xFF);
    }
    static void Build(uint8_t* table, int (*decode)(uint8_t), int mask)
    {
        constexpr int kZero = 8192;
        table[kZero] = static_cast<uint8_t>(mask);
        int step = 1;
        for (int rank = 0; rank < 127; ++rank) {
            const int low = decode(static_cast<uint8_t>(rank ^ mask));
            const int high = decode(static_cast<uint8_t>((rank + 1) ^ mask));
            const int boundary = (low + high + 4) >> 3;
            for (; step < boundary; ++step) {
                table[kZero - step] = static_cast<uint8_t>(rank ^ (mask ^ 0x80));
                table[kZero + step] = static_cast<uint8_t>(rank ^ mask);
            }
        }
        for (; step < kZero; ++step) {
            table[kZero - step] = static_cast<uint8_t>(127 ^ (mask ^ 0x80));
            table[kZero + step] = static_cast<uint8_t>(127 ^ mask);
        }
        table[0] = table[1];
    }
};

const Tables& T()
{
    static const Tables* tables = new Tables();
    return *tables;
}

} // namespace

inline size_t Index(int16_t sample)
{
    return static_cast<size_t>((static_cast<int>(sample) + 32768) >> 2);
}

uint8_t EncodeAlaw(int16_t sample)
{
    return T().alaw[Index(sample)];
}

uint8_t EncodeUlaw(int16_t sample)
{
    return T().ulaw[Index(sample)];
}

size_t EncodeTalkAudio(bool alaw, const int16_t* samples, size_t count, uint8_t* frame)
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
        frame[kTalkFrameHeader + i] = table[Index(samples[i])];
    return count + kTalkFrameHeader;
}

} // namespace dh
