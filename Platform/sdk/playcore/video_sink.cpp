#include "video_sink.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <SDL.h>
#include <X11/Xlib.h>

#include "window_message.h"

extern "C" {
#include <libavutil/frame.h>
}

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
std::map<uintptr_t, MemoryFrame>& memoryFrames() {
    static std::map<uintptr_t, MemoryFrame> frames;
    return frames;
}

class MemorySink : public VideoSink {
public:
    explicit MemorySink(uintptr_t window) : window_(window) {}
    bool present(const AVFrame* f) override {
        const int w = f->width, h = f->height, cw = (w + 1) / 2, ch = (h + 1) / 2;
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
        uint8_t* dst = bytes.data();
        const int widths[3] = {w, cw, cw}, heights[3] = {h, ch, ch};
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < heights[p]; ++y, dst += widths[p])
                std::memcpy(dst, f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p], widths[p]);
        std::lock_guard<std::mutex> lock(memoryLock());
        MemoryFrame& m = memoryFrames()[window_];
        m.width = w;
        m.height = h;
        m.i420.swap(bytes);
        ++m.presented;
        return true;
    }

private:
    uintptr_t window_;
};

class SdlSink : public VideoSink {
public:
    SdlSink(SDL_Window* window, uintptr_t handle) : window_(window), handle_(handle) {}
    ~SdlSink() override {
        std::lock_guard<std::mutex> lock(sdlLock());
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);  // a foreign window: SDL lets the X window live
    }
    bool present(const AVFrame* f) override {
        followHostSize();
        std::lock_guard<std::mutex> lock(sdlLock());
        SDL_PumpEvents();  // picks up size changes of the host's window
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        if (!texture_ || textureWidth_ != f->width || textureHeight_ != f->height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, f->width,
                                         f->height);
            textureWidth_ = f->width;
            textureHeight_ = f->height;
            if (!texture_) return false;
        }
        if (SDL_UpdateYUVTexture(texture_, nullptr, f->data[0], f->linesize[0], f->data[1], f->linesize[1],
                                 f->data[2], f->linesize[2]) != 0)
            return false;
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        return true;
    }

private:
    // The host resizes its window at will (splits, maximising, full screen); SDL does not
    // always learn it for a foreign window, and its renderer would keep drawing the old
    // size. A few times a second the size is asked; on a change the renderer is made anew.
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
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
        SDL_SetWindowSize(window_, w, h);
    }

    SDL_Window* window_;
    uintptr_t handle_;
    std::chrono::steady_clock::time_point lastSizeCheck_{};
    int hostWidth_ = 0, hostHeight_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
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
    std::lock_guard<std::mutex> lock(memoryLock());
    auto it = memoryFrames().find(window);
    if (it == memoryFrames().end()) return false;
    if (out) *out = it->second;
    return true;
}

void forgetMemoryFrame(uintptr_t window) {
    std::lock_guard<std::mutex> lock(memoryLock());
    memoryFrames().erase(window);
}

}  // namespace playcore
