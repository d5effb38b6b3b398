#pragma once

#include <cstdint>
#include <cstddef>

// What one video window plays. The window handle is pointer-sized here, as native window
// handles are; the other fields keep their order. The widget library declares the same
// record (same names and layout) for its pages.
struct PLAYDATA
{
    std::intptr_t hwd = 0; // native handle of the window's video surface
    int bitType = 0;       // stream type
    int wayNum = 0;        // channel number, counted from 1
    int deviceId = 0;
    int winIndex = 0;      // the window's index in its page; the live-screen registry leaves 0
    int vscreenId = 0;     // left 0 here
    int groupId = 0;
};

// What the live-screen registry uses of a video window of the live view.
class ILiveVideoWindow
{
public:
    virtual ~ILiveVideoWindow() = default;
    virtual intptr_t getWndHandle() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setPlayState(int state) = 0;
    virtual void setLivePlaying(bool playing) = 0;
    virtual void setPlayData(const PLAYDATA& data) = 0;
};

// What the live-screen registry uses of a monitor page.
class ILiveMonitorPage
{
public:
    virtual ~ILiveMonitorPage() = default;
    virtual bool isClosed() const = 0;
};
