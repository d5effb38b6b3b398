#include "PlaybackCtrlBar.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {
QString pictureStyle(const QString& name)
{
    const QString base = QStringLiteral(":/playbackCtrlBar/") + name;
    return QStringLiteral("QPushButton{background:transparent;border:none;border-image:url(%1);}"
                          "QPushButton:hover{border-image:url(%2);}QPushButton:pressed{border-image:url(%3);}")
        .arg(base, base + QStringLiteral("_hover"), base + QStringLiteral("_pressed"));
}
} // namespace

PlaybackCtrlBar::PlaybackCtrlBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(12);
    QPushButton* play = addButton(QStringLiteral("play"), tr("Play"));
    QPushButton* pause = addButton(QStringLiteral("pause"), tr("Pause"));
    QPushButton* stop = addButton(QStringLiteral("stop"), tr("Stop"));
    QPushButton* slow = addButton(QStringLiteral("slow"), tr("Slow"));
    QPushButton* fast = addButton(QStringLiteral("fast"), tr("Fast"));
    QPushButton* normal = addButton(QStringLiteral("normal"), tr("Normal"));
    QPushButton* back = addButton(QStringLiteral("stepback"), tr("Step back"));
    QPushButton* next = addButton(QStringLiteral("stepnext"), tr("Step"));
    QPushButton* sync = addButton(QStringLiteral("sync"), tr("Synchronous"));
    QPushButton* stopAll = addButton(QStringLiteral("stopall"), tr("Stop all"));
    QPushButton* save = addButton(QStringLiteral("save"), tr("Save"));
    for (QPushButton* b : m_buttons)
        layout->addWidget(b);
    m_rateLabel = new QLabel(this);
    m_rateLabel->setObjectName(QStringLiteral("rate"));
    m_rateLabel->setMinimumWidth(48);
    m_rateLabel->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;background:transparent;}"));
    layout->addWidget(m_rateLabel);
    layout->addStretch();
    auto* sound = new QLabel(this);
    sound->setFixedSize(24, 24);
    sound->setPixmap(QPixmap(QStringLiteral(":/playbackCtrlBar/sound")));
    layout->addWidget(sound);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(100);
    layout->addWidget(m_volume);
    connect(play, &QPushButton::clicked, this, &PlaybackCtrlBar::onPlayClicked);
    connect(pause, &QPushButton::clicked, this, &PlaybackCtrlBar::onPauseClicked);
    connect(stop, &QPushButton::clicked, this, &PlaybackCtrlBar::onStopClicked);
    // The speed changes only while a recording plays.
    connect(slow, &QPushButton::clicked, this, [this] {
        if (m_playing) {
            m_stepping = false;
            emit speedSub();
        }
    });
    connect(fast, &QPushButton::clicked, this, [this] {
        if (m_playing) {
            m_stepping = false;
            emit speedAdd();
        }
    });
    connect(normal, &QPushButton::clicked, this, &PlaybackCtrlBar::playbackNormal);
    connect(next, &QPushButton::clicked, this, &PlaybackCtrlBar::onStepClicked);
    connect(back, &QPushButton::clicked, this, &PlaybackCtrlBar::backPlayback);
    connect(sync, &QPushButton::clicked, this, [this] {
        m_playing = true;
        emit synchroPlayback();
    });
    connect(stopAll, &QPushButton::clicked, this, &PlaybackCtrlBar::stopAllPlayback);
    connect(save, &QPushButton::clicked, this, &PlaybackCtrlBar::signalSaveRecord);
    connect(m_volume, &QSlider::valueChanged, this, &PlaybackCtrlBar::volumeChanged);
    m_rateLabel->setText(rateTextOf(25));
    setPlayState(false, false, false);
    setTabLayout(m_tab); // the device tab's buttons until the page says otherwise
}

// Play resumes a single step at normal speed, a pause by the page's toggle, else starts.
void PlaybackCtrlBar::onPlayClicked()
{
    if (m_stepping)
        emit playbackNormal();
    else if (m_paused)
        emit pausePlayback();
    else
        emit startPlayback();
    setPlayState(m_reported ? m_playing : true, false, false);
}

void PlaybackCtrlBar::onPauseClicked()
{
    emit pausePlayback();
    m_reported = false;
    setPlayState(false, true, false);
}

void PlaybackCtrlBar::onStopClicked()
{
    emit stopPlayback();
    m_playing = m_paused = m_stepping = false;
    m_reported = false;
    m_rateLabel->setText(rateTextOf(25));
}

void PlaybackCtrlBar::onStepClicked()
{
    emit prevPlayback();
    m_reported = false;
    m_rateLabel->setText(rateTextOf(25));
    setPlayState(false, false, true);
}

QPushButton* PlaybackCtrlBar::addButton(const QString& name, const QString& tip)
{
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setFixedSize(24, 24);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(pictureStyle(name));
    m_buttons.append(b);
    return b;
}

QPushButton* PlaybackCtrlBar::button(const QString& name) const
{
    for (QPushButton* b : m_buttons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

void PlaybackCtrlBar::setPlayState(bool playing, bool paused, bool stepping)
{
    m_playing = playing;
    m_paused = paused;
    m_stepping = stepping;
    // While a window plays, the pause button is offered; paused or stepping, the play one.
    button(QStringLiteral("play"))->setVisible(!playing);
    button(QStringLiteral("pause"))->setVisible(playing);
}

QString PlaybackCtrlBar::rateTextOf(int speedCode)
{
    switch (speedCode) {
    case 1: return QStringLiteral("1/16x");
    case 3: return QStringLiteral("1/8x");
    case 6: return QStringLiteral("1/4x");
    case 12: return QStringLiteral("1/2x");
    case 50: return QStringLiteral("2x");
    case 75: return QStringLiteral("4x");
    case 100: return QStringLiteral("8x");
    case 125: return QStringLiteral("16x");
    default: return QStringLiteral("1x");
    }
}

void PlaybackCtrlBar::setRate(int speedCode) { m_rateLabel->setText(rateTextOf(speedCode)); }
QString PlaybackCtrlBar::rateText() const { return m_rateLabel->text(); }

void PlaybackCtrlBar::setTabLayout(int tab)
{
    m_tab = tab;
    button(QStringLiteral("sync"))->setVisible(tab == 0);
    // Saving a copy is for the local files the list shows.
    button(QStringLiteral("save"))->setVisible(tab == 1);
}

void PlaybackCtrlBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->titleColor());
}
