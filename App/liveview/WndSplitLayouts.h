#pragma once

#include "split/WndSplitRecords.h"

#include <QList>
#include <QRect>

// The standard window splits of a grid, the checks a stored split must pass before a grid
// lays it out, and the window areas of a split (cells grouped by their window).
namespace liveview {

// The nine standard window counts in the order of the control bar's buttons.
const QList<int>& standardWindowCounts();

// The standard split of n windows for the grid owner page (n one of the nine counts); a
// split with no cells for any other n.
WndSplit standardSplit(int page, int n);

// The window count a split request of n becomes (5 -> 6, 10 -> 16, ...); 0 outside 1..64.
int normalisedWindowCount(int n);
// Grid dimension (rows = columns) of a normalised square count; 0 for 6 and 8.
int gridDimension(int normalisedCount);

// One window of a split: its number (the combine value of its cells) and its area in cells
// (the bounding rectangle of its cells: x, y, width, height).
struct SplitWindowArea
{
    int combine = 0;
    QRect cells;
};
// Windows in ascending combine order.
QList<SplitWindowArea> splitWindowAreas(const WndSplit& split);

// True when a split can be laid out: 1 to 8 rows and columns, exactly row * col cells whose
// index runs 0..row*col-1, every cell rectangle inside the grid and not empty, every
// combine a cell index, 1 <= count <= 64 matching the number of windows, and no two
// windows overlapping. reason tells
// why not.
bool isValidSplit(const WndSplit& split, QString* reason = nullptr);

} // namespace liveview
