#include "video_sink.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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

// Puts pictures on an X window through shared memory without waiting for the X server after
// each one. SDL's window surface does wait (a round trip per picture, with the display lock
// held, so the players of many windows queue behind each other's round trips); here two
// buffers take turns: while the server reads one, the next picture is drawn into the other,
// and a buffer is drawn into again only once the server is known to have done the put that
// read it. The server's completion notice of each put tells that without asking; a round
// trip is left for the rare case it has not come yet. Every call is made with the display
// lock held (the connection is SDL's, shared by all windows).
class ShmPresenter {
public:
    // Null when the display has no shared memory for this window, or its pixels are not four
    // bytes in a layout the conversion writes.
    static std::unique_ptr<ShmPresenter> create(Display* display, Window window, int width, int height) {
        if (!display || !window || width <= 0 || height <= 0 || !XShmQueryExtension(display)) return nullptr;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return nullptr;
        std::unique_ptr<ShmPresenter> p(new ShmPresenter(display, window));
        p->visual_ = attributes.visual;
        p->depth_ = attributes.depth;
        p->completion_ = XShmGetEventBase(display) + ShmCompletion;
        p->gc_ = XCreateGC(display, window, 0, nullptr);
        if (!p->gc_ || !p->resize(width, height)) return nullptr;
        return p;
    }
    ~ShmPresenter() {
        release();
        if (gc_) XFreeGC(display_, gc_);
    }
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SurfaceLayout layout() const { return layout_; }

    // New buffers for a new window size; false (and none) when they can not be made.
    bool resize(int width, int height) {
        release();
        for (Buffer& b : buffers_)
            if (!attach(b, width, height)) {
                release();
                return false;
            }
        width_ = width;
        height_ = height;
        layout_ = layoutOf(buffers_[0].image);
        if (layout_ == SurfaceLayout::Unsupported) {
            release();
            return false;
        }
        return true;
    }

    // The buffer the next picture goes into, once the server no longer reads it. The
    // connection is read only when what was last read from it does not tell yet: one read
    // serves every window on it, and the buffer's put was a picture period ago.
    uint8_t* next(int* pitch) {
        Buffer& b = buffers_[next_];
        if (b.serial != 0 && !processed(b.serial)) {
            takeCompletions();
            if (!processed(b.serial)) XSync(display_, False);
        }
        *pitch = b.image->bytes_per_line;
        return reinterpret_cast<uint8_t*>(b.image->data);
    }

    // Puts the buffer that next() gave on the window; the next picture goes into the other.
    void put() {
        Buffer& b = buffers_[next_];
        b.serial = NextRequest(display_);
        XShmPutImage(display_, window_, gc_, b.image, 0, 0, 0, 0, static_cast<unsigned>(width_),
                     static_cast<unsigned>(height_), True);
        XFlush(display_);
        last_ = b.serial;
        next_ = 1 - next_;
    }

    // Returns once the server has done the last put (what is drawn over the window after this
    // lands on the picture, not under it).
    void settle() {
        if (last_ != 0 && !processed(last_)) XSync(display_, False);
        takeCompletions();
    }

private:
    struct Buffer {
        XShmSegmentInfo info{};
        XImage* image = nullptr;
        unsigned long serial = 0;  // request number of the put that last read it; 0 none
    };

    ShmPresenter(Display* display, Window window) : display_(display), window_(window) {
        for (Buffer& b : buffers_) b.info.shmid = -1;
    }

    bool processed(unsigned long serial) const {
        return static_cast<long>(LastKnownRequestProcessed(display_) - serial) >= 0;
    }

    // The completion notices carry the number of the last request the server has done; Xlib
    // notes it as they are read. They are taken off the queue here (SDL's event pump takes
    // any left), so they do not pile up; a search that finds none has read what the
    // connection holds.
    void takeCompletions() {
        XEvent event;
        while (XCheckTypedEvent(display_, completion_, &event)) {
        }
    }

    static int trapError(Display*, XErrorEvent*) {
        trapped() = true;
        return 0;
    }
    static bool& trapped() {
        static bool t = false;  // under the display lock
        return t;
    }

    bool attach(Buffer& b, int width, int height) {
        b.image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &b.info,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!b.image) return false;
        b.info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(b.image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (b.info.shmid < 0) return false;
        void* address = shmat(b.info.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(b.info.shmid, IPC_RMID, nullptr);
            b.info.shmid = -1;
            return false;
        }
        b.info.shmaddr = b.image->data = static_cast<char*>(address);
        b.info.readOnly = False;
        // A server on another machine refuses the segment: seen in the round trip, and the
        // caller falls back to SDL's surface.
        trapped() = false;
        XErrorHandler previous = XSetErrorHandler(trapError);
        const bool sent = XShmAttach(display_, &b.info);
        XSync(display_, False);
        XSetErrorHandler(previous);
        // Gone once both sides let it go, even if this process ends without a word.
        shmctl(b.info.shmid, IPC_RMID, nullptr);
        if (!sent || trapped()) {
            shmdt(b.info.shmaddr);
            b.info.shmaddr = b.image->data = nullptr;
            b.info.shmid = -1;
            return false;
        }
        b.serial = 0;
        return true;
    }

    void release() {
        bool attached = false;
        for (Buffer& b : buffers_) attached = attached || b.info.shmaddr;
        if (attached) {
            for (Buffer& b : buffers_)
                if (b.info.shmaddr) XShmDetach(display_, &b.info);
            XSync(display_, False);  // the server has let go of the segments before they are
        }
        for (Buffer& b : buffers_) {
            if (b.info.shmaddr) shmdt(b.info.shmaddr);
            if (b.image) {
                b.image->data = nullptr;  // not XDestroyImage's to free
                XDestroyImage(b.image);
            }
            b = Buffer{};
            b.info.shmid = -1;
        }
        next_ = 0;
        last_ = 0;
        width_ = height_ = 0;
    }

