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

#include <libyuv.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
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
bool convertInto(const AVFrame* p, SurfaceLayout layout, bool full, uint8_t* dst, int pitch) {
    const int w = p->width, h = p->height;
    const uint8_t *y = p->data[0], *u = p->data[1], *v = p->data[2];
    const int ys = p->linesize[0], us = p->linesize[1], vs = p->linesize[2];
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

// Halving and quartering have box filters of their own in libyuv, as cheap as dropping pixels
// and without their flicker; any other size is sampled bilinearly (a box over an uneven
// footprint costs several times the rest of drawing).
libyuv::FilterMode scaleFilter(int fromW, int fromH, int toW, int toH) {
    auto evenFactor = [](int from, int to) { return to > 0 && (from == 2 * to || from == 4 * to); };
    return evenFactor(fromW, toW) && evenFactor(fromH, toH) ? libyuv::kFilterBox : libyuv::kFilterBilinear;
}

// An X window takes no YUV: each picture is scaled in YUV to the window's size (a quarter of
// the bytes of the converted picture) and converted once, straight into the window's own
// surface, which SDL puts on the screen through shared memory.
class SdlSink : public VideoSink {
public:
    SdlSink(SDL_Window* window, uintptr_t handle) : window_(window), handle_(handle) {}
    ~SdlSink() override {
        std::lock_guard<std::mutex> lock(sdlLock());
        SDL_DestroyWindow(window_);  // a foreign window: SDL lets the X window live
    }
    bool present(const AVFrame* f) override {
        if (f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVJ420P) return false;
        followHostWindow();
        if (!viewable_) return true;  // an unmapped window (a hidden page) shows nothing: no work
        SDL_Surface* surface;
        {
            std::lock_guard<std::mutex> lock(sdlLock());
            SDL_PumpEvents();  // picks up size changes of the host's window
            surface = SDL_GetWindowSurface(window_);
        }
        if (!surface || surface->w <= 0 || surface->h <= 0) return false;
        const SurfaceLayout layout = surfaceLayout(surface->format->format);
        if (layout == SurfaceLayout::Unsupported) return false;
        // Only this sink asks for its window's surface, so the surface stays while it is drawn
        // into without the lock (a resize seen meanwhile takes effect at the next picture).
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
            if (libyuv::I420Scale(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2],
                                  f->width, f->height, scaled_->data[0], scaled_->linesize[0], scaled_->data[1],
                                  scaled_->linesize[1], scaled_->data[2], scaled_->linesize[2], surface->w, surface->h,
                                  scaleFilter(f->width, f->height, surface->w, surface->h)) != 0)
                return false;
            source = scaled_.get();
        }
        if (!convertInto(source, layout, fullRange(f), static_cast<uint8_t*>(surface->pixels), surface->pitch))
            return false;
        std::lock_guard<std::mutex> lock(sdlLock());
        return SDL_UpdateWindowSurface(window_) == 0;
    }

private:
    // The host resizes its window at will (splits, maximising, full screen) and hides it with
    // its page; SDL does not always learn the size for a foreign window, and its surface would
    // keep the old one. A few times a second the size and whether the window can be seen are
    // asked; on a size change SDL is told, so the next surface fits.
    void followHostWindow() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSizeCheck_ < std::chrono::milliseconds(200)) return;
        lastSizeCheck_ = now;
        X11WindowState state;
        if (!x11WindowState(handle_, &state) || state.width <= 0 || state.height <= 0) return;
        viewable_ = state.viewable;
        if (state.width == hostWidth_ && state.height == hostHeight_) return;
        const bool first = hostWidth_ == 0;
        hostWidth_ = state.width;
        hostHeight_ = state.height;
        if (first) return;
        std::lock_guard<std::mutex> lock(sdlLock());
        SDL_SetWindowSize(window_, state.width, state.height);
    }

    SDL_Window* window_;
    uintptr_t handle_;
    std::chrono::steady_clock::time_point lastSizeCheck_{};
    int hostWidth_ = 0, hostHeight_ = 0;
    bool viewable_ = true;
    FramePtr scaled_;  // the picture at the window's size, kept while the size stays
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
