#pragma once

#include <QFont>
#include <QString>

// The looks the face pages share.
namespace facestyle {

// Pixel size 12 of "微软雅黑", the face pages' font.
QFont pageFont();
// A choice box with a thin grey border and the live view's drop-down arrow.
QString comboStyle();
// The dark scroll bar of the face views; vertical true for up/down arrows.
QString scrollBarStyle(bool vertical);

} // namespace facestyle
