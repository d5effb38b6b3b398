#include "video_sink.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <SDL.h>

#include "window_message.h"

#include <libyuv.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "picture.h"
#include "row_scaler.h"
#include "sdl_display.h"

namespace playcore {

namespace {

std::mutex& memoryLock() {
    static std::mutex m;
    return m;
}
// A memory window holds a reference to the decoded picture it was last given; the picture
// is packed for a reader only when one asks.
struct MemoryWindow {
    FramePtr picture;
    uint64_t presented = 0;
};
std::map<uintptr_t, MemoryWindow>& memoryWindows() {
    static std::map<uintptr_t, MemoryWindow> windows;
    return windows;
}

void packI420(const AVFrame* f, std::vector<uint8_t>* out) {
    const int w = f->width, h = f->height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    out->resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
    uint8_t* dst = out->data();
    const int widths[3] = {w, cw, cw}, heights[3] = {h, ch, ch};
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < heights[p]; ++y, dst += widths[p])
            std::memcpy(dst, f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p], widths[p]);
}

class MemorySink : public VideoSink {
public:
    explicit MemorySink(uintptr_t window) : window_(window) {}
    bool present(const AVFrame* f) override {
        // A new reference to the decoder's planes: no copy, and the reference it replaces
        // hands its buffer back to the decoder.
        FramePtr picture = referenceFrame(f);
        if (!picture) return false;
        std::lock_guard<std::mutex> lock(memoryLock());
        MemoryWindow& m = memoryWindows()[window_];
        m.picture.swap(picture);
        ++m.presented;
        return true;
    }

private:
    uintptr_t window_;
};

// How a 4:2:0 picture becomes the window surface's bytes. libyuv names packed layouts by the
// bytes in memory from the last ("ARGB" is B, G, R, A), SDL by the 32-bit word; the layouts
// that hold red first are libyuv's blue-first ones with the two chroma planes swapped.
enum class SurfaceLayout { Unsupported, Bgrx, Rgbx, Bgr24, Rgb24, Rgb565 };
SurfaceLayout surfaceLayout(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888: return SurfaceLayout::Bgrx;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888: return SurfaceLayout::Rgbx;
    case SDL_PIXELFORMAT_BGR24: return SurfaceLayout::Bgr24;
    case SDL_PIXELFORMAT_RGB24: return SurfaceLayout::Rgb24;
    case SDL_PIXELFORMAT_RGB565: return SurfaceLayout::Rgb565;
    default: return SurfaceLayout::Unsupported;
    }
}

bool fullRange(const AVFrame* f) {
    return f->format == AV_PIX_FMT_YUVJ420P || f->color_range == AVCOL_RANGE_JPEG;
}

// Converts a 4:2:0 picture of the surface's size into the surface. libyuv writes no byte past
// a line's end, so the picture goes straight into SDL's (shared-memory) surface.
bool convertInto(const uint8_t* y, int ys, const uint8_t* u, int us, const uint8_t* v, int vs, int w, int h,
                 SurfaceLayout layout, bool full, uint8_t* dst, int pitch) {
    const libyuv::YuvConstants* uv = full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    const libyuv::YuvConstants* vu = full ? &libyuv::kYvuJPEGConstants : &libyuv::kYvuI601Constants;
    switch (layout) {
    case SurfaceLayout::Bgrx: return libyuv::I420ToARGBMatrix(y, ys, u, us, v, vs, dst, pitch, uv, w, h) == 0;
    case SurfaceLayout::Rgbx: return libyuv::I420ToARGBMatrix(y, ys, v, vs, u, us, dst, pitch, vu, w, h) == 0;
    case SurfaceLayout::Bgr24: return libyuv::I420ToRGB24Matrix(y, ys, u, us, v, vs, dst, pitch, uv, w, h) == 0;
    case SurfaceLayout::Rgb24: return libyuv::I420ToRGB24Matrix(y, ys, v, vs, u, us, dst, pitch, vu, w, h) == 0;
    case SurfaceLayout::Rgb565: return libyuv::I420ToRGB565Matrix(y, ys, u, us, v, vs, dst, pitch, uv, w, h) == 0;
    case SurfaceLayout::Unsupported: break;
    }
    return false;
}

bool convertInto(const AVFrame* p, SurfaceLayout layout, bool full, uint8_t* dst, int pitch) {
    return convertInto(p->data[0], p->linesize[0], p->data[1], p->linesize[1], p->data[2], p->linesize[2], p->width,
                       p->height, layout, full, dst, pitch);
}

