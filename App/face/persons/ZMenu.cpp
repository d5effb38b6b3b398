#include "ZMenu.h"

#include "PersonText.h"

#include <QMouseEvent>

ZMenu::ZMenu(QWidget* parent) : QMenu(parent) {}

ZMenu::ZMenu(const QString& name, QWidget* parent) : QMenu(PersonText::forTitle(name), parent), m_name(name) {}

void ZMenu::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    QMenu::mousePressEvent(event);
    if (left)
        emit signalPressed(m_name, objectName());
}
