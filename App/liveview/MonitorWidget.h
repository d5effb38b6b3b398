#pragma once

#include "records/PlayData.h"

#include <QMap>
#include <QWidget>

class QHBoxLayout;
class QSplitter;
class QVBoxLayout;
class RealTimeMonitor;
class RealVideoWidget;
class TabWidget;

// The tool column right of a Monitor page's grid.
class RightToolWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RightToolWidget(QWidget* parent = nullptr);
};

// The body of a Monitor page: the video grid control on the left, the tool column with the
// device panel on the right; relays between them and forwards the page operations.
class MonitorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MonitorWidget(QWidget* parent = nullptr);

    RealTimeMonitor* gridControl() const { return m_monitor; }
    RealVideoWidget* devicePanel() const { return m_devicePanel; }
    QSplitter* splitter() const { return m_splitter; }

    void closeAllVideo();
    void splitScreen(int n);
    int getScreenNum() const;
    void setSelectedWnd(int index);
    void setPolling(bool on);
    bool isPolling() const;
    void captureSelectedWnd();
    void recordSelectedWnd();
    void monitorFullScreeSet();
    void handleDropText(const QString& text, int x, int y);
    void getPlayingWndMap(QMap<int, PLAYDATA>& map) const;
    int getRunningPlanViewId() const;
    void setRunningPlanViewId(int id);
    int getCurrentPlanViewId() const;
    void removePlanViewItem(int id);
    void updatePlanViewItem(int id);
    void syncPlanViewItem(int id, bool add);
    void setPollingStatus(bool on);
    void clickPollingButton();
    void applyImageScale();
    void startResume(int count, const QMap<int, PLAYDATA>& map);
    // Lays out the custom split stored with a plan view; a plan view without a usable
    // stored split keeps the standard split of its window count.
    void applyCustomSplitFromDb(int planViewId, int customSplitId);
    void setMonitorId(int n);
    void setPageIndex(int n);

signals:
    void planviewDoubleClicked(QString text);
    void pollingSignal(bool on);

private:
    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    RealTimeMonitor* m_monitor = nullptr;
    RightToolWidget* m_rightTool = nullptr;
    TabWidget* m_tabWidget = nullptr;
    QHBoxLayout* m_rightLayout = nullptr;
    RealVideoWidget* m_devicePanel = nullptr;
};
