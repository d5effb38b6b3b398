// The grid in the plan-view editor: a plan view's bindings shown per window with the window's
// own surface, narrowed to one virtual screen, extended by a channel put into a window, and
// cancelled per window or for all.
#include "support/LiveViewFixture.h"

#include <QSignalSpy>

class PlanViewEditMode : public LiveViewFixture
{
protected:
    static PLAYDATA bound(int deviceId, int wayNum, int vscreenId)
    {
        PLAYDATA d = channel(deviceId, wayNum);
        d.vscreenId = vscreenId;
        d.hwd = 12345;
        return d;
    }
    QList<PLAYDATA> listOf(int window)
    {
        QList<PLAYDATA> out;
        grid->getSingleScreen(window)->getPlayDataList(out);
        return out;
    }
    static QList<int> channels(const QList<PLAYDATA>& list)
    {
        QList<int> out;
        for (const PLAYDATA& d : list)
            out << d.wayNum;
        return out;
    }
};

TEST_F(PlanViewEditMode, BindingsAreShownNarrowedExtendedAndCancelled)
{
    makeGrid(4, 10007);
    grid->setPlanViewEditMode(true);
    QMap<int, QList<PLAYDATA>> view;
    view[1] = {bound(1, 1, 0), bound(1, 2, 1), bound(1, 3, 0)};
    view[3] = {bound(2, 5, 1)};
    view[70] = {bound(2, 6, 0)}; // no such window: ignored here and when narrowing below
    grid->initViewMonitorData(view);
    EXPECT_EQ(QList<int>({1, 2, 3}), channels(listOf(1)));
    EXPECT_EQ(QList<int>({5}), channels(listOf(3)));
    EXPECT_TRUE(listOf(2).isEmpty());
    for (const PLAYDATA& d : listOf(1))
        EXPECT_EQ(grid->getWndHandle(1), d.hwd) << "each record carries its own window's surface";

    // One virtual screen: only its records stay; a window without any is emptied.
    grid->changeTvScreenId(1);
    EXPECT_EQ(QList<int>({2}), channels(listOf(1)));
    EXPECT_EQ(QList<int>({5}), channels(listOf(3)));
    grid->changeTvScreenId(0);
    EXPECT_EQ(QList<int>({1, 3}), channels(listOf(1)));
    EXPECT_TRUE(listOf(3).isEmpty());

    // A channel put into window 2 is bound there as well as opened.
    playIn(2, channel(1, 9));
    EXPECT_EQ(QList<int>({9}), channels(listOf(2)));

    QSignalSpy cancelled(grid.get(), &RealTimeScreen::cancelBindSignal);
    grid->cancelAllWndBin();
    ASSERT_EQ(1, cancelled.count());
    EXPECT_EQ(0, cancelled.first().first().toInt());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(listOf(i).isEmpty()) << i;
}
