/*
 * Feeds one card panel and decides, by this list's level, what a changed record does to it. New
 * records go to the panel singly or in batches, in both cases under the mutex, and the panel's
 * signals are passed on unchanged.
 */
#include "EventListWidget.h"

#include "EventCardModule/PYBellaWidget.h"

#include <QHBoxLayout>
#include <QPainter>

EventListWidget::EventListWidget(int level, QWidget* parent) : QWidget(parent), m_level(level)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bella = new PYBellaWidget(this);
    m_bella->setLevel(level);
    layout->addWidget(m_bella);
    connect(m_bella, &PYBellaWidget::signalEventSelect, this, &EventListWidget::signalEventSelect);
    connect(m_bella, &PYBellaWidget::signalTurntoHandlePage, this, &EventListWidget::signalTurntoHandlePage);
    connect(m_bella, &PYBellaWidget::SetEmapItemDealAlarm, this, &EventListWidget::SetEmapItemDealAlarm);
}

void EventListWidget::addEvent(const EventDBInfo& record)
{
    QMutexLocker lock(&m_lock);
    m_bella->addCard(record);
}

void EventListWidget::addEvents(const QList<const EventDBInfo*>& records)
{
    QMutexLocker lock(&m_lock);
    m_bella->addCards(records);
}

void EventListWidget::eventChanged(const EventDBInfo& record)
{
    // A dealresult above 100, such as 1001 or 1002, means the card leaves this list; 100 itself
    // goes on below. Without a positive id nothing happens.
    if (record.dealresult > 100) {
        if (record.id > 0)
            m_bella->removeCard(record);
        return;
    }
    if (m_level == 0) {
        m_bella->updateCard(record);
        return;
    }
    // A level list follows the record's present level. When a record goes from 3 to 4, list 3
    // removes its card and list 4, which has none yet, adds one.
    if (record.alarmlevel != m_level) {
        QMutexLocker lock(&m_lock);
        m_bella->removeCard(record);
    } else if (m_bella->hasCard(record)) {
        m_bella->updateCard(record);
    } else {
        QMutexLocker lock(&m_lock);
        m_bella->addCard(record);
    }
}

void EventListWidget::deleteDeviceCards(int devId, bool remove)
{
    m_bella->deleteDeviceCards(devId, remove);
}

bool EventListWidget::isEventExist(const EventDBInfo& record) const
{
    return m_bella->hasCard(record);
}

void EventListWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::darkGray);
}
