#include "tabwidget/TabPushButton.h"

TabPushButton::TabPushButton(QWidget* parent)
    : QPushButton(parent)
{
}
