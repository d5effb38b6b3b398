/*
 * Turns a left press into a signal and passes no press on to QLineEdit.
 */
#include "timeinput/ZLineEdit.h"

#include <QMouseEvent>

ZLineEdit::ZLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ZLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit signalClick();
}
