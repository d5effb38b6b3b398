/*
 * Plays the recording around one alarm in a native child window, whose id names the playback in
 * calls to CCommon. savesAlarmVideo picks one of two paths: alarm video, with status kind 3, or
 * device playback, with kind 1. Clicks on the bar reach CCommon through the slots here, and
 * results come back as notices in onSlotReceiveNotify. A one-second timer drives the watchdog,
 * which ends a playback through the same onClickedStop as the button. eventFilter paints m_frozen
 * over the video: grey from a start or stop, a grabbed frame after a pause or step.
 */
#include "EventRecordvideoWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "PlayCtrlBar.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>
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
                     // Tells the watchdog that the picture stands still because of a pause or a
                     // step. The status kind is worked out on each call, so it follows the device
                     // of the present m_record. m_video is created only in the constructor body,
                     // so neither callback may run before that.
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
    m_bar = new PlayCtrlBar(this);
    m_bar->setMode(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_video, 1);
    layout->addWidget(m_bar);
    m_recIndicator = new QLabel(this);
    m_recIndicator->setGeometry(2, 2, 20, 20);
    m_recIndicator->setPixmap(QPixmap(QStringLiteral(":/common/rec")));
    m_recIndicator->setStyleSheet(QStringLiteral("QLabel{ background:transparent; }"));
    // The video is a native window, and a label drawn into the parent's surface could vanish
    // beneath it, so the label gets a native window too.
    m_recIndicator->setAttribute(Qt::WA_NativeWindow);
    m_recIndicator->hide();
    // A position slider the page keeps hidden: a recording of 15 seconds is not sought.
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setFixedSize(200, 20);
    m_position->setAttribute(Qt::WA_NativeWindow);
    m_position->raise();
    m_position->hide();
    connect(m_position, &QSlider::sliderMoved, this, &EventRecordvideoWidget::onSlotSeekPlayingFunc);
    m_watchdogTimer.setInterval(1000);
    connect(&m_watchdogTimer, &QTimer::timeout, this, &EventRecordvideoWidget::playTimeSlot);
    connect(m_bar, &PlayCtrlBar::onSignalStart, this, &EventRecordvideoWidget::onClickedPlay);
    connect(m_bar, &PlayCtrlBar::onSignalPause, this, &EventRecordvideoWidget::onClickedPause);
    connect(m_bar, &PlayCtrlBar::onSignalStop, this, &EventRecordvideoWidget::onClickedStop);
    connect(m_bar, &PlayCtrlBar::onSignalPrev, this, &EventRecordvideoWidget::onClickedPrev);
    connect(m_bar, &PlayCtrlBar::onSignalBack, this, &EventRecordvideoWidget::onClickedBack);
    connect(m_bar, &PlayCtrlBar::onSignalSpeedAdd, this, &EventRecordvideoWidget::onClickedSpeedAdd);
    connect(m_bar, &PlayCtrlBar::onSignalSpeedSub, this, &EventRecordvideoWidget::onClickedSpeedSub);
    connect(m_bar, &PlayCtrlBar::onSignalSaveAs, this, &EventRecordvideoWidget::onClickedSaveAs);
    connect(m_bar, &PlayCtrlBar::onSignalZoom, this, &EventRecordvideoWidget::onClickedZoom);
    connect(m_bar, &PlayCtrlBar::volumeChanged, this, &EventRecordvideoWidget::onSliderValueChanged);
    connect(this, &EventRecordvideoWidget::freshPlaybackButtonStatus, this,
            &EventRecordvideoWidget::onSlotFreshPlaybackButtonStatus);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &EventRecordvideoWidget::onSlotReceiveNotify);
}

// Hides QWidget::window() inside this class: it gives the id of the video area, not the top-level
// widget. winId() creates the native window when there is none yet, which is why
// onSlotReceiveNotify reads internalWinId() instead.
intptr_t EventRecordvideoWidget::window() const
{
    return static_cast<intptr_t>(m_video->winId());
}

