#include "EventRecordvideoWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>

namespace {
constexpr int kAttributeBytes = 616;
}

EventRecordvideoWidget::EventRecordvideoWidget(QWidget* parent)
    : QWidget(parent),
      m_watchdog([this] { return CCommon::GetInstance()->GetNoticedPlayTime(window()); },
                 [this] {
                     const Status s = query(savesAlarmVideo() ? 3 : 1);
                     return s.paused > 0 || s.stepping > 0;
                 })
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_video = new QWidget(this);
    m_video->setStyleSheet(QStringLiteral("QWidget{ background-color:#000000; }"));
    m_video->setAutoFillBackground(true);
    m_video->setAttribute(Qt::WA_NativeWindow);
    m_video->installEventFilter(this);
    // The least of the playback control bar: start, pause and stop.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    m_play = new QPushButton(tr("Play"), bar);
    m_pause = new QPushButton(tr("Pause"), bar);
    m_stop = new QPushButton(tr("Stop"), bar);
    barLayout->addWidget(m_play);
    barLayout->addWidget(m_pause);
    barLayout->addWidget(m_stop);
    barLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_video, 1);
    layout->addWidget(bar);
    m_recIndicator = new QLabel(this);
    m_recIndicator->setGeometry(2, 2, 20, 20);
    m_recIndicator->setPixmap(QPixmap(QStringLiteral(":/common/rec")));
    m_recIndicator->setStyleSheet(QStringLiteral("QLabel{ background:transparent; }"));
    m_recIndicator->hide();
    m_watchdogTimer.setInterval(1000);
    connect(&m_watchdogTimer, &QTimer::timeout, this, &EventRecordvideoWidget::playTimeSlot);
    connect(m_play, &QPushButton::clicked, this, &EventRecordvideoWidget::onClickedPlay);
    connect(m_pause, &QPushButton::clicked, this, &EventRecordvideoWidget::onClickedPause);
    connect(m_stop, &QPushButton::clicked, this, &EventRecordvideoWidget::onClickedStop);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &EventRecordvideoWidget::onSlotReceiveNotify);
}

intptr_t EventRecordvideoWidget::window() const
{
    return static_cast<intptr_t>(m_video->winId());
}

bool EventRecordvideoWidget::savesAlarmVideo() const
{
    DeviceRecord device;
    return CDevManager::GetInstance()->GetDeviceInfo(m_record.dev, device) && device.saveAlarmVideo > 0;
}

EventRecordvideoWidget::Status EventRecordvideoWidget::query(int kind) const
{
    Status s;
    CCommon::GetInstance()->GetPlayStatus(kind, window(), &s.playing, &s.paused, &s.stepping, &s.speed, &s.sound,
                                          &s.spare);
    return s;
}

void EventRecordvideoWidget::restartWatchdog()
{
    m_watchdog.reset();
    m_watchdogTimer.start(1000);
}

void EventRecordvideoWidget::onClickedPlay()
{
    qDebug() << "----EventRecordvideoWidget::onClickedPlay---" << m_record.id;
    const QDateTime t = QDateTime::fromString(QString::fromUtf8(m_record.alarmtime), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const int64_t start = t.toSecsSinceEpoch() - 5;
    const int64_t end = t.toSecsSinceEpoch() + 10;
    ChannelRecord channel;
    if (!t.isValid() || !CDevManager::GetInstance()->GetChannelInfo(m_record.dev, m_record.chan, 1, channel)) {
        QTimer::singleShot(100, this, &EventRecordvideoWidget::onSlotUpdatePlayStatus);
        return;
    }
    const bool alarmVideo = savesAlarmVideo();
    const Status alarm = query(3);
    const Status remote = query(1);
    CCommon* core = CCommon::GetInstance();
    if (remote.stepping > 0) {
        core->NormalPlayback(window());
    } else if (alarm.paused > 0 || remote.paused > 0) {
        restartWatchdog();
        if (alarmVideo)
            core->PauseAlarmVideo(QString::number(m_record.dev), m_record.chan, 0);
        else
            core->PausePlayback(m_record.chan, window(), m_record.dev, 0);
    } else if (remote.playing > 0 || alarm.playing > 0) {
        // Plays already.
    } else {
        int live = 0, playback = 0, recording = 0, talk = 0;
        core->GetChannelState(m_record.dev, m_record.chan, 1, &live, &playback, &recording, &talk);
        unsigned char attribute[kAttributeBytes] = {};
        qToLittleEndian<qint64>(start, attribute + 16);
        qToLittleEndian<qint64>(end, attribute + 24);
        const auto startNow = [this, alarmVideo, attribute]() {
            m_frozen = QPixmap(m_video->size().expandedTo(QSize(1, 1)));
            m_frozen.fill(QColor(QStringLiteral("#606060")));
            restartWatchdog();
            if (alarmVideo)
                CCommon::GetInstance()->StartAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), attribute,
                                                         0);
            else
                CCommon::GetInstance()->StartPlayback(window(), m_record.chan, m_record.dev, attribute, 0);
            emit playbackActiveChanged(true);
        };
        if (playback > 0) {
            qDebug() << "----stop the channel's other playback:" << m_record.dev << m_record.chan;
            core->StopPlayback(m_record.dev, m_record.chan, 0, 1, 0);
            // The device needs a moment after the stop; a single-shot wait keeps the GUI free.
            QTimer::singleShot(20, this, startNow);
        } else {
            startNow();
        }
    }
    emit freshPlaybackButtonStatus(static_cast<long>(window()));
}

