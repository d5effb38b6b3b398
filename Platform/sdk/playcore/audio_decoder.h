#pragma once
// One libavcodec audio decoder for the codecs the device streams carry (G.711 µ-law and
// A-law, G.726, AAC), its output resampled to the sound output's format: mono, signed 16-bit,
// kAudioOutputRate samples per second.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace playcore {

enum class AudioCodec { Unknown, G711U, G711A, G726, AAC };

struct AudioFormat {
    AudioCodec codec = AudioCodec::Unknown;
    int sampleRate = 8000;
    int channels = 1;
    int g726Bits = 4;  // bits per sample of G.726: 2..5 (16..40 kbit/s at 8000 Hz)
    bool operator==(const AudioFormat& o) const {
        return codec == o.codec && sampleRate == o.sampleRate && channels == o.channels && g726Bits == o.g726Bits;
    }
    bool operator!=(const AudioFormat& o) const { return !(*this == o); }
};

class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Decodes one encoded frame and appends its samples to *out. A frame that does not decode
    // adds nothing and returns false; the decoder stays usable for the next one. A change of
    // format starts a new decoder.
    bool decode(const AudioFormat& format, const uint8_t* data, size_t size, std::vector<int16_t>* out);
    void close();

private:
    bool open(const AudioFormat& format, const uint8_t* first, size_t size);
    bool convert(AVFrame* frame, std::vector<int16_t>* out);

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AudioFormat format_;
    bool failed_ = false;  // this format does not open: no retry for every frame
    // What the resampler was set up for.
    int inRate_ = 0;
    int inChannels_ = 0;
    int inSampleFormat_ = -1;
};

}  // namespace playcore
