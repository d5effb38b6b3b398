#pragma once

#include "planview/PlanViewRecords.h"
#include "records/PlayData.h"

#include <QList>

#include <cstdint>
#include <cstddef>


// What the core uses of a video window of the live view: the live-screen registry restarts
// windows after a device's login, the plan-view preview switches them, and a monitor's
// plan view hands them their binding lists to switch through by themselves.
class ILiveVideoWindow
{
public:
    virtual ~ILiveVideoWindow() = default;
    // Native handle of the window's drawing surface, 0 when it has none.
    virtual intptr_t getWndHandle() const = 0;
    // Live video or playback runs in the window.
    virtual bool isPlaying() const = 0;
    // Live video runs in the window.
    virtual bool isLivePlaying() const = 0;
    virtual PLAYDATA getPlayData() const = 0;
    // Takes stream type, channel, device id and group id into the window.
    virtual void setPlayData(const PLAYDATA& data) = 0;
    // 1 marks the window as playing.
    virtual void setPlayState(int state) = 0;
    virtual void setLivePlaying(bool playing) = 0;

    // True while a monitor's plan view drives the window.
    virtual void setPlanViewFlag(bool driven) = 0;
    // Replaces the window's plan-view list with a copy and starts again at its front.
    virtual void setPlanViewData(const QList<ChannelBindRecord>& bindings) = 0;
    // Starts the window's own 1000 ms switching through its plan-view list.
    virtual void startPlanViewTimer() = 0;
    // Empties the plan-view list, starts again at its front and stops the switching.
    virtual void stopPlanView() = 0;
    virtual bool isPlanViewListEmpty() const = 0;
    virtual void repaintWindow() = 0;
};

// What the core uses of a monitor page (a grid of video windows).
class ILiveMonitorPage
{
public:
    virtual ~ILiveMonitorPage() = default;
    // Windows of a closed page are not restarted.
    virtual bool isClosed() const = 0;
    // The window count of the current split.
    virtual int getScreenNum() const = 0;
    // The window with that number, counted from 1 (the first window for a number outside
    // 1 to 64); null only for a page that has no windows.
    virtual ILiveVideoWindow* getSingleScreen(int number) const = 0;
};
