// Switching a playing window between main and sub stream: the live video closes and the same
// channel opens again in the other stream into the same surface, the menu entry names the
// stream the window goes to, the stream label follows on a Monitor page, and the plan-view
// editor keeps the window's bindings in the new stream.
#include "support/LiveViewFixture.h"

#include <QAction>
#include <QLabel>

class StreamSwitch : public LiveViewFixture
{
protected:
    // The live opens and closes posted since the last clearPosts, in order: "open S" / "close S"
    // with the stream type, each checked to name the window's surface and the channel.
    QStringList liveRequests(SingleScreen* w, int deviceId, int wayNum)
    {
        QStringList out;
        for (const auto& p : recorder->posts()) {
            const Dorv_Proto_t& r = p.record;
            if (r.nMsgId != LOT_RealMonitor_StartRealPlay && r.nMsgId != LOT_RealMonitor_StopRealPlay)
                continue;
            EXPECT_EQ(w->getWndHandle(), static_cast<intptr_t>(r.nParam7));
            EXPECT_EQ(wayNum - 1, r.nParam3);
            EXPECT_EQ(QByteArray::number(deviceId), QByteArray(r.szDevId));
            out << QStringLiteral("%1 %2")
                       .arg(r.nMsgId == LOT_RealMonitor_StartRealPlay ? QStringLiteral("open") : QStringLiteral("close"))
                       .arg(r.nParam2);
        }
        return out;
    }
};

TEST_F(StreamSwitch, TheChannelReopensInTheOtherStreamInTheSameWindow)
{
    struct Case { int from; int to; };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 2}};  // a type other than main or sub stays as it is
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        makeGrid(4);
        playIn(3, channel(9, 5, c.from, 4));
        SingleScreen* w = grid->getSingleScreen(3);
        grid->BindScreenCtrlBar(3);
        recorder->clearPosts();
        grid->switchStreamSlot();
        EXPECT_EQ((QStringList{QStringLiteral("close %1").arg(c.from), QStringLiteral("open %1").arg(c.to)}),
                  liveRequests(w, 9, 5));
        const PLAYDATA pd = w->getPlayData();
        EXPECT_EQ(c.to, pd.bitType);
        EXPECT_EQ(9, pd.deviceId);
        EXPECT_EQ(5, pd.wayNum);
        EXPECT_EQ(4, pd.groupId);
        EXPECT_TRUE(w->isLivePlaying());
        EXPECT_EQ(2, w->getPlayState());
        EXPECT_EQ(SingleScreen::VideoLoading, w->getNoticeState()) << "the window waits for the new stream's pictures";
        // The other windows are untouched.
        for (int i : {1, 2, 4})
            EXPECT_FALSE(grid->getSingleScreen(i)->isPlaying()) << i;
    }
}

TEST_F(StreamSwitch, AWindowThatShowsNothingHasNothingToSwitch)
{
    makeGrid(4);
    playIn(1, channel(9, 5, 0));
    grid->BindScreenCtrlBar(2);
    recorder->clearPosts();
    grid->switchStreamSlot();
    EXPECT_TRUE(posted(LOT_RealMonitor_StartRealPlay).empty());
    EXPECT_TRUE(posted(LOT_RealMonitor_StopRealPlay).empty());
    EXPECT_FALSE(grid->getSingleScreen(2)->isPlaying());
    EXPECT_EQ(0, grid->getSingleScreen(1)->getPlayData().bitType) << "window 1 keeps its stream";
}

