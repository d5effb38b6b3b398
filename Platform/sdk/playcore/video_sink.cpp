#include "video_sink.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <X11/Xlib.h>

#include "window_message.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "picture.h"

namespace playcore {

namespace {

// SDL's X11 connection is shared by every port of the library: all SDL calls take this lock.
std::mutex& sdlLock() {
    static std::mutex m;
    return m;
}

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

// The window surface's pixel layout as libswscale names it (SDL names packed formats by the
// 32-bit word, libswscale by the bytes in memory).
AVPixelFormat surfaceFormat(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_RGB888: return AV_PIX_FMT_BGR0;
    case SDL_PIXELFORMAT_ARGB8888: return AV_PIX_FMT_BGRA;
    case SDL_PIXELFORMAT_BGR888: return AV_PIX_FMT_RGB0;
    case SDL_PIXELFORMAT_ABGR8888: return AV_PIX_FMT_RGBA;
    case SDL_PIXELFORMAT_RGB24: return AV_PIX_FMT_RGB24;
    case SDL_PIXELFORMAT_BGR24: return AV_PIX_FMT_BGR24;
    case SDL_PIXELFORMAT_RGB565: return AV_PIX_FMT_RGB565;
    default: return AV_PIX_FMT_NONE;
    }
}

// An X window takes no YUV: each picture is converted once, scaled straight to the window's
// size, into the window's own surface, which SDL puts on the screen.
class SdlSink : public VideoSink {
public:
    SdlSink(SDL_Window* window, uintptr_t handle) : window_(window), handle_(handle) {}
    ~SdlSink() override {
        sws_freeContext(scaler_);
        sws_freeContext(converter_);
        std::lock_guard<std::mutex> lock(sdlLock());
        SDL_DestroyWindow(window_);  // a foreign window: SDL lets the X window live
    }
    bool present(const AVFrame* f) override {
        followHostSize();
        SDL_Surface* surface;
        {
            std::lock_guard<std::mutex> lock(sdlLock());
            SDL_PumpEvents();  // picks up size changes of the host's window
            surface = SDL_GetWindowSurface(window_);
        }
        if (!surface || surface->w <= 0 || surface->h <= 0) return false;
        const AVPixelFormat format = surfaceFormat(surface->format->format);
        if (format == AV_PIX_FMT_NONE) return false;
        // Only this sink asks for its window's surface, so the surface stays while it is drawn
        // into without the lock (a resize seen meanwhile takes effect at the next picture).
        // Scaled in YUV first, then converted at the window's size: libswscale's vector code
        // covers both steps apart, not the scaled conversion in one.
        const AVFrame* source = f;
        if (f->width != surface->w || f->height != surface->h) {
            if (!scaled_ || scaled_->width != surface->w || scaled_->height != surface->h) {
                scaled_.reset(av_frame_alloc(), [](AVFrame* p) { av_frame_free(&p); });
                if (!scaled_) return false;
                scaled_->format = AV_PIX_FMT_YUV420P;
                scaled_->width = surface->w;
                scaled_->height = surface->h;
                if (av_frame_get_buffer(scaled_.get(), 0) < 0) {
                    scaled_.reset();
                    return false;
                }
            }
            // Shrunk to half or less (a tile of a grid), two-tap filtering samples no more of the
            // picture than the nearest pixel does, at twice the cost.
            const bool halfOrLess = surface->w * 2 <= f->width && surface->h * 2 <= f->height;
            scaler_ = sws_getCachedContext(scaler_, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                           surface->w, surface->h, AV_PIX_FMT_YUV420P,
                                           halfOrLess ? SWS_POINT : SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler_) return false;
            sws_scale(scaler_, f->data, f->linesize, 0, f->height, scaled_->data, scaled_->linesize);
            source = scaled_.get();
        }
        converter_ = sws_getCachedContext(converter_, source->width, source->height,
                                          static_cast<AVPixelFormat>(source->format), surface->w, surface->h, format,
                                          SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!converter_) return false;
        // libswscale's vector code may write a little past the end of a line, which past the
        // last line of SDL's surface is someone else's memory: it converts into a kept buffer
        // with room to spare, copied into the surface whole.
        const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
        if (converted_.size() < bytes + kConversionSlack) converted_.resize(bytes + kConversionSlack);
        uint8_t* dst[4] = {converted_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {surface->pitch, 0, 0, 0};
        sws_scale(converter_, source->data, source->linesize, 0, source->height, dst, dstStride);
        std::memcpy(surface->pixels, converted_.data(), bytes);
        std::lock_guard<std::mutex> lock(sdlLock());
        return SDL_UpdateWindowSurface(window_) == 0;
    }

private:
    // The host resizes its window at will (splits, maximising, full screen); SDL does not
    // always learn it for a foreign window, and its surface would keep the old size. A few
    // times a second the size is asked; on a change SDL is told, so the next surface fits.
    void followHostSize() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSizeCheck_ < std::chrono::milliseconds(200)) return;
        lastSizeCheck_ = now;
        int w = 0, h = 0;
        if (!x11WindowSize(handle_, &w, &h) || w <= 0 || h <= 0) return;
        if (w == hostWidth_ && h == hostHeight_) return;
        const bool first = hostWidth_ == 0;
        hostWidth_ = w;
        hostHeight_ = h;
        if (first) return;
        std::lock_guard<std::mutex> lock(sdlLock());
        SDL_SetWindowSize(window_, w, h);
    }

    SDL_Window* window_;
    uintptr_t handle_;
    std::chrono::steady_clock::time_point lastSizeCheck_{};
    int hostWidth_ = 0, hostHeight_ = 0;
    SwsContext* scaler_ = nullptr;
    SwsContext* converter_ = nullptr;
    FramePtr scaled_;  // the picture at the window's size, kept while the size stays
    static constexpr size_t kConversionSlack = 256;
    std::vector<uint8_t> converted_;  // the converted picture, kept for the next one
};

// Xlib ends the process on an error it has no handler for. A host window that vanishes while
// a picture is drawn into it must not take the host with it: such errors are let go, all
// others go to the handler that was there before.
XErrorHandler g_previousXErrorHandler = nullptr;
int letVanishedWindowsGo(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
    return g_previousXErrorHandler ? g_previousXErrorHandler(display, e) : 0;
}

bool initSdlVideoLocked() {
    static int state = 0;  // 0 not tried, 1 up, -1 failed
    if (state == 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;  // not cached: a later DISPLAY may appear
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The window surface goes to the X server as it is (shared memory where there is
        // some), not through an OpenGL texture that a display without a GPU renders in software.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        state = (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) ? 1 : -1;
        if (state == 1) g_previousXErrorHandler = XSetErrorHandler(letVanishedWindowsGo);
    }
    return state == 1;
}

}  // namespace

bool x11DisplayAvailable() {
    std::lock_guard<std::mutex> lock(sdlLock());
    return initSdlVideoLocked();
}

std::unique_ptr<VideoSink> createVideoSink(uintptr_t window) {
    // A window id the display does not know is drawn into memory instead.
    if (window != 0 && x11WindowExists(window)) {
        std::lock_guard<std::mutex> lock(sdlLock());
        if (initSdlVideoLocked()) {
            SDL_Window* w = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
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
