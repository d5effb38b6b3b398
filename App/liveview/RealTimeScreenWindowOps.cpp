// The operations the grid performs on one window: open and close, stream switch, stream
// information, snapshots, recording, instant playback, analytics rules, freeze frame,
// PTZ mode and the aspect of all windows.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceRecords.h"
#include "PtzMovementRegistry.h"
#include "GlobalDataCenter.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"
#include "buttons/IrRegularButton.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {
// The menu right that opens recordings (the Playback page's right).
constexpr int kPlaybackRight = 0x2;
} // namespace

// Holds a window in place on a polling page: the window's own flag and the state kept by CCommon
// for the page, 1 for busy and 0 for free, are changed together. Without polling there is no
// rotation and the call does nothing.
void RealTimeScreen::markBusy(SingleScreen* w)
{
    if (!m_polling || !w)
        return;
    w->setRotationAllowed(false);
    CCommon::GetInstance()->UpdateLiveWindowState(m_pageNo, w->getIndex(), 1);
}

// Idle means that none of six activities runs: PTZ mode, recording, playback, digital zoom, talk
// or sound. An activity added to the windows must be added here too, or rotation could take the
// window away while it runs.
bool RealTimeScreen::isIdle(const SingleScreen* w)
{
    return !w->isPtzOn() && !w->isRecording() && !w->isPlaybackPlaying() && !w->isDigitalZoom() && !w->isTalkOn()
           && !w->isSoundOn();
}

// The counterpart of markBusy, but conditional: the caller clears the mark of the activity that
// ended and then calls this, and the window is freed only if no other activity remains. A window
// that stops recording but still has sound stays held.
void RealTimeScreen::markIdle(SingleScreen* w)
{
    if (!m_polling || !w || !isIdle(w))
        return;
    w->setRotationAllowed(true);
    CCommon::GetInstance()->UpdateLiveWindowState(m_pageNo, w->getIndex(), 0);
}

// Takes the window through its play states: 1 while the start is requested, 2 once StartRealPlay
// accepts it, 0 if it returns a negative value, which the caller also gets. It does not close what
// the window showed before; callers run closeWndWork first.
int RealTimeScreen::openVideo(SingleScreen* window, PLAYDATA record)
{
    if (!window)
        return -1;
    // The record is stored before the start, so that a notice for this window finds the new device
    // and channel, and closeWndWork later stops exactly this stream.
    window->setPlayData(record);
    window->setPlayState(1);
    window->setLivePlaying(true);
    const int result = CCommon::GetInstance()->StartRealPlay(window->getWndHandle(), record.bitType, record.wayNum,
                                                             record.deviceId, 1, record.groupId);
    if (result < 0) {
        window->setPlayState(0);
        return result;
    }
    window->setPlayState(2);
    window->startScaleTimer();
    if (!m_polling) {
        window->setNoticeState(SingleScreen::VideoLoading);
        // The loading notice is delayed by 100 ms. The window is the timer's context object, so
        // the call is dropped if the window is destroyed first. A polling page shows no loading
        // notice.
        QTimer::singleShot(100, window, &SingleScreen::onSlotShowNoticeMessage);
    }
    return result;
}

// A crowded grid gets the sub stream. With a limit of 4, a grid of 9 turns a main stream request
// into type 1, while a grid of 4 keeps what was asked for. A maximized window is exempt, and a
// null window counts as not maximized.
void RealTimeScreen::applyStreamRule(PLAYDATA& record, const SingleScreen* w) const
{
    if (m_screenNum > m_switchStreamWndNumber && !(w && w->isMaximized()))
        record.bitType = 1;
}

// Moves the selection on, so that channels dropped one after another fill the grid. In a grid of
// 4, window 3 passes the selection to 4, and window 4 keeps it, as there is no wrap to 1. A
// maximized window keeps it as well.
void RealTimeScreen::advanceSelection(int index, const SingleScreen* w)
{
    if (index < m_screenNum && !(w && w->isMaximized())) {
        setSelectedWnd(index + 1);
        emit presetPointMsg(0);
    }
}

