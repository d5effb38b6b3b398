// The sound track of a simulated device's channel: raw G.711 µ-law at 8000 Hz, one channel
// (what `ffmpeg -f mulaw` writes), sent over and over in frames of the family's stream format,
// one frame for each picture, both stamped with the picture's media time. The device file names
// the track with an `audio = PATH` line; "{channel}" in the path stands for the channel number
// (counted from 0), so that every channel can carry a tone of its own. The build makes such
// tracks (samples/tone_{channel}.ulaw in the build folder: 400 Hz + 100 Hz per channel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SimFileBytes.h"

namespace simsupport {

constexpr int kAudioBytesPerMs = 8;
// Header with its audio item, and trailer.
constexpr size_t kAudioFrameOverhead = 28 + 8;
// Media time of a picture: pictures are 40 ms apart in the samples (25 per second).
constexpr uint32_t kPictureMs = 40;

inline std::string AudioPathFor(const std::string& pattern, int channel)
{
    std::string path = pattern;
    const std::string token = "{channel}";
    for (size_t at = path.find(token); at != std::string::npos; at = path.find(token, at))
        path.replace(at, token.size(), std::to_string(channel));
    return path;
}

// The track of a channel; empty when the device has none or the file does not read.
inline std::shared_ptr<const std::vector<uint8_t>> LoadAudioTrack(const std::string& pattern, int channel)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!pattern.empty())
        ReadFileBytes(AudioPathFor(pattern, channel), bytes.get());
    return bytes;
}

// The audio frame of `length` bytes of µ-law (kind 0xF0, audio item: one channel, G.711 µ-law
// code 10, 8000 Hz code 2) into f (room for length + kAudioFrameOverhead); its length.
inline size_t WriteAudioFrame(uint8_t* f, const char* magic, const char* trailer, const uint8_t* payload,
                              size_t length, uint32_t sequence, uint32_t packedTime, uint16_t stamp)
{
    const auto put32 = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
    const size_t total = length + kAudioFrameOverhead;
    std::memcpy(f, magic, 4);
    f[4] = 0xF0;
    f[5] = f[6] = f[7] = 0;
    put32(f + 8, sequence);
    put32(f + 12, static_cast<uint32_t>(total));
    put32(f + 16, packedTime);
    f[20] = static_cast<uint8_t>(stamp);
    f[21] = static_cast<uint8_t>(stamp >> 8);
    f[22] = 4;
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i)
        sum += f[i];
    f[23] = static_cast<uint8_t>(sum);
    f[24] = 0x83;
    f[25] = 1;
    f[26] = 10;
    f[27] = 2;
    std::memcpy(f + 28, payload, length);
    std::memcpy(f + total - 8, trailer, 4);
    put32(f + total - 4, static_cast<uint32_t>(total));
    return total;
}

// The sound that belongs to picture `picture` of a stream: the track's 40 ms from where that
// picture's time falls in it (wrapping round). Empty when there is no track.
inline std::vector<uint8_t> AudioChunkForPicture(const std::vector<uint8_t>& track, uint64_t picture)
{
    constexpr size_t kBytes = kPictureMs * kAudioBytesPerMs;
    if (track.size() < kBytes)
        return {};
    std::vector<uint8_t> chunk(kBytes);
    size_t from = static_cast<size_t>((picture * kBytes) % track.size());
    for (size_t i = 0; i < kBytes; ++i, ++from)
        chunk[i] = track[from % track.size()];
    return chunk;
}

// That sound as an audio frame of the family's stream format.
inline std::vector<uint8_t> AudioFrameForPicture(const std::vector<uint8_t>& track, const char* magic,
                                                 const char* trailer, uint64_t picture, uint32_t sequence,
                                                 uint32_t packedTime)
{
    const std::vector<uint8_t> chunk = AudioChunkForPicture(track, picture);
    if (chunk.empty())
        return {};
    const size_t kBytes = chunk.size();
    std::vector<uint8_t> frame(kBytes + kAudioFrameOverhead);
    WriteAudioFrame(frame.data(), magic, trailer, chunk.data(), kBytes, sequence, packedTime,
                    static_cast<uint16_t>(picture * kPictureMs));
    return frame;
}

} // namespace simsupport
