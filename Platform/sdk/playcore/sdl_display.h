#pragma once
// SDL's video subsystem and its X11 connection exist once per process, while each player SDK
// stand-in links its own copy of the player core. The lock every SDL call takes, and SDL's
// video start, therefore live in one shared library that all of them load: two SDKs playing
// at once (a hik and a qx recording side by side) must not start or use SDL's video together.

#include <cstdint>

struct SDL_Window;

extern "C" {
void orvane_sdl_display_lock(void);
void orvane_sdl_display_unlock(void);
// With the lock held: SDL's video is up on the X display (started at the first call that
// finds a display); 0 when there is no display or SDL could not start.
int orvane_sdl_display_video_up_locked(void);
// With the lock held and SDL's video up: SDL's window of a host's X window (null when SDL
// refuses it), and its end. SDL's video is ended only once none of these windows is left.
SDL_Window* orvane_sdl_display_window_from_locked(uintptr_t window);
void orvane_sdl_display_destroy_window_locked(SDL_Window* window);
}

namespace playcore {

class SdlDisplayLock {
public:
    SdlDisplayLock() { orvane_sdl_display_lock(); }
    ~SdlDisplayLock() { orvane_sdl_display_unlock(); }
    SdlDisplayLock(const SdlDisplayLock&) = delete;
    SdlDisplayLock& operator=(const SdlDisplayLock&) = delete;
};

}  // namespace playcore
