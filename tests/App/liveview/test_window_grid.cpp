// The window grid: split counts and layouts, maximise with the stream rule, custom splits,
// swaps, selection, full screen hot band, and window lookups.
#include "support/LiveViewFixture.h"

#include "SingleCtrlBar.h"
#include "WndSplitLayouts.h"

#include <QGridLayout>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Checks how the grid builds, places, hides, swaps and looks up its windows, and what each change
// does to running streams. Windows are numbered from 1 but listed from 0, so window n is at list
// position n - 1 as long as the order is kept, also after a swap. Posts 201 (open) and 204 (stop)
// show whether a layout change touched a stream; tests clear them before the step they judge.
// Geometry is read only after the layout has been activated. The last test drives a control bar
// alone, without a grid.
class WindowGrid : public LiveViewFixture
{
protected:
    // Gives the shown windows in list order. isVisibleTo asks about visibility relative to the
    // grid, so the answer does not depend on the grid itself being on the screen.
    QList<SingleScreen*> visibleWindows() const
    {
        QList<SingleScreen*> out;
        for (SingleScreen* w : grid->windows()) {
            if (w->isVisibleTo(grid.get()))
                out << w;
        }
        return out;
    }
};

TEST_F(WindowGrid, SplitsBuildTheirWindowCountAndReportTheAskedOne)
{
    struct Case { int asked, built; };
    // A count without a layout of its own goes up to the next one: 5 builds 6, 10 builds 16, 40
    // builds 64.
    const Case cases[] = {{1, 1}, {4, 4}, {5, 6}, {6, 6}, {7, 8}, {9, 9}, {10, 16}, {20, 25}, {30, 36}, {40, 64}, {64, 64}};
    for (const Case& c : cases) {
        // Starts from another count than the one asked for, so that every row is a real change.
        makeGrid(c.asked == 1 ? 4 : 1);
        // makeGrid replaces the grid, so the spy has to be made anew after it, and it hears just
        // the split under test.
        QSignalSpy spy(grid.get(), &RealTimeScreen::signalScreenNumChanged);
        grid->splitScreen(c.asked);
        EXPECT_EQ(c.built, grid->getScreenNum()) << c.asked;
        EXPECT_EQ(c.built, visibleWindows().size()) << c.asked;
        ASSERT_EQ(1, spy.count()) << c.asked;
        // Listeners get the number asked for, for example 5, although 6 windows were built.
        EXPECT_EQ(c.asked, spy.at(0).at(0).toInt());
    }
    makeGrid(4);
    grid->splitScreen(0);
    grid->splitScreen(65);
    EXPECT_EQ(4, grid->getScreenNum()) << "counts outside 1..64 change nothing";
}

TEST_F(WindowGrid, LayoutsPlaceWindowsByPosition)
{
    makeGrid(8);
    // Taken once and used again after the later splits, so a split has to refill this layout and
    // not replace it.
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    auto place = [layout](QWidget* w) {
        int r, c, rs, cs;
        layout->getItemPosition(layout->indexOf(w), &r, &c, &rs, &cs);
        return QList<int>{r, c, rs, cs};
    };
    // Eight windows lie on four by four cells: the first covers three by three, the other seven
    // fill the right column and the bottom row.
    EXPECT_EQ((QList<int>{0, 0, 3, 3}), place(grid->getSingleScreen(1)));
    EXPECT_EQ((QList<int>{0, 3, 1, 1}), place(grid->getSingleScreen(2)));
    EXPECT_EQ((QList<int>{3, 3, 1, 1}), place(grid->getSingleScreen(8)));
    grid->splitScreen(6);
    EXPECT_EQ((QList<int>{0, 0, 2, 2}), place(grid->getSingleScreen(1)));
    EXPECT_EQ((QList<int>{2, 2, 1, 1}), place(grid->getSingleScreen(6)));
    grid->splitScreen(9);
    // Window 8 is at position 7 of a three by three split: row 7 / 3 = 2, column 7 % 3 = 1.
    EXPECT_EQ((QList<int>{2, 1, 1, 1}), place(grid->getSingleScreen(8)));
}

TEST_F(WindowGrid, SmallerSplitsHideWindowsAndKeepTheirVideo)
{
    makeGrid(16);
    playIn(12, channel(1, 12));
    EXPECT_TRUE(grid->getSingleScreen(12)->isLivePlaying());
    recorder->clearPosts();
    grid->splitScreen(4);
    EXPECT_FALSE(grid->getSingleScreen(12)->isVisibleTo(grid.get()));
    EXPECT_TRUE(grid->getSingleScreen(12)->isLivePlaying());
    EXPECT_TRUE(posted(204).empty());
}

