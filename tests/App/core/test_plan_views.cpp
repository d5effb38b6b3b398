// Plan views in the facade: the cached list and bindings, the plan view being edited with
// its preview on the editor's monitor, and plan views running on the four live monitors.
#include "planview/PlanViewDatabase.h"
#include "support/CCommonTestAccess.h"
#include "support/CoreFixture.h"
#include "support/FakeLiveView.h"

#include <atomic>
#include <thread>

namespace {

using BindingMap = QMap<int, QList<ChannelBindRecord>>;

// Leaves planViewId at the record's default, because storeBinding stamps it when the binding goes
// to the database. A binding passed straight to SetPlanViewBinding needs no id.
ChannelBindRecord binding(int window, int device, int channel, int playTime = 10, int frameType = 0, int group = 0)
{
    ChannelBindRecord b;
    b.wndIndex = window;
    b.deviceId = device;
    b.waynum = channel;
    b.playTime = playTime;
    b.frameType = frameType;
    b.groupid = group;
    return b;
}

// device/channel pairs of a list, in list order.
QStringList channelsOf(const QList<ChannelBindRecord>& list)
{
    // Channels appear as they are bound, counted from 1. liveCommands prints the channel as it is
    // posted, counted from 0, so a binding listed here as 7/2 shows up there as 7/1.
    QStringList out;
    for (const ChannelBindRecord& b : list) {
        out << QStringLiteral("%1/%2").arg(b.deviceId).arg(b.waynum);
    }
    return out;
}

// Runs the facade against the plan-view database. Records written through db reach the cached
// lists only after LoadPlanViews or LoadChannelBinds, so tests of the cache store first and load
// afterwards.
class PlanViewTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would carry on with a half-built fixture. The derived fixtures repeat
        // the check for the same reason.
        if (HasFatalFailure()) {
            return;
        }
        db = PlanViewDatabase::instance();
        db->createTables();
    }

    void TearDown() override
    {
        PlanViewDatabase::release();
        CoreFixture::TearDown();
    }

    // The memo text and cuspid 3 are fixed on purpose: later checks such as "memo Gate" and the
    // cuspid that survives a reset depend on them. A tvSN other than 0 changes how the bindings
    // are loaded for editing.
    void storePlanView(int planviewId, const QString& name, int wndNum = 4, int tvSN = 0)
    {
        PlanViewRecord r;
        r.planviewId = planviewId;
        r.name = name;
        r.wndNum = wndNum;
        r.switchValue = 0;
        r.demo = "memo " + name;
        r.cuspid = 3;
        r.tvSN = tvSN;
        db->addPlanView(r);
    }

    // Takes the binding by value, so the id is stamped on a copy and the caller's record stays
    // unchanged.
    void storeBinding(int planViewId, ChannelBindRecord b)
    {
        b.planViewId = planViewId;
        db->addChannelBind(b);
    }

    std::vector<Dorv_Proto_t> postsOf(int code)
    {
        std::vector<Dorv_Proto_t> out;
        for (const auto& post : recorder->posts()) {
            if (post.record.nMsgId == code) {
                out.push_back(post.record);
            }
        }
        return out;
    }

    // "code handle device/channel" for every live start (201) and stop (204), in order.
    QStringList liveCommands()
    {
        // For example, binding(1, 7, 2, 10, 1) played in the window with handle 1000 gives "201
        // 1000 7/1 s1": bound channel 2 is posted as 1, and the number after s is the binding's
        // frameType.
        QStringList out;
        for (const auto& post : recorder->posts()) {
            const Dorv_Proto_t& r = post.record;
            if (r.nMsgId == 201 || r.nMsgId == 204) {
                out << QStringLiteral("%1 %2 %3/%4 s%5")
                           .arg(r.nMsgId)
                           .arg(r.nParam7)
                           .arg(QString::fromLatin1(r.szDevId))
                           .arg(r.nParam3)
                           .arg(r.nParam2);
            }
        }
        return out;
    }

    // Returns a map filled at the moment of the call. Tests that go on editing call it again to
    // see the new state.
    BindingMap editBindings()
    {
        BindingMap map;
        common->GetPlanViewBindings(map);
        return map;
    }

    PlanViewDatabase* db = nullptr;
};

// ---- cached plan-view list ---------------------------------------------------------------

