// The standard splits, the checks a stored split must pass, and the window areas of a split.
#include "WndSplitLayouts.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace liveview;

namespace {
// The combine value of each window, in the order splitWindowAreas returns them, so a comparison
// checks the order as well as the values.
QList<int> windowsOf(const WndSplit& s)
{
    QList<int> out;
    for (const SplitWindowArea& a : splitWindowAreas(s))
        out << a.combine;
    return out;
}
} // namespace

TEST(StandardSplits, WindowsAndGridOfEveryCount)
{
    struct Case { int n; int dim; QList<int> windows; };
    // A window goes by the index of its top left cell, counted row by row. On the 6 x 6 grid of
    // six windows, 16 is row 2, column 4 and 28 is row 4, column 4.
    const Case cases[] = {
        {1, 1, {0}}, {4, 2, {0, 1, 2, 3}}, {6, 6, {0, 4, 16, 24, 26, 28}}, {8, 4, {0, 3, 7, 11, 12, 13, 14, 15}},
        {9, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        const WndSplit s = standardSplit(2, c.n);
        EXPECT_EQ(c.dim, s.row) << c.n;
        EXPECT_EQ(c.dim, s.col) << c.n;
        EXPECT_EQ(c.n, s.count) << c.n;
        // There is a detail for every grid cell, also for those merged into a larger window: 36
        // for the six-window split.
        EXPECT_EQ(c.dim * c.dim, s.details.size()) << c.n;
        EXPECT_EQ(c.windows, windowsOf(s)) << c.n;
        EXPECT_TRUE(isValidSplit(s)) << c.n;
        for (const WndSplitDetail& d : s.details) {
            EXPECT_TRUE(d.enable);
            // Page 2 was asked for, and every cell has to carry it along with the window count.
            EXPECT_EQ(2, d.page);
            EXPECT_EQ(c.n, d.pid);
        }
    }
    for (int n : {16, 25, 36, 64}) {
        EXPECT_EQ(n, windowsOf(standardSplit(1, n)).size()) << n;
        EXPECT_TRUE(isValidSplit(standardSplit(1, n))) << n;
    }
    // The six-window layout: a 4 x 4 window and five 2 x 2 ones on a 6 x 6 grid.
    const QList<SplitWindowArea> six = splitWindowAreas(standardSplit(1, 6));
    // The rectangles count in grid cells, x being the column and y the row.
    EXPECT_EQ(QRect(0, 0, 4, 4), six[0].cells);
    EXPECT_EQ(QRect(4, 0, 2, 2), six[1].cells);
    EXPECT_EQ(QRect(4, 4, 2, 2), six[5].cells);
    // Seven is no standard count; the answer is a split without cells, not the nearest layout.
    EXPECT_TRUE(standardSplit(1, 7).details.isEmpty());
}

TEST(StandardSplits, RequestedCountsNormalise)
{
    // A count goes up to the next layout that holds it, so 10 becomes 16, and an exact one stays.
    // 0 and anything past 64, here 65, give 0.
    const QList<QPair<int, int>> cases = {{0, 0}, {1, 1}, {2, 4}, {5, 6}, {7, 8}, {9, 9}, {10, 16},
                                          {17, 25}, {26, 36}, {37, 49}, {50, 64}, {64, 64}, {65, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, normalisedWindowCount(c.first)) << c.first;
}

TEST(CustomSplitAreas, CellsOfOneWindowUnite)
{
    // Combine values 7, 2, 2: window 1 is the union of the two cells of group 2, window 2
    // the cell of group 7.
    WndSplit s;
    s.row = 2;
    s.col = 4;
    s.count = 2;
    // x2 and y2 are exclusive, so a single cell spans x to x + 1. The indexes passed in fit y * 4
    // + x: column 3 of row 1 is 7.
    auto cell = [](int idx, int combine, int x, int y) {
        WndSplitDetail d;
        d.idx = idx;
        d.combine = combine;
        d.x1 = x;
        d.y1 = y;
        d.x2 = x + 1;
        d.y2 = y + 1;
        return d;
    };
    // Group 7 goes in first on purpose of order: the areas must come back sorted by combine value.
    // Only three of the eight cells are given, which splitWindowAreas accepts.
    s.details << cell(7, 7, 3, 1) << cell(2, 2, 2, 0) << cell(3, 2, 3, 0);
    const QList<SplitWindowArea> areas = splitWindowAreas(s);
    ASSERT_EQ(2, areas.size());
    EXPECT_EQ(2, areas[0].combine);
    EXPECT_EQ(QRect(2, 0, 2, 1), areas[0].cells);
    EXPECT_EQ(7, areas[1].combine);
    EXPECT_EQ(QRect(3, 1, 1, 1), areas[1].cells);
}

TEST(CustomSplitChecks, DamagedSplitsAreRefusedWithTheReason)
{
    const WndSplit good = standardSplit(1, 4);
    struct Case { const char* what; std::function<void(WndSplit&)> damage; };
    // Each entry spoils one thing in a fresh copy of a valid 2 x 2 split, so a refusal can be put
    // down to that change. For example, an x2 of 3 passes the two columns, and a count of 3
    // disagrees with the four windows present.
    const Case cases[] = {
        {"all zero", [](WndSplit& s) { s = WndSplit(); }},
        {"nine rows", [](WndSplit& s) { s.row = 9; }},
        {"no columns", [](WndSplit& s) { s.col = 0; }},
        {"a missing cell", [](WndSplit& s) { s.details.removeLast(); }},
        {"a repeated cell", [](WndSplit& s) { s.details[1].idx = 0; }},
        {"a cell outside", [](WndSplit& s) { s.details[0].x2 = 3; }},
        {"an empty cell", [](WndSplit& s) { s.details[0].x2 = s.details[0].x1; }},
        {"a window outside", [](WndSplit& s) { s.details[0].combine = 40; }},
        {"a count of 0", [](WndSplit& s) { s.count = 0; }},
        {"a count of 65", [](WndSplit& s) { s.count = 65; }},
        {"a count that is not the windows'", [](WndSplit& s) { s.count = 3; }},
    };
    for (const Case& c : cases) {
        WndSplit s = good;
        c.damage(s);
        QString reason;
        EXPECT_FALSE(isValidSplit(s, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
}

TEST(CustomSplitChecks, OverlappingWindowsAreRefused)
{
    // Cell 1 of a 2 x 2 grid claims the whole top row while cell 0 stays a window of its own.
    WndSplit s = standardSplit(1, 4);
    // Cell 1 now spans columns 0 to 2 and so covers cell 0, while their combine values still
    // differ.
    s.details[1].x1 = 0;
    QString reason;
    EXPECT_FALSE(isValidSplit(s, &reason));
    // The wording is checked so that a refusal by one of the other checks does not pass for this
    // one.
    EXPECT_TRUE(reason.contains(QStringLiteral("overlap"))) << reason.toStdString();
    // Joined as one window the same cells are fine.
    s.details[0].x2 = 2;
    // Cell 1 joins window 0, which leaves windows 0, 2 and 3. The count has to drop to 3 with it,
    // as a count that differs from the windows is refused.
    s.details[1].combine = 0;
    s.details[1].enable = false;
    s.count = 3;
    EXPECT_TRUE(isValidSplit(s, &reason)) << reason.toStdString();
}
