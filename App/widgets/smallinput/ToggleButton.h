#pragma once

#include <QPushButton>

// A checkable push button that re-emits each click with its checked state.
class ToggleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);

signals:
    void signalClicked(bool checked);

public slots:
    void onSlotToggled(bool checked);
};
