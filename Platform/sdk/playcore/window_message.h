#pragma once
// Talking to the host's X11 windows without risking the process on a stale window id.
// The end-of-file message a caller asked for on its window. On X11 it arrives as a
// ClientMessage of type "ORVANE_PLAYER_MESSAGE" (format 32): data[0] the caller's message
// number, data[1] the port. Without a display there is nothing to post to.
#include <cstdint>

namespace playcore {

constexpr char kWindowMessageAtom[] = "ORVANE_PLAYER_MESSAGE";

// False when there is no display or the window does not exist (an X error, not a crash).
bool postWindowMessage(uintptr_t window, uint32_t message, int port);

// True when DISPLAY can be reached and has this window.
bool x11WindowExists(uintptr_t window);
// The window's size on the display and whether it can be seen (it and all its ancestors
// mapped), at most a tenth of a second old; false when it has none (gone, no display). The
// windows asked about are followed together, in one round trip for all.
struct X11WindowState {
    int width = 0;
    int height = 0;
    bool viewable = false;
};
bool x11WindowState(uintptr_t window, X11WindowState* state);

}  // namespace playcore
