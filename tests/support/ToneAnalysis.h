#pragma once
// A test tone as it comes out of an audio path: G.711 mu-law bytes decoded to 16-bit linear
// samples, and the tone's frequency (from its rising zero crossings) and RMS level.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane_test {

inline int16_t MulawToLinear(uint8_t u)
{
    u = static_cast<uint8_t>(~u);
    const int sign = u & 0x80, exponent = (u >> 4) & 7, mantissa = u & 15;
    const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<int16_t>(sign ? -magnitude : magnitude);
}

inline void AppendMulaw(const uint8_t* data, size_t length, std::vector<int16_t>* samples)
{
    for (size_t i = 0; i < length; ++i)
        samples->push_back(MulawToLinear(data[i]));
}

struct Tone {
    double hz = 0;
    double rms = 0;
};

inline Tone ToneOf(const std::vector<int16_t>& samples, uint32_t rate)
{
    Tone t;
    if (samples.size() < 2)
        return t;
    int rising = 0;
    double sum = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++rising;
        sum += double(samples[i]) * samples[i];
    }
    t.hz = rising * double(rate) / samples.size();
    t.rms = std::sqrt(sum / samples.size());
    return t;
}

}  // namespace orvane_test
