// Starting and stopping window playback, speed, volume and synchronous play.
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CoreClock.h"
#include "DeviceVideoWidget.h"
#include "LocalInfoWidget.h"
#include "PlaybackKeys.h"
#include "PlaybackNotice.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "VqTimeLineWidget.h"
#include "tabwidget/TabWidget.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Notice codes for showNoticeMessage. Other methods pass the same numbers as plain literals, so a
// change here has to be made there too.
constexpr int kNoRecord = 1;
constexpr int kCleared = 2;
constexpr int kLoading = 4;

// Accepts null, so callers can pass the result of a window lookup straight in.
void resetScreen(SingleScreen* screen)
{
    if (!screen)
        return;
    screen->setPlayState(0);
    screen->setDigitalZoom(false);
}
} // namespace

void PlaybackWidget::onSlotStartPlayback() { onSlotStartPlaybackByPos(0); }

// Starts the selected window: from the device on tab 0, from the chosen local file on tab 1. For a
// device, a pos above 0 starts at the time picked on the time line, and 0 or less at the window's
// first recording. A device start is settled only by the start reply in onSlotDeviceNotice, which
// confirms the playing mark or takes it back.
void PlaybackWidget::onSlotStartPlaybackByPos(int pos)
{
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    if (window <= 0 || hwnd <= 0)
        return;
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    if (tab == 0) {
        const WindowBindInfo bind = binding(window);
        // A bound window whose search has brought no records is handled like an unbound one: the
        // control bar is reset and the window says that there is nothing to play.
        if (!m_windowBindMap.contains(window) || m_recordMap.value(bind.key).isEmpty()) {
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            m_realTimeMonitor->showNoticeMessage(window, kNoRecord, 1);
            return;
        }
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
            return;
        if (!isDeviceOnline(deviceId)) {
            playbacknotice::show(tr("Device is offline already..."));
            return;
        }
        const Status s = playStatus(1, hwnd);
        int live = 0, main = 0, sub = 0, rec = 0, talk = 0;
        // The channel may be open on either stream, whatever the binding says, so both are asked
        // for.
        common->GetChannelState(deviceId, channel, 0, &live, &main, &rec, &talk);
        common->GetChannelState(deviceId, channel, 1, &live, &sub, &rec, &talk);
        // The channel is open although this window is not playing it, so it is released before it
        // is opened here.
        if ((main > 0 || sub > 0) && s.playing <= 0)
            onSlotStopPlayback();
        if (pos > 0)
            m_timeLineWidget->onSlotGetTimeSelected(m_playTime);
        else
            m_timeLineWidget->onSlotGetFirstTimeSelected(m_playTime, window);
        // Only the clock time of m_playTime counts; the date is the day being shown. A time of
        // 14:30:00 with the 5th shown asks for the 5th from 14:30:00 to 23:59:59, so the playback
        // does not run on into the next day.
        const QDateTime start(m_searchDay.date(), m_playTime.time());
        const QDateTime stop(m_searchDay.date(), QTime(23, 59, 59));
        RecordAttribute descriptor;
        playbackkeys::fillByTimeDescriptor(descriptor, start.toSecsSinceEpoch(), stop.toSecsSinceEpoch());
        m_lastUpdateTime = CoreClock::nowSeconds();
        m_realTimeMonitor->showNoticeMessage(window, kCleared, 0);
        // Marked as playing before the request goes out, so that a reply reporting a failure
        // clears the mark after it was set and not before.
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->setPlaybackPlaying(true);
        // A negative result means the request was not taken, and the loading notice is left out.
        if (common->StartPlayback(hwnd, channel, deviceId, &descriptor, bind.streamType) >= 0)
            m_realTimeMonitor->showNoticeMessage(window, kLoading, 1);
        m_realTimeMonitor->setWndPlayData(window, deviceId, channel, bind.streamType);
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->adjustVideoWidgetSize();
    } else if (tab == 1) {
        m_realTimeMonitor->onSlotPauseScreenShot(window, false);
        const QString path = m_localInfoWidget->currentFilePath();
        if (path.isEmpty()) {
            playbacknotice::show(tr("Choose the file to display,please!"));
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            return;
        }
        // The file is opened here to prove that it can be read and to look at its end; the
        // playback itself gets the path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            playbacknotice::show(tr("File is not exists!"));
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            return;
        }
        // A file already playing in this window goes on undisturbed. A caller that wants another
        // file has to stop this one first, as onSlotShowSelectedFileInfo does.
        if (playStatus(2, hwnd).isPlaying())
            return;
        // The recorder writes "<anything>:<player kind>" into the file's last 16 bytes.
        QByteArray tail;
        // A file shorter than 16 bytes leaves the tail empty. No colon is found then, and no
        // player is opened.
        if (file.size() >= 16 && file.seek(file.size() - 16))
            tail = file.read(16);
        file.close();
        // The text ends at the first zero byte, or fills the whole tail if there is none. A tail
        // of "rec:4" followed by zeros is cut to "rec:4" and gives the kind 4.
        const QByteArray text = tail.left(tail.indexOf('\0') < 0 ? tail.size() : tail.indexOf('\0'));
        const int colon = text.indexOf(':');
        if (colon >= 0) {
            const int kind = text.mid(colon + 1).trimmed().toInt();
            // The file name begins with the device and a channel counted from 0: "12_3_x.dav"
            // gives device 12 and channel 4. A part that is absent or not a number counts as 0, so
            // it gives device 0 or channel 1.
            const QStringList parts = QFileInfo(path).completeBaseName().split(QLatin1Char('_'));
            const int deviceId = parts.value(0).toInt();
            const int channel = parts.value(1).toInt() + 1;
            common->OpenPlayFile(kind, path, hwnd);
            m_realTimeMonitor->setWndPlayData(window, deviceId, channel, 0);
            if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
                screen->adjustVideoWidgetSize();
        }
    }
    m_realTimeMonitor->setProgressValue(0, 0);
    m_realTimeMonitor->resetBackgroundPictures();
    emit freshPlaybackButtonStatus(static_cast<long>(hwnd));
}

