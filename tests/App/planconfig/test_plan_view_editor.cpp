// The plan-view editor over the real facade and databases: a new plan view stored with its
// bindings and log line, the checks that refuse a save (each with its box, nothing stored,
// the editor's content kept), modifications, TV-wall plan views and failed stores.
#include "support/PlanConfigFixture.h"


#include <QSignalSpy>

// Runs the editor from opening to saving and compares three places after each save: the rows in
// the database files, the facade's cache and the editor's own widgets. A test opens the editor
// through the page, drops channels or edits the name and intervals, and presses the real save
// button. A successful save has to update all three and leave the editor empty; a refused or
// failed one has to leave all three as they were. Plan view ids tie the data together, since a
// plan view's splits are stored under page 10000 plus its id.
class PlanViewEditor : public PlanConfigFixture
{
protected:
    void save() { right()->saveButton()->click(); }

    // Saves and expects a refusal whose box names title; nothing stored, content kept.
    void expectRefused(const QString& title)
    {
        const int plans = count("db_viewplan.db", "PlanViewTable");
        const int binds = count("db_viewplan.db", "ChannelBindTable");
        const QString name = left()->getPlanName();
        QMap<int, QList<ChannelBindRecord>> before;
        common->GetPlanViewBindings(before);
        ASSERT_TRUE(answeringBox([this] { save(); })) << title.toStdString();
        // The kept text joins all labels of the box, title and message alike, so the title is
        // searched for within it.
        EXPECT_TRUE(boxes.last().contains(title)) << boxes.last().toStdString();
        EXPECT_EQ(plans, count("db_viewplan.db", "PlanViewTable"));
        EXPECT_EQ(binds, count("db_viewplan.db", "ChannelBindTable"));
        EXPECT_EQ(name, left()->getPlanName());
        EXPECT_FALSE(editor()->isIdle());
        QMap<int, QList<ChannelBindRecord>> after;
        common->GetPlanViewBindings(after);
        EXPECT_EQ(before.value(1).size(), after.value(1).size());
    }

    void expectResetEditor()
    {
        EXPECT_TRUE(editor()->isIdle());
        EXPECT_EQ(4, left()->getScreenNum());
        EXPECT_EQ(1, left()->getSelectedWnd());
        EXPECT_EQ(4, table()->rowCount());
        EXPECT_TRUE(left()->getPlanName().isEmpty());
        EXPECT_TRUE(right()->getMemo().isEmpty());
        EXPECT_FALSE(common->IsPlanViewEditing());
        QMap<int, QList<ChannelBindRecord>> edited;
        common->GetPlanViewBindings(edited);
        EXPECT_TRUE(edited.isEmpty());
    }
};

TEST_F(PlanViewEditor, NewPlanViewIsStoredWithItsBindingsInDropOrderAndLogged)
{
    makePage();
    page->addNewPlanViewSlot();
    EXPECT_EQ(page->editor(), page->stack()->currentWidget());
    // The suggested name takes the next id, the highest known plus one, padded to five digits.
    // With nothing stored that is 1, and the owner id is 10001.
    EXPECT_EQ(QStringLiteral("View Plan_00001"), left()->getPlanName());
    EXPECT_EQ(10001, left()->ownerId());
    EXPECT_EQ(4, left()->getScreenNum());
    QList<int> times;
    left()->getPlayTimes(times);
    EXPECT_EQ(QList<int>({20, 20, 20, 20}), times);

    drop(1, 1, 1);
    drop(1, 2, 1);
    drop(2, 2, 1);
    // Row 0 is window 1, and the interval belongs to the window, not to a channel: both channels
    // dropped there are stored with 5 seconds, while window 2 keeps 20.
    table()->intervalCell(0)->setValue(5);
    EXPECT_EQ(QStringLiteral("D1-1,D2-1"), table()->item(0, 1)->text()) << "appended in drop order";
    right()->setMemo(QStringLiteral("lobby"));

    // The spy has to exist before the save, since the signal is sent while the button's click is
    // handled.
    QSignalSpy added(common, &CCommon::addNewViewSuccessSignal);
    save();
    ASSERT_EQ(1, added.count());
    EXPECT_EQ(1, added.first().first().toInt());
    EXPECT_EQ(QStringList({QStringLiteral("1|View Plan_00001|4|0|lobby|0|0")}),
              rows("db_viewplan.db", "select planviewId,name,wndNum,switch,demo,cuspid,tvSN from PlanViewTable"));
    // Ordered by the row id, so the list shows the order of insertion and with it that the drop
    // order was stored.
    EXPECT_EQ(QStringList({QStringLiteral("1|1|1|1|5"), QStringLiteral("1|1|2|1|5"), QStringLiteral("1|2|2|1|20")}),
              rows("db_viewplan.db", "select planViewId,wndIndex,deviceId,waynum,playTime from ChannelBindTable order by id"));
    EXPECT_EQ(QStringList({QStringLiteral("1006|admin|User admin add new planview config(View Plan_00001)!")}),
              rows("db_log.db", "select type,user,log from table_log"));
    EXPECT_EQ(1, common->GetMaxPlanViewId());
    ASSERT_NE(nullptr, page->cardList()->card(1));
    EXPECT_TRUE(page->cardList()->card(1)->enabledBox()->isChecked());
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget());
    expectResetEditor();
}

