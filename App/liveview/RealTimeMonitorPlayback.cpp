// The playback mode of the grid control: the control bar's playback layout, the progress
// bar and the relays the playback page connects to.
#include "PlayControlSlider.h"
#include "RealCtrlBar.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "SingleScreen.h"

#include <QLayout>

namespace {
QString clockText(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

void RealTimeMonitor::connectPlaybackRelays()
{
    connect(m_ctrlBar, &RealCtrlBar::startPlayback, this, &RealTimeMonitor::startPlayback);
    connect(m_ctrlBar, &RealCtrlBar::stopPlayback, this, &RealTimeMonitor::stopPlayback);
    connect(m_ctrlBar, &RealCtrlBar::pausePlayback, this, &RealTimeMonitor::pausePlayback);
    connect(m_ctrlBar, &RealCtrlBar::playbackNormal, this, &RealTimeMonitor::playbackNormal);
    connect(m_ctrlBar, &RealCtrlBar::prevPlayback, this, &RealTimeMonitor::prevPlayback);
    connect(m_ctrlBar, &RealCtrlBar::backPlayback, this, &RealTimeMonitor::backPlayback);
    connect(m_ctrlBar, &RealCtrlBar::speedAdd, this, &RealTimeMonitor::speedAdd);
    connect(m_ctrlBar, &RealCtrlBar::speedSub, this, &RealTimeMonitor::speedSub);
    connect(m_ctrlBar, &RealCtrlBar::synchroPlayback, this, &RealTimeMonitor::synchroPlayback);
    connect(m_ctrlBar, &RealCtrlBar::stopAllPlayback, this, &RealTimeMonitor::stopAllPlayback);
    connect(m_ctrlBar, &RealCtrlBar::signalSaveRecord, this, &RealTimeMonitor::signalSaveRecord);
    connect(m_ctrlBar, &RealCtrlBar::volumeChanged, this, &RealTimeMonitor::volumeChanged);
    connect(this, &RealTimeMonitor::signalRateChanged, m_ctrlBar, &RealCtrlBar::onSlotRateChanged);
}

void RealTimeMonitor::setPlaybackMode(int mode)
{
    m_ctrlBar->setPlaybackMode();
    m_screen->setPlaybackMode(true);
    for (int i = 1; i <= 64; ++i) {
        if (SingleScreen* s = m_screen->getSingleScreen(i))
            s->setWindowMode(mode != 0);
    }
}

void RealTimeMonitor::setPlaybackCtrlState(bool playing, bool paused, bool stepping)
{
    m_ctrlBar->setPlayState(playing, paused, stepping);
    m_ctrlBar->markPlayStateReported();
}

void RealTimeMonitor::onSlotSetPlayRate(int rate) { m_ctrlBar->onSlotRateChanged(rate); }

void RealTimeMonitor::setProgressValue(int value, int max)
{
    Q_UNUSED(max);
    m_progressSlider->setValue(value);
}

void RealTimeMonitor::setPlayTime(int seconds) { m_progressSlider->setCurrentTimeText(clockText(seconds)); }
void RealTimeMonitor::setTotalTime(int seconds) { m_progressSlider->setTotalTimeText(clockText(seconds)); }

void RealTimeMonitor::setPlayWidgetControlBarVisible(bool visible, int count)
{
    m_ctrlBar->setPlayControlsMode(visible ? 0 : 1);
    m_screen->setCtrlBarPlaybackButtons(!visible);
    m_progressSlider->setVisible(visible && count >= 1);
}

void RealTimeMonitor::setCtrlBarTab(int tab)
{
    if (tab == 0) {
        m_ctrlBar->setDeviceRecordTab();
        // The local tab switched the menu off; back on the device tab the scale menu returns.
        m_screen->setContextMenuAllowed(true);
    } else if (tab == 1) {
        m_ctrlBar->setLocalRecordTab();
        m_screen->setContextMenuAllowed(false);
    }
}
