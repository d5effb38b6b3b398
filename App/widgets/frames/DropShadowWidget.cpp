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
    m_drag.press(this, event);
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.move(this, event))
        event->accept();
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release(event);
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
