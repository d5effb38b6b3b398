#include "EventCenterWidget.h"

#include "AlarmRouting.h"
#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "EventViewWidget.h"
#include "MessageCenter.h"
#include "Theme.h"
#include "resources/EventResources.h"
#include "alarm/SqlEventDatabase.h"
#include "bars/BottomWidget.h"
#include "picturebuttons/PushButton.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <memory>
#include <vector>

EventCenterWidget::EventCenterWidget(QWidget* parent) : DropShadowWidget(parent)
{
    initEventResources();
    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));
    m_max = new PushButton(this);
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    m_return = new PushButton(this);
    m_return->setPicName(QStringLiteral(":/sysButton/returntowidget"));
    m_return->setToolTip(tr("Return"));
    m_icon = new QLabel(this);
    m_icon->setGeometry(5, 5, 30, 30);
    const QPixmap icon(QStringLiteral(":/toolWidget/yuan-center"));
    if (!icon.isNull())
        m_icon->setPixmap(icon.scaled(30, 30));
    m_title = new QLabel(tr("Event Center"), this);
    m_title->setGeometry(50, 5, 110, 35);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_view = new EventViewWidget(m_splitter);
    m_splitter->addWidget(m_view);
    m_splitter->setHandleWidth(0);
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setDisabled(true);
    m_bottom = new BottomWidget(this);
    m_layout->addWidget(m_splitter);
    m_layout->addWidget(m_bottom);
    const QColor back = Theme::instance()->backColor();
    m_splitter->setStyleSheet(QStringLiteral("QSplitter{ background-color:rgb(%1,%2,%3); }QSplitter::handle{ background:rgb(%1,%2,%3); }")
                                  .arg(back.red()).arg(back.green()).arg(back.blue()));
    m_bottom->setPauseRefreshVisible(true);

    connect(m_max, &QPushButton::clicked, this, &EventCenterWidget::minAndMaxClicked, Qt::QueuedConnection);
    connect(m_close, &QPushButton::clicked, this, &EventCenterWidget::closeClicked, Qt::QueuedConnection);
    connect(m_return, &QPushButton::clicked, this, &EventCenterWidget::returnToParentSlot, Qt::QueuedConnection);
    connect(m_bottom, &BottomWidget::onClickedPauseRefresh, this, &EventCenterWidget::onSlotPauseCardAlarm);
    // The level counters of the bar choose the level tab.
    connect(m_bottom, &BottomWidget::onClickedTotal, this, [this] { setCurrentFilter(0); });
    connect(m_bottom, &BottomWidget::onClickedAlarm, this, [this] { setCurrentFilter(1); });
    connect(m_bottom, &BottomWidget::onClickedImportant, this, [this] { setCurrentFilter(2); });
    connect(m_bottom, &BottomWidget::onClickedNormal, this, [this] { setCurrentFilter(3); });
    connect(m_bottom, &BottomWidget::onClickedNotice, this, [this] { setCurrentFilter(4); });
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &EventCenterWidget::onSlotChangedSkin);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeleteAlarm, this, &EventCenterWidget::onSlotDeleteDeviceAlarm,
            Qt::QueuedConnection);
    connect(CCommon::GetInstance(), &CCommon::signalEventChanged, this, &EventCenterWidget::onSlotEventChanged);
    connect(CCommon::GetInstance(), &CCommon::signalCheckEventCardExist, this, &EventCenterWidget::onSlotIsEventExist,
            Qt::DirectConnection);
    connect(m_view, &EventViewWidget::signalEventSelect, this, &EventCenterWidget::onSlotEventSelectd);
    connect(m_view, &EventViewWidget::signalShowEventSearch, this, &EventCenterWidget::signalShowEventSearch);
    connect(m_view, &EventViewWidget::signalTurntoHandlePage, this, &EventCenterWidget::signalTurntoHandlePage);

    MessageCenter::getInstance()->registerDispatcher(this);
    connect(&m_timer, &QTimer::timeout, this, &EventCenterWidget::onSlotTimerRunning);
    if (!m_timer.isActive())
        m_timer.start(1000);
    setDragOutOff();
}

EventCenterWidget::~EventCenterWidget()
{
    m_timer.stop();
    // The message centre outlives the page; it must not call a page that is gone.
    MessageCenter::getInstance()->unregisterDispatcher(this);
    QMutexLocker lock(&m_pendingLock);
    qDeleteAll(m_pending);
    m_pending.clear();
}

void EventCenterWidget::dispatchMessage(DEVICENOTICE* notice)
{
    if (!notice)
        return;
    switch (AlarmRouting::routeOf(notice->nSubId, notice->strExtra)) {
    case AlarmRouting::Route::Ordinary: onDealwithAlarm(notice); break;
    case AlarmRouting::Route::Analytics: onDealwithIntelAlarm(notice); break;
    case AlarmRouting::Route::Ignored: break;
    }
}

void EventCenterWidget::onDealwithAlarm(DEVICENOTICE* notice)
{
    enqueue(notice, false);
}

void EventCenterWidget::onDealwithIntelAlarm(DEVICENOTICE* notice)
{
    enqueue(notice, true);
}