    static SurfaceLayout layoutOf(const XImage* image) {
        if (!image || image->bits_per_pixel != 32 || image->byte_order != LSBFirst) return SurfaceLayout::Unsupported;
        if (image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff)
            return SurfaceLayout::Bgrx;
        if (image->red_mask == 0xff && image->green_mask == 0xff00 && image->blue_mask == 0xff0000)
            return SurfaceLayout::Rgbx;
        return SurfaceLayout::Unsupported;
    }

    Display* display_;
    Window window_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int completion_ = 0;
    GC gc_ = nullptr;
    Buffer buffers_[2];
    int next_ = 0;
    unsigned long last_ = 0;
    int width_ = 0, height_ = 0;
    SurfaceLayout layout_ = SurfaceLayout::Unsupported;
};

// An X window takes no YUV: each picture is converted and scaled to the window's size straight
// into a shared-memory buffer of the window's (SDL's window surface where the display has
// none for it), which goes on the screen without a copy.
class SdlSink : public VideoSink {
public:
    SdlSink(SDL_Window* window, uintptr_t handle) : window_(window), handle_(handle) {}
    ~SdlSink() override {
        SdlDisplayLock lock;
        shm_.reset();
        orvane_sdl_display_destroy_window_locked(window_);
    }
    bool present(const AVFrame* f) override {
        if (f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVJ420P) return false;
        followHostWindow();
        if (!viewable_) return true;  // an unmapped window (a hidden page) shows nothing: no work
        if (shm_) {
            // The buffer is this sink's alone until it is put, so it is drawn into without the lock.
            uint8_t* pixels = nullptr;
            int pitch = 0;
            {
                SdlDisplayLock lock;
                pixels = shm_->next(&pitch);
            }
            if (!draw(f, pixels, shm_->width(), shm_->height(), pitch, shm_->layout())) return false;
            SdlDisplayLock lock;
            shm_->put();
            return true;
        }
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
        if (!draw(f, static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch, layout))
            return false;
        SdlDisplayLock lock;
        if (SDL_UpdateWindowSurface(window_) == 0) return true;
        surface_ = nullptr;  // SDL let it go (a size change): asked for again at the next picture
        return false;
    }
    void settle() override {
        SdlDisplayLock lock;
        if (shm_) shm_->settle();
    }

private:
    bool draw(const AVFrame* f, uint8_t* pixels, int w, int h, int surfacePitch, SurfaceLayout layout) {
        if (f->width == w && f->height == h) return convertInto(f, layout, fullRange(f), pixels, surfacePitch);
        const bool box = boxFactor(f->width, f->height, w, h);
        if (!box && I420RowScaler::fits(f->width, f->height, w, h)) {
            // Scaled in YUV and converted a row at a time: no scaled copy of the picture.
            const uint8_t* planes[3] = {f->data[0], f->data[1], f->data[2]};
            const int strides[3] = {f->linesize[0], f->linesize[1], f->linesize[2]};
            const bool full = fullRange(f);
            return rows_.scale(planes, strides, f->width, f->height, w, h,
                               [&](int row, const uint8_t* y, const uint8_t* u, const uint8_t* v) {
                                   return convertInto(y, 0, u, 0, v, 0, w, 1, layout, full,
                                                      pixels + static_cast<ptrdiff_t>(row) * surfacePitch,
                                                      surfacePitch);
                               });
        }
        if (!box && fourBytesAPixel(layout) && convertBeforeScaling(f->width, f->height, w, h)) {
            // The picture at its own size in the surface's layout, kept while the size stays.
            const size_t pitch = static_cast<size_t>(f->width) * 4;
            packed_.resize(pitch * static_cast<size_t>(f->height));
            if (!convertInto(f, layout, fullRange(f), packed_.data(), static_cast<int>(pitch))) return false;
            return libyuv::ARGBScale(packed_.data(), static_cast<int>(pitch), f->width, f->height, pixels,
                                     surfacePitch, w, h, libyuv::kFilterBilinear) == 0;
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
        return convertInto(scaled_.get(), layout, fullRange(f), pixels, surfacePitch);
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
        // The window's own buffers follow its size; SDL's surface is the way when the display
        // has no shared memory for them.
        if (!shmRefused_ && hostWidth_ > 0) {
            if (!shm_) {
                shm_ = ShmPresenter::create(x11Display(), static_cast<Window>(handle_), hostWidth_, hostHeight_);
                shmRefused_ = !shm_;
            } else if ((shm_->width() != hostWidth_ || shm_->height() != hostHeight_) &&
                       !shm_->resize(hostWidth_, hostHeight_)) {
                shm_.reset();
                shmRefused_ = true;
            }
        }
        if (!shm_) surface_ = SDL_GetWindowSurface(window_);
    }

    // SDL's connection to the display, which its window of the host's lives on.
    Display* x11Display() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
        return info.info.x11.display;
    }

    SDL_Window* window_;
    uintptr_t handle_;
    std::chrono::steady_clock::time_point lastSizeCheck_{};
    int hostWidth_ = 0, hostHeight_ = 0;
    bool viewable_ = true;
    SDL_Surface* surface_ = nullptr;  // SDL's surface of the window, valid until a size change
    std::unique_ptr<ShmPresenter> shm_;  // the window's own buffers, where the display has them
    bool shmRefused_ = false;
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
