#pragma once
// Where a player draws: an X11 window through SDL2 when a display is there, otherwise a
// memory frame kept per window handle (what tests and headless hosts read back).
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace playcore {

class VideoSink {
public:
    virtual ~VideoSink() = default;
    // Draws a 4:2:0 picture over the whole target.
    virtual bool present(const AVFrame* yuv420) = 0;
    // Returns once the last picture presented is on the target, so that what the host draws
    // over the target next lands on that picture (an X server may put it a little later).
    virtual void settle() {}
};

// An SDL sink for a window id when an X11 display can be opened, a memory sink otherwise.
std::unique_ptr<VideoSink> createVideoSink(uintptr_t window);

// True when DISPLAY names a display that SDL's video subsystem could open.
bool x11DisplayAvailable();

// The last picture a memory sink drew for a window, as tightly packed I420.
struct MemoryFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> i420;
    uint64_t presented = 0;  // pictures drawn into this window so far
};
bool readMemoryFrame(uintptr_t window, MemoryFrame* out);
void forgetMemoryFrame(uintptr_t window);

}  // namespace playcore
