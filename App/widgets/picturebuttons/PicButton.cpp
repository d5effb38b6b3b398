/*
 * Draws a rounded plate and lets the tool button paint its icon and text over it. Enter and leave
 * events switch the hover flag, which selects the plate colour at the next paint.
 */
#include "picturebuttons/PicButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kPlateColor(66, 80, 103, 255);
}

PicButton::PicButton(QString picName, QWidget* parent)
    : QToolButton(parent)
    , m_hoverColor(kPlateColor)
{
    setAcceptDrops(true);
    setMouseTracking(true);

    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    setPalette(pal);
    QFont boldFont = font();
    boldFont.setWeight(QFont::Bold);
    setFont(boldFont);

    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(Qt::LeftToRight);

    m_picture.load(picName);
    setIcon(QIcon(m_picture));
    setIconSize(m_picture.size());
    // The size is fixed from the picture, 25 pixels larger each way: a 32x32 picture gives a 57x57
    // button. Text set later does not widen it.
    setFixedSize(m_picture.width() + 25, m_picture.height() + 25);

    setAutoRaise(true);
    // The transparent background keeps the base class from covering the plate.
    setStyleSheet(QStringLiteral(" background:transparent; border-radius:10px;"));
}

// Requests no repaint; the colour shows the next time the button is painted while hovered.
void PicButton::setHoverColor(QColor color)
{
    m_hoverColor = color;
}

QColor PicButton::plateColor() const
{
    return m_hover ? m_hoverColor : kPlateColor;
}

void PicButton::mouseMoveEvent(QMouseEvent* event)
{
    // Consumed: a press that leaves the button keeps its pressed look and does not click.
    event->accept();
}

void PicButton::enterEvent(QEvent*)
{
    m_hover = true;
    update();
}

void PicButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void PicButton::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own, as a widget
        // allows one active painter at a time.
        QPainter painter(this);
        const QPen oldPen = painter.pen();
        const QColor plate = plateColor();
        painter.setPen(plate);
        painter.setBrush(plate);
        painter.drawRoundedRect(rect(), 13, 13, Qt::AbsoluteSize);
        painter.setPen(oldPen);
    }
    QToolButton::paintEvent(event);
}
