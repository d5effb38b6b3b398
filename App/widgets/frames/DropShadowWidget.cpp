#include "DropShadowWidget.h"

#include <QCloseEvent>
#include <QMouseEvent>

DropShadowWidget::DropShadowWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
}

void DropShadowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    const QPoint offset = event->globalPos() - frameGeometry().topLeft();
    m_dragX = offset.x();
    m_dragY = offset.y();
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    move(event->globalPos() - QPoint(m_dragX, m_dragY));
    event->accept();
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
}

void DropShadowWidget::closeEvent(QCloseEvent* event)
{
    // Only a close that a signal of the program asked for (a close button connected to the
    // close slot) goes through; the slot then runs with a sender.
    if (sender())
        event->accept();
    else
        event->ignore();
}