TEST_F(PlanViewTest, PlanViewListLookupsAndEdits)
{
    // A marked record shows whether a failed lookup wrote to its output. A default record could
    // not tell "left alone" from "overwritten with defaults".
    PlanViewRecord untouched;
    untouched.name = "untouched";
    EXPECT_EQ(common->GetMaxPlanViewId(), 0) << "an empty list: the first new plan view gets 1";
    EXPECT_TRUE(common->LoadPlanViews());
    EXPECT_EQ(common->GetMaxPlanViewId(), 0);

    storePlanView(3, "Lobby", 4);
    storePlanView(7, "Gate", 9);
    storePlanView(5, "Yard", 16, 2);
    EXPECT_TRUE(common->LoadPlanViews());
    EXPECT_TRUE(common->LoadPlanViews()) << "a reload replaces, never duplicates";

    QList<PlanViewRecord*> list;
    common->GetPlanViewList(list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->planviewId, 3);
    EXPECT_EQ(list[1]->name, "Gate");
    EXPECT_EQ(list[2]->tvSN, 2);
    list[0]->name = "changed by the caller";
    // The caller owns the records that GetPlanViewList hands out and has to delete them.
    qDeleteAll(list);
    EXPECT_EQ(common->GetPlanViewName(3), "Lobby") << "the list holds copies";

    // The ids were stored in the order 3, 7, 5, so 7 is the largest value and not just the last
    // entry.
    EXPECT_EQ(common->GetMaxPlanViewId(), 7);
    EXPECT_TRUE(common->HasPlanViewWndNum(9));
    EXPECT_FALSE(common->HasPlanViewWndNum(8));
    EXPECT_EQ(common->GetPlanViewWndNum(5), 16);
    EXPECT_EQ(common->GetPlanViewWndNum(6), -1);
    EXPECT_EQ(common->GetPlanViewName(6), QString());

    PlanViewRecord out = untouched;
    common->GetPlanViewById(6, out);
    EXPECT_EQ(out.name, "untouched") << "no match leaves the output as it was";
    common->GetPlanViewById(7, out);
    EXPECT_EQ(out.name, "Gate");
    EXPECT_EQ(out.demo, "memo Gate");
    EXPECT_EQ(out.cuspid, 3);

    out = untouched;
    EXPECT_FALSE(common->GetPlanViewByName("gate", out)) << "names compare exactly";
    EXPECT_EQ(out.name, "untouched");
    EXPECT_TRUE(common->GetPlanViewByName("Yard", out));
    EXPECT_EQ(out.planviewId, 5);

    PlanViewRecord added;
    added.planviewId = 7;
    added.name = "Second seven";
    // AddPlanView accepts an id that is already in the list. Two entries with id 7 now exist,
    // which lets the steps below tell "first match" (lookup and modify) from "every match"
    // (remove).
    common->AddPlanView(added);
    common->GetPlanViewById(7, out);
    EXPECT_EQ(out.name, "Gate") << "the first entry of an id wins";

    PlanViewRecord changed;
    changed.id = 40;
    changed.planviewId = 7;
    changed.name = "Gate B";
    changed.wndNum = 1;
    changed.switchValue = 1;
    changed.demo = "new memo";
    changed.cuspid = 8;
    changed.tvSN = 4;
    common->ModifyPlanView(7, changed);
    common->ModifyPlanView(99, changed);
    common->GetPlanViewById(7, out);
    EXPECT_EQ(out.id, 40);
    EXPECT_EQ(out.name, "Gate B");
    EXPECT_EQ(out.wndNum, 1);
    EXPECT_EQ(out.switchValue, 1);
    EXPECT_EQ(out.demo, "new memo");
    EXPECT_EQ(out.cuspid, 8);
    EXPECT_EQ(out.tvSN, 4);
    EXPECT_TRUE(common->GetPlanViewByName("Second seven", out)) << "only the first entry changed";

    common->RemovePlanView(7);
    EXPECT_EQ(common->GetPlanViewWndNum(7), -1) << "every entry of the id goes";
    // With both entries of id 7 gone, 3 and 5 remain, hence the maximum of 5 and the two records
    // counted below.
    EXPECT_EQ(common->GetMaxPlanViewId(), 5);
    // qDeleteAll freed the records but left their pointers in the list. They must go before the
    // list is filled again, or the final qDeleteAll could delete them a second time.
    list.clear();
    common->GetPlanViewList(list);
    EXPECT_EQ(list.size(), 2);
    qDeleteAll(list);
}

