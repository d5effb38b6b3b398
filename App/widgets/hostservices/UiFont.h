#pragma once

#include <QFont>
#include <QString>

// The face the shared widgets ask for (Microsoft YaHei, mapped by the theme to the CJK
// font installed here).
namespace UiFont {

QString family();

// The family at a pixel size of 12, with the theme's face mapping in place.
QFont standard();

} // namespace UiFont
