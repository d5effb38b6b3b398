#include "sdl_display.h"

#include <cstdlib>
#include <mutex>

#include <SDL.h>
#include <X11/Xlib.h>

#define ORVANE_SDL_DISPLAY_EXPORT __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
int g_videoState = 0;  // 0 not tried, 1 up, -1 failed

// A player draws into a window the host owns; a window that vanishes (a page closed) while
// a picture is drawn into it must not take the host with it: such errors are let go, all
// others go to the handler that was there before.
XErrorHandler g_previousXErrorHandler = nullptr;
int letVanishedWindowsGo(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
    return g_previousXErrorHandler ? g_previousXErrorHandler(display, e) : 0;
}

}  // namespace

extern "C" {

ORVANE_SDL_DISPLAY_EXPORT void orvane_sdl_display_lock(void) { g_lock.lock(); }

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

}  // extern "C"
