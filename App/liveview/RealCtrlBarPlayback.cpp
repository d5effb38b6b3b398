// The playback layout of the grid's control bar: the play, pause, stop, single-step and
// synchronous-play buttons, the speed plate with the rate, save and stop all, the small
// play state that decides what Play sends, and the layout of the two record tabs.
#include "CtrlBarButtonStyle.h"
#include "RealCtrlBar.h"
#include "Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const int kStopWidth = 20;

QPushButton* playbackButton(QWidget* parent, int w, int h, const QString& tip, const QString& base, bool pressedPicture = true)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(w, h);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    const QString hover = base + QStringLiteral("_hover");
    b->setStyleSheet(liveview::ctrlBarButtonStyle(base, hover, pressedPicture ? base + QStringLiteral("_pressed") : hover));
    b->hide();
    return b;
}
} // namespace

void RealCtrlBar::createPlaybackControls()
{
    m_playbackAnchor = new QLabel(this);
    m_playbackAnchor->hide();
    m_stopButton = playbackButton(this, kStopWidth, 16, tr("Stop"), QStringLiteral(":/playCtrlBar/stop"));
    m_pauseButton = playbackButton(this, 20, 16, tr("Pause Play"), QStringLiteral(":/playCtrlBar/pause"), false);
    m_playButton = playbackButton(this, 20, 16, tr("Play Video"), QStringLiteral(":/playCtrlBar/play"));
    m_prevButton = playbackButton(this, 20, 16, tr("Fast Forward"), QStringLiteral(":/playCtrlBar/prev"));
    m_synchPlayButton = playbackButton(this, 20, 16, tr("synch play"), QStringLiteral(":/playCtrlBar/synch-play"));
    m_speedPlate = new QLabel(this);
    m_speedPlate->setFixedHeight(30);
    const QColor back = Theme::instance()->backColor();
    m_speedPlate->setStyleSheet(QStringLiteral("QLabel{border-radius:15px;background:rgb(%1,%2,%3);}")
                                    .arg(back.red()).arg(back.green()).arg(back.blue()));
    m_speedPlate->hide();
    m_speedSubButton = playbackButton(this, 11, 11, tr("Decelerate"), QStringLiteral(":/playCtrlBar/speed-sub"));
    m_rateLabel = new QLabel(this);
    m_rateLabel->setFixedSize(32, 16);
    m_rateLabel->setAlignment(Qt::AlignCenter);
    m_rateLabel->setStyleSheet(QStringLiteral("QLabel{color:#b5b6b8;background:transparent;}"));
    m_rateLabel->setText(tr("1x"));
    m_rateLabel->hide();
    m_speedAddButton = playbackButton(this, 11, 11, tr("Accelerate"), QStringLiteral(":/playCtrlBar/speed-add"));
    m_speedPlate->setFixedWidth(2 * m_speedSubButton->width() + 48 + m_rateLabel->width());
    m_saveRecordButton = playbackButton(this, 17, 17, tr("Save"), QStringLiteral(":/playCtrlBar/save_local"));
    m_stopAllButton = playbackButton(this, 17, 17, tr("Stop All"), QStringLiteral(":/playCtrlBar/stopall"));
    // The plate lies under the speed buttons and the rate.
    m_speedPlate->lower();
    for (QPushButton* b : {m_stopButton, m_pauseButton, m_playButton, m_prevButton, m_synchPlayButton, m_speedSubButton,
                           m_speedAddButton, m_saveRecordButton, m_stopAllButton})
        connect(b, &QPushButton::clicked, this, &RealCtrlBar::onBtnPlayback_Clicked);
}

void RealCtrlBar::setPlaybackMode()
{
    m_playbackMode = true;
    m_playing = m_frameStepping = m_paused = false;
    m_planViewSelector->hide();
    m_saveViewButton->hide();
    m_pollingButton->hide();
    m_splitAnchor->hide();
    m_synchPlayButton->hide();
    m_stopButton->show();
    m_pauseButton->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_playButton, m_prevButton, m_speedPlate, m_rateLabel, m_speedSubButton,
                                                      m_speedAddButton, m_stopAllButton, m_fullScreenButton})
        w->show();
    m_fullScreenButton->setFixedSize(17, 17);
    setFullScreenPictures(false);
    layoutPlaybackGroup();
    layoutPlaybackSpeedAndRight();
}

void RealCtrlBar::setPlayState(bool playing, bool paused, bool frameStepping)
{
    m_playing = playing;
    m_paused = paused;
    m_frameStepping = frameStepping;
    if (m_playControlsMode == 1)
        return;
    // While a recording plays the pause button is offered; paused, stepping or idle, play.
    m_pauseButton->setVisible(playing);
    m_playButton->setVisible(!playing);
}

void RealCtrlBar::setPlayControlsMode(int mode)
{
    m_playControlsMode = mode;
    const QList<QWidget*> controls{m_stopButton, m_playButton, m_prevButton, m_speedSubButton, m_speedAddButton, m_rateLabel, m_speedPlate};
    if (mode == 0) {
        for (QWidget* w : controls)
            w->show();
        // Play and pause share one spot: the one the play state asks for shows.
        m_pauseButton->setVisible(m_playing);
        m_playButton->setVisible(!m_playing);
    } else if (mode == 1) {
        for (QWidget* w : controls)
            w->hide();
        m_playbackAnchor->hide();
        // A pause button left from playing would float alone beside nothing it could act on.
        m_pauseButton->hide();
    }
}

