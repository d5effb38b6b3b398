/*
 * Shows the alarm picture and, for alarms with video, plays, downloads and captures the recording
 * around the alarm time. Commands go to CCommon, and their outcome comes back later as device
 * notices, matched by window handle for playing and by time range for downloads. m_playing and
 * m_downloading hold the state, and resetView() brings flags and buttons back to idle. While
 * playing, a one-second timer feeds the Monitor, which decides when the play is over.
 */
#include "EventPlayWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "buttons/IrRegularButton.h"
#include "common/AlarmPicture.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "resources/CoreResources.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>

namespace {

// Size of the attribute block that fillRange() writes; buffers passed to it must be at least this
// long.
constexpr int kAttributeBytes = 616;

// Reads the alarm's text as local time and returns seconds since the epoch, or 0 if the text
// doesn't parse. isAlarmDownload() takes 0 as "no time" and matches nothing.
int64_t alarmTime(const EventDBInfo& r)
{
    const QDateTime t = QDateTime::fromString(QString::fromUtf8(r.alarmtime), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

// Download notices carry the range that was asked for; the one of this alarm is the minute
// either side of its time. Downloads of other pages (and other alarms) are theirs.
bool isAlarmDownload(const DEVICENOTICE* n, int64_t alarm)
{
    if (!n->pData || alarm == 0)
        return false;
    const auto* range = static_cast<const unsigned char*>(n->pData);
    // Offsets 16 and 24 are where fillRange() puts start and end. For an alarm at second 1000 the
    // range must be exactly 940 to 1060, so the 60 here and in the download calls must change
    // together.
    return qFromLittleEndian<qint64>(range + 16) == alarm - 60 && qFromLittleEndian<qint64>(range + 24) == alarm + 60;
}

} // namespace

EventPlayWidget::EventPlayWidget(QWidget* parent) : QWidget(parent)
{
    resize(246, 174);
    m_video = new QLabel(this);
    m_video->setMinimumSize(244, 172);
    m_video->setStyleSheet(QStringLiteral("QLabel{ background-color:#000; color:#ffffff;}"));
    // The area needs a window handle of its own, because window() hands it to the core as the
    // place to play into.
    m_video->setAttribute(Qt::WA_NativeWindow);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_video);
    m_capture = new PushButton(m_video);
    m_capture->setPicName(QStringLiteral(":/common/capture"));
    m_capture->setToolTip(tr("Capture"));
    m_download = new PushButton(m_video);
    m_download->setPicName(QStringLiteral(":/common/save"));
    m_download->setToolTip(tr("Download"));
    auto* inner = new QVBoxLayout(m_video);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addStretch();
    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    tools->setContentsMargins(6, 6, 6, 6);
    tools->addStretch();
    tools->addWidget(m_capture);
    tools->addWidget(m_download);
    inner->addLayout(tools);
    m_play = new PushButton(this);
    m_play->setPicName(QStringLiteral(":/event/play"));
    m_stop = new PushButton(this);
    m_stop->setPicName(QStringLiteral(":/singleScreen/close"));
    m_stop->hide();
    m_recMark = new QLabel(this);
    m_recMark->setFixedSize(20, 20);
    m_recMark->setPixmap(QPixmap(QStringLiteral(":/common/rec")));
    m_recMark->setStyleSheet(QStringLiteral("QLabel{ background:transparent; }"));
    m_recMark->move(2, 2);
    m_recMark->hide();
    m_flash = new IrRegularButton(this);
    m_flash->setFixedSize(55, 47);
    orvane::ensureCoreResources();
    const QString flash = QStringLiteral(":/singleScreen/captureflash");
    m_flash->setPictures(flash, flash, flash);
    m_flash->hide();
    // One slot serves all four buttons and tells them apart by sender().
    for (PushButton* b : {m_play, m_stop, m_capture, m_download})
        connect(b, &QPushButton::clicked, this, &EventPlayWidget::onSlotClickedButton);
    m_playTimer.setInterval(1000);
    connect(&m_playTimer, &QTimer::timeout, this, &EventPlayWidget::playTimeCalcSlot);
    // These signals are not limited to this widget, so the handlers filter by window, time range
    // or device.
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &EventPlayWidget::onSlotReceiveMessage);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceDown, this, &EventPlayWidget::onSlotHandleDisconnect);
    showStill();
}

EventPlayWidget::~EventPlayWidget()
{
    m_playTimer.stop();
}

QWidget* EventPlayWidget::videoArea() const
{
    return m_video;
}