void EventRecordvideoWidget::onClickedPause()
{
    CCommon* core = CCommon::GetInstance();
    if (savesAlarmVideo()) {
        core->PauseAlarmVideo(QString::number(m_record.dev), m_record.chan, 1);
    } else {
        const Status s = query(1);
        if (s.playing > 0 || s.paused > 0) {
            m_watchdogTimer.stop();
            core->PausePlayback(m_record.chan, window(), m_record.dev, 0);
        }
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_frozen = screen->grabWindow(m_video->winId());
    emit freshPlaybackButtonStatus(static_cast<long>(window()));
}

void EventRecordvideoWidget::onClickedStop()
{
    CCommon* core = CCommon::GetInstance();
    Status s;
    if (savesAlarmVideo()) {
        s = query(3);
        core->StopAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), 0);
    } else {
        s = query(1);
        core->StopPlayback(m_record.dev, m_record.chan, window(), 0, 0);
        if (m_saving)
            core->StopPlaybackSave(window());
    }
    if (s.playing > 0 || s.paused > 0 || s.stepping > 0) {
        m_watchdogTimer.stop();
        m_watchdog.reset();
    }
    emit playbackActiveChanged(false);
    m_saving = false;
    m_recIndicator->hide();
    m_frozen = QPixmap(m_video->size().expandedTo(QSize(1, 1)));
    m_frozen.fill(QColor(QStringLiteral("#606060")));
    QTimer::singleShot(100, this, &EventRecordvideoWidget::onSlotRefreshPlayScreenFunc);
}

void EventRecordvideoWidget::onSlotUpdatePlayStatus()
{
    emit playbackActiveChanged(false);
}

void EventRecordvideoWidget::onSlotRefreshPlayScreenFunc()
{
    m_video->update();
}

void EventRecordvideoWidget::playTimeSlot()
{
    if (m_watchdog.tick()) {
        m_watchdogTimer.stop();
        onClickedStop();
    }
}

void EventRecordvideoWidget::onSlotReceiveNotify(void* pMsg)
{
    auto* notice = static_cast<DEVICENOTICE*>(pMsg);
    if (!notice)
        return;
    notice->AddRef();
    switch (notice->nMsgId) {
    case 801:
        if (notice->nSubId == 22 && notice->strDevId.toInt() == m_record.dev && m_record.dev > 0)
            onClickedStop();
        break;
    case 503:
        if (notice->nHandle == window()) {
            const bool ok = notice->nResult == 1;
            emit playbackActiveChanged(ok);
            if (!ok)
                EventPrompt::ask(tr("play record failed or have no record!"), ZMessageBox::Ok);
            m_video->update();
            m_recIndicator->hide();
        }
        break;
    case 505:
        if (notice->nHandle == window()) {
            if (m_saving) {
                CCommon::GetInstance()->StopPlaybackSave(window());
                CCommon::GetInstance()->CloseRecordSearch(m_record.dev, m_record.chan, 0);
                m_saving = false;
            }
            emit playbackActiveChanged(false);
            m_video->update();
            m_recIndicator->hide();
            emit signalClosePlayingOk();
        }
        break;
    default:
        break;
    }
    notice->Release();
}

bool EventRecordvideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_video->showNormal();
            return true;
        }
        if (event->type() == QEvent::Paint && !m_frozen.isNull()) {
            QPainter painter(m_video);
            painter.drawPixmap(m_video->rect(), m_frozen.scaled(m_video->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
