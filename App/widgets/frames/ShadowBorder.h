#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// The drop shadow of a frameless window from the shared shadow picture: its four 5-pixel
// corners as they are and its four edges stretched along the sides of the area.
namespace ShadowBorder {

constexpr int kWidth = 5;

void paint(QPainter& painter, const QRect& area, const QPixmap& shadow);

// The area inside the border.
inline QRect inner(const QRect& area)
{
    return area.adjusted(kWidth, kWidth, -kWidth, -kWidth);
}

} // namespace ShadowBorder
