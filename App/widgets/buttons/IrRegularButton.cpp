#include "IrRegularButton.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

IrRegularButton::IrRegularButton(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // A child window is never blended over its parent on X11. A translucent background would
    // only give the button's native window a 32-bit visual, into which the backing store of
    // its top-level window (of the screen's depth) cannot be put: every paint an X error
    // (BadMatch of the shared-memory image put) and nothing drawn. The mask alone gives a
    // child its shape; only a button that is a window of its own is translucent.
    if (parent)
        setAttribute(Qt::WA_NoSystemBackground);
    else
        setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPixmap IrRegularButton::loadPicture(const QString& path)
{
    return QPixmap::fromImage(QImage(path), Qt::AvoidDither | Qt::ThresholdDither);
}

void IrRegularButton::changePicture(const QString& path)
{
    m_current = path;
    const QPixmap picture = loadPicture(path);
    setFixedSize(picture.size());
    const QBitmap mask = picture.mask();
    // A picture without transparent parts has no mask: the whole rectangle reacts.
    if (mask.isNull())
        clearMask();
    else
        setMask(mask);
    update();
}

void IrRegularButton::setPictures(const QString& normal, const QString& hover, const QString& pressed)
{
    m_normal = normal;
    m_hover = hover;
    m_pressedPicture = pressed;
    changePicture(m_normal);
}

void IrRegularButton::enterEvent(QEvent*)
{
    setCursor(Qt::PointingHandCursor);
    m_hovered = true;
    changePicture(m_pressed ? m_pressedPicture : m_hover);
}

void IrRegularButton::leaveEvent(QEvent*)
{
    setCursor(Qt::ArrowCursor);
    m_hovered = false;
    changePicture(m_normal);
}

void IrRegularButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        emit mouseClicked(0);
    }
    update();
}

void IrRegularButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    changePicture(m_hover);
    emit mouseClicked(1);
}

void IrRegularButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, loadPicture(m_normal));
    if (m_hovered)
        painter.drawPixmap(0, 0, loadPicture(m_pressed ? m_pressedPicture : m_hover));
    else
        painter.drawPixmap(0, 0, loadPicture(m_normal));
}