// The window's menu names the stream its player reports and goes there when chosen.
TEST_F(StreamSwitch, TheMenuEntryNamesTheOtherStreamAndSwitchesToIt)
{
    struct Case { int playing; const char* text; int to; };
    const Case cases[] = {{0, "Switch to Sub Stream", 1}, {1, "Switch to Main Stream", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        makeGrid(4);
        playIn(2, channel(9, 5, c.playing));
        SingleScreen* w = grid->getSingleScreen(2);
        recorder->setChannelState(9, 4, c.playing, 1, 0, 0, 0);
        recorder->scriptPlayStatus(w->getWndHandle(), {1, 0, 0, 0, 0, c.playing});
        grid->BindScreenCtrlBar(2);
        grid->prepareContextMenu();
        QAction* entry = grid->menuAction(QStringLiteral("stream"));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(QString::fromLatin1(c.text), entry->text());
        EXPECT_TRUE(entry->isEnabled());
        recorder->clearPosts();
        entry->trigger();
        const auto opens = posted(LOT_RealMonitor_StartRealPlay);
        ASSERT_EQ(1u, opens.size());
        EXPECT_EQ(c.to, opens[0].nParam2);
        EXPECT_EQ(c.to, w->getPlayData().bitType);
    }
    // An empty window offers no switch.
    grid->BindScreenCtrlBar(4);
    grid->prepareContextMenu();
    EXPECT_FALSE(grid->menuAction(QStringLiteral("stream"))->isEnabled());
}

// On a Monitor page the stream label takes the new stream's name and the rate as a decimal
// number; the switch does not show it (the pointer over the window does).
TEST_F(StreamSwitch, TheStreamLabelNamesTheNewStreamOnAMonitorPage)
{
    recorder->scriptStream(1, 1000, 704, 576);
    struct Case { int page; int from; const char* text; };
    const Case cases[] = {
        {1, 1, "Main: 7.8125Kb/s ( 704*576 )"},
        {4, 0, "Sub: 7.8125Kb/s ( 704*576 )"},
        {0, 0, ""},  // not a Monitor page: the label is left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        makeGrid(4);
        grid->setPageNo(c.page);
        playIn(1, channel(9, 5, c.from));
        grid->BindScreenCtrlBar(1);
        grid->switchStreamSlot();
        EXPECT_EQ(QString::fromUtf8(c.text), grid->fluxText());
        EXPECT_FALSE(grid->fluxLabel()->isVisible());
    }
    recorder->scriptStream(0, 65536, 1920, 1080);
    makeGrid(4);
    playIn(1, channel(9, 5, 1));
    grid->BindScreenCtrlBar(1);
    grid->switchStreamSlot();
    EXPECT_EQ(QStringLiteral("Main: 512Kb/s ( 1920*1080 )"), grid->fluxText());
}

// A tour may take the window again once it shows the new stream.
TEST_F(StreamSwitch, WhileTouringTheWindowIsFreeAgainAfterTheSwitch)
{
    makeGrid(4);
    playIn(2, channel(9, 5, 0));
    SingleScreen* w = grid->getSingleScreen(2);
    grid->setPolling(true);
    w->setRotationAllowed(false);
    grid->BindScreenCtrlBar(2);
    grid->switchStreamSlot();
    EXPECT_TRUE(w->isRotationAllowed());
    EXPECT_EQ(1, w->getPlayData().bitType);
}

// In the plan-view editor the window's bound records and the editor's stored bindings of
// the window take the new stream, so that the saved plan view plays what the preview showed.
TEST_F(StreamSwitch, ThePlanViewEditorKeepsTheWindowsBindingsInTheNewStream)
{
    makeGrid(4, 10007);
    grid->setPageNo(6);
    grid->setPlanViewEditMode(true);
    ChannelBindRecord stored;
    stored.wndIndex = 2;
    stored.deviceId = 9;
    stored.waynum = 5;
    stored.frameType = 0;
    CCommon::GetInstance()->SetPlanViewBinding(2, stored);
    ChannelBindRecord other = stored;
    other.wndIndex = 3;
    CCommon::GetInstance()->SetPlanViewBinding(3, other);
    playIn(2, channel(9, 5, 0));
    playIn(2, channel(9, 6, 0));  // the window is taken, so play the second one by a drop as well
    SingleScreen* w = grid->getSingleScreen(2);
    QList<PLAYDATA> bound;
    w->getPlayDataList(bound);
    ASSERT_EQ(2, bound.size());
    grid->BindScreenCtrlBar(2);
    grid->switchStreamSlot();
    EXPECT_EQ(1, w->getPlayData().bitType);
    bound.clear();
    w->getPlayDataList(bound);
    ASSERT_EQ(2, bound.size());
    for (const PLAYDATA& d : bound)
        EXPECT_EQ(1, d.bitType) << d.wayNum;
    QMap<int, QList<ChannelBindRecord>> bindings;
    CCommon::GetInstance()->GetPlanViewBindings(bindings);
    ASSERT_EQ(1, bindings.value(2).size());
    EXPECT_EQ(1, bindings.value(2).first().frameType);
    ASSERT_EQ(1, bindings.value(3).size());
    EXPECT_EQ(0, bindings.value(3).first().frameType) << "another window's binding keeps its stream";
}
