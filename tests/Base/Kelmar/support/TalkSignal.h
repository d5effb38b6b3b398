// Talk audio for tests: a test tone and a measure of how well it survived the talk codec.
// Both sides of a talk carry 16 kHz, 16-bit PCM.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> Tone(size_t samples, double hz)
{
    std::vector<uint8_t> pcm(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        const auto value = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * double(i) / 16000.0));
        std::memcpy(pcm.data() + i * 2, &value, 2);
    }
    return pcm;
}

// Normalised correlation of two 16-bit signals, skipping the codec's settling start.
inline double Similarity(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t skip)
{
    double ab = 0, aa = 0, bb = 0;
    const size_t n = std::min(a.size(), b.size()) / 2;
    for (size_t i = skip; i < n; ++i) {
        int16_t x, y;
        std::memcpy(&x, a.data() + i * 2, 2);
        std::memcpy(&y, b.data() + i * 2, 2);
        ab += double(x) * y;
        aa += double(x) * x;
        bb += double(y) * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}