TEST_F(PlanViewTest, BindingCacheAndStoredBindingsPerWindow)
{
    // Stored out of order and mixed with a binding of plan view 1. Plan view 2 must come back
    // sorted by window, 1 before 3, while the two bindings of window 3 keep their stored order,
    // 7/1 and then 9/5.
    storeBinding(2, binding(3, 7, 1));
    storeBinding(1, binding(2, 8, 4, 15, 1, 6));
    storeBinding(2, binding(1, 7, 2));
    storeBinding(2, binding(3, 9, 5));
    EXPECT_TRUE(common->LoadChannelBinds());
    // The second load has to replace the first. If it added to the cache, each pair would turn up
    // twice in the lists below.
    EXPECT_TRUE(common->LoadChannelBinds());

    QList<ChannelBindRecord> ofTwo;
    ofTwo.append(binding(9, 1, 1));
    common->GetChannelBind(2, ofTwo);
    EXPECT_EQ(channelsOf(ofTwo), QStringList({"1/1", "7/2", "7/1", "9/5"})) << "appended, ordered by window";
    QList<ChannelBindRecord> ofOne;
    common->GetChannelBind(1, ofOne);
    ASSERT_EQ(ofOne.size(), 1);
    EXPECT_EQ(ofOne[0].playTime, 15);
    EXPECT_EQ(ofOne[0].frameType, 1);
    EXPECT_EQ(ofOne[0].groupid, 6);
    EXPECT_EQ(ofOne[0].windowState, 0);

    BindingMap grouped;
    EXPECT_TRUE(CCommon::GetPlanViewChannelBinds(2, grouped));
    EXPECT_EQ(grouped.keys(), QList<int>({1, 3}));
    EXPECT_EQ(channelsOf(grouped[3]), QStringList({"7/1", "9/5"}));
    EXPECT_TRUE(CCommon::GetPlanViewChannelBinds(2, grouped));
    // Window 1 of plan view 2 has one stored binding, so two calls into the same map make two
    // entries.
    EXPECT_EQ(grouped[1].size(), 2) << "the output is appended to";

    BindingMap none;
    EXPECT_TRUE(CCommon::GetPlanViewChannelBinds(0, none));
    EXPECT_TRUE(none.isEmpty()) << "no plan view has id 0: nothing of the others leaks in";
}

// ---- editing -------------------------------------------------------------------------------

