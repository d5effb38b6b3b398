#include "PYBellaPrivate.h"

#include "PreviewEventWidget.h"
#include "Theme.h"
#include "alarm/SqlEventDatabase.h"

#include <QDebug>
#include <QPainter>

PYBellaPrivate::PYBellaPrivate(QWidget* parent) : QWidget(parent)
{
}

PYBellaPrivate::~PYBellaPrivate()
{
    QMutexLocker lock(&m_lock);
    qDeleteAll(m_cards);
    m_cards.clear();
}

QVector<PreviewEventWidget*> PYBellaPrivate::cards() const
{
    QMutexLocker lock(&m_lock);
    return m_cards;
}

PreviewEventWidget* PYBellaPrivate::cardById(int id) const
{
    QMutexLocker lock(&m_lock);
    for (PreviewEventWidget* card : m_cards) {
        if (card->eventInfo().id == id)
            return card;
    }
    return nullptr;
}

void PYBellaPrivate::connectCard(PreviewEventWidget* card)
{
    connect(card, &PreviewEventWidget::clicked, this, &PYBellaPrivate::unselectedOtrosItems, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::clicked, this, &PYBellaPrivate::selectedCurrentEventInfo, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::sigImproveEventLevel, this, &PYBellaPrivate::slotImproveEventLevel, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::sigGotoDealwithList, this, &PYBellaPrivate::slotHandleEventAlarm, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::sigMarkEventFlag, this, &PYBellaPrivate::slotMarkEventFlag, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::sigIgnoreEventInfo, this, &PYBellaPrivate::slotIgnoreEventInfo, Qt::QueuedConnection);
    connect(card, &PreviewEventWidget::SetEmapItemDealAlarm, this, &PYBellaPrivate::SetEmapItemDealAlarm, Qt::QueuedConnection);
}

void PYBellaPrivate::disconnectCard(PreviewEventWidget* card)
{
    disconnect(card, nullptr, this, nullptr);
}

void PYBellaPrivate::addWidgetInfo(const EventDBInfo& record)
{
    placeCard(record);
    relayout();
}

void PYBellaPrivate::addWidgetInfos(const QList<const EventDBInfo*>& records)
{
    // Only the newest cards stay: older records of the batch would be replaced at once.
    const int first = qMax(0, records.size() - kMaxCards);
    for (int i = first; i < records.size(); ++i)
        placeCard(*records[i]);
    if (first < records.size())
        relayout();
}

void PYBellaPrivate::placeCard(const EventDBInfo& record)
{
    PreviewEventWidget* card = nullptr;
    {
        QMutexLocker lock(&m_lock);
        if (m_cards.size() >= kMaxCards) {
            card = m_cards.takeLast();
            disconnectCard(card);
        }
    }
    if (!card)
        card = new PreviewEventWidget(this);
    {
        QMutexLocker lock(&m_lock);
        m_cards.insert(0, card);
    }
    card->setEventInfo(record);
    card->unselect();
    connectCard(card);
}

void PYBellaPrivate::removeCard(int id)
{
    if (id < 1)
        return;
    PreviewEventWidget* removed = nullptr;
    {
        QMutexLocker lock(&m_lock);
        for (int i = 0; i < m_cards.size(); ++i) {
            if (m_cards[i]->eventInfo().id == id) {
                removed = m_cards.takeAt(i);
                break;
            }
        }
    }
    if (!removed)
        return;
    // Deleted later: the card may be the sender of the signal being handled.
    removed->hide();
    removed->deleteLater();
    relayout();
}

void PYBellaPrivate::deleteDeviceCards(int devId, bool remove)
{
    if (devId < 1)
        return;
    bool matched = false;
    QVector<PreviewEventWidget*> gone;
    {
        QMutexLocker lock(&m_lock);
        for (int i = m_cards.size() - 1; i >= 0; --i) {
            PreviewEventWidget* card = m_cards[i];
            if (card->eventInfo().dev != devId)
                continue;
            matched = true;
            if (remove)
                gone << m_cards.takeAt(i);
            else
                card->setEventInfo(EventDBInfo(card->eventInfo()));
        }
    }
    for (PreviewEventWidget* card : gone) {
        card->hide();
        card->deleteLater();
    }
    if (matched)
        relayout();
}

