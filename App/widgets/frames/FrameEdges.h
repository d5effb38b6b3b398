#pragma once

#include <QRect>
#include <Qt>

// Resizing a frameless window by its edges and corners: which edges a point grabs, the
// pointer's shape there, and the geometry after the pointer moved.
namespace frameedges {

// The band along the window's border, in pixels, that grabs an edge.
constexpr int kBorder = 5;

// The edges within kBorder of pos (a point of a window of the given size); none inside.
Qt::Edges at(const QSize& size, const QPoint& pos);

Qt::CursorShape cursorFor(Qt::Edges edges);

// The geometry start grows to when the grabbed edges follow the pointer by delta; the edges
// opposite stay where they were, and the size never falls below minimum.
QRect resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

}  // namespace frameedges
