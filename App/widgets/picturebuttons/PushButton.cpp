#include "picturebuttons/PushButton.h"

#include "hostservices/InputResources.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// The text is drawn centred on a point this far right of the button's centre, leaving
// room for the icon part that the pictures carry at their left.
constexpr int kTextShift = 14;

bool pictureLoads(const QString& name)
{
    return !name.isEmpty() && !QPixmap(name).isNull();
}

} // namespace

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    ensureInputWidgetResources();
}

void PushButton::setPicName(const QString& name)
{
    m_picName = name;
    const QPixmap picture(name);
    setFixedSize(picture.isNull() ? QSize(0, 0) : picture.size());
    update();
}

void PushButton::setTextVisible(bool visible)
{
    m_textVisible = visible;
    update();
}

void PushButton::setMaskEnabled(bool enabled)
{
    m_maskEnabled = enabled;
    if (!enabled)
        clearMask();
    update();
}

void PushButton::setTextAlignment(int alignment)
{
    m_textAlignment = alignment | Qt::AlignVCenter;
    update();
}

void PushButton::resetState()
{
    m_state = Normal;
    update();
}

QString PushButton::currentPictureName() const
{
    if (!isEnabled())
        return m_picName;
    QString variant;
    if (m_state == Hover)
        variant = m_picName + QStringLiteral("_hover");
    else if (m_state == Pressed)
        variant = m_picName + QStringLiteral("_pressed");
    if (!variant.isEmpty() && pictureLoads(variant))
        return variant;
    return m_picName;
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_state = Pressed;
    update();
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || !rect().contains(event->pos()))
        return;
    m_pressed = false;
    // A receiver may delete the button (a dialog closing itself, a tab removing itself);
    // nothing of it may be touched afterwards then.
    QPointer<PushButton> alive(this);
    emit clicked(false);
    if (!alive)
        return;
    m_state = Normal;
    update();
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    // Consumed on purpose: the picture buttons are mouse-only.
    event->accept();
}

void PushButton::enterEvent(QEvent*)
{
    m_state = Hover;
    update();
}

void PushButton::leaveEvent(QEvent*)
{
    m_state = Normal;
    update();
}

void PushButton::paintEvent(QPaintEvent*)
{
    const QPixmap picture(currentPictureName());
    if (m_maskEnabled && !picture.isNull())
        setMask(picture.mask());

    QPainter painter(this);
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);

    if (m_textVisible) {
        if (m_state == Hover || m_state == Pressed)
            painter.setPen(Qt::white);
        const int horizontal = m_textAlignment & Qt::AlignHorizontal_Mask;
        if (horizontal == 0 || horizontal == Qt::AlignHCenter) {
            painter.drawText(rect().translated(kTextShift, 0), Qt::AlignCenter, text());
        } else {
            painter.drawText(rect().adjusted(kTextShift, 0, 0, 0), m_textAlignment, text());
        }
    }
}