void EventCenterWidget::enqueue(DEVICENOTICE* notice, bool analytics)
{
    auto record = std::make_unique<EventDBInfo>();
    AlarmRouting::fillRecord(*notice, analytics ? AlarmRouting::Route::Analytics : AlarmRouting::Route::Ordinary, *record);
    int level = 0;
    bool popup = false, mail = false, mapFlash = false, sound = false;
    AlarmSubscribeManage::getInstance()->isAlarmSubscribed(notice->nSubId, record->dev, record->chan, level, popup, mail,
                                                           mapFlash, sound);
    record->alarmlevel = AlarmRouting::levelFromPlan(level);
    CCommon::GetInstance()->UpdateLevelStatistic(*record);
    QMutexLocker lock(&m_pendingLock);
    m_pending.append(record.release());
}

int EventCenterWidget::pendingCount()
{
    QMutexLocker lock(&m_pendingLock);
    return m_pending.size();
}

void EventCenterWidget::onSlotTimerRunning()
{
    QList<EventDBInfo*> batch;
    {
        QMutexLocker lock(&m_pendingLock);
        batch.swap(m_pending);
    }
    if (batch.isEmpty())
        return;
    SqlEventDatabase* db = SqlEventDatabase::instance();
    if (!db->addAlarms(batch)) {
        // Kept for the next tick, ahead of what arrived meanwhile; beyond the bound the
        // oldest are dropped and counted.
        QMutexLocker lock(&m_pendingLock);
        batch.append(m_pending);
        m_pending.swap(batch);
        int excess = m_pending.size() - kMaxBacklog;
        if (excess > 0) {
            for (int i = 0; i < excess; ++i)
                delete m_pending.takeFirst();
            m_dropped += static_cast<quint64>(excess);
            qWarning() << "event centre: the alarm database refuses the alarms;" << excess
                       << "oldest alarms dropped," << m_dropped << "in all";
        }
        for (EventDBInfo* r : m_pending)
            r->id = 0;
        return;
    }
    db->addAlarmMedias(batch);
    std::vector<std::unique_ptr<EventDBInfo>> owned;
    owned.reserve(static_cast<size_t>(batch.size()));
    QList<const EventDBInfo*> shown;
    for (EventDBInfo* raw : batch) {
        owned.emplace_back(raw);
        int level = 0;
        bool popup = false, mail = false, mapFlash = false, sound = false;
        AlarmSubscribeManage::getInstance()->isAlarmSubscribed(raw->alarmsubtype, raw->dev, raw->chan, level, popup,
                                                               mail, mapFlash, sound);
        if (popup)
            emit signalTurntoHandlePage(*raw, true);
        if (!m_paused)
            shown << raw;
    }
    // One pass over the lists for the whole second, as if the cards came one by one.
    if (!shown.isEmpty())
        m_view->addEvents(shown);
    emit batchStored(batch.size());
}

void EventCenterWidget::onSlotPauseCardAlarm()
{
    m_paused = !m_paused;
    m_bottom->setPauseRefreshStyle(m_paused);
}

void EventCenterWidget::setCurrentFilter(int n)
{
    m_currentFilter = n;
    m_view->setCurrentFilter(n);
}

void EventCenterWidget::onSlotDeleteDeviceAlarm(int devId, bool remove)
{
    m_view->deleteDeviceCards(devId, remove);
}

void EventCenterWidget::onSlotEventChanged(EventDBInfo info)
{
    m_view->eventChanged(info);
}

void EventCenterWidget::onSlotIsEventExist(EventDBInfo& info, bool& exist)
{
    exist = m_view->isEventExist(info);
}

void EventCenterWidget::onSlotEventSelectd(EventDBInfo)
{
}

void EventCenterWidget::setDragOutOn()
{
    m_draggedOut = true;
    relayoutTitle();
}

void EventCenterWidget::setDragOutOff()
{
    m_draggedOut = false;
    relayoutTitle();
}

void EventCenterWidget::relayoutTitle()
{
    if (m_draggedOut)
        m_layout->setContentsMargins(0, 39, 0, 0);
    else
        m_layout->setContentsMargins(5, 5, 5, 5);
    for (QWidget* w : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return),
                       static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title)})
        w->setVisible(m_draggedOut);
    const int x = width() - m_close->width();
    m_close->move(x, 0);
    m_max->move(x - m_max->width(), 0);
    m_return->move(x - m_max->width() - m_return->width(), 0);
    for (QWidget* w : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return)})
        w->raise();
}

void EventCenterWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_fullScreen) {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        showFullScreen();
        m_fullScreen = true;
    } else {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        showNormal();
        m_fullScreen = false;
    }
}

void EventCenterWidget::closeClicked()
{
    m_fullScreen = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    emit closeWindow();
}

void EventCenterWidget::returnToParentSlot()
{
    m_fullScreen = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    emit returnToWidget();
}

void EventCenterWidget::onSlotChangedSkin(bool defaultSkin)
{
    m_return->setPicName(defaultSkin ? QStringLiteral(":/sysButton/returntowidget") : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

void EventCenterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    if (!m_draggedOut)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1, Qt::SolidLine));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        painter.fillRect(0, 40, width(), 5, theme->backColor());
    } else if (!theme->skinPixmap(false).isNull()) {
        painter.drawPixmap(0, 0, theme->skinPixmap(false));
    }
}

void EventCenterWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    relayoutTitle();
}

void EventCenterWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggedOut && !m_fullScreen)
        DropShadowWidget::mouseMoveEvent(event);
}