// Halving and quartering have box filters of their own in libyuv, as cheap as dropping pixels
// and without their flicker; any other size is sampled bilinearly (a box over an uneven
// footprint costs several times the rest of drawing).
bool boxFactor(int fromW, int fromH, int toW, int toH) {
    auto evenFactor = [](int from, int to) { return to > 0 && (from == 2 * to || from == 4 * to); };
    return evenFactor(fromW, toW) && evenFactor(fromH, toH);
}

// A picture made smaller in height (the grid's windows of many-window splits) is scaled in YUV
// a row at a time and each row converted straight into the surface: no copy of the picture at
// either size is written and read back, which with many windows playing costs more than the
// filtering itself. Otherwise bilinear scaling costs per written pixel, and libyuv's planar
// column filter is the slowest part of drawing: three planes take about twice the time of one
// pass over packed pixels. So a picture that is enlarged or kept near its size is converted
// first, at its own size, and the packed pixels are scaled once into the surface; one more than
// twice the window's area is scaled in YUV first (fewer pixels to convert). All sample the same
// bilinear footprints.
bool convertBeforeScaling(int fromW, int fromH, int toW, int toH) {
    return static_cast<int64_t>(toW) * toH * 2 >= static_cast<int64_t>(fromW) * fromH;
}

bool fourBytesAPixel(SurfaceLayout layout) { return layout == SurfaceLayout::Bgrx || layout == SurfaceLayout::Rgbx; }

