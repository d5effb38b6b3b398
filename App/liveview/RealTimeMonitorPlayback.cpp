// The playback mode of the grid control: its own control bar, the progress bar and the
// relays the playback page connects to.
#include "PlayControlSlider.h"
#include "PlaybackCtrlBar.h"
#include "RealCtrlBar.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "SingleScreen.h"

#include <QLayout>
#include <QTime>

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

void RealTimeMonitor::setPlaybackMode(int mode)
{
    if (mode != 1 || m_playbackBar)
        return;
    m_playbackBar = new PlaybackCtrlBar(this);
    m_layout->addWidget(m_playbackBar);
    m_ctrlBar->hide();
    m_progressSlider->show();
    for (int i = 1; i <= 64; ++i) {
        if (SingleScreen* s = m_screen->getSingleScreen(i))
            s->setWindowMode(true);
    }
    connect(m_playbackBar, &PlaybackCtrlBar::startPlayback, this, &RealTimeMonitor::startPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::stopPlayback, this, &RealTimeMonitor::stopPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::pausePlayback, this, &RealTimeMonitor::pausePlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::playbackNormal, this, &RealTimeMonitor::playbackNormal);
    connect(m_playbackBar, &PlaybackCtrlBar::prevPlayback, this, &RealTimeMonitor::prevPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::backPlayback, this, &RealTimeMonitor::backPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::speedAdd, this, &RealTimeMonitor::speedAdd);
    connect(m_playbackBar, &PlaybackCtrlBar::speedSub, this, &RealTimeMonitor::speedSub);
    connect(m_playbackBar, &PlaybackCtrlBar::synchroPlayback, this, &RealTimeMonitor::synchroPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::stopAllPlayback, this, &RealTimeMonitor::stopAllPlayback);
    connect(m_playbackBar, &PlaybackCtrlBar::volumeChanged, this, &RealTimeMonitor::volumeChanged);
    connect(this, &RealTimeMonitor::signalRateChanged, this, &RealTimeMonitor::onSlotSetPlayRate);
    // Windows added by a later split play recordings too.
    connect(m_screen, &RealTimeScreen::signalScreenNumChanged, this, [this](int n) {
        for (int i = 1; i <= n; ++i) {
            if (SingleScreen* s = m_screen->getSingleScreen(i))
                s->setWindowMode(true);
        }
    });
}

void RealTimeMonitor::setPlaybackCtrlState(bool playing, bool paused, bool stepping)
{
    if (m_playbackBar) {
        m_playbackBar->setPlayState(playing, paused, stepping);
        m_playbackBar->markPlayStateReported();
    }
}

void RealTimeMonitor::onSlotSetPlayRate(int rate)
{
    if (m_playbackBar)
        m_playbackBar->setRate(rate);
}

void RealTimeMonitor::setProgressValue(int value, int max)
{
    Q_UNUSED(max);
    m_progressSlider->setValue(value);
}

void RealTimeMonitor::setPlayTime(int seconds) { m_progressSlider->setCurrentTimeText(clockText(seconds)); }
void RealTimeMonitor::setTotalTime(int seconds) { m_progressSlider->setTotalTimeText(clockText(seconds)); }

void RealTimeMonitor::setPlayWidgetControlBarVisible(bool visible, int tab)
{
    if (!m_playbackBar)
        return;
    m_playbackBar->setVisible(visible);
    m_progressSlider->setVisible(visible);
    m_playbackBar->setTabLayout(tab);
}

void RealTimeMonitor::setCtrlBarTab(int tab)
{
    if (m_playbackBar)
        m_playbackBar->setTabLayout(tab);
}
