// The sample streams of the simulated devices: an Annex B file of H.264 or H.265 that a device
// sends over and over, cut where its start codes and coded pictures are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SimFileBytes.h"

namespace simsupport {

// Where each unit of an Annex B stream starts, its start code included (a four-byte start code
// from its leading zero).
inline std::vector<size_t> StartCodeOffsets(const std::vector<uint8_t>& d)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 <= d.size(); ++i) {
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            starts.push_back(i > 0 && d[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    return starts;
}

// Whether the unit whose header starts here is a coded picture, and a key picture.
inline void ClassifyUnit(const uint8_t* header, bool h265, bool* picture, bool* key)
{
    if (h265) {
        const int type = (header[0] >> 1) & 0x3f;
        *picture = type <= 31;
        *key = type >= 16 && type <= 23;
    } else {
        const int type = header[0] & 0x1f;
        *picture = type >= 1 && type <= 5;
        *key = type == 5;
    }
}

// One coded picture of a sample, with the parameter sets in front of it.
struct SampleFrame {
    size_t offset;
    size_t length;
    bool key;
};

struct Sample {
    std::vector<uint8_t> bytes;
    std::vector<SampleFrame> frames;
    bool h265 = false;
};

// How far into the sample its pictures reach (the total a playback reports its position in).
inline size_t SampleBytes(const Sample& sample)
{
    return sample.frames.empty() ? 0 : sample.frames.back().offset + sample.frames.back().length;
}

// The sample in a file, cut into pictures: every unit up to and including a coded picture is one
// frame. Null, told on stderr under the SDK's name, when the file can not be read.
inline std::shared_ptr<const Sample> LoadSample(const std::string& path, bool h265, const char* sdkName)
{
    auto sample = std::make_shared<Sample>();
    if (!ReadFileBytes(path, &sample->bytes)) {
        std::fprintf(stderr, "%s: cannot read stream %s\n", sdkName, path.c_str());
        return nullptr;
    }
    sample->h265 = h265;
    const auto& d = sample->bytes;
    const std::vector<size_t> starts = StartCodeOffsets(d);
    size_t frameStart = starts.empty() ? 0 : starts[0];
    bool frameKey = false;
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : d.size();
        size_t header = starts[n];
        while (header < end && d[header] == 0)
            ++header;
        ++header; // the 1 of the start code
        if (header >= end)
            continue;
        bool picture = false, key = false;
        ClassifyUnit(&d[header], h265, &picture, &key);
        frameKey = frameKey || key;
        if (picture) {
            sample->frames.push_back(SampleFrame{frameStart, end - frameStart, frameKey});
            frameStart = end;
            frameKey = false;
        }
    }
    return sample;
}

} // namespace simsupport