// An X window takes no YUV: each picture is converted and scaled to the window's size straight
// into the window's own surface, which SDL puts on the screen through shared memory.
class SdlSink : public VideoSink {
public:
    SdlSink(SDL_Window* window, uintptr_t handle) : window_(window), handle_(handle) {}
    ~SdlSink() override {
        SdlDisplayLock lock;
        orvane_sdl_display_destroy_window_locked(window_);
    }
    bool present(const AVFrame* f) override {
        if (f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVJ420P) return false;
        followHostWindow();
        if (!viewable_) return true;  // an unmapped window (a hidden page) shows nothing: no work
        if (!surface_) {
            SdlDisplayLock lock;
            surface_ = SDL_GetWindowSurface(window_);
        }
        // Only this sink asks for its window's surface, so the surface stays while it is drawn
        // into without the lock (a resize seen meanwhile takes effect at the next picture).
        SDL_Surface* surface = surface_;
        if (!surface || surface->w <= 0 || surface->h <= 0) return false;
        const SurfaceLayout layout = surfaceLayout(surface->format->format);
        if (layout == SurfaceLayout::Unsupported) return false;
        if (!draw(f, surface, layout)) return false;
        SdlDisplayLock lock;
        if (SDL_UpdateWindowSurface(window_) == 0) return true;
        surface_ = nullptr;  // SDL let it go (a size change): asked for again at the next picture
        return false;
    }

private:
    bool draw(const AVFrame* f, SDL_Surface* surface, SurfaceLayout layout) {
        uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
        const int w = surface->w, h = surface->h;
        if (f->width == w && f->height == h) return convertInto(f, layout, fullRange(f), pixels, surface->pitch);
        const bool box = boxFactor(f->width, f->height, w, h);
        if (!box && I420RowScaler::fits(f->width, f->height, w, h)) {
            // Scaled in YUV and converted a row at a time: no scaled copy of the picture.
            const uint8_t* planes[3] = {f->data[0], f->data[1], f->data[2]};
            const int strides[3] = {f->linesize[0], f->linesize[1], f->linesize[2]};
            const bool full = fullRange(f);
            return rows_.scale(planes, strides, f->width, f->height, w, h,
                               [&](int row, const uint8_t* y, const uint8_t* u, const uint8_t* v) {
                                   return convertInto(y, 0, u, 0, v, 0, w, 1, layout, full,
                                                      pixels + static_cast<ptrdiff_t>(row) * surface->pitch,
                                                      surface->pitch);
                               });
        }
        if (!box && fourBytesAPixel(layout) && convertBeforeScaling(f->width, f->height, w, h)) {
            // The picture at its own size in the surface's layout, kept while the size stays.
            const size_t pitch = static_cast<size_t>(f->width) * 4;
            packed_.resize(pitch * static_cast<size_t>(f->height));
            if (!convertInto(f, layout, fullRange(f), packed_.data(), static_cast<int>(pitch))) return false;
            return libyuv::ARGBScale(packed_.data(), static_cast<int>(pitch), f->width, f->height, pixels,
                                     surface->pitch, w, h, libyuv::kFilterBilinear) == 0;
        }
        if (!scaled_ || scaled_->width != w || scaled_->height != h) {
            scaled_.reset(av_frame_alloc(), [](AVFrame* p) { av_frame_free(&p); });
            if (!scaled_) return false;
            scaled_->format = AV_PIX_FMT_YUV420P;
            scaled_->width = w;
            scaled_->height = h;
            if (av_frame_get_buffer(scaled_.get(), 0) < 0) {
                scaled_.reset();
                return false;
            }
        }
        if (libyuv::I420Scale(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2],
                              f->width, f->height, scaled_->data[0], scaled_->linesize[0], scaled_->data[1],
                              scaled_->linesize[1], scaled_->data[2], scaled_->linesize[2], w, h,
                              box ? libyuv::kFilterBox : libyuv::kFilterBilinear) != 0)
            return false;
        return convertInto(scaled_.get(), layout, fullRange(f), pixels, surface->pitch);
    }

    // The host resizes its window at will (splits, maximising, full screen) and hides it with
    // its page; SDL does not always learn the size for a foreign window, and its surface would
    // keep the old one. A few times a second the size and whether the window can be seen are
    // asked, SDL's events are taken in and its surface fetched again; on a size change SDL is
    // told, so the next surface fits. Between those checks a picture takes the lock only once,
    // to put it on the screen.
    void followHostWindow() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSizeCheck_ < std::chrono::milliseconds(200)) return;
        lastSizeCheck_ = now;
        X11WindowState state;
        const bool known = x11WindowState(handle_, &state) && state.width > 0 && state.height > 0;
        if (known) viewable_ = state.viewable;
        SdlDisplayLock lock;
        SDL_PumpEvents();  // picks up what SDL learns of the host's window
        if (known && (state.width != hostWidth_ || state.height != hostHeight_)) {
            const bool first = hostWidth_ == 0;
            hostWidth_ = state.width;
            hostHeight_ = state.height;
            if (!first) SDL_SetWindowSize(window_, state.width, state.height);
        }
        surface_ = SDL_GetWindowSurface(window_);
    }

    SDL_Window* window_;
    uintptr_t handle_;
    std::chrono::steady_clock::time_point lastSizeCheck_{};
    int hostWidth_ = 0, hostHeight_ = 0;
    bool viewable_ = true;
    SDL_Surface* surface_ = nullptr;  // SDL's surface of the window, valid until a size change
    FramePtr scaled_;                 // the picture in YUV at the window's size
    std::vector<uint8_t> packed_;     // the picture converted at its own size
    I420RowScaler rows_;              // smaller pictures, scaled and converted row by row
};

}  // namespace

bool x11DisplayAvailable() {
    SdlDisplayLock lock;
    return orvane_sdl_display_video_up_locked() != 0;
}

std::unique_ptr<VideoSink> createVideoSink(uintptr_t window) {
    // A window id the display does not know is drawn into memory instead.
    if (window != 0 && x11WindowExists(window)) {
        SdlDisplayLock lock;
        if (orvane_sdl_display_video_up_locked()) {
            SDL_Window* w = orvane_sdl_display_window_from_locked(window);
            if (w) return std::make_unique<SdlSink>(w, window);
        }
    }
    return std::make_unique<MemorySink>(window);
}

bool readMemoryFrame(uintptr_t window, MemoryFrame* out) {
    FramePtr picture;
    uint64_t presented;
    {
        std::lock_guard<std::mutex> lock(memoryLock());
        auto it = memoryWindows().find(window);
        if (it == memoryWindows().end()) return false;
        picture = it->second.picture;
        presented = it->second.presented;
    }
    if (out) {
        // The decoder never writes a picture it has handed out, so it is read without the lock.
        out->width = picture->width;
        out->height = picture->height;
        out->presented = presented;
        packI420(picture.get(), &out->i420);
    }
    return true;
}

void forgetMemoryFrame(uintptr_t window) {
    std::lock_guard<std::mutex> lock(memoryLock());
    memoryWindows().erase(window);
}

}  // namespace playcore