// The Monitor pages build the windows of the larger splits while they show; a switch to
// 64 windows takes them in list order and keeps what the shown windows play.
TEST_F(WindowGrid, WindowsBuiltAheadJoinInOrderAndKeepThePlayingWindows)
{
    makeGrid(4);
    playIn(2, channel(1, 2));
    playIn(3, channel(1, 3));
    grid->setSelectedWnd(3);
    // 60 is 64 less the 4 windows in use. They are built from the event loop, so the test has to
    // let it run.
    ASSERT_TRUE(waitFor([this] { return grid->spareWindowCount() == 60; }, 60000))
        << "windows built ahead: " << grid->spareWindowCount();
    EXPECT_EQ(4, grid->windows().size()) << "windows built ahead are not part of the grid yet";
    EXPECT_EQ(4, visibleWindows().size());
    EXPECT_EQ(nullptr, grid->getSingleScreen(5));

    recorder->clearPosts();
    grid->splitScreen(64);
    // The layout would otherwise set the geometry later, from the event loop, and the positions
    // checked below would be stale.
    grid->layout()->activate();
    EXPECT_EQ(0, grid->spareWindowCount());
    ASSERT_EQ(64, grid->windows().size());
    EXPECT_EQ(64, visibleWindows().size());
    QSet<intptr_t> handles;
    for (int p = 0; p < 64; ++p) {
        SingleScreen* w = grid->windows().at(p);
        EXPECT_EQ(p + 1, w->getIndex()) << p;
        EXPECT_EQ(w, grid->getSingleScreen(p + 1)) << p;
        EXPECT_EQ(1, w->monitorId()) << p;
        EXPECT_NE(0, w->getWndHandle()) << p;
        handles.insert(w->getWndHandle());
        // Measured in eighths of the grid: p = 10 must start in row 1, column 2. The integer
        // division forgives small offsets from spacing.
        EXPECT_EQ(p / 8, w->geometry().top() * 8 / grid->height()) << p;
        EXPECT_EQ(p % 8, w->geometry().left() * 8 / grid->width()) << p;
    }
    EXPECT_EQ(64, handles.size()) << "every window draws into a surface of its own";
    EXPECT_EQ(1, grid->getSelectedWnd()) << "a standard split selects its first window";
    EXPECT_TRUE(grid->getSingleScreen(1)->isSelected());
    EXPECT_FALSE(grid->getSingleScreen(3)->isSelected());
    EXPECT_TRUE(grid->getSingleScreen(2)->isLivePlaying());
    EXPECT_TRUE(grid->getSingleScreen(3)->isLivePlaying());
    EXPECT_TRUE(posted(204).empty()) << "the switch stops no stream";
    EXPECT_TRUE(posted(201).empty()) << "nor opens one";

    // A window built ahead plays like any other, by the stream rule of 64 windows.
    playIn(40, channel(1, 40, 0));
    // The main stream (0) is asked for. Both the window's data and the request must carry the sub
    // stream (1) instead.
    EXPECT_TRUE(grid->getSingleScreen(40)->isLivePlaying());
    EXPECT_EQ(1, grid->getSingleScreen(40)->getPlayData().bitType);
    ASSERT_EQ(1u, posted(201).size());
    EXPECT_EQ(1, posted(201)[0].nParam2);

    // Back to 4: the others are only hidden and keep their video.
    grid->splitScreen(4);
    EXPECT_EQ(4, visibleWindows().size());
    EXPECT_TRUE(grid->getSingleScreen(40)->isLivePlaying());
    EXPECT_TRUE(posted(204).empty());
}

// A switch holds the pointer while it shows the windows (Qt then does not ask the display
// where the pointer is for each of them); the hold must end with the switch and must leave a
// hold of another widget (an open menu, a drag) in place.
TEST_F(WindowGrid, ASplitSwitchLeavesTheMouseAsItFoundIt)
{
    makeGrid(4);
    // Qt lets only visible widgets grab the mouse, so on a hidden grid the checks below would
    // prove little.
    ASSERT_TRUE(grid->isVisible());
    for (int n : {64, 4, 16, 1}) {
        grid->splitScreen(n);
        EXPECT_EQ(nullptr, QWidget::mouseGrabber()) << n;
        EXPECT_EQ(grid->getScreenNum(), visibleWindows().size()) << n;
    }
    QWidget holder;
    holder.show();
    // Stands for the menu or drag. The switch may neither take this hold over nor release it at
    // its end.
    holder.grabMouse();
    grid->splitScreen(64);
    EXPECT_EQ(&holder, QWidget::mouseGrabber());
    EXPECT_EQ(64, visibleWindows().size());
    holder.releaseMouse();
}

