/*
 * Keeps a row of alarm tabs beside a count and a close button, and reports what the user does with
 * them. The row layout is the only store of tabs; tabs() rebuilds the list from it whenever one is
 * needed. Clicking a tab selects it and then emits signalChooseAlarm, while clicking its cross
 * only emits signalRemoveAlarm, and the tab stays until removeTag or clearTags is called. Mouse
 * events go to the drag helper and on to the parent.
 */
#include "TagTitleWidget.h"

#include "TitleButton.h"
#include "picturebuttons/PushButton.h"
#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TagTitleWidget::TagTitleWidget(QWidget* parent)
    : QWidget(parent)
{
    orvane::ensureCoreResources();
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setFixedSize(20, 20);
    m_countLabel = new QLabel(this);
    m_countLabel->setFixedSize(100, 38);
    m_countLabel->setStyleSheet(QStringLiteral("color:#ffffff;font-size:16px;font-weight:bold;"));
    m_countLabel->setText(tr("Leave %1").arg(0));

    m_tagRow = new QHBoxLayout;
    m_tagRow->setSpacing(1);
    m_tagRow->setAlignment(Qt::AlignLeft);
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_tagRow);
    // The stretch takes the spare width, which keeps the tabs at the left and the count and close
    // button at the right.
    m_mainLayout->addStretch();
    m_mainLayout->addSpacing(50);
    m_mainLayout->addWidget(m_countLabel);
    m_mainLayout->addSpacing(20);
    m_mainLayout->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, [this](bool) { emit signalClosedClicked(); });
}

// The list follows the order in which tabs were added. Layout items that hold no TitleButton are
// skipped.
QList<TitleButton*> TagTitleWidget::tabs() const
{
    QList<TitleButton*> list;
    for (int i = 0; i < m_tagRow->count(); ++i)
        if (auto* tab = qobject_cast<TitleButton*>(m_tagRow->itemAt(i)->widget()))
            list.append(tab);
    return list;
}

void TagTitleWidget::addTag(int eventId, bool select)
{
    // Numbers run from 1 to 1000: at 999 the test still fails and the next tab gets 1000, after
    // which the counter restarts and gives 1.
    if (m_numberCounter > 999)
        m_numberCounter = 0;
    ++m_numberCounter;
    auto* tab = new TitleButton(eventId, m_numberCounter, this);
    connect(tab, &TitleButton::signalClicked, this, &TagTitleWidget::onSlotClick);
    connect(tab, &TitleButton::signalClosedClicked, this, &TagTitleWidget::onSlotCloseClick);
    m_tagRow->addWidget(tab);
    if (select)
        selectTag(eventId);
}

// The owner removes a tab from inside the signal chain that the tab's own cross started, so
// the tab must outlive that chain: it leaves the row and its connections at once and is
// deleted when control is back in the event loop.
void TagTitleWidget::dropTab(TitleButton* tab)
{
    // Taking the tab out of the layout makes tabs() forget it at once, though the object still
    // exists. removeTag relies on this when it counts what is left.
    m_tagRow->removeWidget(tab);
    disconnect(tab, nullptr, this, nullptr);
    tab->hide();
    tab->deleteLater();
}

int TagTitleWidget::removeTag(int eventId)
{
    const QList<TitleButton*> all = tabs();
    // The search runs from the end and stops at the first match, so if two tabs share an id, the
    // later one goes and the other stays.
    for (int i = all.size() - 1; i >= 0; --i) {
        if (all[i]->eventId() != eventId)
            continue;
        dropTab(all[i]);
        break;
    }
    const int left = tabs().size();
    // An empty row restarts the numbering, so the next tab shows 1.
    if (left == 0)
        m_numberCounter = 0;
    return left;
}

void TagTitleWidget::clearTags()
{
    const QList<TitleButton*> all = tabs();
    for (int i = all.size() - 1; i >= 0; --i)
        dropTab(all[i]);
    m_numberCounter = 0;
}

// An id that no tab carries leaves the whole row unselected.
void TagTitleWidget::selectTag(int eventId)
{
    for (TitleButton* tab : tabs())
        tab->setSelected(tab->eventId() == eventId);
    update();
}

// Emits no signalChooseAlarm; the caller must act on the returned id itself.
int TagTitleWidget::selectFirstTag()
{
    const QList<TitleButton*> all = tabs();
    if (all.isEmpty())
        return 0;
    const int eventId = all.first()->eventId();
    selectTag(eventId);
    return eventId;
}

void TagTitleWidget::setMoreCount(int n)
{
    m_countLabel->setText(tr("More %1").arg(n));
}

void TagTitleWidget::onSlotClick(int eventId)
{
    // Selection comes before the signal, so receivers already find the clicked tab marked.
    selectTag(eventId);
    emit signalChooseAlarm(eventId);
}

void TagTitleWidget::onSlotCloseClick(int eventId)
{
    emit signalRemoveAlarm(eventId);
}

void TagTitleWidget::mousePressEvent(QMouseEvent* event)
{
    // The helper is given window(), so dragging the row moves the whole top-level window.
    m_drag.press(window(), event, this);
    event->ignore(); // the parent sees the press as well
}

void TagTitleWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(window(), event);
    event->ignore();
}

void TagTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release(event);
    event->ignore();
}
