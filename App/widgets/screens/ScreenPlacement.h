#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Where the program's pop-ups go (date and time pop-ups, lists, panels, windows centred by a
// formula): each owner computes its place as before, and the pop-up is then moved, never
// resized, into the available area of the screen that holds its field. A modal window off the
// screen would take every click and give the operator nothing to answer.
namespace ScreenPlacement {

// The screen that holds the point, else the one nearest to it; the primary screen when
// there is none.
QScreen* screenFor(const QPoint& globalPoint);

// The screen that holds the widget's centre (a field of a window, the window itself).
QScreen* screenOf(const QWidget* widget);

// `wanted` moved inside `area`; one larger than the area keeps its top-left corner in it.
QRect fitted(const QRect& wanted, const QRect& area);

// Moves the top-level pop-up to `topLeft`, kept inside the available area of the screen that
// holds `field` (a widget, or the point `anchor` when field is null). The pop-up takes its
// natural size first when nothing has sized it yet, as showing it would.
void place(QWidget* popup, const QPoint& topLeft, const QWidget* field);
void place(QWidget* popup, const QPoint& topLeft, const QPoint& anchor);

} // namespace ScreenPlacement