// Opens a channel in the window named by the record's winIndex; an unknown index is ignored. The
// search goes by each window's own index instead of getSingleScreen, which answers an index
// outside the grid's range with window 1.
void RealTimeScreen::onSlotPlaydata(PLAYDATA record, bool dropped)
{
    SingleScreen* w = nullptr;
    for (SingleScreen* s : m_screenList) {
        if (s->getIndex() == record.winIndex)
            w = s;
    }
    if (!w)
        return;
    // The handle is filled in here, because the record comes from outside the grid and
    // closeWndWork later needs it to stop the right stream.
    record.hwd = w->getWndHandle();
    applyStreamRule(record, w);
    // State 1 means a start is still under way, for instance an instant playback waiting for its
    // reply. The new request is dropped instead of cutting into it.
    if (w->getPlayState() == 1)
        return;
    closeWndWork(w->getIndex(), false);
    bool moved = false;
    if (dropped) {
        // Remembers whether the selection really moved, which it does not in the last or a
        // maximized window. If it moved, advanceSelection has already sent 0 for the newly
        // selected window, and sending this channel's key at the end would replace that with the
        // wrong channel.
        const int before = m_selectedWnd;
        advanceSelection(w->getIndex(), w);
        moved = m_selectedWnd != before;
        bool took = false;
        // In the plan view editor the signal goes out only if the window took the record into its
        // list; outside the editor only monitor 99 sends it.
        if (m_planViewEditMode)
            took = w->addPlayData(record);
        if (took || (!m_planViewEditMode && m_monitorId == 99))
            emit dragPlaySignal(record);
    }
    if (openVideo(w, record) >= 0 && !moved)
        emit presetPointMsg(CCommon::MakeChannelKey(record.deviceId, record.wayNum, 1));
}

// Plays in the selected window and leaves the selection there. The stream type is used as given,
// without applyStreamRule, so a main stream can be opened even in a crowded grid.
void RealTimeScreen::rightKeyPlaySlot(PLAYDATA record)
{
    SingleScreen* w = getSingleScreen(m_selectedWnd);
    if (!w)
        return;
    closeWndWork(w->getIndex(), false);
    record.hwd = w->getWndHandle();
    record.winIndex = w->getIndex();
    openVideo(w, record);
}