bool PYBellaPrivate::hasCard(const EventDBInfo& record) const
{
    return cardById(record.id) != nullptr;
}

void PYBellaPrivate::updateCard(const EventDBInfo& record)
{
    if (record.id < 1)
        return;
    if (PreviewEventWidget* card = cardById(record.id))
        card->setEventInfo(record);
}

void PYBellaPrivate::relayout()
{
    const QVector<PreviewEventWidget*> list = cards();
    const int n = list.size();
    if (n == 0)
        return;
    const int w = width();
    const int columns = w > 1024 ? 4 : 3;
    const int rows = (n + columns - 1) / columns;
    const int cw = w > 1024 ? (w - 35) / columns : (w - 30) / columns;
    const int ch = static_cast<int>(cw * 0.85);
    int index = 0;
    int y = 10;
    for (int r = 0; r < rows; ++r) {
        int x = 10;
        for (int c = 0; c < columns && index < n; ++c, ++index) {
            PreviewEventWidget* card = list[index];
            card->setCardSize(QSize(cw, ch));
            card->setGeometry(x, y, cw, ch);
            card->show();
            x += cw + 5;
        }
        y += ch + 5;
    }
    setMinimumHeight(rows * ch + (rows - 1) * 5 + 20);
}

bool PYBellaPrivate::recordOf(int id, EventDBInfo& out) const
{
    if (id < 1)
        return false;
    PreviewEventWidget* card = cardById(id);
    if (!card)
        return false;
    card->getEventInfo(out);
    return true;
}

void PYBellaPrivate::selectedCurrentEventInfo()
{
    auto* card = qobject_cast<PreviewEventWidget*>(sender());
    if (!card)
        return;
    EventDBInfo copy;
    card->getEventInfo(copy);
    emit signalEventSelect(copy);
}

void PYBellaPrivate::unselectedOtrosItems()
{
    QObject* from = sender();
    for (PreviewEventWidget* card : cards()) {
        if (card != from)
            card->unselect();
    }
}

void PYBellaPrivate::slotImproveEventLevel(int id)
{
    EventDBInfo copy;
    if (!recordOf(id, copy) || copy.alarmlevel >= 4)
        return;
    copy.alarmlevel += 1;
    SqlEventDatabase::instance()->updateAlarm(&copy, true);
}

void PYBellaPrivate::slotHandleEventAlarm(int id)
{
    EventDBInfo copy;
    if (!recordOf(id, copy) || copy.dealresult == 1002)
        return;
    emit signalTurntoHandlePage(copy, true);
}

void PYBellaPrivate::slotMarkEventFlag(int id)
{
    EventDBInfo copy;
    if (!recordOf(id, copy))
        return;
    const int before = copy.marked;
    copy.marked = copy.marked < 1 ? 1 : 0;
    PreviewEventWidget* card = cardById(id);
    if (card)
        card->setEventInfo(copy);
    if (!SqlEventDatabase::instance()->updateAlarm(&copy, false) && card) {
        // Not stored: the card shows the flag as the database still has it.
        copy.marked = before;
        card->setEventInfo(copy);
    }
}

void PYBellaPrivate::slotIgnoreEventInfo(int id)
{
    EventDBInfo copy;
    if (!recordOf(id, copy))
        return;
    copy.dealresult = 1002;
    copy.dealstate = 100;
    copy.marked = 0;
    SqlEventDatabase::instance()->updateAlarm(&copy, false);
}

void PYBellaPrivate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor c = Theme::instance()->contentColor();
    painter.setPen(c);
    painter.setBrush(c);
    painter.drawRect(rect());
}

void PYBellaPrivate::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}
