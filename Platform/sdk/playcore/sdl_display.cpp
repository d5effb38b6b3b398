#include "sdl_display.h"

#include <cstdlib>
#include <mutex>

#include <SDL.h>
#include <X11/Xlib.h>

#define ORVANE_SDL_DISPLAY_EXPORT __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
int g_videoState = 0;  // 0 not tried, 1 up, -1 failed or ended
int g_windows = 0;     // SDL windows made of host windows and not yet destroyed

// A player draws into a window the host owns; a window that vanishes (a page closed) while
// a picture is drawn into it must not take the host with it: such errors are let go, all
// others go to the handler that was there before.
XErrorHandler g_previousXErrorHandler = nullptr;
int letVanishedWindowsGo(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
    return g_previousXErrorHandler ? g_previousXErrorHandler(display, e) : 0;
}

// SDL's video keeps what it allocated (its display connection, its list of windows) until it is
// ended, which no player does: its video is shared by all of them and starting it anew for each
// would cost a display connection per opened page. It is ended once, when this library goes
// (at the program's exit, or when the last player SDK is unloaded), so that its memory and its
// display connection go back before the process ends. With a window still there a player may
// still draw into it: SDL's video then stays, as does the window.
struct VideoEnd {
    ~VideoEnd() {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_videoState != 1 || g_windows != 0) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_videoState = -1;  // a player opened after this draws into memory
        // The handler is this library's code, gone with it; the one before it comes back
        // unless another was set since.
        XErrorHandler current = XSetErrorHandler(g_previousXErrorHandler);
        if (current != letVanishedWindowsGo) XSetErrorHandler(current);
    }
} g_videoEnd;

// SDL keeps per-thread data (its error text among it) for every thread that calls it, and frees
// it by itself only for the threads it started. The players' threads are the host's: each one
// that takes the lock (every SDL call is made under it) hands its data back as it ends.
struct ThreadEnd {
    ~ThreadEnd() { SDL_TLSCleanup(); }
};

}  // namespace

extern "C" {

ORVANE_SDL_DISPLAY_EXPORT void orvane_sdl_display_lock(void) {
    static thread_local ThreadEnd threadEnd;
    (void)threadEnd;
    g_lock.lock();
}

ORVANE_SDL_DISPLAY_EXPORT void orvane_sdl_display_unlock(void) { g_lock.unlock(); }

ORVANE_SDL_DISPLAY_EXPORT int orvane_sdl_display_video_up_locked(void) {
    if (g_videoState == 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return 0;  // not kept: a later DISPLAY may appear
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The window surface goes to the X server as it is (shared memory where there is
        // some), not through an OpenGL texture that a display without a GPU renders in software.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_videoState = (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) ? 1 : -1;
        if (g_videoState == 1) g_previousXErrorHandler = XSetErrorHandler(letVanishedWindowsGo);
    }
    return g_videoState == 1;
}

ORVANE_SDL_DISPLAY_EXPORT SDL_Window* orvane_sdl_display_window_from_locked(uintptr_t window) {
    SDL_Window* w = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
    if (w) ++g_windows;
    return w;
}

ORVANE_SDL_DISPLAY_EXPORT void orvane_sdl_display_destroy_window_locked(SDL_Window* window) {
    if (!window) return;
    SDL_DestroyWindow(window);  // a foreign window: SDL lets the X window live
    --g_windows;
}

}  // extern "C"