TEST_F(WindowGrid, OnlyTheMonitorPagesBuildWindowsAhead)
{
    for (int monitorId : {99, 10001}) {
        makeGrid(4, monitorId);
        // That nothing is built can only be seen by giving the event loop ample turns in which it
        // could have been.
        for (int pass = 0; pass < 200; ++pass)
            QCoreApplication::processEvents();
        EXPECT_EQ(0, grid->spareWindowCount()) << monitorId;
    }
    makeGrid(4);
    // The same kind of page that builds ahead above; the playback mode alone has to prevent it.
    grid->setPlaybackMode(true);
    for (int pass = 0; pass < 200; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(0, grid->spareWindowCount()) << "a playback grid";
}

TEST_F(WindowGrid, CustomSplitsCloseWindowsBeyondTheirCountAndFallBackWhenDamaged)
{
    makeGrid(9);
    playIn(5, channel(1, 5));
    WndSplit s;
    s.page = 1;
    s.pid = 4;
    s.row = 1;
    s.col = 3;
    s.count = 3;
    // One row of three cells, each given by its edges: c = 1 runs from x 1 to 2 and from y 0 to 1.
    for (int c = 0; c < 3; ++c) {
        WndSplitDetail d;
        d.idx = c;
        d.combine = c;
        d.x1 = c;
        d.x2 = c + 1;
        d.y1 = 0;
        d.y2 = 1;
        s.details << d;
    }
    // Unlike splitScreen, which only hides windows and keeps their video, a custom split closes
    // those beyond its count, so window 5 gets one stop.
    grid->onSlotApplyCustomWndSplitFunc(s);
    EXPECT_TRUE(grid->isCustomSplitOn());
    EXPECT_FALSE(grid->getSingleScreen(5)->isLivePlaying()) << "window 5 is beyond the split";
    EXPECT_EQ(1u, posted(204).size());
    EXPECT_EQ(3, visibleWindows().size());
    // An all-zero split (a plan view whose split is not stored) keeps a standard layout.
    grid->onSlotApplyCustomWndSplitFunc(WndSplit());
    EXPECT_FALSE(grid->isCustomSplitOn());
    // Which standard layout is kept is left open; it must have at least one window and show all
    // that it counts.
    EXPECT_GE(grid->getScreenNum(), 1);
    EXPECT_EQ(grid->getScreenNum(), visibleWindows().size());
}

TEST_F(WindowGrid, DragsSwapWindowsUnlessMaximisedOrInPlace)
{
    makeGrid(9);
    grid->setSelectedWnd(3);
    SingleScreen* third = grid->getSingleScreen(3);
    SingleScreen* fifth = grid->getSingleScreen(5);
    // The mouse events go to the grid, not to a window, so the points are in the grid's
    // coordinates.
    const QPoint from = third->geometry().center();
    const QPoint to = fifth->geometry().center();
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, to);
    // The pointers stay with the widgets while the numbers change: the dragged one is now window 5
    // at list position 4, and the selection goes with it.
    EXPECT_EQ(5, third->getIndex());
    EXPECT_EQ(3, fifth->getIndex());
    EXPECT_EQ(third, grid->windows().at(4));
    EXPECT_EQ(fifth, grid->windows().at(2));
    EXPECT_EQ(5, grid->getSelectedWnd());
    grid->layout()->activate();
    EXPECT_EQ(third, grid->getSingleScreen(5));
    // A release at the press position never swaps.
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, to);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(5, third->getIndex());
    // Nor while a window is maximised.
    grid->showSingleMaxSlot(1);
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
    EXPECT_EQ(5, third->getIndex());
}

