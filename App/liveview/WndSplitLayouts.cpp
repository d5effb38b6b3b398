/*
 * Builds the standard splits as lists of cells, turns such lists back into windows and checks
 * them. A window has no record of its own: it exists as the cells that share a combine value,
 * which standardSplit() writes and splitWindowAreas() groups by. isValidSplit() checks the single
 * cells first and then uses that same grouping to look for overlaps. The functions keep no state
 * apart from the constant list of counts.
 */
#include "WndSplitLayouts.h"

#include <QMap>
#include <QVector>
#include <QSet>
#include <QString>

namespace liveview {

const QList<int>& standardWindowCounts()
{
    // Built once at the first call, so the returned reference stays valid for the rest of the
    // program.
    static const QList<int> counts = {1, 4, 6, 8, 9, 16, 25, 36, 64};
    return counts;
}

WndSplit standardSplit(int page, int n)
{
    WndSplit split;
    split.page = page;
    split.pid = n;
    // The result still carries page and pid, but its details are empty, which isValidSplit()
    // refuses.
    if (!standardWindowCounts().contains(n))
        return split;
    QList<QRect> windows; // areas in cells
    int dim = 0;
    if (n == 6) {
        dim = 6;
        // One window of 4 x 4 cells and five of 2 x 2 fill the grid: 16 + 5 * 4 = 36 cells.
        windows = {QRect(0, 0, 4, 4), QRect(4, 0, 2, 2), QRect(4, 2, 2, 2),
                   QRect(0, 4, 2, 2), QRect(2, 4, 2, 2), QRect(4, 4, 2, 2)};
    } else if (n == 8) {
        dim = 4;
        windows = {QRect(0, 0, 3, 3), QRect(3, 0, 1, 1), QRect(3, 1, 1, 1), QRect(3, 2, 1, 1),
                   QRect(0, 3, 1, 1), QRect(1, 3, 1, 1), QRect(2, 3, 1, 1), QRect(3, 3, 1, 1)};
    } else {
        // The last branch can only mean 64, since other counts have already returned.
        dim = n == 1 ? 1 : n == 4 ? 2 : n == 9 ? 3 : n == 16 ? 4 : n == 25 ? 5 : n == 36 ? 6 : 8;
        for (int r = 0; r < dim; ++r)
            for (int c = 0; c < dim; ++c)
                windows.append(QRect(c, r, 1, 1));
    }
    split.row = dim;
    split.col = dim;
    // Counts windows, not cells: for n = 6 it is 6 while details gets 36 entries.
    split.count = windows.size();
    // Cells in row-major order, each naming the window that covers it by its head cell.
    QVector<int> owner(dim * dim, -1);
    // The rectangles must cover every cell, because a leftover -1 would be used as an index below.
    // For n = 6, window 1 claims cells 4, 5, 10 and 11.
    for (int w = 0; w < windows.size(); ++w) {
        const QRect& a = windows[w];
        for (int r = a.top(); r <= a.bottom(); ++r)
            for (int c = a.left(); c <= a.right(); ++c)
                owner[r * dim + c] = w;
    }
    for (int idx = 0; idx < dim * dim; ++idx) {
        const QRect& a = windows[owner[idx]];
        WndSplitDetail d;
        d.page = page;
        d.pid = n;
        d.idx = idx;
        d.enable = true;
        // Index of the window's top-left cell. For n = 6 the window at column 4, row 2 gets 2 * 6
        // + 4 = 16.
        d.combine = a.top() * dim + a.left();
        d.x1 = a.left();
        d.y1 = a.top();
        // QRect::right() is the last column inside, while x2 is the edge after it: columns 4 and 5
        // give right() = 5 and x2 = 6. Each cell stores the area of its whole window, not its own
        // square.
        d.x2 = a.right() + 1;
        d.y2 = a.bottom() + 1;
        split.details.append(d);
    }
    return split;
}

int normalisedWindowCount(int n)
{
    if (n < 1 || n > 64)
        return 0;
    if (n == 1) return 1;
    // The tests run in ascending order, so each takes what the one before left over: 7 becomes 8
    // and 37 becomes 49.
    if (n <= 4) return 4;
    if (n <= 6) return 6;
    if (n <= 8) return 8;
    if (n == 9) return 9;
    if (n <= 16) return 16;
    if (n <= 25) return 25;
    if (n <= 36) return 36;
    if (n <= 49) return 49;
    return 64;
}

int gridDimension(int normalisedCount)
{
    switch (normalisedCount) {
    case 1: return 1;
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    case 36: return 6;
    case 49: return 7;
    case 64: return 8;
    default: return 0;
    }
}

QList<SplitWindowArea> splitWindowAreas(const WndSplit& split)
{
    // QMap keeps its keys sorted, which gives the ascending combine order of the result.
    QMap<int, QList<WndSplitDetail>> groups;
    for (const WndSplitDetail& d : split.details)
        groups[d.combine].append(d);
    QList<SplitWindowArea> out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // The union of the cells: the smallest and largest of all their x and y edges.
        const WndSplitDetail& head = it.value().first();
        int minX = qMin(head.x1, head.x2), maxX = qMax(head.x1, head.x2);
        int minY = qMin(head.y1, head.y2), maxY = qMax(head.y1, head.y2);
        for (const WndSplitDetail& d : it.value()) {
            minX = qMin(minX, qMin(d.x1, d.x2));
            maxX = qMax(maxX, qMax(d.x1, d.x2));
            minY = qMin(minY, qMin(d.y1, d.y2));
            maxY = qMax(maxY, qMax(d.y1, d.y2));
        }
        SplitWindowArea area;
        area.combine = it.key();
        // Works for cells that hold their own square as well as for those that hold the whole
        // window: squares 0..1 and 1..2 unite to a width of 2. An area without extent still counts
        // as one cell.
        area.cells = QRect(minX, minY, qMax(1, maxX - minX), qMax(1, maxY - minY));
        out.append(area);
    }
    return out;
}

