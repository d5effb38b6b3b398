#include "PlayCtrlBar.h"

#include "PlaybackResources.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>

namespace {
QString groupStyle()
{
    const QColor c = Theme::instance()->backColor();
    return QStringLiteral("QLabel{ background:transparent;background-color:rgb(%1,%2,%3);border-radius:15px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

QHBoxLayout* groupLayout(QWidget* group, int spacing)
{
    auto* layout = new QHBoxLayout(group);
    layout->setSpacing(spacing);
    layout->setContentsMargins(10, 0, 10, 0);
    return layout;
}
} // namespace

PlayCtrlBar::PlayCtrlBar(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    setFixedHeight(45);

    m_playGroup = new QLabel(this);
    m_playGroup->setFixedSize(120, 30);
    m_speedGroup = new QLabel(this);
    m_speedGroup->setFixedSize(90, 30);
    m_soundGroup = new QLabel(this);
    m_soundGroup->setFixedSize(70, 30);
    m_playPauseStack = new QStackedWidget(m_playGroup);
    m_playPauseStack->setFixedSize(20, 16);

    m_stopButton = makeButton(m_playGroup, QStringLiteral(":/playCtrlBar/stop"), tr("stop"));
    m_playButton = makeButton(m_playPauseStack, QStringLiteral(":/playCtrlBar/play"), tr("play"));
    m_pauseButton = makeButton(m_playPauseStack, QStringLiteral(":/playCtrlBar/pause"), tr("pause"));
    m_stepButton = makeButton(m_playGroup, QStringLiteral(":/playCtrlBar/prev"), tr("stepnext"));
    m_backButton = makeButton(this, QStringLiteral(":/playCtrlBar/back"), QString());
    m_speedSubButton = makeButton(m_speedGroup, QStringLiteral(":/playCtrlBar/speed-sub"), tr("speedsub"), false);
    m_speedLabel = new QLabel(tr("1x"), m_speedGroup);
    m_speedLabel->setAlignment(Qt::AlignCenter);
    m_speedAddButton = makeButton(m_speedGroup, QStringLiteral(":/playCtrlBar/speed-add"), tr("speedadd"), false);
    m_soundButton = makeButton(m_soundGroup, QStringLiteral(":/playCtrlBar/volume"), tr("sound"));
    m_saveAsButton = makeButton(m_soundGroup, QStringLiteral(":/playCtrlBar/saveas"), tr("save"), false);

    // The slider pops up over the owner's native video, so it is a native window of the
    // bar's parent rather than a child of the bar.
    m_volumeSlider = new QSlider(Qt::Vertical, parentWidget() ? parentWidget() : this);
    m_volumeSlider->setAttribute(Qt::WA_TranslucentBackground, false);
    m_volumeSlider->setAttribute(Qt::WA_NativeWindow, true);
    m_volumeSlider->setAttribute(Qt::WA_DontCreateNativeAncestors, true);
    m_volumeSlider->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_volumeSlider->setFixedSize(20, 80);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->hide();

    m_playPauseStack->addWidget(m_playButton);
    m_playPauseStack->addWidget(m_pauseButton);
    m_playPauseStack->setCurrentIndex(0);
    m_backButton->hide();

    QHBoxLayout* play = groupLayout(m_playGroup, 20);
    play->addWidget(m_stopButton);
    play->addWidget(m_playPauseStack);
    play->addWidget(m_stepButton);
    QHBoxLayout* speed = groupLayout(m_speedGroup, 0);
    speed->addWidget(m_speedSubButton);
    speed->addWidget(m_speedLabel);
    speed->addWidget(m_speedAddButton);
    QHBoxLayout* sound = groupLayout(m_soundGroup, 5);
    sound->addWidget(m_soundButton);
    sound->addWidget(m_saveAsButton);

    setSoundMuteFlag(true);
    const QString style = groupStyle();
    m_playGroup->setStyleSheet(style);
    m_speedGroup->setStyleSheet(style);
    m_soundGroup->setStyleSheet(style);
    m_playPauseStack->setStyleSheet(QStringLiteral("QWidget{ background:transparent; }"));
    m_volumeSlider->setStyleSheet(QStringLiteral("QSlider{ background:#606060; }"));
    m_speedLabel->setStyleSheet(QStringLiteral("QLabel{ color:#ffffff; }"));

    for (PushButton* b : {m_stopButton, m_playButton, m_pauseButton, m_stepButton, m_speedAddButton, m_speedSubButton})
        connect(b, &QPushButton::clicked, this, &PlayCtrlBar::onSlotClickedButton);
    connect(m_backButton, &QPushButton::clicked, this, &PlayCtrlBar::onSlotClickedButton);
    connect(m_soundButton, &QPushButton::clicked, this, &PlayCtrlBar::onSlotShowVolumeSlider);
    connect(m_saveAsButton, &QPushButton::clicked, this, &PlayCtrlBar::onSignalSaveAs);
    connect(m_volumeSlider, &QSlider::valueChanged, this, &PlayCtrlBar::onSlotVolumeChanged);
}

PushButton* PlayCtrlBar::makeButton(QWidget* parent, const QString& picture, const QString& tip, bool mask)
{
    auto* b = new PushButton(parent);
    b->setPicName(picture);
    if (!mask)
        b->setMaskEnabled(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

PushButton* PlayCtrlBar::button(const QString& name) const
{
    if (name == QLatin1String("stop"))
        return m_stopButton;
    if (name == QLatin1String("play"))
        return m_playButton;
    if (name == QLatin1String("pause"))
        return m_pauseButton;
    if (name == QLatin1String("step"))
        return m_stepButton;
    if (name == QLatin1String("back"))
        return m_backButton;
    if (name == QLatin1String("speedAdd"))
        return m_speedAddButton;
    if (name == QLatin1String("speedSub"))
        return m_speedSubButton;
    if (name == QLatin1String("sound"))
        return m_soundButton;
    if (name == QLatin1String("saveAs"))
        return m_saveAsButton;
    return nullptr;
}

QString PlayCtrlBar::speedText() const { return m_speedLabel->text(); }

bool PlayCtrlBar::pauseShown() const { return m_playPauseStack->currentIndex() == 1; }

void PlayCtrlBar::setMode(int mode)
{
    m_mode = mode;
    if (mode == 1) {
        m_speedGroup->hide();
        m_soundGroup->hide();
    }
}

void PlayCtrlBar::setPlaybackActive(bool active)
{
    if (active) {
        m_playPauseStack->setCurrentIndex(1);
        return;
    }
    m_speedLabel->setText(tr("1x"));
    m_soundButton->setPicName(QStringLiteral(":/playCtrlBar/sound-close"));
    m_volumeSlider->setValue(0);
    update();
    m_volumeSlider->hide();
    m_playPauseStack->setCurrentIndex(0);
}

void PlayCtrlBar::onSlotClickedButton()
{
    QObject* from = sender();
    if (!from)
        return;
    if (from == m_playButton) {
        emit onSignalStart();
        m_playPauseStack->setCurrentIndex(1);
    } else if (from == m_pauseButton) {
        emit onSignalPause();
        m_playPauseStack->setCurrentIndex(0);
    } else if (from == m_stopButton) {
        emit onSignalStop();
        m_speedLabel->setText(tr("1x"));
        m_playPauseStack->setCurrentIndex(0);
    } else if (from == m_backButton) {
        emit onSignalBack();
        m_playPauseStack->setCurrentIndex(0);
    } else if (from == m_stepButton) {
        emit onSignalPrev();
        m_playPauseStack->setCurrentIndex(0);
    } else if (from == m_speedSubButton) {
        emit onSignalSpeedSub();
    } else if (from == m_speedAddButton) {
        emit onSignalSpeedAdd();
    }
}

void PlayCtrlBar::setSoundMuteFlag(bool isMute)
{
    if (isMute) {
        m_soundButton->setPicName(QStringLiteral(":/playCtrlBar/sound-close"));
        m_volumeSlider->setValue(0);
    } else {
        m_soundButton->setPicName(QStringLiteral(":/playCtrlBar/volume"));
    }
    update();
}

void PlayCtrlBar::onSlotShowVolumeSlider()
{
    QWidget* native = nativeParentWidget();
    const int nativeHeight = native ? native->height() : height();
    m_volumeSlider->move(m_soundGroup->x() + 10, nativeHeight - height() - m_volumeSlider->height());
    m_volumeSlider->setVisible(!m_volumeSlider->isVisible());
    // Raised every time it shows: the owner's native video area would cover it otherwise.
    m_volumeSlider->raise();
}

void PlayCtrlBar::onSlotHideVolumeSlider()
{
    m_volumeSlider->setVisible(false);
    m_volumeSlider->hide();
    m_volumeSlider->lower();
}

void PlayCtrlBar::onSlotVolumeChanged(int value)
{
    if (value > 0) {
        m_soundButton->setPicName(QStringLiteral(":/playCtrlBar/volume"));
    } else {
        m_soundButton->setPicName(QStringLiteral(":/playCtrlBar/sound-close"));
        m_volumeSlider->setValue(0);
    }
    update();
    emit volumeChanged(value);
}

void PlayCtrlBar::onSlotChangeVolume(int delta)
{
    if (!m_volumeSlider->isVisible())
        return;
    const int value = m_volumeSlider->value();
    if (delta > 0 && value < 100)
        m_volumeSlider->setValue(value + 5);
    else if (delta < 0 && value > 0)
        m_volumeSlider->setValue(value - 5);
    else
        m_volumeSlider->setValue(value);
}

QString PlayCtrlBar::speedTextOf(int code)
{
    switch (code) {
    case 1:
        return tr("1/16x");
    case 3:
        return tr("1/8x");
    case 6:
        return tr("1/4x");
    case 12:
        return tr("1/2x");
    case 50:
        return tr("2x");
    case 75:
        return tr("4x");
    case 100:
        return tr("8x");
    case 125:
        return tr("16x");
    default:
        return tr("1x");
    }
}

void PlayCtrlBar::onSlotSpeedValue(int code) { m_speedLabel->setText(speedTextOf(code)); }

void PlayCtrlBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->titleColor());
}

void PlayCtrlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    m_soundGroup->move(rect().right() - 20 - m_soundGroup->width(), (h - m_soundGroup->height()) / 2);
    m_playGroup->move((width() - m_playGroup->width()) / 2, (h - m_playGroup->height()) / 2);
    m_speedGroup->move(m_playGroup->geometry().right() + 20, (h - m_speedGroup->height()) / 2);
}
