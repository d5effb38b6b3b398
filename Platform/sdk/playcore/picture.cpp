#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace playcore {

namespace {
FramePtr wrap(AVFrame* f) {
    return FramePtr(f, [](AVFrame* p) { av_frame_free(&p); });
}
bool isYuv420(int format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P; }

FramePtr allocYuv420(int width, int height) {
    AVFrame* f = av_frame_alloc();
    if (!f) return nullptr;
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    return wrap(f);
}
}  // namespace

FramePtr referenceFrame(const AVFrame* frame) {
    if (!frame) return nullptr;
    AVFrame* f = av_frame_clone(frame);
    return f ? wrap(f) : nullptr;
}

FramePtr toYuv420(const AVFrame* frame) {
    if (!frame) return nullptr;
    if (isYuv420(frame->format)) return referenceFrame(frame);
    FramePtr out = allocYuv420(frame->width, frame->height);
    if (!out) return nullptr;
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!sws) return nullptr;
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
    sws_freeContext(sws);
    return out;
}

Yuv420Converter::~Yuv420Converter() { sws_freeContext(scaler_); }

FramePtr Yuv420Converter::convert(const AVFrame* frame) {
    if (!frame) return nullptr;
    if (isYuv420(frame->format)) return referenceFrame(frame);
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
    if (!scaler_) return nullptr;
    // A pooled picture nobody else holds (neither the pointer nor a reference to its planes)
    // is free to be written again; the port keeps its last picture and memory windows the one
    // they show, so a few cover a stream.
    FramePtr out;
    for (auto it = pool_.begin(); it != pool_.end();) {
        if (it->use_count() != 1 || !av_frame_is_writable(it->get())) {
            ++it;
        } else if ((*it)->width != frame->width || (*it)->height != frame->height) {
            it = pool_.erase(it);
        } else {
            out = *it;
            break;
        }
    }
    if (!out) {
        out = allocYuv420(frame->width, frame->height);
        if (!out) return nullptr;
        ++allocations_;
        if (pool_.size() < 4) pool_.push_back(out);
    }
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
    ++conversions_;
    return out;
}

void copyToYv12(const AVFrame* f, std::vector<uint8_t>* out) {
    const int w = f->width, h = f->height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    out->resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
    uint8_t* dst = out->data();
    auto copyPlane = [&dst](const uint8_t* src, int stride, int pw, int ph) {
        for (int y = 0; y < ph; ++y, dst += pw) std::memcpy(dst, src + static_cast<ptrdiff_t>(y) * stride, pw);
    };
    copyPlane(f->data[0], f->linesize[0], w, h);
    copyPlane(f->data[2], f->linesize[2], cw, ch);  // V before U
    copyPlane(f->data[1], f->linesize[1], cw, ch);
}

FramePtr cropAndColour(const AVFrame* f, const Rect& requested, const Colour& colour) {
    Rect crop = requested;
    if (!crop.empty()) {
        crop.left = std::clamp(crop.left, 0, f->width) & ~1;
        crop.top = std::clamp(crop.top, 0, f->height) & ~1;
        crop.right = std::clamp(crop.right, 0, f->width);
        crop.bottom = std::clamp(crop.bottom, 0, f->height);
    }
    if (crop.empty()) crop = Rect{0, 0, f->width, f->height};
    const bool whole = crop.left == 0 && crop.top == 0 && crop.right == f->width && crop.bottom == f->height;
    if (whole && colour.neutral()) return referenceFrame(f);

    const int w = crop.right - crop.left, h = crop.bottom - crop.top;
    FramePtr out = allocYuv420(w, h);
    if (!out) return nullptr;
    // Luma: brightness shifts, contrast scales around mid grey.
    uint8_t lumaMap[256];
    const double contrast = colour.contrast / 64.0;
    const int shift = (colour.brightness - 64) * 2;
    for (int v = 0; v < 256; ++v)
        lumaMap[v] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround((v - 128) * contrast + 128 + shift)), 0, 255));
    const double saturation = colour.saturation / 64.0;
    const double angle = (colour.hue - 64) * (M_PI / 64.0);
    const double cs = std::cos(angle) * saturation, sn = std::sin(angle) * saturation;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = f->data[0] + static_cast<ptrdiff_t>(y + crop.top) * f->linesize[0] + crop.left;
        uint8_t* dst = out->data[0] + static_cast<ptrdiff_t>(y) * out->linesize[0];
        for (int x = 0; x < w; ++x) dst[x] = lumaMap[src[x]];
    }
    const bool turnChroma = colour.saturation != 64 || colour.hue != 64;
    for (int y = 0; y < ch; ++y) {
        const ptrdiff_t sy = y + crop.top / 2;
        const uint8_t* su = f->data[1] + sy * f->linesize[1] + crop.left / 2;
        const uint8_t* sv = f->data[2] + sy * f->linesize[2] + crop.left / 2;
        uint8_t* du = out->data[1] + static_cast<ptrdiff_t>(y) * out->linesize[1];
        uint8_t* dv = out->data[2] + static_cast<ptrdiff_t>(y) * out->linesize[2];
        if (!turnChroma) {
            std::memcpy(du, su, cw);
            std::memcpy(dv, sv, cw);
            continue;
        }
        for (int x = 0; x < cw; ++x) {
            const double u = su[x] - 128.0, v = sv[x] - 128.0;
            du[x] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(u * cs - v * sn + 128)), 0, 255));
            dv[x] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(u * sn + v * cs + 128)), 0, 255));
        }
    }
    return out;
}

}  // namespace playcore
