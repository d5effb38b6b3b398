/*
 * Stands in for the live view so that tests can watch what the core does to it without any real
 * windows. The page owns the windows and hands them out by number. The core drives a window
 * through the interface, and the test reads the public fields that those calls leave behind.
 * Nothing plays and no timer runs here: state changes through these calls or when the test sets a
 * field itself.
 */
#pragma once

#include "LiveVideoWindow.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

// A video window of the live view as the core sees it: every call is remembered.
struct FakeLiveWindow : ILiveVideoWindow
{
    explicit FakeLiveWindow(intptr_t h = 0, bool isPlayingNow = false)
        : handle(h)
        , playing(isPlayingNow)
    {
    }
    intptr_t getWndHandle() const override { return handle; }
    bool isPlaying() const override { return playing; }
    bool isLivePlaying() const override { return live; }
    PLAYDATA getPlayData() const override { return data; }
    void setPlayData(const PLAYDATA& d) override { data = d; }
    void setPlayState(int s) override
    {
        state = s;
        // Only state 1 counts as playing; any other value clears the flag. The live flag is
        // separate and changes through setLivePlaying alone.
        playing = s == 1;
    }
    void setLivePlaying(bool p) override { live = p; }
    void setPlanViewFlag(bool driven) override { planViewFlag = driven; }
    void setPlanViewData(const QList<ChannelBindRecord>& bindings) override
    {
        // The list is stored before the callback runs, so a callback that asks
        // isPlanViewListEmpty() already gets the new answer.
        planViewList = bindings;
        if (onPlanViewChange) {
            onPlanViewChange();
        }
    }
    void startPlanViewTimer() override
    {
        planViewTimerRunning = true;
        // Counts starts even when the timer is already marked running, so a test can tell one
        // start from a repeated one.
        ++planViewTimerStarts;
    }
    void stopPlanView() override
    {
        // Stopping empties the list and the running mark but keeps planViewTimerStarts and
        // planViewFlag, so both can still be checked afterwards.
        planViewList.clear();
        planViewTimerRunning = false;
        if (onPlanViewChange) {
            onPlanViewChange();
        }
    }
    bool isPlanViewListEmpty() const override { return planViewList.isEmpty(); }
    void repaintWindow() override { ++repaints; }

    intptr_t handle;
    bool playing;
    int state = 0;
    bool live = false;
    PLAYDATA data;
    bool planViewFlag = false;
    QList<ChannelBindRecord> planViewList;
    bool planViewTimerRunning = false;
    int planViewTimerStarts = 0;
    int repaints = 0;
    // Runs when the plan-view list is handed over or stopped (a window reporting back).
    std::function<void()> onPlanViewChange;
};

// A monitor page with its own windows, numbered from 1; window n has the handle
// firstHandle + n - 1.
struct FakeLivePage : ILiveMonitorPage
{
    explicit FakeLivePage(int windowCount = 0, intptr_t firstHandle = 1000)
    {
        for (int i = 0; i < windowCount; ++i) {
            windows.push_back(std::make_unique<FakeLiveWindow>(firstHandle + i));
        }
    }
    bool isClosed() const override { return closed; }
    int getScreenNum() const override { return static_cast<int>(windows.size()); }
    ILiveVideoWindow* getSingleScreen(int number) const override
    {
        if (windows.empty()) {
            return nullptr;
        }
        if (number < 1 || number > static_cast<int>(windows.size())) {
            // A number outside the range yields the first window, not null: with four windows,
            // both 0 and 5 give window 1. Null comes only from a page without windows.
            return windows.front().get();
        }
        return windows[number - 1].get();
    }
    // For tests, without that fallback: the number must lie between 1 and the window count.
    FakeLiveWindow& window(int number) { return *windows[number - 1]; }

    bool closed = false;
    std::vector<std::unique_ptr<FakeLiveWindow>> windows;
};