// A device that GetDeviceInfo cannot find counts as one without alarm video.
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

void EventRecordvideoWidget::setPlaybackActive(bool active)
{
    m_bar->setPlaybackActive(active);
    emit playbackActiveChanged(active);
}

// Keeps the picture now on the screen, so that eventFilter can repaint it while no new frames
// arrive. Without a primary screen m_frozen keeps its old content.
void EventRecordvideoWidget::freezeFrame()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_frozen = screen->grabWindow(m_video->winId());
}

void EventRecordvideoWidget::restartWatchdog()
{
    m_watchdog.reset();
    m_watchdogTimer.start(1000);
}

// One button serves for starting and for going on. Stepping is looked at first, then a pause, then
// a running playback, and the first match decides; a new playback starts only when none of them
// applies.
void EventRecordvideoWidget::onClickedPlay()
{
    qDebug() << "----EventRecordvideoWidget::onClickedPlay---" << m_record.id;
    const QDateTime t = QDateTime::fromString(QString::fromUtf8(m_record.alarmtime), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // An alarm at 10:00:00 gives the range 09:59:55 to 10:00:10. The two values count only once
    // t.isValid() has passed below.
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
    qDebug() << "----playing status----" << start << end << (remote.playing > 0 ? remote.playing : alarm.playing)
             << remote.paused << remote.stepping;
    DeviceRecord device;
    CDevManager::GetInstance()->GetDeviceInfo(m_record.dev, device);
    qDebug() << "-----alarm video-----" << alarm.paused << device.saveAlarmVideo;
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
        // The start goes into bytes 16 to 23 and the end into bytes 24 to 31, as little-endian
        // seconds since the epoch whatever the host's byte order. The other bytes stay zero.
        qToLittleEndian<qint64>(start, attribute + 16);
        qToLittleEndian<qint64>(end, attribute + 24);
        // The array is captured by value because this may run 20 ms later, when the local one is
        // gone.
        const auto startNow = [this, alarmVideo, attribute]() {
            // The video area can still have an empty size; at least 1 x 1 keeps the pixmap from
            // being null, which eventFilter would not paint.
            m_frozen = QPixmap(m_video->size().expandedTo(QSize(1, 1)));
            m_frozen.fill(QColor(QStringLiteral("#606060")));
            restartWatchdog();
            if (alarmVideo)
                CCommon::GetInstance()->StartAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), attribute,
                                                         0);
            else
                CCommon::GetInstance()->StartPlayback(window(), m_record.chan, m_record.dev, attribute, 0);
            // Set before the result is known; notice 503 with a result other than 1 takes it back.
            setPlaybackActive(true);
        };
        // This window plays nothing at this point, so a playback on the channel is held elsewhere
        // and has to end first. The stop call therefore passes 0 where onClickedStop passes this
        // window's id.
        if (playback > 0) {
            qDebug() << "----停止通道其他的回放：" << m_record.dev << m_record.chan;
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
    qDebug() << "1111------EventRecordvideoWidget::onClickedPause------" << m_record.id << m_record.dev << m_record.chan;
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
    freezeFrame();
    emit freshPlaybackButtonStatus(static_cast<long>(window()));
}

