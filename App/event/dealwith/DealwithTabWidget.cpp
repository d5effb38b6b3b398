/*
 * Keeps the alarms being handled in one window. Up to kMaxOpen of them have a tag and an entry in
 * m_open; later ones wait in m_waiting in order of arrival. Choosing a tag makes its record
 * current and loads it into the form, and the other two tabs show live or linked video for that
 * same record. Removing an alarm lets the oldest waiting one move up, and removing the last open
 * one closes the window. Map and queue each have their own lock.
 */
#include "DealwithTabWidget.h"

#include "EventDealwithWidget.h"
#include "EventRealvideoWidget.h"
#include "Theme.h"
#include "resources/EventResources.h"
#include "alarm/PushVideoWindow.h"
#include "alarm/TagTitleWidget.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

DealwithTabWidget::DealwithTabWidget(QWidget* parent) : QWidget(parent)
{
    initEventResources();
    setMinimumSize(640, 480);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_tags = new TagTitleWidget(this);
    m_tags->setFixedHeight(40);
    m_tabs = new QTabWidget(this);
    m_tabs->setContentsMargins(5, 0, 0, 0);
    m_form = new EventDealwithWidget(m_tabs);
    m_live = new EventRealvideoWidget(m_tabs);
    m_linked = new PushVideoWindow(m_tabs);
    m_tabs->addTab(m_form, tr("Detail"));
    m_tabs->addTab(m_live, tr("Monitor"));
    m_tabs->addTab(m_linked, tr("Link"));
    const QColor content = Theme::instance()->contentColor();
    const QColor selected = Theme::instance()->selectedColor();
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::tab-bar{ alignment:left; }"
                                         "QTabBar::tab{ min-width:96px; min-height:30px; background:%1; color:white; }"
                                         "QTabBar::tab:selected{ background:%1; color:%2; border-top:2px solid %2; }"
                                         "QTabWidget::pane{ border:none; }")
                              .arg(content.name(), selected.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tags);
    layout->addLayout(top);
    layout->addWidget(m_tabs);

    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &DealwithTabWidget::onSlotChangedTabIndex);
    connect(m_tags, &TagTitleWidget::signalClosedClicked, this, &DealwithTabWidget::onExitDealwith);
    connect(m_form, &EventDealwithWidget::closeMe, this, &DealwithTabWidget::onSlotCloseAlarm);
    connect(m_tags, &TagTitleWidget::signalChooseAlarm, this, &DealwithTabWidget::onSlotChooseAlarm);
    connect(m_tags, &TagTitleWidget::signalRemoveAlarm, this, &DealwithTabWidget::onSlotRemoveAlarm);
    connect(m_form, &EventDealwithWidget::SetEmapItemDealAlarm, this, &DealwithTabWidget::SetEmapItemDealAlarm);
}

int DealwithTabWidget::keyOf(const EventDBInfo& r)
{
    // A positive id wins; with id 0 and alarmKey 57 the key is 57. Tags, m_open and m_currentKey
    // all rely on this one key.
    return r.id > 0 ? r.id : r.alarmKey;
}

int DealwithTabWidget::openCount()
{
    QMutexLocker lock(&m_mapLock);
    return m_open.size();
}

int DealwithTabWidget::waitingCount()
{
    QMutexLocker lock(&m_queueLock);
    return m_waiting.size();
}

QList<int> DealwithTabWidget::openKeys()
{
    QMutexLocker lock(&m_mapLock);
    return m_open.keys();
}

QSharedPointer<EventDBInfo> DealwithTabWidget::openAlarm(int key)
{
    QMutexLocker lock(&m_mapLock);
    // The shared pointer keeps the record alive for the caller even if its entry is replaced or
    // removed once the lock is released. An unknown key gives null.
    return m_open.value(key);
}

// Stores a copy and tells by the result where it went: up to kMaxOpen it is the number of open
// alarms, above that it is kMaxOpen plus the length of the queue. The first alarm to wait
// therefore returns kMaxOpen + 1.
int DealwithTabWidget::store(const EventDBInfo& r)
{
    QSharedPointer<EventDBInfo> copy(new EventDBInfo(r));
    int m = 0;
    {
        QMutexLocker lock(&m_mapLock);
        m = m_open.size();
        if (m < kMaxOpen) {
            m_open.insert(keyOf(r), copy);
            return m_open.size();
        }
    }
    // The map lock is already released here. The two locks are not held together anywhere in this
    // class, so they cannot block each other.
    QMutexLocker lock(&m_queueLock);
    m_waiting.append(copy);
    return kMaxOpen + m_waiting.size();
}

void DealwithTabWidget::addEvent(const EventDBInfo* r)
{
    if (!r)
        return;
    const int k = keyOf(*r);
    // An alarm that is already open gets its copy replaced and is brought to the form, instead of
    // receiving a second tag.
    if (openAlarm(k)) {
        {
            QMutexLocker lock(&m_mapLock);
            m_open.insert(k, QSharedPointer<EventDBInfo>(new EventDBInfo(*r)));
        }
        m_form->setEventInfo(r);
        m_currentKey = k;
        return;
    }
    const int n = store(*r);
    if (n < kMaxOpen + 1) {
        // Only the first alarm in an empty window is selected and shown at once. Later ones just
        // add a tag, so the record being worked on stays in the form.
        m_tags->addTag(k, n == 1);
        if (n == 1) {
            m_form->setEventInfo(r);
            m_currentKey = k;
        }
    }
    m_tags->setMoreCount(n >= kMaxOpen + 1 ? n - kMaxOpen : 0);
}

