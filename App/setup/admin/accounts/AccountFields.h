#pragma once

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;
class ZPressButton;

// Pieces the two account dialogs build alike: the look of their fields and buttons, the
// red required-field mark and the box of the grid.
namespace AccountFields {

QString dialogStyle();
QLabel* requiredMark(QWidget* parent);
ZPressButton* button(QWidget* parent);
// The dialog's main box (margins 20,35,20,20) holding a grid (margins 0,10,0,10).
QGridLayout* makeGrid(QWidget* dialog);

} // namespace AccountFields