// The handle is both the play target and the key by which notices and play status are matched to
// this widget.
intptr_t EventPlayWidget::window() const
{
    return static_cast<intptr_t>(m_video->winId());
}

// Chooses between the stored alarm video and the device's own recording. A device that isn't found
// counts as not saving, which leads to the device's recording.
bool EventPlayWidget::savesAlarmVideo() const
{
    DeviceRecord device;
    return CDevManager::GetInstance()->GetDeviceInfo(m_record.dev, device) && device.saveAlarmVideo > 0;
}

void EventPlayWidget::showStill()
{
    const QPixmap pix(m_stillPicture.isEmpty() ? QString::fromLatin1(AlarmPicture::kPlaceholder) : m_stillPicture);
    // Stretches the picture to the whole area without keeping its proportions. It is loaded from
    // its path on each call, so repeated resizing doesn't degrade it. A picture that can't be
    // loaded leaves the previous one in place.
    if (!pix.isNull())
        m_video->setPixmap(pix.scaled(m_video->size()));
}

void EventPlayWidget::setEventInfo(const EventDBInfo& r)
{
    // Stopping must come before m_record is replaced, because the stop calls take device, channel
    // and time from it.
    if (m_playing)
        stopPlaying();
    if (m_downloading)
        stopDownloading();
    m_record = r;
    m_stillPicture = AlarmPicture::shown(r.picture);
    showStill();
    // Alarm types 50 to 299 have no video, except with subtype 153. Type 60 with subtype 10 shows
    // just the picture; type 60 with subtype 153, or type 300, gets the play, capture and download
    // buttons.
    m_videoMode = !(r.alarmtype >= 50 && r.alarmtype <= 299 && r.alarmsubtype != 153);
    m_capture->setVisible(m_videoMode);
    m_download->setVisible(m_videoMode);
    m_play->setVisible(m_videoMode);
    m_stop->setVisible(false);
}

// Resets flags, buttons, timer and monitor but sends nothing to the core, so it also suits the
// paths where nothing was started or the play has already ended.
void EventPlayWidget::resetView()
{
    m_playing = m_downloading = false;
    showStill();
    m_recMark->hide();
    m_play->setVisible(m_videoMode);
    m_stop->hide();
    m_playTimer.stop();
    m_monitor = Monitor();
}

// Fills the request block for the span from before seconds ahead of the alarm to after seconds
// past it. With the alarm at 1000, before = 5 and after = 10 give 995 and 1010. Fields not set
// here are zero, the block's own size goes to offset 96, and the byte order is little-endian on
// any host.
void EventPlayWidget::fillRange(unsigned char* a, int before, int after) const
{
    std::memset(a, 0, kAttributeBytes);
    qToLittleEndian<qint32>(2, a);
    qToLittleEndian<qint32>(1, a + 4);
    qToLittleEndian<qint32>(1, a + 8);
    const int64_t t = alarmTime(m_record);
    qToLittleEndian<qint64>(t - before, a + 16);
    qToLittleEndian<qint64>(t + after, a + 24);
    qToLittleEndian<qint32>(kAttributeBytes, a + 96);
}

void EventPlayWidget::startPlaying()
{
    // Playing is refused while a download runs.
    if (m_downloading) {
        EventPrompt::ask(tr("Can't play while downloading!"), ZMessageBox::Ok);
        return;
    }
    // The state and the buttons switch before the core is asked, so the exits where no play comes
    // about have to go through resetView().
    m_playing = true;
    m_play->hide();
    m_stop->show();
    if (m_record.id <= 0) {
        resetView();
        return;
    }
    CCommon* core = CCommon::GetInstance();
    int s[6] = {};
    core->GetPlayStatus(1, window(), &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
    int live = 0, playback = 0, recording = 0, talk = 0;
    core->GetChannelState(m_record.dev, m_record.chan, s[5], &live, &playback, &recording, &talk);
    if (playback > 0) {
        // The channel's playback is already the one in this window, so there is nothing to start.
        if (s[0] > 0)
            return;
        // The channel is playing, but not in this window. The operator must agree before that
        // playback is stopped; any other answer returns the view to idle.
        if (s[1] <= 0 && s[2] <= 0) {
            if (EventPrompt::ask(tr("Playing at the other places, Force to start?"), ZMessageBox::Yes | ZMessageBox::No)
                != ZMessageBox::Yes) {
                resetView();
                return;
            }
            core->StopPlayback(m_record.dev, m_record.chan, 0, 1, s[5]);
        }
    }
    if (s[0] > 0 || s[1] > 0 || s[2] > 0)
        return;
    // A fresh monitor, so that the start time and stall count of an earlier play don't end this
    // one.
    m_monitor = Monitor();
    m_playTimer.start(1000);
    unsigned char attribute[kAttributeBytes];
    if (savesAlarmVideo()) {
        fillRange(attribute, 5, 10);
        // The last argument is the low 31 bits of this object's address, which keeps the int from
        // being negative. It can't be turned back into a pointer.
        core->StartAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), attribute,
                               static_cast<int>(reinterpret_cast<intptr_t>(this) & 0x7fffffff));
    } else {
        fillRange(attribute, 7, 10);
        core->StartPlayback(window(), m_record.chan, m_record.dev, attribute, 0);
    }
}

