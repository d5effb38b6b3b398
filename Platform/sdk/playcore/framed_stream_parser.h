#pragma once
// Reads streams of "QXAV"/"DHAV" frames: a 24-byte header with optional extension items, the
// encoded frame, and an 8-byte trailer. Video frames come out with the codec, picture size,
// frame rate and time the headers carry, audio frames (kind 0xF0) with their codec, rate and
// channels to whoever asks for them; unknown kinds are passed over.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio_decoder.h"
#include "stream_format.h"

namespace playcore {

struct FramedVideoFrame {
    size_t offset;        // payload offset inside the buffer handed to the callback
    size_t size;
    bool key;
    Codec codec;          // Unknown when the frame does not say
    int width, height, frameRate;  // 0 when the frame does not say
    uint32_t packedTime;  // 0 when the stream carries no time
    uint16_t stamp;       // low 16 bits of the media time in milliseconds (0: none)
};

struct FramedAudioFrame {
    size_t offset;  // payload offset inside the buffer handed to the callback
    size_t size;
    AudioFormat format;  // codec Unknown when the frame names none this library decodes
    uint16_t stamp;      // low 16 bits of the media time in milliseconds
};

// The codec and sample-rate codes of the audio item (tag 0x83).
AudioCodec audioCodecOfCode(uint8_t code);
int audioRateOfCode(uint8_t code);  // 0 when unknown

// Largest frame taken: the device SDKs hand key frames of up to 2 MiB (a 4K or high-rate
// 1080p key frame passes 1 MiB), so a smaller cap would lose them whole.
constexpr size_t kMaxFramedFrame = 2u << 20;

class FramedStreamParser {
public:
    using Sink = std::function<void(const uint8_t* buffer, const FramedVideoFrame& frame)>;
    using AudioSink = std::function<void(const uint8_t* buffer, const FramedAudioFrame& frame)>;

    // Parses buf in place and returns how many bytes were used; the rest is an incomplete
    // frame. Bytes that are no frame are skipped up to the next magic.
    static size_t parse(const uint8_t* buf, size_t length, const Sink& sink, const AudioSink& audio = nullptr);

    // Incremental form for live streams.
    void feed(const uint8_t* data, size_t length, const Sink& sink, const AudioSink& audio = nullptr);
    void reset() { carry_.clear(); }
    size_t pendingBytes() const { return carry_.size(); }

private:
    std::vector<uint8_t> carry_;
};

}  // namespace playcore
