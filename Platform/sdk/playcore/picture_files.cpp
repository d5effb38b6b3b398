#include "picture_files.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace playcore {

namespace {
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
}  // namespace

bool encodeBmp(const AVFrame* f, std::vector<uint8_t>* out) {
    if (!f || f->width <= 0 || f->height <= 0) return false;
    const uint32_t w = static_cast<uint32_t>(f->width), h = static_cast<uint32_t>(f->height);
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * h;
    out->assign(54 + static_cast<size_t>(imageSize), 0);
    uint8_t* b = out->data();
    b[0] = 'B';
    b[1] = 'M';
    put32(b + 2, 54 + imageSize);
    put32(b + 10, 54);
    put32(b + 14, 40);
    put32(b + 18, w);
    put32(b + 22, h);  // positive height: bottom-up rows
    put16(b + 26, 1);
    put16(b + 28, 24);
    put32(b + 34, imageSize);
    put32(b + 38, 2835);  // 72 dpi
    put32(b + 42, 2835);
    // Bit-exact conversion: the fast paths round differently with the picture's row alignment,
    // so the same picture would give different files.
    SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, AV_PIX_FMT_BGR24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT,
                                     nullptr, nullptr, nullptr);
    if (!sws) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * h);
    uint8_t* dst[4] = {rows.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(stride), 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    for (uint32_t y = 0; y < h; ++y)  // BMP rows run bottom-up
        std::memcpy(b + 54 + static_cast<size_t>(stride) * (h - 1 - y), rows.data() + static_cast<size_t>(stride) * y, stride);
    sws_freeContext(sws);
    return true;
}

bool encodeJpeg(const AVFrame* f, std::vector<uint8_t>* out) {
    if (!f || f->width <= 0 || f->height <= 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) return false;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* yuv = av_frame_alloc();
    bool ok = false;
    SwsContext* sws = nullptr;
    if (ctx && pkt && yuv) {
        ctx->width = f->width;
        ctx->height = f->height;
        ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
        ctx->time_base = AVRational{1, 25};
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = FF_QP2LAMBDA * 3;
        yuv->format = AV_PIX_FMT_YUVJ420P;
        yuv->width = f->width;
        yuv->height = f->height;
        yuv->quality = ctx->global_quality;
        if (avcodec_open2(ctx, codec, nullptr) == 0 && av_frame_get_buffer(yuv, 0) == 0) {
            sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                 AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (sws) {
                sws_scale(sws, f->data, f->linesize, 0, f->height, yuv->data, yuv->linesize);
                if (avcodec_send_frame(ctx, yuv) == 0 && avcodec_receive_packet(ctx, pkt) == 0) {
                    out->assign(pkt->data, pkt->data + pkt->size);
                    ok = true;
                }
            }
        }
    }
    sws_freeContext(sws);
    av_frame_free(&yuv);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return ok;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace playcore
