#pragma once

#include <QFont>
#include <QString>

// The face the shared widgets ask for (Microsoft YaHei, mapped by the theme to the CJK
// font installed here).
namespace UiFont {

QString family();

// The family at a pixel size of 12, with the theme's face mapping in place.
QFont standard();

// The Latin face whose widths match the Arial-like face the pages' fixed sizes were made
// for (Liberation Sans is metric-compatible with Arial), and the CJK face drawn for the
// Chinese characters.
QString latinFamily();
QString cjkFamily();

// The application's widget font: the Latin face with the CJK face behind it, pixel size 12.
QFont applicationFont();

// Makes applicationFont() the font of every widget that sets none of its own, and puts the
// theme's face mapping in place. Call once the application object exists, before any
// window is built.
void installApplicationFont();

} // namespace UiFont