// Ends all that runs in one window, then resets its marks. The order matters: the channel states
// and the play record are read first, then movement, video, sound, recording and talk are stopped,
// and only then are the marks cleared that those steps test. keepRegistration is handed on to
// StopRealPlay; playback does not use it.
void RealTimeScreen::closeWndWork(int index, bool keepRegistration)
{
    SingleScreen* w = nullptr;
    for (SingleScreen* s : m_screenList) {
        if (s->getIndex() == index)
            w = s;
    }
    // A window in state 0 has nothing to stop, so closing twice, or closing an empty window before
    // opening it, does no work and sends no signals.
    if (!w || w->getPlayState() == 0)
        return;
    CCommon* common = CCommon::GetInstance();
    const PLAYDATA pd = w->getPlayData();
    // Freed directly and not through markIdle, because the activity marks are still set at this
    // point and would keep the window held.
    if (m_polling) {
        w->setRotationAllowed(true);
        common->UpdateLiveWindowState(m_pageNo, index, 0);
    }
    // The state is reported for each stream type, so the other type is asked for as well: 0 gives
    // 1 and 1 gives 0. Any other type stays itself, and both queries then ask for the same stream.
    const int otherType = pd.bitType == 0 ? 1 : pd.bitType == 1 ? 0 : pd.bitType;
    int live = 0, playback = 0, recording = 0, talk = 0;
    common->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
    int oLive = 0, oPlayback = 0, oRecording = 0, oTalk = 0;
    common->GetChannelState(pd.deviceId, pd.wayNum, otherType, &oLive, &oPlayback, &oRecording, &oTalk);

    // A movement started on this channel stops before its video does.
    if (m_ptzMove.deviceId != 0 && m_ptzMove.deviceId == pd.deviceId && m_ptzMove.channel == pd.wayNum) {
        common->PtzDirectionControl(m_ptzMove.deviceId, m_ptzMove.direction, m_ptzMove.channel, m_ptzMove.speed, 1);
        // Emptied so that the same movement is not stopped a second time by the next window that
        // closes on this channel.
        m_ptzMove = PtzMove();
    }
    // The device takes PTZ commands only for channels viewed live: a PTZ panel movement
    // still held on the channel's last live view stops before the view closes.
    if (!w->isPlaybackPlaying() && live + oLive <= 1)
        PtzMovementRegistry::instance()->stopMovementsOn(pd.deviceId, pd.wayNum);
    // A window holds either playback or live video, and each has its own timer and stop call. The
    // mark tested here must therefore still be the one set when the video was opened.
    if (w->isPlaybackPlaying()) {
        w->StopPlayBackTimer();
        common->StopPlayback(pd.deviceId, pd.wayNum, pd.hwd, 1, pd.bitType);
    } else {
        w->stopFluxTimer();
        common->StopRealPlay(pd.hwd, pd.bitType, pd.wayNum, pd.deviceId, keepRegistration);
    }

    // The sound closes only when it is this window's (another window of the channel, or
    // another channel, may hold it).
    int kind = 0, voiceTalk = 0, holds = 0, soundDevice = 0, soundChannel = 0, soundType = 0;
    intptr_t soundHandle = 0;
    if (common->GetSoundChannel(&kind, &voiceTalk, &holds, &soundDevice, &soundChannel, &soundHandle, &soundType) >= 0 && holds
        && soundHandle == pd.hwd)
        common->CloseSound();

    if (w->isRecording() && (recording == 1 || oRecording == 1) && !m_planViewEditMode) {
        // Each stream type's recording stops only when no other playing window shows it.
        auto showing = [this, w, &pd](int type) {
            // Counts the other playing windows with this channel in the given stream type; the
            // closing window is left out. If windows 1 and 2 both show the recorded main stream,
            // closing 1 gives a count of 1 and the recording goes on, and closing 2 afterwards
            // gives 0 and stops it.
            int n = 0;
            for (SingleScreen* s : m_screenList) {
                if (s == w || !s->isPlaying())
                    continue;
                const PLAYDATA o = s->getPlayData();
                if (o.deviceId == pd.deviceId && o.wayNum == pd.wayNum && o.bitType == type)
                    ++n;
            }
            return n;
        };
        if (recording == 1 && showing(pd.bitType) == 0)
            common->StopRealRecord(pd.wayNum, pd.bitType, pd.deviceId, 1);
        if (oRecording == 1 && showing(otherType) == 0)
            common->StopRealRecord(pd.wayNum, otherType, pd.deviceId, 1);
    }
    if (w->isTalkOn() && (talk == 1 || oTalk == 1) && !m_planViewEditMode) {
        // Unlike the count for recordings, this one does not skip the closing window and does not
        // look at the stream type. A count of 1 thus means no other window shows the channel, and
        // a count of 2 leaves the talk running.
        int count = 0;
        for (SingleScreen* s : m_screenList) {
            const PLAYDATA o = s->getPlayData();
            if (s->isPlaying() && o.deviceId == pd.deviceId && o.wayNum == pd.wayNum)
                ++count;
        }
        if (count == 1)
            common->StopTalk(pd.deviceId, pd.wayNum);
    }
    // Playing windows can have their updates switched off, so they are switched on again for the
    // empty window to repaint itself. On a polling page this is left out.
    if (!m_polling)
        w->setUpdatesEnabledFlag(true);
    // Notice and notice state are both reset here, so a caller that wants a notice on the closed
    // window, as interruptDeviceWindows does, has to set it after this call.
    w->showNotice(SingleScreen::NoNotice, false);
    w->setNoticeState(SingleScreen::NoNotice);
    w->setPlayState(0);
    w->onSlotEnablePtz3dSit(false);
    w->setDigitalZoom(false);
    w->setRecording(false);
    w->setTalkOn(false);
    w->setPtzOn(false);
    w->setSoundOn(false);
    w->setWindowMode(false);
    w->stopScaleTimer();
    // The bar, its two buttons and the stream label are shared by all windows. They are reset only
    // when the bar stands on the closed window, so closing one window leaves the controls of
    // another alone.
    if (m_singleCtrlBar->getIndex() == index) {
        m_maxBtn->hide();
        m_closeBtn->hide();
        m_fluxInfo_label->clear();
        m_fluxInfo_label->hide();
        m_singleCtrlBar->resetButtons();
        m_singleCtrlBar->hide();
        hidePtzArrows();
    }
    if (m_monitorId == 99)
        emit dragPlaySignal(PLAYDATA());
    // 0 stands for no channel. It is sent only for the selected window, and not from the plan view
    // editor or in playback mode.
    if (index == m_selectedWnd && !m_planViewEditMode && m_playbackMode == 0)
        emit presetPointMsg(0);
}