TEST_F(PlanViewEditor, RefusedSavesShowTheirBoxAndKeepEverything)
{
    storePlanView(7, QStringLiteral("Other"), 4, {bind(1, 1, 1, 20)});
    makePage();
    page->addNewPlanViewSlot();
    // The highest id counts, not the number of plan views: 7 is the only one stored, so the next
    // is 8.
    EXPECT_EQ(QStringLiteral("View Plan_00008"), left()->getPlanName());

    // Nothing bound yet.
    expectRefused(QStringLiteral("Empty bind data"));
    drop(1, 1, 1);

    struct Case { QString name; QString title; };
    // The channel bound above already repeats "Other" in every case, yet the first three must
    // report the name. The name checks therefore come before the comparison of contents. A name of
    // 22 characters gets the same box as an empty one.
    const Case cases[] = {
        {QString(22, QLatin1Char('n')), QStringLiteral("Empty planview name")},
        {QString(), QStringLiteral("Empty planview name")},
        {QStringLiteral("Other"), QStringLiteral("Repeat planview name")},
        // The same channel in the same window with the same interval as "Other".
        {QStringLiteral("Copy"), QStringLiteral("Planview repeat")},
    };
    for (const Case& c : cases) {
        left()->bar()->setPlanName(c.name);
        expectRefused(c.title);
    }

    // One interval changed: no longer a repeat; 21 characters are a valid name.
    table()->intervalCell(0)->setValue(25);
    const QString longest(21, QLatin1Char('x'));
    left()->bar()->setPlanName(longest);
    QSignalSpy added(common, &CCommon::addNewViewSuccessSignal);
    // False means that no box came, so the save went through without a refusal.
    EXPECT_FALSE(answeringBox([this] { save(); })) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(1, added.count());
    EXPECT_EQ(8, added.first().first().toInt());
    EXPECT_EQ(QStringList({longest + QStringLiteral("|1|1|25")}),
              rows("db_viewplan.db", "select p.name,b.deviceId,b.waynum,b.playTime from PlanViewTable p join "
                                     "ChannelBindTable b on b.planViewId = p.planviewId where p.planviewId = 8"));
}

TEST_F(PlanViewEditor, BindingsAboveTheWindowCountAreNeitherCountedNorStored)
{
    makePage();
    page->addNewPlanViewSlot();
    left()->splitScreen(9);
    ASSERT_EQ(9, table()->rowCount());
    // Window 7 exists only in the split of nine. Going back to four hides it together with its
    // binding.
    drop(7, 1, 2);
    left()->splitScreen(4);
    EXPECT_EQ(4, table()->rowCount());
    // The editor still counts as empty, because the only binding lies above window 4.
    expectRefused(QStringLiteral("Empty bind data"));
    drop(1, 1, 1);
    save();
    EXPECT_EQ(QStringList({QStringLiteral("1|1|1")}),
              rows("db_viewplan.db", "select wndIndex,deviceId,waynum from ChannelBindTable"));
}

