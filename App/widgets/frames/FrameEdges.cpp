/*
 * Does the arithmetic for resizing a window by its border, without touching a window or keeping
 * state. A caller passes the edges found by at() to cursorFor() for the pointer's shape and to
 * resized() for the new geometry.
 */
#include "FrameEdges.h"

#include <QtGlobal>

namespace frameedges {

Qt::Edges at(const QSize& size, const QPoint& pos)
{
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return edges;
    // In a window 100 wide, x 0 to 4 grabs the left edge and 95 to 99 the right. The else keeps
    // opposite edges from being grabbed together in a very narrow window, where left wins.
    if (pos.x() < kBorder)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= size.width() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kBorder)
        edges |= Qt::TopEdge;
    else if (pos.y() >= size.height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right lie on the falling diagonal.
        const bool falling = bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum)
{
    int left = start.left();
    int top = start.top();
    int right = start.right();
    int bottom = start.bottom();
    // A minimum of 0 or less counts as 1, so the result is never empty.
    const int minW = qMax(minimum.width(), 1);
    const int minH = qMax(minimum.height(), 1);
    // QRect's right is left + width - 1, hence the +1 here and the -1 below. With right at 99 and
    // a minimum width of 50, left stops at 50, leaving exactly 50 pixels however far the pointer
    // goes.
    if (edges & Qt::LeftEdge)
        left = qMin(left + delta.x(), right - minW + 1);
    if (edges & Qt::RightEdge)
        right = qMax(right + delta.x(), left + minW - 1);
    if (edges & Qt::TopEdge)
        top = qMin(top + delta.y(), bottom - minH + 1);
    if (edges & Qt::BottomEdge)
        bottom = qMax(bottom + delta.y(), top + minH - 1);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace frameedges
