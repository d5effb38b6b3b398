#pragma once

#include "alarm/EventDBInfo.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QWidget>

class EventDealwithWidget;
class EventRealvideoWidget;
class PushVideoWindow;
class QTabWidget;
class TagTitleWidget;

// The alarm handling window: up to five alarms open as tabs of its title row, more wait in
// a queue; for the current alarm the tabs Detail (the handling form), Monitor (live video
// of its channel) and Link (the linked channels).
class DealwithTabWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxOpen = 5;

    explicit DealwithTabWidget(QWidget* parent = nullptr);

    void addEvent(const EventDBInfo* record);
    // An alarm's key: its row id when stored, else the notice's parameter word.
    static int keyOf(const EventDBInfo& record);

    int currentKey() const { return m_currentKey; }
    int openCount();
    int waitingCount();
    QList<int> openKeys();
    TagTitleWidget* tagRow() const { return m_tags; }
    QTabWidget* tabs() const { return m_tabs; }
    EventDealwithWidget* form() const { return m_form; }
    EventRealvideoWidget* liveVideo() const { return m_live; }

signals:
    void SetEmapItemDealAlarm(int dev, int channel);

public slots:
    void onSlotChangedTabIndex(int index);
    void onExitDealwith();
    void onSlotCloseAlarm();
    void onSlotChooseAlarm(int key);
    void onSlotRemoveAlarm(int key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int store(const EventDBInfo& record);
    QSharedPointer<EventDBInfo> openAlarm(int key);
    void showCurrentOnDetail(int key);

    int m_currentKey = 0;
    QMutex m_mapLock;
    QMap<int, QSharedPointer<EventDBInfo>> m_open;
    QMutex m_queueLock;
    QList<QSharedPointer<EventDBInfo>> m_waiting;
    TagTitleWidget* m_tags = nullptr;
    QTabWidget* m_tabs = nullptr;
    EventDealwithWidget* m_form = nullptr;
    EventRealvideoWidget* m_live = nullptr;
    PushVideoWindow* m_linked = nullptr;
};