void EventPlayWidget::stopPlaying()
{
    // Clears m_playing before the core is called, so a progress notice or disconnect that arrives
    // meanwhile doesn't enter stopPlaying() again.
    resetView();
    if (m_record.id > 0) {
        stopDownloading();
        CCommon* core = CCommon::GetInstance();
        if (savesAlarmVideo()) {
            core->StopAlarmRecord(QString::number(m_record.dev), m_record.chan, window(), 0);
        } else {
            int s[6] = {};
            core->GetPlayStatus(1, window(), &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
            // The device playback is stopped, and its record search closed, only if the window
            // reports some play state.
            if (s[0] > 0 || s[1] > 0 || s[2] > 0) {
                core->StopPlayback(m_record.dev, m_record.chan, window(), 1, 0);
                core->CloseRecordSearch(m_record.dev, m_record.chan, 0);
            }
        }
    }
    m_playTimer.stop();
    m_monitor = Monitor();
    resetView();
}

void EventPlayWidget::playTimeCalcSlot()
{
    CCommon* core = CCommon::GetInstance();
    // step() calls the lambda only after five ticks without progress, which saves the status query
    // on the other ticks. Once a play time above 0 has been seen, the play ends when the time has
    // advanced by more than 30 or at the 21st tick; before that step() never asks for a stop.
    const bool stop = m_monitor.step(core->GetNoticedPlayTime(window()), [this, core](int& s2, int& s3, int& s4) {
        int s[6] = {};
        core->GetPlayStatus(1, window(), &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
        s2 = s[1];
        s3 = s[2];
        s4 = s[3];
    });
    if (stop)
        stopPlaying();
}

void EventPlayWidget::startDownloading()
{
    if (m_record.id <= 0) {
        resetView();
        return;
    }
    // Set before the device has answered; notice 510 later confirms or clears both the flag and
    // the mark.
    m_downloading = true;
    m_recMark->show();
    int live = 0, playback = 0, recording = 0, talk = 0;
    CCommon::GetInstance()->GetChannelState(m_record.dev, m_record.chan, 0, &live, &playback, &recording, &talk);
    const auto request = [this] {
        // The request may run 200 ms later, and the operator can have cancelled by then.
        if (!m_downloading)
            return;
        unsigned char attribute[kAttributeBytes];
        fillRange(attribute, 60, 60);
        QString folder;
        GlobalDataCenter::getInstance()->getVideoFilePath(folder);
        CCommon::GetInstance()->StartDownloadRecord(m_record.dev, m_record.chan, attribute, folder, 0);
    };
    if (playback > 0) {
        CCommon::GetInstance()->StopPlayback(m_record.dev, m_record.chan, 0, 1, 0);
        // The device needs a moment after the stop; a single-shot wait keeps the GUI free.
        QTimer::singleShot(200, this, request);
    } else {
        request();
    }
}

void EventPlayWidget::stopDownloading()
{
    if (m_record.id <= 0) {
        resetView();
        return;
    }
    if (m_downloading) {
        unsigned char attribute[kAttributeBytes];
        // Builds the same range as the start request, so m_record must still be the alarm whose
        // download was started.
        fillRange(attribute, 60, 60);
        CCommon::GetInstance()->StopDownloadRecord(m_record.dev, m_record.chan, attribute, 0);
    }
    m_downloading = false;
    m_recMark->hide();
}

void EventPlayWidget::onSlotClickedButton()
{
    QObject* s = sender();
    if (s == m_play) {
        startPlaying();
    } else if (s == m_stop) {
        stopPlaying();
    } else if (s == m_download) {
        if (m_downloading)
            stopDownloading();
        else
            startDownloading();
    } else if (s == m_capture) {
        if (m_record.id <= 0) {
            resetView();
            return;
        }
        int st[6] = {};
        CCommon::GetInstance()->GetPlayStatus(1, window(), &st[0], &st[1], &st[2], &st[3], &st[4], &st[5]);
        // A picture is captured only when the window reports a play state. The flash is shown in
        // the centre and hidden by captureShotFlash() after 300 ms.
        if (st[0] > 0 || st[1] > 0 || st[2] > 0) {
            m_flash->move((width() - m_flash->width()) / 2, (height() - m_flash->height()) / 2);
            m_flash->raise();
            m_flash->show();
            QString folder;
            GlobalDataCenter::getInstance()->getCaptureFilePath(folder);
            CCommon::GetInstance()->CapturePlaybackPicture(m_record.dev, m_record.chan, window(), folder, 0);
        }
        QTimer::singleShot(300, this, &EventPlayWidget::captureShotFlash);
    }
}

void EventPlayWidget::captureShotFlash()
{
    m_flash->hide();
}

void EventPlayWidget::onSlotReceiveMessage(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    // Holds the notice while it is handled, including the time a prompt is open. Cases must leave
    // with break and not return, or the Release() at the end is skipped.
    notice->AddRef();
    const intptr_t w = window();
    switch (notice->nMsgId) {
    case 503:
        // A result other than 1 means the play didn't start. The view is reset before the prompt,
        // so a repeated notice finds m_playing false and doesn't ask again.
        if (notice->nHandle == w && notice->nResult != 1 && m_playing) {
            resetView();
            EventPrompt::ask(tr("Play record failed or have no record!"), ZMessageBox::Ok);
        }
        break;
    case 505:
        if (notice->nHandle == w) {
            resetView();
            m_playTimer.stop();
            m_monitor = Monitor();
        }
        break;
    case 507:
        // A value of 100 or more marks the end of the play.
        if (notice->nHandle == w && notice->nValue >= 100 && m_playing)
            stopPlaying();
        break;
    case 510:
        // The facade hands on the answer's result code plus one: 1 is a started download.
        if (isAlarmDownload(notice, alarmTime(m_record))) {
            m_downloading = notice->nResult == 1;
            m_recMark->setVisible(m_downloading);
        }
        break;
    case 511:
        if (isAlarmDownload(notice, alarmTime(m_record))) {
            m_downloading = false;
            m_recMark->hide();
        }
        break;
    case 512:
        // At 100 or more the download is complete; stopDownloading() then sends the stop request
        // and hides the mark.
        if (isAlarmDownload(notice, alarmTime(m_record)) && notice->nValue >= 100)
            stopDownloading();
        break;
    default:
        break;
    }
    notice->Release();
}

void EventPlayWidget::onSlotHandleDisconnect(int devId)
{
    // The signal names just a device, so other devices are ignored, and an idle view needs no
    // action.
    if (devId == m_record.dev && m_playing)
        stopPlaying();
}

void EventPlayWidget::onSlotDrawUpdateEnable(bool isOn)
{
    if (!m_playing)
        return;
    // Updates go off at once but come back 50 ms later through onSlotTimerOut().
    if (!isOn)
        m_video->setUpdatesEnabled(false);
    else
        QTimer::singleShot(50, this, &EventPlayWidget::onSlotTimerOut);
}

void EventPlayWidget::onSlotTimerOut()
{
    m_video->setUpdatesEnabled(true);
}

void EventPlayWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // With auto play set, each showing of an idle widget starts the play, not just the first.
    if (m_autoPlay && !m_playing)
        startPlaying();
}

void EventPlayWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // These buttons are direct children outside the layout, so they are placed by hand: Play in
    // the centre, Stop 2 pixels from the top right corner.
    m_play->move((width() - m_play->width()) / 2, (height() - m_play->height()) / 2);
    m_stop->move(width() - 2 - m_stop->width(), 2);
    m_recMark->move(2, 2);
    showStill();
}

void EventPlayWidget::enterEvent(QEvent*)
{
    if (!m_videoMode)
        return;
    // An idle view offers Play; a busy one shows Stop while the mouse is over it, and leaveEvent()
    // hides it again. Alarms without video get neither.
    if (!m_playing && !m_downloading)
        m_play->show();
    else
        m_stop->show();
}

void EventPlayWidget::leaveEvent(QEvent*)
{
    if (m_videoMode)
        m_stop->hide();
}