TEST_F(PlanViewEditor, RepeatTestIgnoresStoredPlanViewsWithWindowsAboveTheCount)
{
    QMap<int, QList<PLAYDATA>> mine;
    PLAYDATA a = channel(1, 1);
    // The map has a list for each window up to the count, empty where nothing is bound.
    mine[1] = {a};
    for (int w = 2; w <= 4; ++w)
        mine[w] = {};
    const QList<int> times{20, 20, 20, 20};

    // Window 1 matches, but the binding in window 6 lies outside the four windows, and that keeps
    // this plan view from being taken as a repeat.
    storePlanView(1, QStringLiteral("Wide"), 4, {bind(1, 1, 1), bind(6, 2, 2)});
    EXPECT_FALSE(PlanViewSetWidget::isPlanviewRepeated(4, mine, times, 0));
    storePlanView(2, QStringLiteral("Same"), 4, {bind(1, 1, 1)});
    // The last argument is the id to leave out of the comparison. 0 belongs to no stored plan view
    // here, so both are compared.
    EXPECT_TRUE(PlanViewSetWidget::isPlanviewRepeated(4, mine, times, 0));
    EXPECT_FALSE(PlanViewSetWidget::isPlanviewRepeated(4, mine, times, 2)) << "its own id is no repeat";
    // The changed interval is that of window 4, which has no channel. Intervals of empty windows
    // are compared too, and a window without stored bindings counts as 20 seconds.
    EXPECT_FALSE(PlanViewSetWidget::isPlanviewRepeated(4, mine, {20, 20, 20, 30}, 0)) << "an interval differs";
    EXPECT_FALSE(PlanViewSetWidget::isPlanviewRepeated(9, mine, times, 0)) << "no plan view of 9 windows";
}

// The same device in the same window with the same interval, another channel: no repeat,
// so both plan views are kept.
TEST_F(PlanViewEditor, PlanViewsThatDifferOnlyByChannelAreBothKept)
{
    storePlanView(1, QStringLiteral("First"), 4, {bind(1, 2, 1)});
    QMap<int, QList<PLAYDATA>> mine;
    mine[1] = {channel(2, 2)};
    for (int w = 2; w <= 4; ++w)
        mine[w] = {};
    EXPECT_FALSE(PlanViewSetWidget::isPlanviewRepeated(4, mine, {20, 20, 20, 20}, 0));
    // The counter-check: with the channel set back to 1 everything agrees, so the result above was
    // due to the channel alone.
    mine[1] = {channel(2, 1)};
    EXPECT_TRUE(PlanViewSetWidget::isPlanviewRepeated(4, mine, {20, 20, 20, 20}, 0));

    makePage();
    page->addNewPlanViewSlot();
    // The same pair again through the editor, where the save must pass without a box and add a
    // second plan view.
    drop(1, 2, 2);
    left()->bar()->setPlanName(QStringLiteral("Second"));
    QSignalSpy added(common, &CCommon::addNewViewSuccessSignal);
    EXPECT_FALSE(answeringBox([this] { save(); })) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(1, added.count());
    EXPECT_EQ(QStringList({QStringLiteral("First|1|2|1|20"), QStringLiteral("Second|1|2|2|20")}),
              rows("db_viewplan.db", "select p.name,b.wndIndex,b.deviceId,b.waynum,b.playTime from PlanViewTable p "
                                     "join ChannelBindTable b on b.planViewId = p.planviewId order by p.planviewId"));
}