TEST_F(WindowGrid, RestoringAMaximisedWindowAppliesTheStreamRule)
{
    makeGrid(9);
    playIn(1, channel(1, 1, 0));
    EXPECT_EQ(1, grid->getSingleScreen(1)->getPlayData().bitType) << "nine windows: the sub stream";
    // The slot is a toggle: the first call maximises the window, the next one restores it.
    grid->showSingleMaxSlot(1);
    EXPECT_EQ(0, grid->getSingleScreen(1)->getPlayData().bitType) << "maximised: the main stream";
    grid->SetIsNotInFullScreenMode();
    grid->showSingleMaxSlot(1);
    EXPECT_EQ(1, grid->getSingleScreen(1)->getPlayData().bitType) << "restored among nine: sub again";
    const auto opens = posted(201);
    // One open for the first play and one for each change of stream: sub, main, sub.
    ASSERT_EQ(3u, opens.size());
    EXPECT_EQ(1, opens[0].nParam2);
    EXPECT_EQ(0, opens[1].nParam2);
    EXPECT_EQ(1, opens[2].nParam2);
    // With four windows a restore switches sub-stream windows to the main stream.
    makeGrid(4);
    // Asked for as the sub stream, which the restore among four must not bring back.
    playIn(2, channel(1, 2, 1));
    grid->showSingleMaxSlot(2);
    grid->showSingleMaxSlot(2);
    EXPECT_EQ(0, grid->getSingleScreen(2)->getPlayData().bitType);
}

TEST_F(WindowGrid, SelectionAndLookups)
{
    makeGrid(4);
    QSignalSpy selected(grid.get(), &RealTimeScreen::wasSelected);
    grid->setSelectedWnd(3);
    EXPECT_EQ(3, grid->getSelectedWnd());
    EXPECT_TRUE(grid->getSingleScreen(3)->isSelected());
    EXPECT_FALSE(grid->getSingleScreen(1)->isSelected());
    grid->setSelectedWnd(9);
    EXPECT_EQ(3, grid->getSelectedWnd()) << "outside the split";
    // The refused selection of window 9 sends no signal, so only the one for window 3 is counted.
    EXPECT_EQ(1, selected.count());
    const intptr_t h = grid->getSingleScreen(2)->getWndHandle();
    EXPECT_NE(0, h);
    EXPECT_EQ(2, grid->getWndIndexByHwnd(h));
    // 0 means no window, as numbers start at 1; a null handle must not match one.
    EXPECT_EQ(0, grid->getWndIndexByHwnd(0));
    EXPECT_EQ(grid->getSingleScreen(1), grid->getSingleScreen(70)) << "out of 1..64: the first window";
    // 20 is a valid number but no such window is built, so the answer is null and not the first
    // window as for 70.
    EXPECT_EQ(nullptr, grid->getSingleScreen(20));
    RealTimeScreen empty;
    EXPECT_EQ(nullptr, empty.getSingleScreen(70)) << "a grid without windows answers null";
    EXPECT_EQ(0, empty.getWndHandle(1));
}

TEST_F(WindowGrid, ControlBarShowsOnWideWindowsOnly)
{
    // The two widths lie on either side of the limit, which is the bar's own width of 164.
    for (int width : {163, 164}) {
        makeGrid(1);
        grid->resize(width, 300);
        // The window must have its new width before the bar is asked for, as that width decides
        // whether it shows.
        grid->layout()->activate();
        playIn(1, channel(1, 1));
        grid->BindScreenCtrlBar(1);
        grid->showBarSet(1);
        EXPECT_EQ(width >= 164, grid->singleCtrlBar()->isVisible()) << width;
        if (width >= 164) {
            EXPECT_EQ(QSize(164, 24), grid->singleCtrlBar()->size());
            // The bar lies along the window's lower edge: 300 - 24 = 276.
            EXPECT_EQ(300 - 24, grid->singleCtrlBar()->y());
        }
    }
}

TEST(WindowControlBar, ReplayClicksAreDebouncedAndSoundPicturesChangeOnce)
{
    SingleCtrlBar bar;
    QSignalSpy spy(&bar, &SingleCtrlBar::playbackSignal);
    bar.playBack();
    bar.timerSlot(); // 100 ms later
    bar.playBack();
    bar.timerSlot();
    bar.playBack();
    EXPECT_EQ(1, spy.count());
    // A second after the first click (ten ticks of the debounce) a click is reported again.
    for (int i = 0; i < 8; ++i)
        bar.timerSlot();
    bar.playBack();
    EXPECT_EQ(2, spy.count());
    bar.setSoundOn(true);
    bar.setSoundOn(true);
    // Setting the state it already has must not change the picture again.
    EXPECT_EQ(1, bar.soundPictureChanges());
}
