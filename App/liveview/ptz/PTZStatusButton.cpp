/*
 * Reports the two halves of a left click as separate int signals, after the normal button handling
 * has run.
 */
#include "PTZStatusButton.h"

#include <QMouseEvent>

PTZStatusButton::PTZStatusButton(QWidget* parent) : QPushButton(parent) {}

void PTZStatusButton::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QPushButton::enterEvent(event);
}

void PTZStatusButton::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QPushButton::leaveEvent(event);
}

void PTZStatusButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // This is the int signal of this class; QPushButton's own clicked(bool) still comes once, on
    // release.
    if (event->button() == Qt::LeftButton)
        emit clicked(0);
}

void PTZStatusButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked(1);
}
