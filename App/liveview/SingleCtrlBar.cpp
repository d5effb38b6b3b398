/*
 * Draws a transparent strip of seven buttons over a video window and reports their clicks,
 * together with m_index, as signals. A click on a toggle flips its flag and emits the new value
 * but leaves the picture alone; the matching setter stores the state and swaps the picture, so the
 * owner answers through it. Capture holds no state, and the volume flag has no picture of its own.
 * Two further methods choose which buttons are visible, and VolumeSlider is a small fixed-size
 * slider from 0 to 100.
 */
#include "SingleCtrlBar.h"

#include "LiveViewResources.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

SingleCtrlBar::SingleCtrlBar(QWidget* parent) : QWidget(parent)
{
    liveview::ensureResources();
    // The bar itself is drawn transparent: only the (native) buttons show above the video.
    setAttribute(Qt::WA_TranslucentBackground);
    // Marked for lupdate: the tooltips are translated through the array.
    static const char* const tips[7] = {QT_TR_NOOP("PTZ"), QT_TR_NOOP("Record"), QT_TR_NOOP("Capture"),
                                        QT_TR_NOOP("Instant replay"), QT_TR_NOOP("RectZoom"), QT_TR_NOOP("Talk"),
                                        QT_TR_NOOP("Sound")};
    // Created without a parent; column->addLayout below takes it over. The leading stretch pushes
    // the buttons to the right edge, 10 pixels short of it.
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // One index serves both tips and m_buttons, so the order of the tips has to follow the values
    // of the button constants used below.
    for (int i = 0; i < 7; ++i) {
        m_buttons[i] = makeButton(tr(tips[i]));
        row->addWidget(m_buttons[i]);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 10, 0);
    column->addLayout(row);
    setPictures(m_buttons[Ptz], QStringLiteral(":/singleCtrlBar/cloud"), QStringLiteral(":/singleCtrlBar/cloud_select"));
    setPictures(m_buttons[Record], QStringLiteral(":/singleCtrlBar/record"), QStringLiteral(":/singleCtrlBar/record_select"));
    setPictures(m_buttons[Capture], QStringLiteral(":/singleCtrlBar/screenshort"),
                QStringLiteral(":/singleCtrlBar/screenshort-select"));
    setPictures(m_buttons[Replay], QStringLiteral(":/singleCtrlBar/playback"), QStringLiteral(":/singleCtrlBar/playback_select"));
    setPictures(m_buttons[Zoom], QStringLiteral(":/singleCtrlBar/zoom"), QStringLiteral(":/singleCtrlBar/zoom-select"));
    setPictures(m_buttons[Talk], QStringLiteral(":/singleCtrlBar/talkback"), QStringLiteral(":/singleCtrlBar/talkback_select"));
    setPictures(m_buttons[Sound], QStringLiteral(":/singleCtrlBar/volume_off1"),
                QStringLiteral(":/singleCtrlBar/volume_off_hover1"), true);
    // A repeating timer, left idle here; playBack starts it and timerSlot stops it.
    m_debounce = new QTimer(this);
    connect(m_buttons[Ptz], &QPushButton::clicked, this, &SingleCtrlBar::slotPtz);
    connect(m_buttons[Record], &QPushButton::clicked, this, &SingleCtrlBar::record);
    connect(m_buttons[Capture], &QPushButton::clicked, this, &SingleCtrlBar::screenShortSlot);
    connect(m_buttons[Replay], &QPushButton::clicked, this, &SingleCtrlBar::playBack);
    connect(m_buttons[Zoom], &QPushButton::clicked, this, &SingleCtrlBar::videoLocalAmplify);
    connect(m_buttons[Talk], &QPushButton::clicked, this, &SingleCtrlBar::talkBack);
    connect(m_buttons[Sound], &QPushButton::clicked, this, &SingleCtrlBar::volumeCtrl);
    connect(m_debounce, &QTimer::timeout, this, &SingleCtrlBar::timerSlot);
}

// Valid indexes are 0 to 6; anything else gives null.
QPushButton* SingleCtrlBar::button(int which) const
{
    return which >= 0 && which < 7 ? m_buttons[which] : nullptr;
}

