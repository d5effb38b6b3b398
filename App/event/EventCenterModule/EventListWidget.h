/*
 * Shows the cards of one level through a child panel and repeats that panel's signals as its own.
 * The caller must choose the right list when adding, because addEvent and addEvents do not look at
 * the level; eventChanged does compare it.
 */
#pragma once

#include "alarm/EventDBInfo.h"

#include <QMutex>
#include <QWidget>

class PYBellaWidget;

// One card list of the event centre, bound to one level (0: every level).
class EventListWidget : public QWidget
{
    Q_OBJECT

public:
    EventListWidget(int level, QWidget* parent = nullptr);

    int level() const { return m_level; }
    void addEvent(const EventDBInfo& record);
    void addEvents(const QList<const EventDBInfo*>& records);
    void eventChanged(const EventDBInfo& record);
    void deleteDeviceCards(int devId, bool remove);
    bool isEventExist(const EventDBInfo& record) const;
    PYBellaWidget* bella() const { return m_bella; }

signals:
    void signalEventSelect(EventDBInfo record);
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);
    void SetEmapItemDealAlarm(int dev, int channel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_level;
    QMutex m_lock;
    PYBellaWidget* m_bella = nullptr;
};