TEST_F(PlanViewEditor, ModifyingRenamesReplacesBindingsAndChecksOtherNamesOnly)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1, 30), bind(2, 2, 3, 20)});
    storePlanView(2, QStringLiteral("Gate"), 4, {bind(1, 2, 2)});
    makePage();
    page->showModifyPlanViewSlot(1);
    EXPECT_EQ(QStringLiteral("Lobby"), left()->getPlanName());
    EXPECT_EQ(10001, left()->ownerId());
    EXPECT_EQ(QStringLiteral("D1-1"), table()->item(0, 1)->text());
    EXPECT_EQ(30, table()->intervalCell(0)->value());

    // Its own name passes the name check; another plan view's does not.
    left()->bar()->setPlanName(QStringLiteral("Gate"));
    expectRefused(QStringLiteral("Repeat planview name"));

    left()->bar()->setPlanName(QStringLiteral("Lobby 2"));
    // The split comes first, because window 9 does not exist in a layout of four.
    left()->splitScreen(9);
    drop(9, 2, 4);
    QSignalSpy modified(common, &CCommon::modifyPlanviewSuccessSignal);
    save();
    ASSERT_EQ(1, modified.count());
    EXPECT_EQ(QStringList({QStringLiteral("1|Lobby 2|9|0")}),
              rows("db_viewplan.db", "select planviewId,name,wndNum,switch from PlanViewTable where planviewId = 1"));
    // The two old bindings keep their intervals of 30 and 20 seconds, and the new one in window 9
    // gets the default of 20. Bindings that were added to the old rows instead of replacing them
    // would appear twice.
    EXPECT_EQ(QStringList({QStringLiteral("1|1|1|30"), QStringLiteral("2|2|3|20"), QStringLiteral("9|2|4|20")}),
              rows("db_viewplan.db",
                   "select wndIndex,deviceId,waynum,playTime from ChannelBindTable where planViewId = 1 order by wndIndex"));
    EXPECT_EQ(QStringList({QStringLiteral("User admin modify the planview config(Lobby 2)!")}),
              rows("db_log.db", "select log from table_log"));
    PlanViewRecord cached;
    // The cache must follow the database, as the name and window count are also read from there.
    common->GetPlanViewById(1, cached);
    EXPECT_EQ(QStringLiteral("Lobby 2"), cached.name);
    EXPECT_EQ(9, cached.wndNum);
    expectResetEditor();
}

TEST_F(PlanViewEditor, TvWallPlanViewKeepsItsChannelsOneLowerItsNumberAndItsScreens)
{
    // The last argument, 3, is the tvSN that makes this a TV-wall plan view. Its channels are
    // stored from 0, one lower than the editor shows them.
    storePlanView(1, QStringLiteral("Wall"), 4, {bind(1, 1, 2), bind(2, 2, 0)}, 3);
    PlanViewScreenRecord screen;
    screen.planViewId = 1;
    screen.tvSN = 3;
    screen.vscreenId = 5;
    screen.wndNum = 4;
    screen.row = screen.col = 2;
    PlanViewDatabase::instance()->addPlanViewTvScreen(screen);
    makePage();
    // A second round shows that the shift is undone exactly once for each save. If one direction
    // were missing, channel 2 would be stored as 3 or 1 after the first round and move on again in
    // the second.
    for (int round = 0; round < 2; ++round) {
        page->showModifyPlanViewSlot(1);
        QMap<int, QList<PLAYDATA>> shown;
        left()->getWndPlayDataMap(shown);
        ASSERT_EQ(1, shown.value(1).size());
        EXPECT_EQ(3, shown.value(1).first().wayNum) << "shown one higher than stored";
        EXPECT_EQ(1, shown.value(2).first().wayNum);
        QMap<int, QList<ChannelBindRecord>> edited;
        common->GetPlanViewBindings(edited);
        // The facade's editing bindings use the higher number as well, so the step down happens on
        // the way to the database.
        EXPECT_EQ(3, edited.value(1).value(0).waynum);
        save();
        EXPECT_EQ(QStringList({QStringLiteral("1|2|3"), QStringLiteral("2|0|3")}),
                  rows("db_viewplan.db", "select wndIndex,waynum,tvSN from ChannelBindTable order by wndIndex"))
            << "round " << round;
        EXPECT_EQ(QStringList({QStringLiteral("3")}), rows("db_viewplan.db", "select tvSN from PlanViewTable"));
        // The screen row belongs to the TV wall; saving from the editor may neither remove nor
        // double it.
        EXPECT_EQ(1, count("db_viewplan.db", "PlanViewScreenTable"));
    }
}