// Stops the selected window. On tab 0 two things can be open, the playback of this window and the
// channel itself, perhaps opened by another window, and each is stopped if found. With neither
// open the method returns early and leaves the control bar and the screen as they are.
void PlaybackWidget::onSlotStopPlayback()
{
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0);
    if (window <= 0 || hwnd <= 0 || !screen)
        return;
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    if (tab == 0) {
        const WindowBindInfo bind = binding(window);
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
            return;
        // Read before anything is stopped, because the stream and the sound state of the running
        // playback are still needed afterwards.
        Status s = playStatus(1, hwnd);
        if (!s.isPlaying())
            s.stream = bind.streamType;
        int live = 0, open = 0, rec = 0, talk = 0;
        common->GetChannelState(deviceId, channel, bind.streamType, &live, &open, &rec, &talk);
        if (s.isPlaying())
            common->StopPlayback(deviceId, channel, hwnd, 1, s.stream);
        // open was read before the window's own stop, so this second stop, given 0 in place of a
        // handle, also follows a playback that was just ended above.
        if (open > 0) {
            int a = 0, b = 0, soundOpen = 0, soundDevice = 0, soundChannel = 0, extra = 0;
            intptr_t soundWindow = 0;
            // There is one open sound to ask about. It is closed only if it belongs to this device
            // and channel, so another window keeps its sound.
            if (common->GetSoundChannel(&a, &b, &soundOpen, &soundDevice, &soundChannel, &soundWindow, &extra) >= 0 &&
                soundOpen > 0 && soundDevice == deviceId && soundChannel == channel)
                common->CloseSound();
            common->StopPlayback(deviceId, channel, 0, 1, bind.streamType);
        }
        if (!s.isPlaying() && open <= 0)
            return;
        common->CloseRecordSearch(deviceId, channel, bind.streamType);
        // onSlotSelectedTime sets the flag before it stops, and the play line then stays for the
        // time just picked.
        if (!m_bSeekByTime)
            m_timeLineWidget->showPlayLine(false);
        m_timeLineWidget->setSyncMode(false);
        if (s.sound > 0)
            common->CloseSound();
    } else if (tab == 1) {
        int a = 0, b = 0, soundOpen = 0, soundDevice = 0, soundChannel = 0, extra = 0;
        intptr_t soundWindow = 0;
        // A local file has no device or channel to compare, so its sound is recognised by the
        // window.
        if (common->GetSoundChannel(&a, &b, &soundOpen, &soundDevice, &soundChannel, &soundWindow, &extra) >= 0 &&
            soundOpen > 0 && soundWindow == hwnd)
            common->CloseSound();
        common->ClosePlayFile(hwnd);
        m_realTimeMonitor->setProgressValue(0, 0);
        m_realTimeMonitor->onSlotPauseScreenShot(window, false);
    }
    m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
    screen->setPlaybackPlaying(false);
    screen->setDigitalZoom(false);
    m_realTimeMonitor->resetBackgroundPictures();
    // Forgets the reported play time, so that a later synchronous play does not start from the
    // position of this ended playback.
    common->RemoveNoticedPlayTime(hwnd);
}

