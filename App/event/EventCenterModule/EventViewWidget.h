#pragma once

#include "alarm/EventDBInfo.h"

#include <QWidget>

class EventListWidget;
class LayoutPushButton;
class QStackedLayout;

// The body of the event centre: the tabs Total, Alarm, Important, Normal, Notice and
// History over five card lists.
class EventViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EventViewWidget(QWidget* parent = nullptr);

    void addEvent(const EventDBInfo& record);
    // A second's records, oldest first: each list shows them as if added one by one.
    void addEvents(const QList<const EventDBInfo*>& records);
    void eventChanged(const EventDBInfo& record);
    void deleteDeviceCards(int devId, bool remove);
    bool isEventExist(const EventDBInfo& record) const;
    void setCurrentFilter(int n);

    int currentIndex() const;
    // 0 Total, 1 Alarm (level 4), 2 Important, 3 Normal, 4 Notice.
    EventListWidget* list(int index) const { return m_lists[index]; }
    LayoutPushButton* button(int index) const { return m_buttons[index]; }

public slots:
    void onChangeTabPage();
    void unCheckedOtrosButton();
    void translateLanguage();

signals:
    void signalEventSelect(EventDBInfo record);
    void signalShowEventSearch();
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);
    void SetEmapItemDealAlarm(int dev, int channel);

private:
    LayoutPushButton* m_buttons[6] = {};
    EventListWidget* m_lists[5] = {};
    QStackedLayout* m_stack = nullptr;
};
