#include "PtzBasicWidget.h"

#include "PtzResources.h"

#include "CCommon.h"
#include "LensRowSlider.h"
#include "PtzMovementRegistry.h"
#include "StepSliderWidget.h"
#include "buttons/IrRegularButton.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// One 3D positioning state for the whole program: every page's centre button toggles it.
bool g_ptz3d = false;

constexpr int kLensSpeed = 5;
enum LensPart { Zoom = 1, Focus = 2, Aperture = 3 };
enum LensDir { Plus = 1, Minus = 2 };

IrRegularButton* makePadButton(QWidget* pad, const QString& name)
{
    auto* b = new IrRegularButton(pad);
    // The common button is a native window for the on-video arrows; on the panel it is a
    // plain child drawn over the pad's ring, which a native window would not show on an X
    // server without compositor.
    b->setAttribute(Qt::WA_NativeWindow, false);
    b->setAttribute(Qt::WA_OpaquePaintEvent, false);
    b->setAttribute(Qt::WA_TranslucentBackground, false);
    const QString base = QStringLiteral(":/ptz/") + name;
    b->setPictures(base, base + QStringLiteral("_hover"), base + QStringLiteral("_pressed"));
    b->resize(QPixmap(base).size());
    return b;
}
} // namespace

PtzBasicWidget::PtzBasicWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(3);
    m_stepRow = new QHBoxLayout();
    m_stepRow->setContentsMargins(0, 0, 0, 0);

    m_pad = new QWidget(this);
    m_pad->setFixedSize(156, 156);
    m_pad->setAttribute(Qt::WA_StyledBackground, true);
    m_pad->setStyleSheet(QStringLiteral("QWidget{ border:none;border-image:url(:/ptz/ptz_bg); }"));
    m_leftTop = makePadButton(m_pad, QStringLiteral("ptz_leftup"));
    m_top = makePadButton(m_pad, QStringLiteral("ptz_up"));
    m_rightTop = makePadButton(m_pad, QStringLiteral("ptz_rightup"));
    m_left = makePadButton(m_pad, QStringLiteral("ptz_left"));
    m_centre = makePadButton(m_pad, QStringLiteral("ptz_sit"));
    m_right = makePadButton(m_pad, QStringLiteral("ptz_right"));
    m_leftDown = makePadButton(m_pad, QStringLiteral("ptz_leftdown"));
    m_down = makePadButton(m_pad, QStringLiteral("ptz_down"));
    m_rightDown = makePadButton(m_pad, QStringLiteral("ptz_rightdown"));
    // Each button placed relative to the ones before it, so the ring follows the pictures.
    const QRect lt(13, 12, m_leftTop->width(), m_leftTop->height());
    m_leftTop->move(lt.topLeft());
    m_top->move(lt.x() + lt.width() - 12, lt.y() - 5);
    m_rightTop->move(m_top->x() + m_top->width() - 14, lt.y());
    m_left->move(lt.x() - 6, lt.y() + lt.height() - 13);
    m_centre->move(m_left->x() + m_left->width() + 2, m_left->y() + 1);
    m_right->move(m_centre->x() + m_centre->width() + 1, m_left->y() - 1);
    m_leftDown->move(m_left->x() + 5, m_left->y() + m_left->height() - 14);
    m_down->move(m_leftDown->x() + m_leftDown->width() - 13, m_leftDown->y() + 18);
    m_rightDown->move(m_down->x() + m_down->width() - 13, m_leftDown->y());

    m_aperture = new Slider(this);
    m_focus = new Slider(this);
    m_zoom = new Slider(this);
    const struct { Slider* row; const char* tip; const char* pic; } rows[] = {
        {m_aperture, QT_TR_NOOP("Aperture"), ":/ptz/ptz_aperture"},
        {m_focus, QT_TR_NOOP("Focus"), ":/ptz/ptz_focus"},
        {m_zoom, QT_TR_NOOP("Zoom"), ":/ptz/ptz_zoom"},
    };
    for (const auto& r : rows) {
        r.row->setFixedWidth(180);
        r.row->setIconTip(tr(r.tip));
        r.row->setIconPictures(QString::fromLatin1(r.pic), QString::fromLatin1(r.pic));
    }

    m_speedLabel = new QLabel(tr("Step: "), this);
    m_speedLabel->setStyleSheet(QStringLiteral("color:#ffffff"));
    m_speedLabel->setFixedHeight(14);
    m_speed = new StepSliderWidget(this);
    m_speed->setValue(5);

    m_mainLayout->addWidget(m_pad, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_aperture, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_focus, 0, Qt::AlignHCenter);
    m_mainLayout->addWidget(m_zoom, 0, Qt::AlignHCenter);
    m_stepRow->addStretch();
    m_stepRow->addWidget(m_speedLabel, 0, Qt::AlignBottom);
    m_stepRow->addWidget(m_speed);
    m_stepRow->addStretch();
    m_mainLayout->addLayout(m_stepRow);

    connect(m_leftTop, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::lefttopSlot);
    connect(m_top, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::topSlot);
    connect(m_rightTop, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::righttopSlot);
    connect(m_left, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::leftSlot);
    connect(m_centre, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::sitSlot);
    connect(m_right, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::rightSlot);
    connect(m_leftDown, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::leftdownSlot);
    connect(m_down, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::downSlot);
    connect(m_rightDown, &IrRegularButton::mouseClicked, this, &PtzBasicWidget::rightdownSlot);
    connect(m_aperture, &Slider::plus, this, &PtzBasicWidget::aperturePlusSlot);
    connect(m_aperture, &Slider::sub, this, &PtzBasicWidget::apertureSubSlot);
    connect(m_zoom, &Slider::plus, this, &PtzBasicWidget::zoomPlusSlot);
    connect(m_zoom, &Slider::sub, this, &PtzBasicWidget::zoomSubSlot);
    connect(m_focus, &Slider::plus, this, &PtzBasicWidget::focusPlusSlot);
    connect(m_focus, &Slider::sub, this, &PtzBasicWidget::focusSubSlot);
    connect(m_speed, &StepSliderWidget::valueChanged, this, &PtzBasicWidget::valueChangedSlot);
    connect(this, &PtzBasicWidget::signalPtz3dSit, CCommon::GetInstance(), &CCommon::signalPtz3dSit);
}

