/*
 * Feeds access units to one libavcodec context and hands the pictures to the caller's sink.
 * decode() copies a unit into a reference-counted buffer, sends it and passes on whatever pictures
 * are ready before it returns. drain() and flush() both leave the context open for new data;
 * close() frees everything, and open() starts with it.
 */
#include "video_decoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace playcore {

VideoDecoder::~VideoDecoder() { close(); }

bool VideoDecoder::open(Codec codec, Threads threads) {
    close();
    const AVCodec* dec = avcodec_find_decoder(codec == Codec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    // The lookup above falls back to H.264 for Unknown, so that value is refused here.
    if (!dec || codec == Codec::Unknown) return false;
    context_ = avcodec_alloc_context3(dec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        close();
        return false;
    }
    switch (threads) {
    case Threads::One:
        context_->thread_count = 1;
        break;
    case Threads::Slices:
        context_->thread_count = 0;  // as many as libavcodec finds cores for
        context_->thread_type = FF_THREAD_SLICE;
        context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
        break;
    case Threads::Frames:
        context_->thread_count = 0;
        context_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        break;
    }
    if (avcodec_open2(context_, dec, nullptr) < 0) {
        close();
        return false;
    }
    codec_ = codec;
    threads_ = threads;
    return true;
}

// Copes with a half-built state, which open() relies on when a step fails.
void VideoDecoder::close() {
    if (context_) avcodec_free_context(&context_);
    if (packet_) av_packet_free(&packet_);
    if (frame_) av_frame_free(&frame_);
    av_buffer_unref(&unitBuffer_);
    codec_ = Codec::Unknown;
}

void VideoDecoder::receiveAll(const FrameSink& sink) {
    while (avcodec_receive_frame(context_, frame_) == 0) {
        if (sink) sink(frame_);
        // The frame is reused for the next picture, so a sink that keeps one needs its own
        // reference.
        av_frame_unref(frame_);
    }
}

bool VideoDecoder::decode(const uint8_t* data, size_t size, int64_t tag, const FrameSink& sink) {
    if (!context_) return false;
    if (!data || size == 0 || size > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return true;
    // A buffer the decoder still holds a reference to (or too small) is replaced; the unit
    // is copied with the zeroed padding libavcodec's readers may look into.
    const size_t needed = size + AV_INPUT_BUFFER_PADDING_SIZE;
    if (!unitBuffer_ || !av_buffer_is_writable(unitBuffer_) || static_cast<size_t>(unitBuffer_->size) < needed) {
        // Growing by half spares reallocations: needing 10000 bytes allocates 15000, and a later
        // 14000 fits. A buffer that is large enough but still referenced is replaced by one of its
        // size.
        const size_t grown = unitBuffer_ && static_cast<size_t>(unitBuffer_->size) > needed
                                 ? static_cast<size_t>(unitBuffer_->size)
                                 : needed + needed / 2;
        av_buffer_unref(&unitBuffer_);
        unitBuffer_ = av_buffer_alloc(grown);
        if (!unitBuffer_) return false;
    }
    std::memcpy(unitBuffer_->data, data, size);
    std::memset(unitBuffer_->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    // The packet gets its own reference, dropped after sending; one the decoder keeps makes the
    // buffer unwritable at the next unit.
    packet_->buf = av_buffer_ref(unitBuffer_);
    if (!packet_->buf) return false;
    packet_->data = unitBuffer_->data;
    packet_->size = static_cast<int>(size);
    packet_->pts = tag;
    packet_->dts = tag;
    int rc = avcodec_send_packet(context_, packet_);
    if (rc == AVERROR(EAGAIN)) {
        // The decoder wants its pictures taken first.
        receiveAll(sink);
        rc = avcodec_send_packet(context_, packet_);
    }
    av_packet_unref(packet_);
    receiveAll(sink);
    return rc == 0 || rc == AVERROR_INVALIDDATA || rc == AVERROR(EAGAIN);
}

void VideoDecoder::drain(const FrameSink& sink) {
    if (!context_) return;
    // A null packet starts draining, after which the decoder takes no input until it is flushed.
    if (avcodec_send_packet(context_, nullptr) == 0) receiveAll(sink);
    avcodec_flush_buffers(context_);
}

void VideoDecoder::flush() {
    if (context_) avcodec_flush_buffers(context_);
}

}  // namespace playcore
