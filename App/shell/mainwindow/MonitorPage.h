#pragma once

class QObject;
class QString;

// What the main window drives on one live-view Monitor page to play and tour plan views.
// The live view implements it on its Monitor page; the main window holds up to four of
// them (Monitor 1 to 4) and works without any.
//
// The page object (monitorObject) emits, by these signatures:
//   planviewDoubleClicked(QString) - a plan view chosen in the page's list (its drag text),
//   pollingSignal(bool)            - the tour button of the page's control bar turned on/off,
//   closeWindow()                  - the page's own close button.
class MonitorPage
{
public:
    virtual ~MonitorPage() = default;

    // The object that emits the signals above; a QWidget for a real page.
    virtual QObject* monitorObject() = 0;

    // Touring flag of the page.
    virtual bool isPolling() const = 0;
    virtual void setPolling(bool on) = 0;
    // The tour button's state; clickPollingButton acts as the operator's click on it.
    virtual void setPollingStatus(bool on) = 0;
    virtual void clickPollingButton() = 0;

    // The plan view touring on the page, 0 when none.
    virtual int getRunningPlanViewId() const = 0;
    virtual void setRunningPlanViewId(int planViewId) = 0;
    // The plan view selected in the control bar's box, below 1 when none.
    virtual int getCurrentPlanViewId() const = 0;

    // Keep the control bar's plan-view box in step: add true adds, false removes.
    virtual void removePlanViewItem(int planViewId) = 0;
    virtual void updatePlanViewItem(int planViewId) = 0;
    virtual void syncPlanViewItem(int planViewId, bool add) = 0;

    // Plays the plan view on the decoder wall (while the grid shows the TV-wall screen).
    virtual void onSlotDoubleClickedRunPlanviewFunc(int planViewId) = 0;
    virtual bool isTvWallVisible() const = 0;

    // Layout of the window grid.
    virtual void applyCustomSplitFromDb(int planViewId, int customSplitId) = 0;
    virtual void splitScreen(int windowCount) = 0;
    virtual void closeAllVideo() = 0;

    // The operator's keys on the page's window grid: full screen on and off, a snapshot of
    // the selected window, local recording of the selected window started or stopped.
    virtual void monitorFullScreeSet() {}
    virtual void captureSelectedWnd() {}
    virtual void recordSelectedWnd() {}

    // A device-tree text dropped onto the main window while this page, in a window of its
    // own, is the active window (global drop position).
    virtual void handleDropText(const QString& text, int x, int y) = 0;
};
