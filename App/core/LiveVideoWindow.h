#pragma once

#include <cstdint>
#include <cstddef>

// PLAYDATA, what one video window plays, is the record the configuration database keeps
// for the last run's windows: one definition for the whole program.
#include "basedata/BaseDataRecords.h"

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
