#pragma once

#include "LiveVideoWindow.h"
#include "MonitorPage.h"

#include <QPointer>

class RealMonitorWidget;

// A live-view Monitor page as the main window drives it (plan views, tours, drops) and as
// the core's tours and live-screen registry reach it.
class LiveMonitorPage : public MonitorPage, public ILiveMonitorPage
{
public:
    explicit LiveMonitorPage(RealMonitorWidget* page);

    RealMonitorWidget* widget() const { return m_page; }

    QObject* monitorObject() override;
    bool isPolling() const override;
    void setPolling(bool on) override;
    void setPollingStatus(bool on) override;
    void clickPollingButton() override;
    int getRunningPlanViewId() const override;
    void setRunningPlanViewId(int planViewId) override;
    int getCurrentPlanViewId() const override;
    void removePlanViewItem(int planViewId) override;
    void updatePlanViewItem(int planViewId) override;
    void syncPlanViewItem(int planViewId, bool add) override;
    void onSlotDoubleClickedRunPlanviewFunc(int) override {}
    bool isTvWallVisible() const override { return false; }
    void applyCustomSplitFromDb(int planViewId, int customSplitId) override;
    void splitScreen(int windowCount) override;
    void closeAllVideo() override;
    void handleDropText(const QString& text, int x, int y) override;
    void monitorFullScreeSet() override;
    void captureSelectedWnd() override;
    void recordSelectedWnd() override;

    bool isClosed() const override;
    int getScreenNum() const override;
    ILiveVideoWindow* getSingleScreen(int number) const override;

private:
    QPointer<RealMonitorWidget> m_page;
};
