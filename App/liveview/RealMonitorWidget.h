/*
 * Declares the page widget that an owner creates, numbers, titles and drags out or docks again.
 * Its public calls largely mirror those of the body, and a few flags describe the state of the
 * page itself. Those flags are independent: being dragged out, maximised or closed is recorded
 * separately, and changing one does not update the others except where a method does so
 * explicitly.
 */
#pragma once

#include "LiveVideoWindow.h"
#include "frames/DropShadowWidget.h"
#include "records/PlayData.h"

#include <QMap>

// Forward declarations are enough because the class holds and returns these types only as
// pointers; code that calls into them must include their headers.
class BottomWidget;
class MonitorWidget;
class PushButton;
class QLabel;
class QVBoxLayout;
class RealTimeMonitor;

// One Monitor page: the frame with its title band (shown while the page is a window of its
// own), the body with the grid and the device panel, and the event bottom bar.
class RealMonitorWidget : public DropShadowWidget, public ILiveMonitorPage
{
    Q_OBJECT

public:
    explicit RealMonitorWidget(QWidget* parent = nullptr);
    ~RealMonitorWidget() override;

    // Returns the page's own child. The caller must not delete it or use it after the page is
    // gone.
    MonitorWidget* body() const { return m_monitorWidget; }
    RealTimeMonitor* gridControl() const;
    BottomWidget* bottomBar() const { return m_bottomWidget; }

    void closeAllVideo();
    void splitScreen(int n);
    // This, getSingleScreen and isClosed override base-class virtuals, so code that holds only a
    // base pointer can query the page.
    int getScreenNum() const override;
    ILiveVideoWindow* getSingleScreen(int number) const override;
    void setSelectedWnd(int index);
    void setPolling(bool on);
    bool isPolling() const;
    void captureSelectedWnd();
    void recordSelectedWnd();
    void monitorFullScreeSet();
    void handleDropText(const QString& text, int x, int y);
    // The map is an output argument that the body fills.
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
    void applyCustomSplitFromDb(int planViewId, int customSplitId);
    void setMonitorId(int n);
    int monitorId() const { return m_monitorId; }
    void setPageIndex(int n);
    void setTitleText(const QString& text);
    QString titleText() const;
    bool isClosed() const override { return m_closed; }
    // The only writer of m_closed. Neither closeClicked nor the drag-out methods call it, so the
    // owner has to keep the flag current.
    void setClosed(bool closed) { m_closed = closed; }
    bool isDragOut() const { return m_dragOut; }
    // Call after or before moving the page into its own window; the band is laid out again on each
    // resize in either case.
    void setDragOutOn();
    void setDragOutOff();
    bool isMaximisedPage() const { return m_maximised; }
    PushButton* closeButton() const { return m_closeButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* returnButton() const { return m_returnButton; }

signals:
    // Emitted by closeClicked just before the widget closes itself.
    void closeWindow();
    void minReal();
    // A request only: the receiver has to put the page back and call setDragOutOff.
    void returnToWidget();
    void planviewDoubleClicked(QString text);
    void pollingSignal(bool on);

public slots:
    void setWindowSize() {}
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool defaultSkin);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Must run after every change of m_dragOut, since the margin and the visibility of the title
    // controls follow from it.
    void layoutTitleBar();

    QVBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_centerLayout = nullptr;
    QWidget* m_centerWidget = nullptr;
    MonitorWidget* m_monitorWidget = nullptr;
    BottomWidget* m_bottomWidget = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    // True while the page shows its title band; also a precondition for passing mouse moves to the
    // base class.
    bool m_dragOut = false;
    // Follows the max button, and is cleared by the close and return buttons too.
    bool m_maximised = false;
    // A new page counts as closed until its owner calls setClosed(false).
    bool m_closed = true;
    int m_monitorId = 0;
};