// Loads an open record into the form and ends live and linked video, which may belong to the
// record shown before. An unknown key changes nothing.
void DealwithTabWidget::showCurrentOnDetail(int key)
{
    if (QSharedPointer<EventDBInfo> record = openAlarm(key)) {
        m_form->setEventInfo(record.data());
        m_live->onClickedStop();
        m_linked->clearPushList();
    }
}

void DealwithTabWidget::onSlotChooseAlarm(int key)
{
    // The key must be set before the tab is switched, because the switch emits currentChanged and
    // that slot reads m_currentKey. If the first tab is already showing, no signal comes, so the
    // form is also loaded directly.
    m_currentKey = key;
    m_tabs->setCurrentIndex(0);
    showCurrentOnDetail(key);
}

void DealwithTabWidget::onSlotChangedTabIndex(int index)
{
    if (index < 0)
        return;
    QSharedPointer<EventDBInfo> record = openAlarm(m_currentKey);
    if (!record)
        return;
    if (index == 0) {
        showCurrentOnDetail(m_currentKey);
    } else if (index == 1) {
        // Entering a video tab stops what the others may be playing: here the recording in the
        // form and the linked videos.
        m_form->stopRecordPlayback();
        m_live->setEventInfo(record.data());
        m_live->playRealVideo();
        m_linked->clearPushList();
    } else if (index == 2) {
        m_form->stopRecordPlayback();
        m_live->onClickedStop();
        // The linked view takes a separate record type of the same name, so the needed fields are
        // copied one by one.
        svc::EventDBInfo links;
        links.alarmtype = record->alarmtype;
        links.alarmsubtype = record->alarmsubtype;
        links.alarmlevel = record->alarmlevel;
        links.dev = record->dev;
        links.chan = record->chan;
        m_linked->addAlarmNotice(&links);
        m_linked->playPushList();
    }
}

void DealwithTabWidget::onSlotRemoveAlarm(int key)
{
    m_tags->removeTag(key);
    int m = 0;
    {
        QMutexLocker lock(&m_mapLock);
        m_open.remove(key);
        m = m_open.size();
    }
    if (m == 0) {
        m_form->stopRecordPlayback();
        close();
        return;
    }
    if (key == m_currentKey) {
        // The successor is chosen before a waiting alarm moves up, so it comes from those already
        // open. A result of 0 or less leaves the current key and form as they are.
        const int first = m_tags->selectFirstTag();
        if (first > 0) {
            m_currentKey = first;
            m_tabs->setCurrentIndex(0);
            showCurrentOnDetail(first);
        }
    }
    int w = waitingCount();
    if (w > 0) {
        QSharedPointer<EventDBInfo> next;
        {
            QMutexLocker lock(&m_queueLock);
            // Tested again under the lock, because the count above was read under an earlier one
            // and the queue may have changed since.
            if (!m_waiting.isEmpty())
                next = m_waiting.takeFirst();
        }
        if (next) {
            m_tags->addTag(keyOf(*next), false);
            QMutexLocker lock(&m_mapLock);
            m_open.insert(keyOf(*next), next);
            // w was read before the take, so it is lowered by hand: of 3 waiting alarms, 2 are
            // still reported.
            --w;
        }
    }
    m_tags->setMoreCount(w);
}

void DealwithTabWidget::onSlotCloseAlarm()
{
    // The form closes the alarm that is current. The removal may already load the next open one
    // into the form.
    onSlotRemoveAlarm(m_currentKey);
    m_form->stopRecordPlayback();
}

void DealwithTabWidget::onExitDealwith()
{
    if (EventPrompt::ask(tr("Make sure to close?"), ZMessageBox::Yes | ZMessageBox::No, this) == ZMessageBox::No)
        return;
    m_live->onClickedStop();
    m_linked->clearPushList();
    m_tabs->setCurrentIndex(0);
    // Leaves a maximised or full-screen state before hiding, so the window does not come back in
    // it.
    showNormal();
    hide();
    m_tags->clearTags();
    {
        QMutexLocker lock(&m_mapLock);
        m_open.clear();
    }
    QMutexLocker lock(&m_queueLock);
    // Waiting alarms are dropped too instead of moving up, so the next alarm starts with an empty
    // window and is shown at once.
    m_waiting.clear();
}

void DealwithTabWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->contentColor());
    // The strip is as high as the tag bar, whose height is fixed at 40 in the constructor.
    painter.fillRect(QRect(0, 0, width(), 40), theme->titleColor());
    QColor frame(Qt::white);
    frame.setAlpha(53);
    painter.setPen(frame);
    // drawRect with a thin pen reaches one pixel past the given width and height, so the rectangle
    // is reduced to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