PtzBasicWidget::~PtzBasicWidget()
{
    // A page closing with a button held stops the movement rather than leave the camera running.
    PtzMovementRegistry::Movement m;
    if (PtzMovementRegistry::instance()->take(this, m))
        PtzMovementRegistry::sendStop(m);
}

void PtzBasicWidget::setChannel(int deviceId, int channel)
{
    m_deviceId = deviceId;
    m_channel = channel;
}

void PtzBasicWidget::setSpeedKind(int kind)
{
    if (kind >= 1 && kind <= 4)
        m_speedKind = kind;
}

IrRegularButton* PtzBasicWidget::padButton(int command) const
{
    switch (command) {
    case 1: return m_top;
    case 2: return m_down;
    case 3: return m_left;
    case 4: return m_right;
    case 5: return m_leftTop;
    case 6: return m_leftDown;
    case 7: return m_rightTop;
    case 8: return m_rightDown;
    default: return m_centre;
    }
}

bool PtzBasicWidget::is3dPositioningOn() { return g_ptz3d; }

bool PtzBasicWidget::streamOpen(int deviceId, int channel) const
{
    if (deviceId == 0 || channel == 0)
        return false;
    CCommon* common = CCommon::GetInstance();
    for (int kind : {0, 1}) {
        int live = 0, playback = 0, recording = 0, talk = 0;
        common->GetChannelState(deviceId, channel, kind, &live, &playback, &recording, &talk);
        if (live >= 1)
            return true;
    }
    return false;
}

void PtzBasicWidget::press(bool isLens, int command, int element, int speed)
{
    if (!streamOpen(m_deviceId, m_channel))
        return;
    PtzMovementRegistry::Movement m;
    m.owner = this;
    m.deviceId = m_deviceId;
    m.channel = m_channel;
    m.lens = isLens;
    m.command = command;
    m.element = element;
    m.speed = speed;
    // A second press without a release (focus lost mid-hold) first stops the first movement.
    PtzMovementRegistry::Movement earlier;
    if (PtzMovementRegistry::instance()->take(this, earlier))
        PtzMovementRegistry::sendStop(earlier);
    CCommon* common = CCommon::GetInstance();
    if (isLens)
        common->PtzLensControl(m.deviceId, m.channel, command, element, speed, 0);
    else
        common->PtzDirectionControl(m.deviceId, command, m.channel, speed, 0);
    PtzMovementRegistry::instance()->started(m);
}

void PtzBasicWidget::release()
{
    // The stop goes to the channel the press started, even when the target changed since.
    PtzMovementRegistry::Movement m;
    if (!PtzMovementRegistry::instance()->take(this, m))
        return; // never started, or already stopped when its video closed
    if (!streamOpen(m.deviceId, m.channel))
        return;
    PtzMovementRegistry::sendStop(m);
}

void PtzBasicWidget::direction(int command, int on)
{
    if (on == 0)
        press(false, command, 0, m_speed->value());
    else
        release();
}

void PtzBasicWidget::lens(int element, int dir, int on)
{
    if (on == 0)
        press(true, dir, element, kLensSpeed);
    else
        release();
}

void PtzBasicWidget::topSlot(int on) { direction(1, on); }
void PtzBasicWidget::downSlot(int on) { direction(2, on); }
void PtzBasicWidget::leftSlot(int on) { direction(3, on); }
void PtzBasicWidget::rightSlot(int on) { direction(4, on); }
void PtzBasicWidget::lefttopSlot(int on)
{
    qDebug() << "----PtzBasicWidget::lefttopSlot----" << on << m_speed->value() << m_deviceId << m_channel;
    direction(5, on);
}
void PtzBasicWidget::leftdownSlot(int on) { direction(6, on); }
void PtzBasicWidget::righttopSlot(int on) { direction(7, on); }
void PtzBasicWidget::rightdownSlot(int on) { direction(8, on); }

void PtzBasicWidget::sitSlot(int on)
{
    if (on < 1)
        return;
    g_ptz3d = !g_ptz3d;
    emit signalPtz3dSit(g_ptz3d);
}

void PtzBasicWidget::zoomPlusSlot(int on)
{
    qDebug() << "zoomPlusSlot" << on;
    lens(Zoom, Plus, on);
}
void PtzBasicWidget::zoomSubSlot(int on) { lens(Zoom, Minus, on); }
void PtzBasicWidget::focusPlusSlot(int on)
{
    qDebug() << "focusPlusSlot" << on;
    lens(Focus, Plus, on);
}
void PtzBasicWidget::focusSubSlot(int on) { lens(Focus, Minus, on); }
void PtzBasicWidget::aperturePlusSlot(int on) { lens(Aperture, Plus, on); }
void PtzBasicWidget::apertureSubSlot(int on) { lens(Aperture, Minus, on); }

void PtzBasicWidget::valueChangedSlot(int value) { CCommon::GetInstance()->SetPtzSpeed(m_speedKind, value); }