// The operator's stop for the whole grid: besides the playbacks it clears the windows' notices,
// the progress bar and the backgrounds. Records and bindings stay, so the windows can be started
// again without a new search.
void PlaybackWidget::onSlotStopAllPlayback()
{
    resetWindowNoticeInfomation();
    onSlotStopAllWndVideoPlaying();
    m_realTimeMonitor->setProgressValue(0, 0);
    m_realTimeMonitor->resetBackgroundPictures();
    if (!m_bSeekByTime)
        m_timeLineWidget->showPlayLine(false);
}

// Stops the playing windows of the current tab. Tab 0 walks the bindings, so a caller that also
// clears them has to call this first; tab 1 walks the grid, because local files have no binding.
// Windows that are not playing are passed over.
void PlaybackWidget::onSlotStopAllWndVideoPlaying()
{
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    if (tab == 0) {
        for (const WindowBindInfo& bind : m_windowBindMap) {
            int deviceId = 0, channel = 0, w = 0;
            if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
                continue;
            const intptr_t hwnd = m_realTimeMonitor->getWndHandle(bind.wndIndex);
            const Status s = playStatus(1, hwnd);
            if (!s.isPlaying())
                continue;
            if (s.sound > 0)
                common->CloseSound();
            // Uses the stream reported for the running playback and not the one in the binding,
            // since slotWndNumChanged may have changed the binding after the playback was opened.
            common->StopPlayback(deviceId, channel, hwnd, 1, s.stream);
            common->CloseRecordSearch(deviceId, channel, s.stream);
            resetScreen(m_realTimeMonitor->getSingleScreen(bind.wndIndex));
            common->RemoveNoticedPlayTime(hwnd);
        }
    } else if (tab == 1) {
        for (int i = 1; i <= m_realTimeMonitor->getScreenNum(); ++i) {
            m_realTimeMonitor->resetBackgroundPictures();
            const intptr_t hwnd = m_realTimeMonitor->getWndHandle(i);
            const Status s = playStatus(2, hwnd);
            if (!s.isPlaying())
                continue;
            if (s.sound > 0)
                common->CloseSound();
            common->ClosePlayFile(hwnd);
            resetScreen(m_realTimeMonitor->getSingleScreen(i));
        }
    }
    m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
    m_timeLineWidget->setSyncMode(false);
}

// Ends what the tab being left was playing. It is called from tabCurrentChanged and treats
// currentTab as the tab just entered, so the kinds look swapped: on tab 0 it closes local files,
// on tab 1 it stops device playbacks. Called at another moment it would pass over the playbacks of
// the tab in front.
void PlaybackWidget::stopTabAllWndVideoPlaying()
{
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    for (int i = 1; i <= m_realTimeMonitor->getScreenNum(); ++i) {
        const intptr_t hwnd = m_realTimeMonitor->getWndHandle(i);
        const Status s = playStatus(tab == 1 ? 1 : 2, hwnd);
        if (!s.isPlaying())
            continue;
        if (s.sound > 0)
            common->CloseSound();
        if (tab == 0) {
            common->ClosePlayFile(hwnd);
        } else if (tab == 1) {
            int deviceId = 0, channel = 0, w = 0;
            // Stopping a device playback needs the device and channel from the window's binding;
            // without a usable key the window is skipped, its screen included.
            if (!playbackkeys::parseWindowKey(binding(i).key, deviceId, channel, w))
                continue;
            common->StopPlayback(deviceId, channel, hwnd, 1, s.stream);
        }
        resetScreen(m_realTimeMonitor->getSingleScreen(i));
    }
    m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
    m_timeLineWidget->setSyncMode(false);
    m_realTimeMonitor->update();
}

// Speeds up the selected window's playback by the facade call for its kind. A window that is not
// playing gets no command, only a reset control bar. The signal at the end comes after the
// command, so that the buttons are refreshed from the new state.
void PlaybackWidget::onSlotSpeedAddPlayback()
{
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    const int tab = currentTab();
    if (!playStatus(tab == 1 ? 2 : 1, hwnd).isPlaying()) {
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
        return;
    }
    if (tab == 0)
        CCommon::GetInstance()->FastPlayback(hwnd);
    else if (tab == 1)
        CCommon::GetInstance()->FastPlayFile(hwnd);
    emit freshPlaybackButtonStatus(static_cast<long>(hwnd));
}