void RealCtrlBar::setDeviceRecordTab()
{
    if (!m_playbackMode)
        return;
    m_recordTab = 0;
    m_synchPlayButton->hide();
    m_saveRecordButton->hide();
    layoutPlaybackGroup();
    m_synchPlayButton->show();
    m_aspectSelector->show();
}

void RealCtrlBar::setLocalRecordTab()
{
    if (!m_playbackMode)
        return;
    m_recordTab = 1;
    m_synchPlayButton->hide();
    m_saveRecordButton->show();
    m_aspectSelector->hide();
    layoutPlaybackGroup();
}

void RealCtrlBar::onBtnPlayback_Clicked()
{
    QObject* b = sender();
    if (b == m_stopButton) {
        emit stopPlayback();
        m_playing = m_frameStepping = m_paused = false;
        m_stateReported = 0;
        m_rateLabel->setText(tr("1x"));
    } else if (b == m_playButton) {
        // After a single step Play returns to normal speed; paused, the page toggles pause.
        if (m_frameStepping)
            emit playbackNormal();
        else if (m_paused)
            emit pausePlayback();
        else
            emit startPlayback();
        const bool playing = m_stateReported == 0 ? true : m_playing;
        setPlayState(playing, false, false);
    } else if (b == m_pauseButton) {
        m_frameStepping = false;
        m_paused = true;
        m_playing = false;
        emit pausePlayback();
        m_stateReported = 0;
        setPlayState(false, true, false);
    } else if (b == m_prevButton) {
        m_playing = false;
        m_frameStepping = true;
        m_paused = false;
        emit prevPlayback();
        m_stateReported = 0;
        m_rateLabel->setText(tr("1x"));
        setPlayState(false, false, true);
    } else if (b == m_synchPlayButton) {
        m_playing = true;
        emit synchroPlayback();
    } else if (b == m_speedAddButton || b == m_speedSubButton) {
        // The speed changes only while a recording plays.
        if (!m_playing)
            return;
        m_frameStepping = false;
        if (b == m_speedAddButton)
            emit speedAdd();
        else
            emit speedSub();
    } else if (b == m_stopAllButton) {
        emit stopAllPlayback();
    } else if (b == m_saveRecordButton) {
        emit signalSaveRecord();
    }
}

QString RealCtrlBar::rateTextOf(int rate)
{
    switch (rate) {
    case 1: return tr("1/16x");
    case 3: return tr("1/8x");
    case 6: return tr("1/4x");
    case 12: return tr("1/2x");
    case 50: return tr("2x");
    case 75: return tr("4x");
    case 100: return tr("8x");
    case 125: return tr("16x");
    default: return tr("1x");
    }
}

void RealCtrlBar::onSlotRateChanged(int rate) { m_rateLabel->setText(rateTextOf(rate)); }
QString RealCtrlBar::rateText() const { return m_rateLabel->text(); }

// The play buttons from the anchor: stop, then play and pause on one spot, single step and
// synchronous play, each 15 px apart. The anchor is narrower on the local tab, which has no
// synchronous play.
void RealCtrlBar::layoutPlaybackGroup()
{
    const int anchorWidth = m_recordTab == 1 ? (kStopWidth + 18) * 3 : 4 * kStopWidth + 69;
    m_playbackAnchor->setFixedSize(anchorWidth, 30);
    m_playbackAnchor->move(20, 5);
    const int y = m_playbackAnchor->y() + 7;
    m_stopButton->move(m_playbackAnchor->x(), y);
    const int playX = m_stopButton->x() + m_stopButton->width() + 15;
    m_pauseButton->move(playX, y);
    m_playButton->move(playX, y);
    m_prevButton->move(playX + m_playButton->width() + 15, y);
    m_synchPlayButton->move(m_prevButton->x() + m_prevButton->width() + 15, y);
}

void RealCtrlBar::layoutPlaybackSpeedAndRight()
{
    m_speedPlate->move(m_playbackAnchor->x() + m_playbackAnchor->width() + 12, 5);
    m_speedSubButton->move(m_speedPlate->x() + 12, 15);
    m_rateLabel->move(m_speedSubButton->x() + m_speedSubButton->width() + 12, 12);
    m_speedAddButton->move(m_rateLabel->x() + m_rateLabel->width() + 12, 15);
    const int fs = m_fullScreenButton->x();
    if (!m_fullScreen) {
        m_stopAllButton->move(fs - 35, 10);
        if (m_playbackMode)
            m_aspectSelector->move(m_stopAllButton->x() - 115, 10);
        m_saveRecordButton->move(fs - 70, 10);
    } else if (m_playbackMode) {
        // In the full-screen bar stop all sits closer to the full-screen button; the aspect
        // selector and save keep their distances to it instead of lying under it.
        m_stopAllButton->move(fs - 10 - m_stopAllButton->width(), 10);
        m_aspectSelector->move(m_stopAllButton->x() - 115, 10);
        m_saveRecordButton->move(m_stopAllButton->x() - 35, 10);
    }
    if (m_playbackMode) {
        if (m_playControlsMode == 1)
            m_speedPlate->hide();
        else if (!m_fullScreen)
            m_speedPlate->show();
    }
}
