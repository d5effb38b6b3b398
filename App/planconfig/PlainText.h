#pragma once

#include <QString>

class QLabel;

// Names, memos and channel names come from operators and devices: they are shown as
// they stand, never taken as rich text (which would, for one, load local pictures).
namespace planconfig {

// A tool tip that shows the text literally.
QString plainToolTip(const QString& text);
// Shows the text literally in the label, also as its tool tip.
void setPlainLabel(QLabel* label, const QString& text);

} // namespace planconfig