QPushButton* SingleCtrlBar::makeButton(const QString& tip)
{
    auto* b = new QPushButton(this);
    b->setFixedSize(22, 22);
    b->setAttribute(Qt::WA_NativeWindow);
    b->setFlat(true);
    // Clicking a button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    return b;
}

// Replaces the button's whole style sheet, so the fixed parts have to be repeated on each call.
// Hover and pressed share the second picture. Both calls for the Sound button pass centred;
// without it the placement rule would be lost at the next change of picture.
void SingleCtrlBar::setPictures(QPushButton* b, const QString& normal, const QString& hover, bool centred)
{
    const QString place = centred ? QStringLiteral("background-position:center;background-repeat:no-repeat;") : QString();
    b->setStyleSheet(QStringLiteral("QPushButton{background-color:#202020;border:none;background-image:url(%1);%3}"
                                    "QPushButton:hover{background-image:url(%2);}"
                                    "QPushButton:pressed{background-image:url(%2);}")
                         .arg(normal, hover, place));
}

// Stores the state without emitting, so the owner can call it from a handler of cloudTerraceSignal
// without starting a loop. The other setters work the same way.
void SingleCtrlBar::setPtzOn(bool on)
{
    m_ptzOn = on;
    setPictures(m_buttons[Ptz], on ? QStringLiteral(":/singleCtrlBar/cloud_on") : QStringLiteral(":/singleCtrlBar/cloud"),
                on ? QStringLiteral(":/singleCtrlBar/cloud_on_select") : QStringLiteral(":/singleCtrlBar/cloud_select"));
}

void SingleCtrlBar::setRecordOn(bool on)
{
    m_recordOn = on;
    setPictures(m_buttons[Record], on ? QStringLiteral(":/singleCtrlBar/record_on") : QStringLiteral(":/singleCtrlBar/record"),
                on ? QStringLiteral(":/singleCtrlBar/record_on_select") : QStringLiteral(":/singleCtrlBar/record_select"));
}

void SingleCtrlBar::setPlaybackOn(bool on)
{
    m_playbackOn = on;
    setPictures(m_buttons[Replay], on ? QStringLiteral(":/singleCtrlBar/playback_on") : QStringLiteral(":/singleCtrlBar/playback"),
                on ? QStringLiteral(":/singleCtrlBar/playback_on_select") : QStringLiteral(":/singleCtrlBar/playback_select"));
}

void SingleCtrlBar::setZoomOn(bool on)
{
    m_zoomOn = on;
    setPictures(m_buttons[Zoom], on ? QStringLiteral(":/singleCtrlBar/zoom-on") : QStringLiteral(":/singleCtrlBar/zoom"),
                on ? QStringLiteral(":/singleCtrlBar/zoom-on-select") : QStringLiteral(":/singleCtrlBar/zoom-select"));
}

void SingleCtrlBar::setTalkOn(bool on)
{
    m_talkOn = on;
    setPictures(m_buttons[Talk], on ? QStringLiteral(":/singleCtrlBar/talkback_on") : QStringLiteral(":/singleCtrlBar/talkback"),
                on ? QStringLiteral(":/singleCtrlBar/talkback_on_select") : QStringLiteral(":/singleCtrlBar/talkback_select"));
}

void SingleCtrlBar::setSoundOn(bool on)
{
    // An unchanged state returns early, which spares the restyling and keeps m_soundPictureChanges
    // a count of real changes: on, on, off from an off state adds 2.
    if (m_soundOn == on)
        return;
    m_soundOn = on;
    ++m_soundPictureChanges;
    setPictures(m_buttons[Sound], on ? QStringLiteral(":/singleCtrlBar/voice_on") : QStringLiteral(":/singleCtrlBar/volume_off1"),
                on ? QStringLiteral(":/singleCtrlBar/voice_on_hover") : QStringLiteral(":/singleCtrlBar/volume_off_hover1"), true);
}

