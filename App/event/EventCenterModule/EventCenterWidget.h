#pragma once

#include "MessageDispatcher.h"
#include "alarm/EventDBInfo.h"
#include "frames/DropShadowWidget.h"

#include <QList>
#include <QMutex>
#include <QTimer>

class BottomWidget;
class EventViewWidget;
class PushButton;
class QLabel;
class QSplitter;
class QVBoxLayout;

// The "Event Center" page: every dispatched alarm becomes an alarm record, the records of
// the last second are stored in one transaction each second and shown as cards in the
// level lists; pop-up subscriptions open the handling window.
class EventCenterWidget : public DropShadowWidget, public MessageDispatcher
{
    Q_OBJECT

public:
    // Records kept for storing while the database refuses them; older ones beyond this are
    // dropped (and counted) so that a database that never comes back cannot eat the memory.
    static constexpr int kMaxBacklog = 10000;

    explicit EventCenterWidget(QWidget* parent = nullptr);
    ~EventCenterWidget() override;

    void dispatchMessage(DEVICENOTICE* notice) override;

    void setDragOutOn();
    void setDragOutOff();
    bool isDragOut() const { return m_draggedOut; }
    void setCurrentFilter(int n);

    EventViewWidget* eventView() const { return m_view; }
    BottomWidget* bottomBar() const { return m_bottom; }
    bool isPaused() const { return m_paused; }
    int pendingCount();
    quint64 droppedCount() const { return m_dropped; }

signals:
    void closeWindow();
    void returnToWidget();
    void signalShowEventSearch();
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop = false);
    // After each tick that stored records (their number), for whoever waits on the store.
    void batchStored(int count);

public slots:
    void minAndMaxClicked();
    void closeClicked();
    void returnToParentSlot();
    void onDealwithAlarm(DEVICENOTICE* notice);
    void onDealwithIntelAlarm(DEVICENOTICE* notice);
    void onSlotTimerRunning();
    void onSlotPauseCardAlarm();
    void onSlotChangedSkin(bool defaultSkin);
    void onSlotDeleteDeviceAlarm(int devId, bool remove);
    void onSlotEventChanged(EventDBInfo info);
    void onSlotIsEventExist(EventDBInfo& info, bool& exist);
    void onSlotEventSelectd(EventDBInfo info);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void enqueue(DEVICENOTICE* notice, bool analytics);
    void relayoutTitle();

    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    BottomWidget* m_bottom = nullptr;
    EventViewWidget* m_view = nullptr;
    QTimer m_timer;
    QMutex m_pendingLock;
    QList<EventDBInfo*> m_pending;
    quint64 m_dropped = 0;
    bool m_paused = false;
    int m_currentFilter = 0;
    bool m_draggedOut = false;
    bool m_fullScreen = false;
};
