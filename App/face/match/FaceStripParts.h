#pragma once

#include <QString>

class Label;
class QCheckBox;
class QHBoxLayout;
class QWidget;

// What the two strips of the match page share: their header and "Pause Receive" box.
namespace facestrip {

QString pauseBoxStyle();
// The 120 x 22 header label and the pause box, laid out label, stretch, box.
void buildHeader(QWidget* owner, const QString& title, Label** header, QCheckBox** pause, QHBoxLayout** layout);

} // namespace facestrip
