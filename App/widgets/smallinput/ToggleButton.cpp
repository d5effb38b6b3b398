#include "smallinput/ToggleButton.h"

ToggleButton::ToggleButton(QWidget* parent)
    : QPushButton(parent)
{
    setCheckable(true);
    setChecked(false);
    connect(this, SIGNAL(clicked(bool)), this, SLOT(onSlotToggled(bool)));
}

void ToggleButton::onSlotToggled(bool checked)
{
    emit signalClicked(checked);
}
