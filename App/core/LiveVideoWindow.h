#pragma once

#include <cstdint>

// The 28-byte play record of a video window. The window handle is pointer-sized here, as
// native window handles are; the other fields keep their order.
struct PLAYDATA
{
    intptr_t hWnd = 0;
    int32_t streamType = 0;
    int32_t channel = 0;  // counted from 1
    int32_t deviceId = 0;
    int32_t wndIndex = 0;
    int32_t reserved = 0;
    int32_t groupId = 0;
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