void RealTimeScreen::stopCurVideoSlot()
{
    m_closeBtn->hide();
    m_maxBtn->hide();
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    // In playback mode the grid does not stop the video itself: it closes the sound if this window
    // holds it, reports the window as selected and passes its handle on with closeWndVideo. Live
    // windows take the usual way through closeWndWork.
    if (m_playbackMode) {
        m_singleCtrlBar->resetButtons();
        int kind = 0, voiceTalk = 0, holds = 0, dev = 0, ch = 0, type = 0;
        intptr_t handle = 0;
        CCommon* common = CCommon::GetInstance();
        if (common->GetSoundChannel(&kind, &voiceTalk, &holds, &dev, &ch, &handle, &type) >= 0 && holds
            && handle == w->getWndHandle())
            common->CloseSound();
        emit wasSelected(w->getIndex());
        emit closeWndVideo(static_cast<long>(w->getWndHandle()));
    } else {
        closeWndWork(w->getIndex(), false);
    }
}

// Changes between main and sub stream by closing the window and opening it again with the other
// type. A window that is not playing keeps its type, and only the label text may be refreshed.
void RealTimeScreen::switchStream(int index, SingleScreen* window)
{
    if (!window)
        return;
    // This copy outlives the close and carries device, channel and handle over to the reopened
    // stream.
    PLAYDATA pd = window->getPlayData();
    if (window->isPlaying()) {
        if (m_polling) {
            window->setRotationAllowed(true);
            CCommon::GetInstance()->UpdateLiveWindowState(m_pageNo, index, 0);
        }
        closeWndWork(index, false);
        // Only 0 and 1 are exchanged; a record of another type is reopened as it was.
        if (pd.bitType == 0)
            pd.bitType = 1;
        else if (pd.bitType == 1)
            pd.bitType = 0;
        // openVideo is called directly, without applyStreamRule, since that rule would turn a
        // chosen main stream back into the sub stream in a crowded grid.
        openVideo(window, pd);
        if (m_planViewEditMode)
            window->setPlayDataStreamType(pd.bitType);
        if (m_pageNo == 6)
            CCommon::GetInstance()->SetPlanViewBindingFrameType(index, pd.bitType);
    }
    if (m_pageNo >= 1 && m_pageNo <= 4) {
        // The flux is in bytes per second and shown in kilobits: 65536 gives 65536 * 8 / 1024 =
        // 512Kb/s. The division is done in floating point here, so up to six significant digits
        // can appear.
        int type = 0, flux = 0, w = 0, h = 0;
        CCommon::GetInstance()->GetStreamFlux(window->getWndHandle(), pd.deviceId, pd.wayNum, &type, &flux);
        CCommon::GetInstance()->GetPictureSize(window->getWndHandle(), m_playbackMode, &w, &h);
        QString text;
        if (pd.bitType == 0 || pd.bitType == 1)
            text = (pd.bitType == 0 ? tr("Main: ") : tr("Sub: ")) + QString::number(flux * 8.0 / 1024, 'g', 6)
                   + QStringLiteral("Kb/s") + QStringLiteral(" ( %1*%2 )").arg(w).arg(h);
        m_fluxInfo_label->setText(text);
    }
}