// Puts flags and pictures back to off without emitting anything. Which buttons are visible does
// not change.
void SingleCtrlBar::resetButtons()
{
    setPtzOn(false);
    setRecordOn(false);
    setPlaybackOn(false);
    setZoomOn(false);
    setTalkOn(false);
    m_volumeShown = false;
    if (m_soundOn)
        setSoundOn(false);
}

void SingleCtrlBar::setPlaybackWindow(bool playback)
{
    m_buttons[Ptz]->setVisible(!playback);
    m_buttons[Record]->setVisible(!playback);
    m_buttons[Sound]->setVisible(!playback);
    m_buttons[Talk]->setVisible(!playback);
    // Only the playback case touches these three. With false, the four buttons above come back and
    // these keep whatever visibility they had.
    if (playback) {
        m_buttons[Capture]->show();
        m_buttons[Replay]->show();
        m_buttons[Zoom]->show();
    }
}

// The flag governs Capture and Zoom alone; the other buttons end up the same for either value,
// with Sound shown and the rest hidden.
void SingleCtrlBar::setPlaybackPageButtons(bool on)
{
    m_buttons[Ptz]->hide();
    m_buttons[Record]->hide();
    m_buttons[Replay]->hide();
    m_buttons[Talk]->hide();
    m_buttons[Capture]->setVisible(on);
    m_buttons[Zoom]->setVisible(on);
    m_buttons[Sound]->show();
}

void SingleCtrlBar::slotPtz()
{
    // Flipped before the emit, so the signal carries the state being asked for: from off, the
    // first click sends true.
    m_ptzOn = !m_ptzOn;
    emit cloudTerraceSignal(m_ptzOn, m_index);
}

void SingleCtrlBar::record()
{
    qDebug() << "-------------send record signal" << m_index;
    m_recordOn = !m_recordOn;
    emit recordSignal(m_recordOn, m_index);
}

void SingleCtrlBar::screenShortSlot()
{
    emit screenShort(m_index);
}

// The first click starts the 100 ms timer and emits. Once timerSlot has moved the count to 1,
// further clicks emit nothing until the count is back at 0.
void SingleCtrlBar::playBack()
{
    if (m_debounceCount == 0)
        m_debounce->start(100);
    m_playbackOn = !m_playbackOn;
    if (m_debounceCount >= 1 && m_debounceCount <= 9)
        return;
    emit playbackSignal(m_playbackOn, m_index);
}

void SingleCtrlBar::timerSlot()
{
    // Ten ticks of 100 ms make about one second. The tenth stops the timer and resets the count,
    // so the next click on replay emits again.
    if (++m_debounceCount >= 10) {
        m_debounce->stop();
        m_debounceCount = 0;
    }
}

void SingleCtrlBar::videoLocalAmplify()
{
    m_zoomOn = !m_zoomOn;
    emit magnifySignal(m_zoomOn, m_index);
}

void SingleCtrlBar::talkBack()
{
    m_talkOn = !m_talkOn;
    emit talkBackSignal(m_talkOn, m_index);
}

// The flag tells the receiver whether the volume control should be shown; it is separate from
// m_soundOn, which selects the picture.
void SingleCtrlBar::volumeCtrl()
{
    m_volumeShown = !m_volumeShown;
    emit volumeCtrlSignal(m_volumeShown, m_index);
}

void SingleCtrlBar::leaveEvent(QEvent* event)
{
    // Cleared as the bar hides, so the first volume click after it reappears sends true again.
    m_volumeShown = false;
    hide();
    QWidget::leaveEvent(event);
}

void SingleCtrlBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Alpha 0 makes the fill invisible; the blue never shows.
    p.fillRect(rect(), QColor(0, 0, 255, 0));
}

VolumeSlider::VolumeSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Move events arrive only while a mouse button is held.
    setMouseTracking(false);
    // 80 pixels serve 101 values, so one pixel of travel can cover more than one step.
    setFixedSize(20, 80);
    setTickInterval(1);
    setRange(0, 100);
}

void VolumeSlider::focusInEvent(QFocusEvent* event)
{
    QSlider::focusInEvent(event);
    setFocus(Qt::OtherFocusReason);
}