// Also called by the watchdog timer and by notice 801, so it must cope with nothing playing. It
// brings the whole page back to rest: bar, save flag, recording sign, sound and picture.
void EventRecordvideoWidget::onClickedStop()
{
    qDebug() << "------EventRecordvideoWidget::onClickedStop------" << static_cast<qint64>(m_video->internalWinId())
             << m_record.dev << m_record.chan;
    CCommon* core = CCommon::GetInstance();
    Status s;
    if (savesAlarmVideo()) {
        // Read before the stop call, as the flags must describe what ran until now; they decide
        // below on the watchdog and the sound.
        s = query(3);
        core->StopAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), 0);
    } else {
        s = query(1);
        core->StopPlayback(m_record.dev, m_record.chan, window(), 0, 0);
        // A save starts only while kind 1 plays, so just this branch has one to end.
        if (m_saving)
            core->StopPlaybackSave(window());
    }
    if (s.playing > 0 || s.paused > 0 || s.stepping > 0) {
        m_watchdogTimer.stop();
        m_watchdog.reset();
    }
    setPlaybackActive(false);
    m_saving = false;
    m_recIndicator->hide();
    if (s.sound > 0) {
        core->CloseSound();
        m_bar->setSoundMuteFlag(true);
    }
    m_bar->onSlotSpeedValue(25);
    m_frozen = QPixmap(m_video->size().expandedTo(QSize(1, 1)));
    m_frozen.fill(QColor(QStringLiteral("#606060")));
    QTimer::singleShot(100, this, &EventRecordvideoWidget::onSlotRefreshPlayScreenFunc);
}

// Needs a device playback that plays, pauses or steps; otherwise the click does nothing. The
// direction is 0 from onClickedPrev and 1 from onClickedBack.
void EventRecordvideoWidget::step(int direction)
{
    const Status s = query(1);
    if (s.playing <= 0 && s.paused <= 0 && s.stepping <= 0)
        return;
    CCommon::GetInstance()->StepPlayback(window(), direction);
    freezeFrame();
}

void EventRecordvideoWidget::onClickedPrev()
{
    step(0);
}

void EventRecordvideoWidget::onClickedBack()
{
    step(1);
}

void EventRecordvideoWidget::changeSpeed(bool faster)
{
    if (query(1).playing <= 0)
        return;
    CCommon* core = CCommon::GetInstance();
    if (faster)
        core->FastPlayback(window());
    else
        core->SlowPlayback(window());
    // The speed is read again after the call, so the bar shows what CCommon reports and not what
    // the click asked for.
    m_bar->onSlotSpeedValue(query(1).speed);
}

void EventRecordvideoWidget::onClickedSpeedAdd()
{
    changeSpeed(true);
}

void EventRecordvideoWidget::onClickedSpeedSub()
{
    changeSpeed(false);
}

// Switches saving on and off, with m_saving as the only memory of which comes next. onClickedStop
// and notice 505 clear the flag, or else the next click would try to stop a save that has already
// ended.
void EventRecordvideoWidget::onClickedSaveAs()
{
    if (query(1).playing <= 0)
        return;
    CCommon* core = CCommon::GetInstance();
    if (!m_saving) {
        QString folder;
        GlobalDataCenter::getInstance()->getVideoFilePath(folder);
        core->StartPlaybackSave(window(), 0, folder);
        m_saving = true;
        m_recIndicator->show();
        m_recIndicator->raise();
    } else {
        core->StopPlaybackSave(window());
        m_saving = false;
        m_recIndicator->hide();
    }
}

void EventRecordvideoWidget::onSliderValueChanged(int value)
{
    CCommon* core = CCommon::GetInstance();
    int a = 0, b = 0, c = 0, device = 0, channel = 0, stream = 0;
    intptr_t holder = 0;
    core->GetSoundChannel(&a, &b, &c, &device, &channel, &holder, &stream);
    // Sound held by another window is closed before it is opened here.
    if (holder > 0 && holder != window())
        core->CloseSound();
    const Status s = query(1);
    if (s.playing <= 0) {
        m_bar->setSoundMuteFlag(true);
        m_bar->onSlotHideVolumeSlider();
        return;
    }
    if (s.sound <= 0)
        core->OpenSound(m_record.dev, m_record.chan, window());
    core->SetVolume(m_record.dev, m_record.chan, window(), value);
}