void RealTimeScreen::switchStreamSlot()
{
    if (SingleScreen* w = getSingleScreen(m_ctrlBarWnd))
        switchStream(m_ctrlBarWnd, w);
}

// Builds the label from a byte rate with whole-number division: 100000 bytes per second give
// 781Kb/s, the fraction being cut off. A type other than 0 or 1 gives an empty text.
QString RealTimeScreen::fluxLabelText(int streamType, long long bytesPerSecond, int width, int height)
{
    if (streamType != 0 && streamType != 1)
        return QString();
    return (streamType == 0 ? tr("Main: ") : tr("Sub: ")) + QStringLiteral("%1Kb/s").arg(bytesPerSecond * 8 / 1024)
           + QStringLiteral(" ( %1*%2 )").arg(width).arg(height);
}

QString RealTimeScreen::fluxText() const
{
    return m_fluxInfo_label->text();
}

// Shows the stream label over the window under the bar for 1 and hides it for any other value. The
// plan view editor and playback mode leave the label as it is.
void RealTimeScreen::onSlotShowFlux(int show)
{
    if (m_planViewEditMode || m_playbackMode)
        return;
    if (show != 1) {
        if (m_fluxInfo_label->isVisible())
            m_fluxInfo_label->hide();
        return;
    }
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    // In a window 165 pixels wide or less, or one without live video, the label is hidden.
    if (!w || w->width() <= 165 || !w->isLivePlaying()) {
        m_fluxInfo_label->hide();
        return;
    }
    // A label already on screen keeps its text and place; the figures are read anew only after it
    // has been hidden.
    if (m_fluxInfo_label->isVisible())
        return;
    const PLAYDATA pd = w->getPlayData();
    // The type starts at -1, so if no type is reported fluxLabelText returns an empty text instead
    // of calling the stream main.
    int type = -1, flux = 0, width = 0, height = 0;
    CCommon::GetInstance()->GetStreamFlux(pd.hwd, pd.deviceId, pd.wayNum, &type, &flux);
    CCommon::GetInstance()->GetPictureSize(pd.hwd, m_playbackMode, &width, &height);
    const QString text = fluxLabelText(type, flux, width, height);
    m_fluxInfo_label->move(w->geometry().topLeft());
    m_fluxInfo_label->setText(text);
    m_fluxInfo_label->show();
    m_fluxInfo_label->raise();
}

void RealTimeScreen::screenShortSlot(int index)
{
    qDebug() << "------RealTimeScreen::screenShortSlot------" << index;
    SingleScreen* w = getSingleScreen(index);
    if (!w || !w->isPlaying())
        return;
    w->showCaptureFlash(true);
    QString folder;
    GlobalDataCenter::getInstance()->getCaptureFilePath(folder);
    QDir().mkpath(folder);
    const PLAYDATA pd = w->getPlayData();
    // Window mode 1 is set when an instant playback starts and cleared by closeWndWork. It decides
    // which of the two captures is used, as a picture from a recording is not taken from the live
    // stream.
    if (w->windowMode() == 1)
        CCommon::GetInstance()->CapturePlaybackPicture(pd.deviceId, pd.wayNum, pd.hwd, folder, pd.bitType);
    else
        CCommon::GetInstance()->CaptureRealPicture(pd.wayNum, pd.bitType, pd.hwd, pd.deviceId, folder);
    // Ends the flash after 300 ms. With the window as context object, the lambda never runs on a
    // window that has been destroyed.
    QTimer::singleShot(300, w, [w] { w->showCaptureFlash(false); });
}