TEST_F(PlanViewEditor, AFailedStoreTellsTheOperatorAndKeepsCacheAndEditor)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1)});
    makePage();
    page->addNewPlanViewSlot();
    drop(1, 2, 2);
    // Another program takes the bindings table away: the plan-view row must not stay alone.
    ASSERT_TRUE(rows("db_viewplan.db", "alter table ChannelBindTable rename to Gone").isEmpty());
    QSignalSpy added(common, &CCommon::addNewViewSuccessSignal);
    QSignalSpy modified(common, &CCommon::modifyPlanviewSuccessSignal);
    ASSERT_TRUE(answeringBox([this] { save(); }));
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("could not be stored")));
    EXPECT_EQ(0, added.count());
    EXPECT_EQ(1, count("db_viewplan.db", "PlanViewTable"));
    // The highest id stays 1, so the plan view that failed is not in the cache either.
    EXPECT_EQ(1, common->GetMaxPlanViewId());
    EXPECT_EQ(QStringLiteral("View Plan_00002"), left()->getPlanName());
    EXPECT_FALSE(editor()->isIdle());
    EXPECT_EQ(0, count("db_log.db", "table_log"));

    // Drops the new plan view that was kept after the failure, so the second half can start from
    // the stored one.
    page->cancelPlanViewSlot();
    editor()->resetEditor();
    page->showModifyPlanViewSlot(1);
    left()->bar()->setPlanName(QStringLiteral("Renamed"));
    ASSERT_TRUE(answeringBox([this] { save(); }));
    EXPECT_EQ(0, modified.count());
    // The renamed row must not be kept when its bindings cannot be replaced.
    EXPECT_EQ(QStringList({QStringLiteral("Lobby")}), rows("db_viewplan.db", "select name from PlanViewTable"));
    EXPECT_EQ(QStringLiteral("Lobby"), common->GetPlanViewName(1));
    // The typed name stays in the editor, so the operator loses no input, while database and cache
    // still say "Lobby".
    EXPECT_EQ(QStringLiteral("Renamed"), left()->getPlanName());
    EXPECT_EQ(0, count("db_log.db", "table_log"));
}

TEST_F(PlanViewEditor, NewPlanViewWhoseIdWasTakenMovesToTheNextWithItsSplits)
{
    makePage();
    page->addNewPlanViewSlot();
    // The editor settles on an id when it opens, long before the save, and the page for its splits
    // follows from that id.
    ASSERT_EQ(10001, left()->ownerId());
    // A split drawn for the new plan view, stored under its grid's page.
    WndSplit split;
    split.page = 10001;
    split.pid = 1;
    split.row = split.col = 1;
    split.count = 1;
    WndSplitDetail cell;
    cell.page = 10001;
    cell.pid = 1;
    cell.x2 = cell.y2 = 1;
    split.details = {cell};
    ASSERT_TRUE(SqlWndSplitDatabase::instance()->replacePageSplits(10001, {split}));
    // Meanwhile a TV wall stores plan view 1.
    storePlanView(1, QStringLiteral("Wall view"), 4, {bind(1, 1, 3)});

    drop(1, 2, 2);
    QSignalSpy added(common, &CCommon::addNewViewSuccessSignal);
    save();
    ASSERT_EQ(1, added.count());
    EXPECT_EQ(2, added.first().first().toInt());
    // Only the id moves on. The suggested name keeps its old number, because it is ordinary text
    // by now.
    EXPECT_EQ(QStringList({QStringLiteral("1|Wall view"), QStringLiteral("2|View Plan_00001")}),
              rows("db_viewplan.db", "select planviewId,name from PlanViewTable order by planviewId"));
    // The split has to move from page 10001 to 10002 with its cells. Left behind, it would belong
    // to the wall's plan view 1.
    EXPECT_EQ(QStringList({QStringLiteral("10002|1")}), rows("db_split.db", "select page,pid from table_wndsplit"));
    EXPECT_EQ(QStringList({QStringLiteral("10002")}), rows("db_split.db", "select page from table_wndsplitdetail"));
}

TEST_F(PlanViewEditor, ADropOnAWindowWithoutARowPlaysForTheDefaultTime)
{
    makePage();
    page->addNewPlanViewSlot();
    left()->splitScreen(5);
    ASSERT_EQ(6, left()->grid()->screen()->getScreenNum()) << "the grid shows 6 windows for 5";
    ASSERT_EQ(5, table()->rowCount());
    // Row 4 is window 5, the last one with a row. Its 9 seconds differ from the default, so the
    // two drops below can be told apart.
    table()->intervalCell(4)->setValue(9);
    drop(5, 1, 1);
    // Window 6 is on the grid but has no row to read an interval from, so the default of 20
    // seconds must be used.
    drop(6, 1, 2);
    QMap<int, QList<ChannelBindRecord>> edited;
    common->GetPlanViewBindings(edited);
    ASSERT_EQ(1, edited.value(5).size());
    EXPECT_EQ(9, edited.value(5).first().playTime);
    ASSERT_EQ(1, edited.value(6).size());
    EXPECT_EQ(20, edited.value(6).first().playTime);
}