TEST_F(PlanViewTest, LoadingForEditAppendsStoredBindingsAndShiftsTvWallChannels)
{
    // Both cases store channels 1 and 2. With tvSN 0 they load unchanged, with tvSN 3 they load as
    // 2 and 3: the shift is one channel, not the value of tvSN.
    const struct
    {
        int tvSN;
        QStringList channels;
    } cases[] = {
        {0, {"7/1", "7/2"}},
        {3, {"7/2", "7/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tvSN);
        const int id = 10 + c.tvSN;
        storePlanView(id, QStringLiteral("View %1").arg(id), 4, c.tvSN);
        storeBinding(id, binding(2, 7, 1));
        storeBinding(id, binding(2, 7, 2));
        common->ResetPlanViewEdit();
        // Put in after the reset and before the load, so that window 1 shows whether loading keeps
        // bindings that are already being edited.
        common->SetPlanViewBinding(1, binding(1, 5, 9));

        common->LoadPlanViewForEdit(id, 1);
        EXPECT_EQ(CCommonTestAccess::previewPlanViewId(*common), id);
        EXPECT_EQ(CCommonTestAccess::editPlanView(*common).name, QStringLiteral("View %1").arg(id));
        const BindingMap map = editBindings();
        EXPECT_EQ(channelsOf(map[1]), QStringList({"5/9"})) << "loading appends to what is there";
        EXPECT_EQ(channelsOf(map[2]), c.channels);
    }

    common->ResetPlanViewEdit();
    // Plan view 13 is stored with two bindings, so the empty lists and the planviewId of -1 below
    // come from the flag and not from missing data.
    common->LoadPlanViewForEdit(13, 2);
    EXPECT_EQ(CCommonTestAccess::previewPlanViewId(*common), 13) << "any other flag only records the id";
    EXPECT_EQ(CCommonTestAccess::editPlanView(*common).planviewId, -1);
    for (const auto& list : editBindings()) {
        EXPECT_TRUE(list.isEmpty());
    }
}

TEST_F(PlanViewTest, EditedBindingsChangePerWindowAndReset)
{
    // Nine windows and tvSN 2 differ from what a reset could leave by chance: further down wndNum
    // must fall back to 4 while tvSN and cuspid keep their loaded values.
    storePlanView(4, "TV", 9, 2);
    common->LoadPlanViewForEdit(4, 1);
    ASSERT_EQ(CCommonTestAccess::editPlanView(*common).cuspid, 3);

    // A window number of 0 or below empties every window, a positive one empties only that window.
    // Window 5 has no entry beforehand, so windows 1 to 3 keep their bindings and only an empty
    // list for 5 appears.
    const struct
    {
        int removed;
        QList<int> emptied;
    } removals[] = {
        {0, {1, 2, 3}},
        {-1, {1, 2, 3}},
        {3, {3}},
        {5, {5}},
    };
    for (const auto& r : removals) {
        SCOPED_TRACE(r.removed);
        common->ClearPlanViewBindings();
        for (int w = 1; w <= 3; ++w) {
            common->SetPlanViewBinding(w, binding(w, 7, w));
        }
        common->RemovePlanViewBinding(r.removed);
        const BindingMap map = editBindings();
        for (int w = 1; w <= 3; ++w) {
            EXPECT_EQ(map.value(w).isEmpty(), r.emptied.contains(w)) << "window " << w;
        }
        if (r.removed == 5) {
            EXPECT_TRUE(map.contains(5)) << "an absent window gets an empty list";
        }
    }

    common->ClearPlanViewBindings();
    EXPECT_TRUE(editBindings().isEmpty());
    common->SetPlanViewBinding(1, binding(1, 7, 1, 10, 0));
    common->SetPlanViewBinding(1, binding(1, 8, 1, 10, 0));
    common->SetPlanViewBinding(1, binding(2, 7, 2, 10, 0));  // filed under window 1, names window 2
    common->SetPlanViewBinding(2, binding(2, 7, 3, 10, 0));
    // Both setters go through all lists and compare wndIndex, not the map key. The frame type for
    // window 2 therefore reaches 7/2 filed under window 1 as well as 7/3, while the play time for
    // window 1 reaches only the first two entries of that list.
    common->SetPlanViewBindingFrameType(2, 1);
    common->SetPlanViewBindingPlayTime(1, 30);
    BindingMap map = editBindings();
    EXPECT_EQ(map[1][0].playTime, 30);
    EXPECT_EQ(map[1][1].playTime, 30);
    EXPECT_EQ(map[1][2].playTime, 10) << "matched by the binding's own window";
    EXPECT_EQ(map[1][2].frameType, 1);
    EXPECT_EQ(map[2][0].frameType, 1);
    EXPECT_EQ(map[1][0].frameType, 0);

    // Removes 7/1 and 7/2 from window 1 and 7/3 from window 2. The key of window 2 stays in the
    // map with an empty list, so emptiness has to be tested on the list and not with contains.
    common->RemovePlanViewBindingsOfDevice(7);
    map = editBindings();
    EXPECT_EQ(channelsOf(map[1]), QStringList({"8/1"}));
    EXPECT_TRUE(map.contains(2));
    EXPECT_TRUE(map[2].isEmpty());

    common->ResetPlanViewEdit();
    const PlanViewRecord reset = CCommonTestAccess::editPlanView(*common);
    EXPECT_EQ(reset.id, -1);
    EXPECT_EQ(reset.planviewId, -1);
    EXPECT_TRUE(reset.name.isEmpty());
    EXPECT_EQ(reset.wndNum, 4);
    EXPECT_TRUE(reset.demo.isEmpty());
    EXPECT_EQ(reset.cuspid, 3) << "kept";
    EXPECT_EQ(reset.tvSN, 2) << "kept";
    EXPECT_EQ(CCommonTestAccess::previewPlanViewId(*common), -1);
    for (const auto& list : editBindings()) {
        EXPECT_TRUE(list.isEmpty());
    }

    EXPECT_FALSE(common->IsPlanViewEditing());
    common->SetPlanViewEditing(true);
    EXPECT_TRUE(common->IsPlanViewEditing());
}

// ---- preview -------------------------------------------------------------------------------

class PlanViewPreviewTest : public PlanViewTest
{
protected:
    void SetUp() override
    {
        PlanViewTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        recorder->swallowPosts(true);
        // Live-view requests for a device that is offline are refused, so without this no start
        // command would be posted.
        for (int device : {7, 8}) {
            recorder->setOnline(device, true);
        }
        common->SetPreviewPage(&page);
        // Flag 2 records only the id, and that is enough for the preview to run: plan view 1 is
        // not stored in this fixture, and the tests put their bindings in by hand.
        common->LoadPlanViewForEdit(1, 2);
    }

    // Four windows whose handles count up from 1000, so window 1 has handle 1000, the number seen
    // in the expected commands.
    FakeLivePage page{4, 1000};
};

TEST_F(PlanViewPreviewTest, WindowsSwitchAtOnceThenAfterEachPlayTimeInTurn)
{
    common->SetPlanViewBinding(1, binding(1, 7, 1, 10, 0, 4));
    common->SetPlanViewBinding(1, binding(1, 7, 2, 10, 1, 4));
    common->SetPlanViewBinding(1, binding(1, 8, 3, 10, 0, 5));
    const int64_t start = now;

    // The first tick has no recorded switch time, so it plays at once and has nothing to stop.
    // After that a switch is due once the full play time has passed: not at 9, but at 10, and then
    // at 20 counted from the switch at 10. At 30 the third binding gives way to the first again.
    const struct
    {
        int64_t at;
        QStringList commands;
        QString shown;
    } ticks[] = {
        {0, {"201 1000 7/0 s0"}, "7/1"},
        {9, {}, "7/1"},
        {10, {"204 1000 7/0 s0", "201 1000 7/1 s1"}, "7/2"},
        {15, {}, "7/2"},
        {20, {"204 1000 7/1 s1", "201 1000 8/2 s0"}, "8/3"},
        {30, {"204 1000 8/2 s0", "201 1000 7/0 s0"}, "7/1"},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.at);
        recorder->clearPosts();
        // Time is moved by setting now and the tick is called directly, so the test neither waits
        // nor depends on a running timer.
        now = start + t.at;
        common->onPreviewTimer();
        EXPECT_EQ(liveCommands(), t.commands);
        const PLAYDATA shown = page.window(1).data;
        EXPECT_EQ(QStringLiteral("%1/%2").arg(shown.deviceId).arg(shown.wayNum), t.shown);
        EXPECT_EQ(shown.hwd, 1000);
        EXPECT_EQ(shown.winIndex, 1);
    }
    // The last tick wrapped round to 7/1, whose group is 4. The 8/3 shown before it had group 5,
    // so the group must have been written again with the switch.
    EXPECT_EQ(page.window(1).data.groupId, 4);
    EXPECT_EQ(page.window(1).state, 1);
    EXPECT_TRUE(page.window(1).live);
    EXPECT_EQ(page.window(2).state, 0) << "windows without bindings stay as they are";

    // What the live-screen registry remembers of the window is the channel it shows now.
    PLAYDATA* kept = LiveScreenManager::getInstance()->addPlayRecord(1000, 99, 9, 99, 9);
    // addPlayRecord returns the record already kept for handle 1000 and does not take over the
    // values passed in. Had there been no record, the odd numbers in the call would show up here.
    EXPECT_EQ(kept->wayNum, 1);
    EXPECT_EQ(kept->deviceId, 7);
    EXPECT_EQ(LiveScreenManager::getInstance()->playRecordCount(), 1);
}

TEST_F(PlanViewPreviewTest, AWindowAlreadyStreamingItsChannelIsLeftAloneAndOnlyRotates)
{
    // The window is left alone only when three things hold together: the channel has a live view,
    // the window shows live video, and the play data carries the window's own handle. Each of the
    // other cases breaks exactly one of them.
    const struct
    {
        const char* name;
        int live;             // live views Nexcore reports for the channel
        bool windowLive;      // the window shows live video
        intptr_t shownHandle; // the handle in the window's play data
        bool leftAlone;
    } cases[] = {
        {"streaming", 1, true, 1000, true},
        {"nothing streams", 0, true, 1000, false},
        {"window not live", 1, false, 1000, false},
        {"play data of another window", 1, true, 1001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common->ClearPlanViewBindings();
        // The clock stands still in this loop, so a switch time left from the previous case would
        // hold back this case's tick. Emptying the lists alone is not relied on to clear it.
        common->RemovePlanViewBinding(0);  // forgets the switch times
        common->SetPlanViewBinding(1, binding(1, 7, 1, 10, 1));
        common->SetPlanViewBinding(1, binding(1, 8, 2, 10, 0));
        FakeLiveWindow& window = page.window(1);
        window.playing = true;
        window.live = c.windowLive;
        window.data = PLAYDATA();
        window.data.hwd = c.shownHandle;
        window.data.deviceId = 7;
        window.data.wayNum = 1;
        window.data.bitType = 1;
        // Bound channel 1 is reported as 0 here, with stream type 1 to match the frameType of the
        // first binding. The query checks at the end of the test expect the same three values.
        recorder->setChannelLive(7, 0, 1, c.live);
        recorder->clearPosts();

        common->onPreviewTimer();
        EXPECT_EQ(channelsOf(editBindings()[1]), QStringList({"8/2", "7/1"})) << "the list moves on either way";
        if (c.leftAlone) {
            EXPECT_TRUE(liveCommands().isEmpty());
            // No switch time was recorded: the next binding comes at the very next tick.
            recorder->clearPosts();
            common->onPreviewTimer();
            EXPECT_EQ(liveCommands(), QStringList({"204 1000 7/0 s1", "201 1000 8/1 s0"}));
        } else {
            // The stop uses the handle found in the play data and the start uses the window's own.
            // They differ in the last case, which stops 1001 and starts 1000.
            EXPECT_EQ(liveCommands(), QStringList({QStringLiteral("204 %1 7/0 s1").arg(c.shownHandle),
                                                   "201 1000 7/0 s1"}));
        }
    }
    const auto queries = recorder->channelStateQueries();
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front().devId, "7");
    EXPECT_EQ(queries.front().channel, 0);
    EXPECT_EQ(queries.front().streamType, 1);
}

TEST_F(PlanViewPreviewTest, BusyWindowsAndStoppedPreviewsSwitchNothing)
{
    // Play times of 1 against clock steps of 100 make every window due at each tick, so only the
    // busy state can hold window 2 back. Its second binding is free but does not get a turn, since
    // the list is not rotated either. Window 3 shows that the ticks do work.
    ChannelBindRecord busy = binding(2, 7, 1, 1);
    busy.windowState = 1;
    common->SetPlanViewBinding(2, busy);
    common->SetPlanViewBinding(2, binding(2, 8, 1, 1));
    common->SetPlanViewBinding(3, binding(3, 8, 2, 1));
    for (int i = 0; i < 5; ++i) {
        now += 100;
        common->onPreviewTimer();
    }
    EXPECT_EQ(page.window(2).state, 0) << "a window whose first binding is busy is never switched";
    EXPECT_EQ(channelsOf(editBindings()[2]), QStringList({"7/1", "8/1"}));
    EXPECT_EQ(page.window(3).data.deviceId, 8);

    common->ResetPlanViewEdit();
    // Added after the reset, so a binding is waiting to be played. Only the missing plan view id
    // keeps the tick silent, and the same binding serves the two checks that follow.
    common->SetPlanViewBinding(4, binding(4, 8, 3, 1));
    recorder->clearPosts();
    now += 100;
    common->onPreviewTimer();
    EXPECT_TRUE(liveCommands().isEmpty()) << "after a reset no plan view is previewed";

    common->LoadPlanViewForEdit(0, 2);
    common->onPreviewTimer();
    EXPECT_TRUE(liveCommands().isEmpty()) << "ids below 1 name no plan view";

    // A valid id again, which leaves the missing page as the only reason for the next tick to post
    // nothing.
    common->LoadPlanViewForEdit(2, 2);
    common->SetPreviewPage(nullptr);
    common->onPreviewTimer();
    EXPECT_TRUE(liveCommands().isEmpty()) << "no editor monitor, nothing to play into";
}

TEST_F(PlanViewPreviewTest, ASwitchToAnOfflineDeviceIsStillRecorded)
{
    recorder->setOnline(8, false);
    common->SetPlanViewBinding(1, binding(1, 8, 2, 10));
    common->onPreviewTimer();
    EXPECT_TRUE(postsOf(201).empty()) << "the live-view request refuses an offline device";
    // The play data moves to the new channel even though no start was posted. The window's data
    // therefore tells what was chosen, not what is streaming.
    EXPECT_EQ(page.window(1).data.deviceId, 8);
    EXPECT_EQ(page.window(1).data.wayNum, 2);

    recorder->clearPosts();
    now += 9;
    common->onPreviewTimer();
    EXPECT_TRUE(liveCommands().isEmpty()) << "the switch time was recorded";
    now += 1;
    common->onPreviewTimer();
    // At 9 + 1 = 10 the only binding comes round again. The stop for it is posted although the
    // device is offline.
    EXPECT_EQ(postsOf(204).size(), 1u);
}

TEST_F(PlanViewPreviewTest, ThePreviewTimerTicksOnTheGuiThread)
{
    common->SetPlanViewBinding(1, binding(1, 7, 1, 10));
    common->StartPlanViewPreview();
    // The other preview tests call onPreviewTimer themselves. Here the real timer has to fire, so
    // the test waits for its first start command and then checks which thread posted it.
    EXPECT_TRUE(waitFor([&] { return !postsOf(201).empty(); }));
    for (const auto& post : recorder->posts()) {
        EXPECT_EQ(post.thread, QThread::currentThread());
    }
    EXPECT_TRUE(CCommonTestAccess::previewTimerActive(*common));
    common->StopPlanViewPreview();
    EXPECT_FALSE(CCommonTestAccess::previewTimerActive(*common));
}

// ---- monitors ------------------------------------------------------------------------------

class PlanViewMonitorTest : public PlanViewTest
{
protected:
    void SetUp() override
    {
        PlanViewTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (int m = 0; m < 4; ++m) {
            common->SetMonitorPage(m, &pages[m]);
        }
        coreServices().showMessage = [this](const QString& text) { shown << text; };
        // Plan view 1 uses windows 1 and 3 and leaves 2 and 4 without bindings, so each page shows
        // both outcomes. Plan view 2 exists but has no bindings, which is the case that
        // StartPlanView turns down.
        storePlanView(1, "Four", 4);
        storeBinding(1, binding(1, 7, 1, 20));
        storeBinding(1, binding(1, 7, 2, 20));
        storeBinding(1, binding(3, 8, 1, 30));
        storePlanView(2, "Empty", 4);
    }

    // Repaints count as a touch, because windows without bindings are only repainted when a plan
    // view starts. Checking the flags alone would miss that.
    bool untouched(int monitor)
    {
        for (const auto& w : pages[monitor].windows) {
            if (w->planViewFlag || w->planViewTimerStarts || w->repaints || !w->planViewList.isEmpty()) {
                return false;
            }
        }
        return true;
    }

    FakeLivePage pages[4] = {FakeLivePage(4, 100), FakeLivePage(4, 200), FakeLivePage(4, 300), FakeLivePage(4, 400)};
    QStringList shown;
};

TEST_F(PlanViewMonitorTest, StartingHandsEachWindowItsBindingsAndStoppingTakesThemBack)
{
    for (int monitor = 0; monitor < 4; ++monitor) {
        SCOPED_TRACE(monitor);
        common->StartPlanView(1, monitor);
        FakeLivePage& page = pages[monitor];
        EXPECT_EQ(CCommonTestAccess::monitorPlanViewId(*common, monitor), 1);
        EXPECT_EQ(CCommonTestAccess::monitorPlanView(*common, monitor).name, "Four");
        EXPECT_EQ(channelsOf(page.window(1).planViewList), QStringList({"7/1", "7/2"}));
        EXPECT_EQ(channelsOf(page.window(3).planViewList), QStringList({"8/1"}));
        for (int w : {1, 3}) {
            EXPECT_TRUE(page.window(w).planViewFlag);
            EXPECT_TRUE(page.window(w).planViewTimerRunning);
            EXPECT_EQ(page.window(w).repaints, 0);
        }
        for (int w : {2, 4}) {
            EXPECT_FALSE(page.window(w).planViewFlag);
            EXPECT_EQ(page.window(w).repaints, 1) << "windows without bindings are repainted";
        }
        // Only the monitors after this one can still be untouched, since the earlier ones have had
        // their turn in the loop.
        for (int other = monitor + 1; other < 4; ++other) {
            EXPECT_TRUE(untouched(other));
        }

        // The plan view id passed in does not match the running one, and the stop works all the
        // same: the monitor alone decides what is stopped.
        common->StopPlanView(12345, monitor);
        EXPECT_EQ(CCommonTestAccess::monitorPlanViewId(*common, monitor), -1);
        for (int w = 1; w <= 4; ++w) {
            EXPECT_FALSE(page.window(w).planViewFlag);
            EXPECT_FALSE(page.window(w).planViewTimerRunning);
            EXPECT_TRUE(page.window(w).planViewList.isEmpty());
            // The start repainted windows 2 and 4 once, and the stop repaints all four. That makes
            // 1 for windows 1 and 3, and 2 for the others.
            EXPECT_EQ(page.window(w).repaints, w == 1 || w == 3 ? 1 : 2);
        }

        // Nothing runs any more: applying again does nothing, a new start begins afresh.
        common->ApplyMonitorPlanView(monitor, true);
        EXPECT_FALSE(page.window(1).planViewFlag);
        common->StartPlanView(1, monitor);
        // Two bindings and not four, so the new start did not add to lists left over from the
        // first run.
        EXPECT_EQ(page.window(1).planViewList.size(), 2) << "a stop forgets the old bindings";
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PlanViewMonitorTest, OutOfRangeMonitorsAndEmptyPlanViewsChangeNothing)
{
    // Start, stop and apply take a monitor index from 0 to 3. UpdateLiveWindowState counts
    // monitors from 1 to 4, which is why 0 is out of range in the next loop but not in this one.
    for (int monitor : {4, 5, -1, -100}) {
        common->StartPlanView(1, monitor);
        common->StopPlanView(1, monitor);
        common->ApplyMonitorPlanView(monitor, true);
    }
    for (int monitor : {0, 5, -1}) {
        common->UpdateLiveWindowState(monitor, 1, 1);
    }
    for (int m = 0; m < 4; ++m) {
        EXPECT_TRUE(untouched(m));
        EXPECT_EQ(CCommonTestAccess::monitorPlanViewId(*common, m), -1);
    }
    EXPECT_TRUE(shown.isEmpty());

    // One plan view stored without bindings, one id that is not stored, and two ids below 1 all
    // end in the same message. The monitor must not record the id in any of these cases.
    for (int empty : {2, 99, 0, -1}) {
        SCOPED_TRACE(empty);
        shown.clear();
        common->StartPlanView(empty, 1);
        EXPECT_EQ(shown, QStringList({"View Plan is empty!"}));
        EXPECT_TRUE(untouched(1));
        EXPECT_EQ(CCommonTestAccess::monitorPlanViewId(*common, 1), -1);
        EXPECT_EQ(CCommonTestAccess::monitorPlanView(*common, 1).planviewId, -1) << "nothing changes";
    }

    // Without a message box the text still reaches the log and nothing starts.
    coreServices().showMessage = nullptr;
    common->StartPlanView(2, 1);
    EXPECT_TRUE(untouched(1));

    // A monitor whose page is not there yet keeps its plan view for later.
    common->SetMonitorPage(2, nullptr);
    common->StartPlanView(1, 2);
    EXPECT_EQ(CCommonTestAccess::monitorPlanViewId(*common, 2), 1);
    common->SetMonitorPage(2, &pages[2]);
    common->ApplyMonitorPlanView(2, true);
    EXPECT_EQ(pages[2].window(1).planViewList.size(), 2);
}

TEST_F(PlanViewMonitorTest, WindowStatesFollowTheMonitorNumberedFromOne)
{
    common->StartPlanView(1, 0);
    common->StartPlanView(1, 2);
    common->UpdateLiveWindowState(1, 1, 1);  // monitor 1 is index 0
    common->UpdateLiveWindowState(3, 3, 1);
    // Window 2 has no list to update, so this call must pass without disturbing windows 1 and 3 of
    // the same monitor.
    common->UpdateLiveWindowState(3, 2, 1);  // a window without bindings
    common->ApplyMonitorPlanView(0, true);
    common->ApplyMonitorPlanView(2, true);

    // One report for a window marks all of its bindings, here both 7/1 and 7/2, and not just the
    // one on show.
    for (const ChannelBindRecord& b : pages[0].window(1).planViewList) {
        EXPECT_EQ(b.windowState, 1);
    }
    EXPECT_EQ(pages[0].window(3).planViewList.at(0).windowState, 0);
    EXPECT_EQ(pages[2].window(3).planViewList.at(0).windowState, 1);
    for (const ChannelBindRecord& b : pages[2].window(1).planViewList) {
        EXPECT_EQ(b.windowState, 0);
    }

    common->UpdateLiveWindowState(1, 1, 0);
    common->ApplyMonitorPlanView(0, true);
    EXPECT_EQ(pages[0].window(1).planViewList.at(0).windowState, 0);

    // A window may report its state back while it is being handed its list or stopped.
    int reports = 0;
    // The callback enters the facade again while apply or stop is still at work on the window.
    // Holding a non-recursive lock during that hand-over would hang here. The two reports expected
    // are one from the apply and one from the stop.
    pages[0].window(3).onPlanViewChange = [&] {
        common->UpdateLiveWindowState(1, 3, 1);
        ++reports;
    };
    common->ApplyMonitorPlanView(0, true);
    common->StopPlanView(1, 0);
    EXPECT_EQ(reports, 2);
}

TEST_F(PlanViewMonitorTest, ADeletedDeviceLeavesEveryBindingFromTheRegistryThread)
{
    common->StartPlanView(1, 0);
    common->StartPlanView(1, 3);
    common->SetPlanViewBinding(1, binding(1, 7, 5));
    common->SetPlanViewBinding(2, binding(2, 8, 5));
    ASSERT_TRUE(coreServices().removeDeviceFromAllBindings);

    // The GUI thread keeps working with the same lists while the registry removes.
    std::atomic<bool> done{false};
    std::thread registry([&] {
        // No binding uses ids 1000 to 1199, so these removals change nothing and only keep the
        // registry thread inside the lists while the other loop runs. The removal that counts is
        // device 7, afterwards.
        for (int i = 0; i < 200; ++i) {
            coreServices().removeDeviceFromAllBindings(1000 + i);
        }
        coreServices().removeDeviceFromAllBindings(7);
        done = true;
    });
    int rounds = 0;
    // Runs until the registry is finished, but at least ten rounds in case the thread ends before
    // the loop gets going.
    while (!done || rounds < 10) {
        common->UpdateLiveWindowState(1, 1, rounds % 2);
        // Device 9 is never removed, so window 4 must end up with exactly one binding per round. A
        // smaller count at the end would mean an append was lost to a concurrent removal.
        common->SetPlanViewBinding(4, binding(4, 9, rounds));
        BindingMap copy;
        common->GetPlanViewBindings(copy);
        ++rounds;
    }
    // Joined before the checks so that they see the final lists, and because destroying a
    // std::thread that is still joinable ends the program.
    registry.join();

    for (int monitor : {0, 3}) {
        // The windows still hold the lists handed over at the start. Applying again brings them
        // the facade's lists without device 7.
        common->ApplyMonitorPlanView(monitor, true);
        FakeLivePage& page = pages[monitor];
        EXPECT_TRUE(page.window(1).planViewList.isEmpty()) << "the window's list stays, empty";
        EXPECT_TRUE(page.window(1).planViewFlag);
        EXPECT_EQ(channelsOf(page.window(3).planViewList), QStringList({"8/1"}));
    }
    const BindingMap edit = editBindings();
    EXPECT_TRUE(edit.contains(1));
    EXPECT_TRUE(edit[1].isEmpty());
    EXPECT_EQ(channelsOf(edit[2]), QStringList({"8/5"}));
    EXPECT_EQ(edit[4].size(), rounds);

    CCommon::DestroyInstance();
    // The instance is gone, so the fixture's pointer must not be left dangling.
    common = nullptr;
    EXPECT_FALSE(coreServices().removeDeviceFromAllBindings) << "a gone facade is not called";
}

}  // namespace
