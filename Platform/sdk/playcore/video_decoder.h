#pragma once
// One libavcodec video decoder for H.264 or H.265.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "stream_format.h"

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace playcore {

class VideoDecoder {
public:
    using FrameSink = std::function<void(AVFrame* frame)>;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Frame threads give the most throughput and hold a few pictures back; slice threads
    // give each picture out as soon as it is decoded (live view); one thread costs the least
    // CPU per picture where it keeps up with the stream.
    enum class Threads { One, Slices, Frames };
    bool open(Codec codec, Threads threads);
    Threads threads() const { return threads_; }
    void close();
    bool isOpen() const { return context_ != nullptr; }
    Codec codec() const { return codec_; }

    // Decodes one access unit; `tag` comes back as the frame's pts. A broken unit is
    // skipped (the decoder conceals what it can); false only when the decoder is unusable.
    bool decode(const uint8_t* data, size_t size, int64_t tag, const FrameSink& sink);
    // End of data: every picture still held comes out; the decoder is ready for new data
    // afterwards (starting at a key frame).
    void drain(const FrameSink& sink);
    // Drops held pictures (seek).
    void flush();

private:
    void receiveAll(const FrameSink& sink);

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    // The units' bytes, reused once the decoder has let go of them (no allocation per unit).
    AVBufferRef* unitBuffer_ = nullptr;
    AVFrame* frame_ = nullptr;
    Codec codec_ = Codec::Unknown;
    Threads threads_ = Threads::One;
};

}  // namespace playcore
