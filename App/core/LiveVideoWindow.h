#pragma once

#include "records/PlayData.h"

#include <cstdint>
#include <cstddef>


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
