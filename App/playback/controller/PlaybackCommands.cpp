// The control bar's commands on the selected window and the play-time tick.
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "LocalInfoWidget.h"
#include "PlaybackKeys.h"
#include "PlaybackNotice.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "VqTimeLineWidget.h"
#include "tabwidget/TabWidget.h"

namespace {
constexpr int kStallSeconds = 30;
constexpr int kOnvifManufacturer = 6;
} // namespace

void PlaybackWidget::onSlotPausePlayback()
{
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    if (window <= 0 || hwnd <= 0)
        return;
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    if (tab == 0) {
        const WindowBindInfo bind = binding(window);
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(bind.key, deviceId, channel, w))
            return;
        const Status s = playStatus(1, hwnd);
        SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0);
        if (s.paused > 0) {
            m_realTimeMonitor->setPlaybackCtrlState(true, false, false);
            m_realTimeMonitor->onSlotPauseScreenShot(window, false);
            if (screen)
                screen->setPlaybackPlaying(true);
            m_realTimeMonitor->resetBackgroundPictures();
        } else {
            if (screen) {
                screen->setPlaybackPlaying(false);
                screen->setUpdatesEnabledFlag(true);
            }
            m_realTimeMonitor->onSlotPauseScreenShot(window, true);
        }
        common->PausePlayback(channel, hwnd, deviceId, bind.streamType);
    } else if (tab == 1) {
        const Status s = playStatus(2, hwnd);
        if (s.paused > 0) {
            m_realTimeMonitor->setPlaybackCtrlState(true, false, false);
            m_realTimeMonitor->onSlotPauseScreenShot(window, false);
            m_realTimeMonitor->resetBackgroundPictures();
        } else {
            if (SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0))
                screen->setUpdatesEnabledFlag(true);
            m_realTimeMonitor->onSlotPauseScreenShot(window, true);
        }
        common->PausePlayFile(hwnd);
    }
    emit freshPlaybackButtonStatus(static_cast<long>(hwnd));
}

void PlaybackWidget::onSlotPlaybackNormal()
{
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    if (window <= 0 || hwnd <= 0)
        return;
    const int tab = currentTab();
    if (tab == 0) {
        if (!playStatus(1, hwnd).isPlaying()) {
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            return;
        }
        CCommon::GetInstance()->NormalPlayback(hwnd);
        if (SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0))
            screen->setPlaybackPlaying(true);
        m_realTimeMonitor->resetBackgroundPictures();
    } else if (tab == 1) {
        if (!playStatus(2, hwnd).isPlaying()) {
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            return;
        }
        CCommon::GetInstance()->NormalPlayFile(hwnd);
    }
    m_realTimeMonitor->onSlotPauseScreenShot(window, false);
    emit freshPlaybackButtonStatus(static_cast<long>(hwnd));
    m_realTimeMonitor->setPlaybackCtrlState(true, false, false);
}

namespace {
void step(PlaybackWidget* self, RealTimeMonitor* grid, int tab, int direction,
          const std::function<bool(int, intptr_t)>& isPlaying)
{
    const int window = grid->getSelectedWnd();
    const intptr_t hwnd = grid->getWndHandle(0);
    if (window <= 0 || hwnd <= 0)
        return;
    if (tab == 0) {
        if (!isPlaying(1, hwnd)) {
            grid->setPlaybackCtrlState(false, false, false);
            playbacknotice::show(PlaybackWidget::tr("Not playing yet..."));
            return;
        }
        CCommon::GetInstance()->StepPlayback(hwnd, direction);
        if (SingleScreen* screen = grid->getSelectedOrIndexedScreen(0))
            screen->setPlaybackPlaying(false);
    } else if (tab == 1) {
        if (!isPlaying(2, hwnd)) {
            grid->setPlaybackCtrlState(false, false, false);
            return;
        }
        CCommon::GetInstance()->StepPlayFile(hwnd, direction);
    }
    grid->onSlotPauseScreenShot(window, true);
    emit self->freshPlaybackButtonStatus(static_cast<long>(hwnd));
}
} // namespace

void PlaybackWidget::onSlotNextPlayback()
{
    step(this, m_realTimeMonitor, currentTab(), 0, [this](int kind, intptr_t h) { return playStatus(kind, h).isPlaying(); });
}

void PlaybackWidget::onSlotBackPlayback()
{
    step(this, m_realTimeMonitor, currentTab(), 1, [this](int kind, intptr_t h) { return playStatus(kind, h).isPlaying(); });
}

