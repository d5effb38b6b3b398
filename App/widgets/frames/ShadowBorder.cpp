/*
 * Draws a shadow frame by cutting the picture into eight pieces and placing them around the area;
 * the middle is left unpainted. The cuts are computed from the picture's own size, so pictures of
 * different sizes work as long as their border is kWidth wide.
 */
#include "ShadowBorder.h"

#include <QPainter>

namespace ShadowBorder {

void paint(QPainter& painter, const QRect& area, const QPixmap& shadow)
{
    if (shadow.isNull())
        return;
    const int b = kWidth;
    const int x = area.x();
    const int y = area.y();
    const int w = area.width();
    const int h = area.height();
    const int pw = shadow.width();
    const int ph = shadow.height();
    struct Piece
    {
        QRect target;
        QRect source;
    };
    // Corners keep their size, while edges stretch along one direction only. For an area 100 wide
    // and a picture 60 wide, the top edge takes 50 source pixels and spreads them over 90.
    const Piece pieces[] = {
        {{x, y, b, b}, {0, 0, b, b}},                                   // top-left corner
        {{x + w - b, y, b, b}, {pw - b, 0, b, b}},                      // top-right corner
        {{x, y + h - b, b, b}, {0, ph - b, b, b}},                      // bottom-left corner
        {{x + w - b, y + h - b, b, b}, {pw - b, ph - b, b, b}},         // bottom-right corner
        {{x + b, y, w - 2 * b, b}, {b, 0, pw - 2 * b, b}},              // top edge
        {{x + b, y + h - b, w - 2 * b, b}, {b, ph - b, pw - 2 * b, b}}, // bottom edge
        {{x, y + b, b, h - 2 * b}, {0, b, b, ph - 2 * b}},              // left edge
        {{x + w - b, y + b, b, h - 2 * b}, {pw - b, b, b, ph - 2 * b}}, // right edge
    };
    for (const Piece& p : pieces)
        painter.drawPixmap(p.target, shadow, p.source);
}

} // namespace ShadowBorder