// Calls the bar directly and not this class's setPlaybackActive, so a refresh of the buttons sends
// no playbackActiveChanged.
void EventRecordvideoWidget::onSlotFreshPlaybackButtonStatus(long hwnd)
{
    if (hwnd <= 0)
        return;
    Status s;
    CCommon::GetInstance()->GetPlayStatus(1, static_cast<intptr_t>(hwnd), &s.playing, &s.paused, &s.stepping, &s.speed,
                                          &s.sound, &s.spare);
    // In this order, as the bar's look follows the last call.
    m_bar->setPlaybackActive(s.playing > 0);
    m_bar->setPlaybackActive(s.paused <= 0);
    m_bar->setPlaybackActive(s.stepping <= 0);
    m_bar->onSlotSpeedValue(s.speed);
}

void EventRecordvideoWidget::onSlotUpdatePlayStatus()
{
    setPlaybackActive(false);
}

void EventRecordvideoWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    m_bar->onSlotHideVolumeSlider();
}

void EventRecordvideoWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_bar->onSlotHideVolumeSlider();
}

void EventRecordvideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The slider is outside the layout, so it is centred on the bar by hand: height 400, bar 40
    // and slider 20 give 400 - 20 - 10 = 370.
    m_position->move(20, height() - m_bar->height() / 2 - m_position->height() / 2);
}

void EventRecordvideoWidget::wheelEvent(QWheelEvent* event)
{
    if (query(1).playing > 0)
        m_bar->onSlotChangeVolume(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

void EventRecordvideoWidget::onSlotRefreshPlayScreenFunc()
{
    m_video->update();
}

void EventRecordvideoWidget::playTimeSlot()
{
    if (m_watchdog.tick()) {
        // onClickedStop stops the timer only if the status still shows a playback, so it is
        // stopped here in any case.
        m_watchdogTimer.stop();
        onClickedStop();
    }
}

// The pointer must be a DEVICENOTICE, as the cast checks nothing. AddRef holds the notice while
// the handlers run, prompt included, and Release ends that hold; a case must therefore leave with
// break and not with return.
void EventRecordvideoWidget::onSlotReceiveNotify(void* pMsg)
{
    auto* notice = static_cast<DEVICENOTICE*>(pMsg);
    if (!notice)
        return;
    notice->AddRef();
    // Without a native window yet (nothing played here) no playback notice can be for this
    // page; asking for the window id would make it, and its parents', in a hidden page.
    const intptr_t own = static_cast<intptr_t>(m_video->internalWinId());
    switch (notice->nMsgId) {
    case 801:
        // This notice is matched by device, not by window. toInt() gives 0 for text that is no
        // number, and the test on m_record.dev > 0 keeps that from matching a record whose device
        // is 0.
        if (notice->nSubId == 22 && notice->strDevId.toInt() == m_record.dev && m_record.dev > 0)
            onClickedStop();
        break;
    case 503:
        if (own != 0 && notice->nHandle == own) {
            const bool ok = notice->nResult == 1;
            setPlaybackActive(ok);
            if (!ok)
                EventPrompt::ask(tr("play record failed or have no record!"), ZMessageBox::Ok);
            m_video->update();
            m_recIndicator->hide();
        }
        break;
    case 505:
        if (own != 0 && notice->nHandle == own) {
            // If m_saving is still set, onClickedStop has not run, so the save is ended here;
            // after a click on stop this part is skipped.
            if (m_saving) {
                CCommon::GetInstance()->StopPlaybackSave(window());
                CCommon::GetInstance()->CloseRecordSearch(m_record.dev, m_record.chan, 0);
                m_saving = false;
            }
            qDebug() << "-------------------------收到停止播放信号";
            setPlaybackActive(false);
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

// Takes two events from m_video before it sees them: Escape, which brings it back from full
// screen, and painting, once there is a frozen picture. Returning true keeps m_video from handling
// the event itself.
bool EventRecordvideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_video->showNormal();
            return true;
        }
        if (event->type() == QEvent::Paint && !m_frozen.isNull()) {
            QPainter painter(m_video);
            // The aspect ratio is ignored, so a picture taken before a resize is stretched to fill
            // the whole area.
            painter.drawPixmap(m_video->rect(), m_frozen.scaled(m_video->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