// Only asks for the recording. The window's recording mark and the bar's button are set later,
// when the notice slot receives the successful reply, and then for every playing window of the
// channel.
void RealTimeScreen::startRecording(SingleScreen* w)
{
    markBusy(w);
    // The video folder of the settings (the program's "video" folder when none is set),
    // created when missing, so the recording has somewhere to go.
    QString folder;
    GlobalDataCenter::getInstance()->getVideoFilePath(folder);
    QDir().mkpath(folder);
    const PLAYDATA pd = w->getPlayData();
    CCommon::GetInstance()->StartRealRecord(pd.wayNum, pd.bitType, pd.deviceId, folder + QLatin1Char('/'), 0, 0);
}

// Toggles by the recording state reported for the channel and stream type, not by the window's
// mark. A recording started through another window of the same stream is therefore stopped here
// instead of being started again.
void RealTimeScreen::recordSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || w->isPlaybackPlaying() || !w->isPlaying())
        return;
    const PLAYDATA pd = w->getPlayData();
    int live = 0, playback = 0, recording = 0, talk = 0;
    CCommon::GetInstance()->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
    if (recording == 1) {
        w->setRecording(false);
        // The mark is already cleared, so when the stop is confirmed markIdle can free the window
        // for rotation if nothing else runs in it.
        CCommon::GetInstance()->StopRealRecord(pd.wayNum, pd.bitType, pd.deviceId, 1);
    } else {
        startRecording(w);
    }
}

// The same toggle as recordSlot, but for the selected window, which need not be the one under the
// bar.
void RealTimeScreen::recordSelectedWnd()
{
    SingleScreen* w = getSingleScreen(m_selectedWnd);
    if (!w || !w->isPlaying() || w->isPlaybackPlaying())
        return;
    const PLAYDATA pd = w->getPlayData();
    int live = 0, playback = 0, recording = 0, talk = 0;
    CCommon::GetInstance()->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
    if (recording == 1) {
        w->setRecording(false);
        CCommon::GetInstance()->StopRealRecord(pd.wayNum, pd.bitType, pd.deviceId, 1);
    } else {
        startRecording(w);
    }
}

// Here the button's state gives the direction and the reported recording state is not asked for.
void RealTimeScreen::recordSlot(bool on, int)
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || !w->isPlaying() || w->isPlaybackPlaying())
        return;
    if (on) {
        startRecording(w);
    } else {
        const PLAYDATA pd = w->getPlayData();
        w->setRecording(false);
        CCommon::GetInstance()->StopRealRecord(pd.wayNum, pd.bitType, pd.deviceId, 1);
    }
}