// Follows the same path as onSlotSpeedAddPlayback with the slower commands; a change to the check
// or to the signal belongs in both.
void PlaybackWidget::onSlotSpeedSubPlayback()
{
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    const int tab = currentTab();
    if (!playStatus(tab == 1 ? 2 : 1, hwnd).isPlaying()) {
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
        return;
    }
    if (tab == 0)
        CCommon::GetInstance()->SlowPlayback(hwnd);
    else if (tab == 1)
        CCommon::GetInstance()->SlowPlayFile(hwnd);
    emit freshPlaybackButtonStatus(static_cast<long>(hwnd));
}

// Starts the bound windows together with one shared descriptor, so that they begin at the same
// moment. The selected window is started even if it is playing, as it is the one the operator just
// moved; another window that is playing is left to run.
void PlaybackWidget::synchStartAllPlayback(QDateTime time)
{
    if (currentTab() != 0)
        return;
    // An invalid time means the beginning of the shown day.
    m_playTime = time.isValid() ? time : QDateTime(m_searchDay.date(), QTime(0, 0));
    const QDateTime start(m_searchDay.date(), m_playTime.time());
    const QDateTime stop(m_searchDay.date(), QTime(23, 59, 59));
    RecordAttribute descriptor;
    playbackkeys::fillByTimeDescriptor(descriptor, start.toSecsSinceEpoch(), stop.toSecsSinceEpoch());
    CCommon* common = CCommon::GetInstance();
    const int selected = windowOfSelected();
    int visited = 0;
    for (const WindowBindInfo& bind : m_windowBindMap) {
        // Limits the loop to the size of the grid. The map is ordered by window number, so with
        // bindings for windows 1 to 6 and a grid of four, windows 5 and 6 are not started.
        if (++visited > m_realTimeMonitor->getScreenNum())
            break;
        const int window = bind.wndIndex;
        const intptr_t hwnd = m_realTimeMonitor->getWndHandle(window);
        if (playStatus(1, hwnd).isPlaying() && window != selected)
            continue;
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
            continue;
        // Start and end are the same, which asks whether a recording covers that very moment. A
        // window without one shows its notice, and the loop goes on with the next.
        if (!m_timeLineWidget->hasRecord(window, start, start)) {
            m_realTimeMonitor->showNoticeMessage(window, kNoRecord, 1);
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            continue;
        }
        m_realTimeMonitor->showNoticeMessage(window, kCleared, 0);
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->setPlaybackPlaying(true);
        if (common->StartPlayback(hwnd, channel, deviceId, &descriptor, bind.streamType) >= 0)
            m_realTimeMonitor->showNoticeMessage(window, kLoading, 1);
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->adjustVideoWidgetSize();
        m_realTimeMonitor->setWndPlayData(window, deviceId, channel, bind.streamType);
    }
}