bool isValidSplit(const WndSplit& split, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (split.row < 1 || split.row > 8 || split.col < 1 || split.col > 8)
        return fail(QStringLiteral("rows %1 and columns %2 must lie in 1..8").arg(split.row).arg(split.col));
    const int cells = split.row * split.col;
    // With this size, and no index repeated or out of range below, every cell occurs exactly once.
    if (split.details.size() != cells)
        return fail(QStringLiteral("%1 cells for a %2 x %3 grid").arg(split.details.size()).arg(split.row).arg(split.col));
    QSet<int> seen;
    QSet<int> windows;
    for (const WndSplitDetail& d : split.details) {
        if (d.idx < 0 || d.idx >= cells || seen.contains(d.idx))
            return fail(QStringLiteral("cell index %1 out of range or repeated").arg(d.idx));
        seen.insert(d.idx);
        if (d.combine < 0 || d.combine >= cells)
            return fail(QStringLiteral("cell %1 names window %2 outside the grid").arg(d.idx).arg(d.combine));
        // x2 and y2 are exclusive edges, so they may equal the column and row count.
        if (d.x1 < 0 || d.y1 < 0 || d.x2 > split.col || d.y2 > split.row || d.x1 >= d.x2 || d.y1 >= d.y2)
            return fail(QStringLiteral("cell %1 has the area %2,%3 - %4,%5 outside the grid")
                            .arg(d.idx).arg(d.x1).arg(d.y1).arg(d.x2).arg(d.y2));
        windows.insert(d.combine);
    }
    if (split.count < 1 || split.count > 64)
        return fail(QStringLiteral("window count %1 outside 1..64").arg(split.count));
    if (split.count != windows.size())
        return fail(QStringLiteral("window count %1 but %2 windows in the cells").arg(split.count).arg(windows.size()));
    // Two windows laid over each other would hide one video behind the other.
    const QList<SplitWindowArea> areas = splitWindowAreas(split);
    for (int a = 0; a < areas.size(); ++a) {
        for (int b = a + 1; b < areas.size(); ++b) {
            // Bounding rectangles are compared, so a window that is not a rectangle fails too: in
            // a 2 x 2 grid with cells 0, 1 and 2 joined, their bounds also cover cell 3.
            if (areas[a].cells.intersects(areas[b].cells))
                return fail(QStringLiteral("windows %1 and %2 overlap").arg(areas[a].combine).arg(areas[b].combine));
        }
    }
    return true;
}

} // namespace liveview