void PlaybackWidget::onSlotFreshPlaybackButtonStatus(long hwnd)
{
    if (hwnd <= 0)
        return;
    const int tab = currentTab();
    if (tab == 0) {
        emit signalRateChanged(playStatus(1, hwnd).rate);
    } else if (tab == 1) {
        const Status s = playStatus(2, hwnd);
        m_realTimeMonitor->setPlaybackCtrlState(s.playing != 0, s.paused != 0, s.stepping != 0);
        emit signalRateChanged(s.rate);
    } else {
        emit signalRateChanged(0);
    }
}

void PlaybackWidget::onSlotPlaySeekingFunc(int pos)
{
    CCommon::GetInstance()->SetPlayFilePos(m_realTimeMonitor->getWndHandle(0), static_cast<float>(pos / 100.0));
}

void PlaybackWidget::onSlotPlayTimeUpdate()
{
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    if (window <= 0 || hwnd <= 0)
        return;
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    if (tab == 0) {
        if (!playStatus(1, hwnd).isPlaying())
            return;
        const int64_t t = common->GetNoticedPlayTime(hwnd);
        if (t <= 0)
            return;
        const QDateTime playTime = QDateTime::fromSecsSinceEpoch(t);
        QDateTime selected;
        m_timeLineWidget->onSlotGetTimeSelected(selected);
        if (selected.date() == playTime.date())
            m_timeLineWidget->setPlayTime(window, playTime);
        bool stalled = false;
        const int64_t now = CoreClock::nowSeconds();
        if (playTime != m_lastPlayTime) {
            m_lastPlayTime = playTime;
            m_lastUpdateTime = now;
        } else {
            stalled = true;
        }
        int deviceId = 0, channel = 0, w = 0;
        DeviceRecord device;
        if (playbackkeys::parseWindowKey(binding(window).key, deviceId, channel, w))
            CDevManager::GetInstance()->GetDeviceInfo(deviceId, device);
        if (stalled && device.manufactory != kOnvifManufacturer && now - m_lastUpdateTime > kStallSeconds) {
            onSlotStopPlayback();
            showLater(tr("The stream has been interrupted"));
            return;
        }
        if (!m_timeLineWidget->hasRecord(window, playTime, QDateTime()))
            onSlotStopPlayback();
        return;
    }
    if (tab != 1)
        return;
    const Status s = playStatus(2, hwnd);
    int pos = 0, length = 0, played = 0, interval = 1000;
    if (s.isPlaying()) {
        pos = static_cast<int>(common->GetPlayFilePos(hwnd) * 100.0f);
        // The player reports the time played and the file's length; the labels show them
        // as elapsed time and end time.
        length = common->GetPlayFileTotalTime(hwnd);
        played = common->GetPlayFileTime(hwnd);
        interval = s.rate >= 100 ? 200 : s.rate >= 75 ? 300 : s.rate >= 50 ? 500 : 1000;
    }
    m_playTimeTimer.setInterval(interval);
    m_realTimeMonitor->setProgressValue(pos, 1);
    m_realTimeMonitor->setPlayTime(played);
    m_realTimeMonitor->setTotalTime(length);
}

void PlaybackWidget::closeWndVideoPlaying(long hwnd)
{
    const int window = m_realTimeMonitor->getWndIndexByHwnd(hwnd);
    if (hwnd <= 0 || window <= 0)
        return;
    CCommon* common = CCommon::GetInstance();
    const int tab = currentTab();
    Status s;
    if (tab == 0) {
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(binding(window).key, deviceId, channel, w))
            return;
        s = playStatus(1, hwnd);
        if (!s.isPlaying())
            return;
        common->StopPlayback(deviceId, channel, 0, 1, s.stream);
        common->CloseRecordSearch(deviceId, channel, s.stream);
    } else if (tab == 1) {
        s = playStatus(2, hwnd);
        if (!s.isPlaying())
            return;
        common->ClosePlayFile(hwnd);
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
            screen->update();
    }
    if (s.sound > 0)
        common->CloseSound();
    m_timeLineWidget->setSyncMode(false);
    if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window))
        screen->setPlaybackPlaying(false);
    if (hwnd == m_realTimeMonitor->getWndHandle(0))
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
}

void PlaybackWidget::onSlotHidePlayWidgetControlBar()
{
    onSlotStopAllWndVideoPlaying();
    m_localInfoWidget->clearTable();
    m_realTimeMonitor->setPlayWidgetControlBarVisible(false, currentTab());
}

void PlaybackWidget::onSlotHandleNoticeMessage(int index, int type, int num)
{
    m_realTimeMonitor->showNoticeMessage(index, type, num < 1);
}