// Brings the other bound windows to the position of the selected one, the reference, which itself
// plays on without a restart. The reference must have a recording at the picked time and must be
// playing; otherwise a message is shown and the other windows stay as they are.
void PlaybackWidget::onSlotSynchPlayback()
{
    if (currentTab() != 0) {
        m_timeLineWidget->setSyncMode(true);
        return;
    }
    const int reference = windowOfSelected();
    const intptr_t referenceHwnd = m_realTimeMonitor->getWndHandle(0);
    // The clock time last picked, placed on the day being shown.
    const QDateTime t(m_searchDay.date(), m_playTime.time());
    m_timeLineWidget->scrollBarToValue(t);
    if (!m_timeLineWidget->hasRecord(reference, t, t)) {
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
        playbacknotice::show(tr("No records exist!"));
        return;
    }
    if (!playStatus(1, referenceHwnd).isPlaying()) {
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
        playbacknotice::show(tr("No synch target exists!"));
        return;
    }
    CCommon* common = CCommon::GetInstance();
    // The reference's last reported play time; before any was reported, the time picked
    // on the time line.
    int64_t playTime = common->GetNoticedPlayTime(referenceHwnd);
    if (playTime <= 0)
        playTime = t.toSecsSinceEpoch();
    m_synchTime = QDateTime::fromSecsSinceEpoch(playTime);
    // The end is taken from the reference's own date: a play time of 14:30:10 asks for the rest of
    // that day, up to 23:59:59.
    const QDateTime stop(m_synchTime.date(), QTime(23, 59, 59));
    RecordAttribute descriptor;
    playbackkeys::fillByTimeDescriptor(descriptor, playTime, stop.toSecsSinceEpoch());
    for (const WindowBindInfo& bind : m_windowBindMap) {
        const int window = bind.wndIndex;
        const intptr_t hwnd = m_realTimeMonitor->getWndHandle(window);
        // The reference is left out, so the window that sets the time is not interrupted.
        if (window == reference || hwnd == referenceHwnd)
            continue;
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
            continue;
        const Status s = playStatus(1, hwnd);
        int live = 0, open = 0, rec = 0, talk = 0;
        common->GetChannelState(deviceId, channel, s.stream, &live, &open, &rec, &talk);
        // A channel still open on this stream is stopped first, since the start below opens it
        // again at the reference's time.
        if (open > 0)
            common->StopPlayback(deviceId, channel, 0, 1, s.stream);
        if (!m_timeLineWidget->hasRecord(window, t, t)) {
            m_realTimeMonitor->showNoticeMessage(window, kNoRecord, 1);
            // One window without a recording does not end the synchronous play; the remaining ones
            // are still started.
            continue;
        }
        m_realTimeMonitor->showNoticeMessage(window, kCleared, 0);
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->setPlaybackPlaying(true);
        if (common->StartPlayback(hwnd, channel, deviceId, &descriptor, bind.streamType) >= 0)
            m_realTimeMonitor->showNoticeMessage(window, kLoading, 1);
        m_realTimeMonitor->setWndPlayData(window, deviceId, channel, bind.streamType);
        // Sent after the start and with the same seconds as the descriptor's beginning, so both
        // calls name one position.
        common->SyncPlayback(deviceId, hwnd, channel, playTime);
    }
    // Stopping the selected window or the whole grid switches this mode off again.
    m_timeLineWidget->setSyncMode(true);
}

// Shows a file chosen on the local tab; an empty path stands for the current row of the file
// table. Pictures become the window's background, recordings ending in "dav" are played, and
// another suffix does nothing. The suffix is compared with case.
void PlaybackWidget::onSlotShowSelectedFileInfo(QString filePath)
{
    if (currentTab() != 1)
        return;
    const QString path = filePath.isEmpty() ? m_localInfoWidget->currentFilePath() : filePath;
    if (!QFileInfo(path).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("png")) {
        if (SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0)) {
            screen->setBackgroundPicture(path);
            screen->adjustVideoWidgetSize();
        }
        return;
    }
    if (suffix != QLatin1String("dav"))
        return;
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    // The stop is needed because the start returns early for a window that is already playing a
    // file, and the old one would then run on.
    if (playStatus(2, hwnd).isPlaying())
        onSlotStopPlayback();
    onSlotStartPlaybackByPos(0);
    // Asked for again after the start, so the control bar shows what really came of it, also when
    // no player was opened.
    const Status s = playStatus(2, hwnd);
    m_realTimeMonitor->setPlaybackCtrlState(s.playing != 0, s.paused != 0, s.stepping != 0);
}

// Applies the volume slider to the selected window. Sound that is on is closed at 0 or less, and
// sound that is off is opened above 0; moving between two positive values changes only the volume.
// While talkback is on the slider has no effect here.
void PlaybackWidget::onSlotVolumnChanged(int value)
{
    if (m_realTimeMonitor->isTalkbackOn())
        return;
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    const int tab = currentTab();
    const Status s = playStatus(tab == 1 ? 2 : 1, hwnd);
    CCommon* common = CCommon::GetInstance();
    // The playback is named by its window; the device and channel of its binding go with
    // it, so the facade's on-line check looks at the right device.
    int deviceId = 0, channel = 0;
    getWindowDeviceChannel(deviceId, channel, windowOfSelected());
    if (s.sound > 0) {
        if (value <= 0)
            common->CloseSound();
    } else if (value > 0) {
        common->OpenSound(deviceId, channel, hwnd);
    }
    // The present volume is read first and written only if it differs, so a repeated slider value
    // sends nothing.
    int volume = 0;
    common->GetVolume(deviceId, channel, hwnd, &volume);
    if (volume != value)
        common->SetVolume(deviceId, channel, hwnd, value);
}

void PlaybackWidget::onSlotShowDownloadDlg() { m_deviceVideoWidget->showDownloadDialog(); }
