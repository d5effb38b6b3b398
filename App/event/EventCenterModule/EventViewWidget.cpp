/*
 * Spreads alarm records over five stacked card lists and switches between them with a row of
 * buttons. List 0 takes every record, lists 1 to 4 take levels 4 down to 1. New records are routed
 * here by level, while changes and device deletions go to all the lists, which decide for
 * themselves what to do. The sixth button has no list and only emits a signal.
 */
#include "EventViewWidget.h"

#include "EventListWidget.h"
#include "Theme.h"
#include "buttons/LayoutPushButton.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Level of the list at each tab index. The switches in addEvent and addEvents repeat this mapping
// by hand, so a change here must be made there too.
const int kLevels[5] = {0, 4, 3, 2, 1};
}

EventViewWidget::EventViewWidget(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("font-size:12px;"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    const QColor bg = Theme::instance()->labelBgColor();
    bar->setStyleSheet(QStringLiteral("QWidget{ background:rgb(%1,%2,%3); }").arg(bg.red()).arg(bg.green()).arg(bg.blue()));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(5);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto* b = new LayoutPushButton(bar);
        b->setPixName(QStringLiteral(":/event/tab"));
        b->setStyleSheet(QStringLiteral("QWidget{ color:#ffffff; }"));
        // The sixth button is not checkable and not tied to unCheckedOtrosButton, so pressing it
        // leaves the mark on the list that is still showing.
        if (i < 5) {
            b->setCheckable(true);
            b->setIconPix(QStringLiteral(":/event/event-uparrow"));
            connect(b, &LayoutPushButton::checkedStatus, this, &EventViewWidget::unCheckedOtrosButton);
        }
        connect(b, &QPushButton::clicked, this, &EventViewWidget::onChangeTabPage);
        barLayout->addWidget(b);
        m_buttons[i] = b;
    }
    barLayout->addStretch();
    layout->addWidget(bar);
    m_stack = new QStackedLayout;
    for (int i = 0; i < 5; ++i) {
        m_lists[i] = new EventListWidget(kLevels[i], this);
        m_lists[i]->setStyleSheet(QStringLiteral("QWidget{ background:#ffffff; }"));
        m_stack->addWidget(m_lists[i]);
        connect(m_lists[i], &EventListWidget::signalEventSelect, this, &EventViewWidget::signalEventSelect);
        connect(m_lists[i], &EventListWidget::signalTurntoHandlePage, this, &EventViewWidget::signalTurntoHandlePage);
        connect(m_lists[i], &EventListWidget::SetEmapItemDealAlarm, this, &EventViewWidget::SetEmapItemDealAlarm);
    }
    layout->addLayout(m_stack);
    m_buttons[0]->setChecked(true);
    m_stack->setCurrentIndex(0);
    translateLanguage();
}

void EventViewWidget::translateLanguage()
{
    // The order must match the button indexes, since the texts are assigned by position.
    const QString texts[6] = {tr("Total"), tr("Alarm"), tr("Important"), tr("Normal"), tr("Notice"), tr("History")};
    for (int i = 0; i < 6; ++i)
        m_buttons[i]->setButtonText(texts[i]);
}

int EventViewWidget::currentIndex() const
{
    return m_stack->currentIndex();
}

void EventViewWidget::addEvent(const EventDBInfo& r)
{
    switch (r.alarmlevel) {
    case 1: m_lists[4]->addEvent(r); break;
    case 2: m_lists[3]->addEvent(r); break;
    case 3: m_lists[2]->addEvent(r); break;
    case 4: m_lists[1]->addEvent(r); break;
    // A level outside 1 to 4 has no list of its own, but the record still appears in the total
    // list below.
    default: break;
    }
    m_lists[0]->addEvent(r);
}

void EventViewWidget::addEvents(const QList<const EventDBInfo*>& records)
{
    QList<const EventDBInfo*> byLevel[5];
    for (const EventDBInfo* r : records) {
        switch (r->alarmlevel) {
        case 1: byLevel[4] << r; break;
        case 2: byLevel[3] << r; break;
        case 3: byLevel[2] << r; break;
        case 4: byLevel[1] << r; break;
        default: break;
        }
    }
    // The total list gets the whole batch in its given order. For levels 4, 1, 4, list 1 receives
    // two records, list 4 one and list 0 all three.
    byLevel[0] = records;
    for (int i = 0; i < 5; ++i) {
        if (!byLevel[i].isEmpty())
            m_lists[i]->addEvents(byLevel[i]);
    }
}

void EventViewWidget::eventChanged(const EventDBInfo& r)
{
    for (EventListWidget* list : m_lists)
        list->eventChanged(r);
}

void EventViewWidget::deleteDeviceCards(int devId, bool remove)
{
    for (EventListWidget* list : m_lists)
        list->deleteDeviceCards(devId, remove);
}

bool EventViewWidget::isEventExist(const EventDBInfo& r) const
{
    // Asking the total list is enough, because both add methods put each record there.
    return m_lists[0]->isEventExist(r);
}

void EventViewWidget::setCurrentFilter(int n)
{
    // n is a tab index and not a level: 1 selects level 4. Values outside 1 to 4 fall back to the
    // total list.
    const int index = (n >= 1 && n <= 4) ? n : 0;
    LayoutPushButton* b = m_buttons[index];
    b->setChecked(true);
    for (int i = 0; i < 5; ++i) {
        if (i != index)
            m_buttons[i]->setChecked(false);
    }
    emit b->checkedStatus();
    m_stack->setCurrentIndex(index);
}

void EventViewWidget::onChangeTabPage()
{
    // The button is found through sender(), so a direct call matches none and changes nothing.
    auto* b = qobject_cast<LayoutPushButton*>(sender());
    for (int i = 0; i < 6; ++i) {
        if (b != m_buttons[i])
            continue;
        if (i == 5)
            emit signalShowEventSearch();
        else
            m_stack->setCurrentIndex(i);
        return;
    }
}

void EventViewWidget::unCheckedOtrosButton()
{
    auto* b = qobject_cast<LayoutPushButton*>(sender());
    // The sender is cleared with the others and then checked again, so it ends up marked whatever
    // its state was before.
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->setChecked(false);
    if (b)
        b->setChecked(true);
}