// Replays the window's channel from a short time ago, or ends such a replay. All the checks that
// can refuse it come before closeWndWork, so a refused request leaves the live video running.
void RealTimeScreen::playbackSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    CCommon* common = CCommon::GetInstance();
    PLAYDATA pd = w->getPlayData();
    int live = 0, playback = 0, recording = 0, talk = 0;
    common->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
    if (playback == 1) {
        int o[6] = {};
        common->GetPlayStatus(1, pd.hwd, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        // A positive value in any of the first three statuses means the replay is ended through
        // closePlaybackTimeSlot and the method is done. If all three are zero or less, the
        // playback is stopped and a new one is started further down.
        if (o[0] > 0 || o[1] > 0 || o[2] > 0) {
            closePlaybackTimeSlot(w->getIndex());
            return;
        }
        common->StopPlayback(pd.deviceId, pd.wayNum, 0, 1, pd.bitType);
    }
    if (pd.deviceId <= 0 || pd.wayNum <= 0)
        return; // an empty window has no channel to replay
    if (!(common->GetUserRights() & kPlaybackRight)) {
        // Refused as the main window refuses the Playback page, before the live video closes.
        notify(QCoreApplication::translate("MainWindow", "Has no enough right!"));
        return;
    }
    closeWndWork(w->getIndex(), false);
    // Has to follow closeWndWork, which frees the window for rotation and would undo this.
    markBusy(w);
    // The request is a plain block of bytes: three 32-bit numbers at offsets 0 to 11, the start
    // time at 16 and the end time at 24, each a 64-bit count of seconds. Bytes 12 to 15 and all
    // from 32 on stay zero. The offsets must not shift, as StartPlayback receives nothing but the
    // block.
    unsigned char descriptor[616] = {};
    const int32_t head[3] = {2, 1, 1};
    std::memcpy(descriptor, head, sizeof head);
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // The replay covers 30 seconds and ends 30 seconds before now: at second 1000 it runs from 940
    // to 970.
    const int64_t start = now - 60, end = now - 30;
    std::memcpy(descriptor + 16, &start, sizeof start);
    std::memcpy(descriptor + 24, &end, sizeof end);
    // The window stays in state 1 until the reply to the playback start sets 2. Meanwhile
    // onSlotPlaydata turns new channels away from it.
    w->setPlayState(1);
    w->setPlayData(pd);
    w->setPlaybackPlaying(true);
    w->startPlaybackTimer();
    if (common->StartPlayback(w->getWndHandle(), pd.wayNum, pd.deviceId, descriptor, pd.bitType) < 0) {
        w->setPlayState(0);
        w->StopPlayBackTimer();
    } else {
        w->setNoticeState(SingleScreen::VideoLoading);
        QTimer::singleShot(100, w, &SingleScreen::onSlotShowNoticeMessage);
    }
}

// Ignores the button's state and the index; the direction comes from the channel's reported
// playback state.
void RealTimeScreen::playbackSlot(bool, int)
{
    playbackSlot();
}

void RealTimeScreen::onSlotIvsEnable()
{
    if (SingleScreen* w = getSingleScreen(m_ctrlBarWnd)) {
        const PLAYDATA pd = w->getPlayData();
        // The first argument is 1 in the grid's playback mode and 0 otherwise, so an instant
        // replay in a live grid is passed as 0.
        CCommon::GetInstance()->SetChannelIvsShow(m_playbackMode ? 1 : 0, pd.hwd, pd.bitType, pd.deviceId, pd.wayNum, true);
    }
}

void RealTimeScreen::onSlotIvsDisEnable()
{
    if (SingleScreen* w = getSingleScreen(m_ctrlBarWnd)) {
        const PLAYDATA pd = w->getPlayData();
        CCommon::GetInstance()->SetChannelIvsShow(m_playbackMode ? 1 : 0, pd.hwd, pd.bitType, pd.deviceId, pd.wayNum, false);
    }
}

void RealTimeScreen::onSlotPauseScreenShot(int index, bool capture)
{
    if (SingleScreen* w = getSingleScreen(index))
        w->onSlotPauseScreenShot(capture);
}

// Toggles PTZ mode by the selected window's own mark and ignores the argument. It can be entered
// only with live video, while leaving it asks only that the window is playing.
void RealTimeScreen::showPTZSlot(bool)
{
    SingleScreen* w = getSingleScreen(m_selectedWnd);
    if (!w)
        return;
    if (w->isLivePlaying() && !w->isPtzOn()) {
        markBusy(w);
        m_singleCtrlBar->setPtzOn(true);
        w->setPtzOn(true);
        placePtzArrows(w);
        QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
    } else if (w->isPlaying() && w->isPtzOn()) {
        hidePtzArrows();
        m_singleCtrlBar->setPtzOn(false);
        w->setPtzOn(false);
        // Follows setPtzOn(false), since isIdle would otherwise still see the PTZ mode and keep
        // the window out of the rotation.
        markIdle(w);
    }
}

void RealTimeScreen::selectChannelSlot(int groupId, int deviceId, int channel, int* stream)
{
    // The panel asks synchronously: a direct call on the GUI thread.
    Q_ASSERT(QThread::currentThread() == thread());
    // Windows opened by a resume or a plan view carry no group: the device and channel
    // alone name the channel.
    (void)groupId;
    // The selected window keeps the selection when it shows the channel itself.
    if (SingleScreen* selected = m_selectedWnd >= 1 ? getSingleScreen(m_selectedWnd) : nullptr) {
        const PLAYDATA pd = selected->getPlayData();
        if (selected->isPlaying() && pd.deviceId == deviceId && pd.wayNum == channel) {
            if (stream)
                *stream = pd.bitType;
            return;
        }
    }
    // Takes the first window in grid order that shows the channel and looks only at the windows of
    // the current split. If none does, the selection and the caller's stream value stay unchanged,
    // so the caller has to preset that value.
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        const PLAYDATA pd = w->getPlayData();
        if (w->isPlaying() && pd.deviceId == deviceId && pd.wayNum == channel) {
            setSelectedWnd(w->getIndex());
            if (stream)
                *stream = pd.bitType;
            return;
        }
    }
}

// Only stores a record in the window and starts no video. An index above the number of windows in
// the current split is ignored.
void RealTimeScreen::setWndPlayData(int index, int deviceId, int channel, int stream)
{
    if (index < 0 || index > m_screenNum)
        return;
    SingleScreen* w = getSingleScreen(index);
    if (!w)
        return;
    ChannelRecord info;
    const bool known = CDevManager::GetInstance()->GetChannelInfo(deviceId, channel, 1, info);
    PLAYDATA pd;
    pd.hwd = 0;
    // Any positive stream number becomes the sub stream, 1; zero and negative numbers become the
    // main stream, 0.
    pd.bitType = stream > 0 ? 1 : 0;
    pd.wayNum = channel;
    pd.deviceId = deviceId;
    pd.winIndex = index;
    pd.vscreenId = 0;
    // A channel unknown to the device manager gets group 0, so that no group is read from a record
    // that was not filled.
    pd.groupId = known ? info.myGroup : 0;
    w->setPlayData(pd);
}

void RealTimeScreen::applyImageScale()
{
    if (m_monitorId < 1 || m_monitorId > 4)
        return;
    m_aspect = GlobalDataCenter::getInstance()->getAspect();
    // The aspect setting is the index into this table, so the order of the entries must stay.
    // Setting 2 gives "16:09", which splits into 16 and 9; setting 1 gives 0 and 0, the same pair
    // the notice slot applies when a stream starts.
    static const char* modes[4] = {"01:01", "00:00", "16:09", "04:03"};
    // A setting outside the table leaves the windows as they are, though m_aspect already holds
    // it.
    if (m_aspect >= 0 && m_aspect <= 3) {
        for (SingleScreen* w : m_screenList) {
            const QString mode = QLatin1String(modes[m_aspect]);
            w->setVideoAspect(mode.left(2).toInt(), mode.right(2).toInt());
            w->setAspectMode(mode);
        }
    }
}

void RealTimeScreen::resetBackgroundPictures()
{
    for (SingleScreen* w : m_screenList)
        w->setBackgroundPicture(QString());
}

// Applies a mode to the playing windows of the current split only; m_aspect is not changed, so the
// stored setting stays as it was.
void RealTimeScreen::changeAllImgScalSlot(QString mode)
{
    // The text must be five characters, two digits on each side of a separator, because the
    // numbers are cut out by position: "04:03" gives 4 and 3, while "4:3" is ignored.
    if (mode.size() != 5)
        return;
    const int w = mode.left(2).toInt(), h = mode.right(2).toInt();
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* s = m_screenList[p];
        if (s->isPlaying()) {
            s->setVideoAspect(w, h);
            s->setAspectMode(mode);
        }
    }
}

void RealTimeScreen::setWndNotice(int index, int kind, bool visible)
{
    if (index < 0 || index > m_screenNum)
        return;
    if (SingleScreen* w = getSingleScreen(index)) {
        w->showNotice(kind, visible);
        w->setNoticeState(kind);
    }
}
