// The event-plan editor's store: field codes, created defaults, copies, the subscribed
// marks, group heads, loading, and Save as the subscription file and the alarm filter see
// it, including a channel whose rows cannot be written.
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"
#include "support/SubscriptionHelpers.h"

#include <thread>

namespace {

using namespace subscription;
using Store = EventPlanDataTransferStation;

// The store works on a selection: select() sets the current channel and alarm type, and each
// setter after it changes that one item. A test that forgets to select again keeps editing the
// previous item.
class EventPlanStoreTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The store is a singleton, so records and selection are emptied before each test.
        store()->clear();
    }
    void TearDown() override
    {
        // The singletons go before the base tear-down, because they work with files in its program
        // directory. The next test then builds new ones for its own directory.
        AlarmSubscribeManage::destroyInstance();
        EventPlanDataTransferStation::destroyInstance();
        EventPlanManage::destroyInstance();
        CDevManager::DestroyInstance();
        CoreFixture::TearDown();
    }
    static Store* store() { return Store::getInstance(); }
    static AlarmSubscribeManage* subscriptions() { return AlarmSubscribeManage::getInstance(); }
    QStringList rows(const QString& sql) { return sqliteRows(programDir.filePath("db_subscribe.db"), sql); }
    // The type is fixed at 1, so the keys read as device, three digits of channel, then 1: device
    // 5, channel 1 gives 50011.
    static void select(int device, int channel, int alarmType)
    {
        store()->setCurrentChannel(CCommon::MakeChannelKey(device, channel, 1));
        store()->setCurrentAlarmType(alarmType);
    }
    // Looks up with value(), which adds nothing to the map. An unknown channel or alarm type gives
    // a null pointer, so callers check it before use.
    static EventPlanItemPtr itemOf(int device, int channel, int alarmType)
    {
        return store()->planMap().value(CCommon::MakeChannelKey(device, channel, 1)).items.value(alarmType);
    }
    // The group is what matters here: saving takes a channel's group from the registry's device
    // record.
    void addDevice(int id, int group)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("Dev%1").arg(id);
        d.ip = QStringLiteral("127.0.0.1");
        d.devclass = 1;
        d.addingMode = 1;
        d.myGroup = group;
        CDevManager::GetInstance()->AddDevice(d, true);
    }
};

TEST_F(EventPlanStoreTest, FieldCodesChangeOneFieldOfACreatedDefaultItem)
{
    const int linked = CCommon::MakeChannelKey(8, 2, 1);
    const ChannelRecord changed = link(1, 8, 2, 1, false, true, 7);
    const ChannelRecord stranger = link(1, 9, 9, 1, false, true, 7);
    WeekSchedule times = armedOnly({{0, 32}});
    struct Row
    {
        int code;
        std::function<void()> set;
        std::function<bool(const EventPlanItem&)> changedOnly;
    };
    const EventPlanItem defaults;
    // Used for setters that must leave a new item as it was. It compares the fields one by one and
    // the schedule byte by byte.
    auto sameAsDefault = [&](const EventPlanItem& i) {
        return i.AlarmSound == defaults.AlarmSound && i.MapFlickering == defaults.MapFlickering &&
               i.SendMail == defaults.SendMail && i.AlarmPop == defaults.AlarmPop && i.SaveRec == defaults.SaveRec &&
               i.AlarmLevel == 0 && i.Subscribed == false && i.linkVideos.isEmpty() &&
               std::memcmp(i.Times.quarters, defaults.Times.quarters, WeekSchedule::kBytes) == 0;
    };
    // Codes 0 to 5 are flags, 6 sets the links, 10 the schedule and 11 the level. Codes 7 to 9
    // edit links already present, and a new item has none. The last two rows are only labelled 12
    // and 13: they pass a code that belongs to another setter, so the item is created but no field
    // changes.
    const std::vector<Row> table = {
        {0, [] { store()->setItemFlag(true, 0); }, [](const EventPlanItem& i) { return i.Subscribed; }},
        {1, [] { store()->setItemFlag(true, 1); }, [](const EventPlanItem& i) { return i.AlarmSound && !i.Subscribed; }},
        {2, [] { store()->setItemFlag(true, 2); }, [](const EventPlanItem& i) { return i.MapFlickering; }},
        {3, [] { store()->setItemFlag(true, 3); }, [](const EventPlanItem& i) { return i.SendMail; }},
        {4, [] { store()->setItemFlag(true, 4); }, [](const EventPlanItem& i) { return i.AlarmPop; }},
        {5, [] { store()->setItemFlag(true, 5); }, [](const EventPlanItem& i) { return i.SaveRec; }},
        {6, [&] { store()->setItemLinks({{linked, link(1, 8, 2, 1, true, false, 1)}}, 6); },
         [&](const EventPlanItem& i) { return i.linkVideos.size() == 1 && i.linkVideos.contains(linked); }},
        {7, [&] { store()->setItemLinks({{linked, changed}}, 7); }, sameAsDefault},
        {8, [&] { store()->setItemLinks({{linked, changed}}, 8); }, sameAsDefault},
        {9, [&] { store()->setItemLinks({{linked, changed}}, 9); }, sameAsDefault},
        {10, [&] { store()->setItemTimes(times, 10); },
         [&](const EventPlanItem& i) { return std::memcmp(i.Times.quarters, times.quarters, 672) == 0; }},
        {11, [] { store()->setItemLevel(3, 11); }, [](const EventPlanItem& i) { return i.AlarmLevel == 3; }},
        {12, [] { store()->setItemFlag(true, 11); }, sameAsDefault},
        {13, [] { store()->setItemLevel(2, 0); }, sameAsDefault},
    };
    // Each row gets a channel of its own, so every setter starts without a record and an earlier
    // row cannot hide a missing change.
    int channel = 1;
    for (const Row& row : table) {
        SCOPED_TRACE(row.code);
        select(5, channel, 3);
        row.set();
        const EventPlanChannelData record = store()->planMap().value(CCommon::MakeChannelKey(5, channel, 1));
        EXPECT_EQ(record.PDevice, 5);
        EXPECT_EQ(record.WayNum, channel);
        EXPECT_EQ(record.Type, 1);
        // A record created by an edit has state -1, the same as one loaded from the file.
        EXPECT_EQ(record.State, -1);
        ASSERT_EQ(record.items.size(), 1);
        const EventPlanItemPtr item = record.items.value(3);
        // Must hold before the pointer is dereferenced in the checks below.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->AlarmType, 3);
        EXPECT_TRUE(row.changedOnly(*item));
        ++channel;
    }
}

TEST_F(EventPlanStoreTest, LinkCodesChangeOnlyListedLinksAndNeverAddOne)
{
    const int a = CCommon::MakeChannelKey(8, 1, 1);
    const int b = CCommon::MakeChannelKey(8, 2, 1);
    select(5, 1, 3);
    // Code 6 is the one that creates the link: first flag set, second clear, value 1.
    store()->setItemLinks({{a, link(1, 8, 1, 1, true, false, 1)}}, 6);
    // Code 7 takes only the first flag. Link b is not in the item and is ignored; link a gets its
    // first flag cleared, while the second flag and the 9 passed along are not taken over.
    store()->setItemLinks({{b, link(1, 8, 2, 1, false, true, 9)}, {a, link(1, 8, 1, 1, false, true, 9)}}, 7);
    store()->setItemLinks({{a, link(1, 8, 1, 1, true, true, 9)}}, 8);
    // Code 9 takes only the value, so the first flag passed as true here stays false in the item.
    store()->setItemLinks({{a, link(1, 8, 1, 1, true, false, 12)}}, 9);
    const EventPlanItemPtr item = itemOf(5, 1, 3);
    ASSERT_EQ(item->linkVideos.size(), 1);
    EXPECT_FALSE(item->linkVideos[a].runFlagA);
    EXPECT_TRUE(item->linkVideos[a].runFlagB);
    EXPECT_EQ(item->linkVideos[a].runValue, 12);
}

TEST_F(EventPlanStoreTest, SubscribedStatesOfAChannelWithoutRecordLeaveTheMapAlone)
{
    // The entry for 99 belongs to no item and shows whether the map is cleared or overwritten.
    QMap<int, bool> states{{99, true}};
    select(5, 1, 3);
    EXPECT_EQ(store()->getSubscribedStates(states), -1);
    EXPECT_EQ(states, (QMap<int, bool>{{99, true}}));
    store()->setItemFlag(true, 0);
    select(5, 1, 4);
    // Setting the sound flag creates the item for type 4 without subscribing it, which gives the
    // channel one subscribed and one unsubscribed type.
    store()->setItemFlag(true, 1);
    EXPECT_EQ(store()->getSubscribedStates(states), 1);
    // The states are merged into the given map: 3 and 4 are added and the foreign 99 stays. A
    // caller who wants only this channel's types has to pass an empty map.
    EXPECT_EQ(states, (QMap<int, bool>{{3, true}, {4, false}, {99, true}}));
}

TEST_F(EventPlanStoreTest, CopiesAreSubscribedOwnItemsEvenFromADefaultSource)
{
    // No current item: a default one is copied, subscribed.
    select(5, 1, 3);
    store()->copyToChannels({CCommon::MakeChannelKey(6, 1, 1)});
    EventPlanItemPtr copied = itemOf(6, 1, 3);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->Subscribed);
    EXPECT_EQ(copied->AlarmType, 3);
    EXPECT_FALSE(copied->AlarmPop);

    // Now the source item exists and is explicitly not subscribed, with pop-up on and level 2, so
    // its copies differ from the default and from the source.
    store()->setItemFlag(false, 0);
    store()->setItemFlag(true, 4);
    store()->setItemLevel(2, 11);
    // Channel 6/1 already has the copy made above. It must take over the new values, not keep the
    // old item.
    store()->copyToChannels({CCommon::MakeChannelKey(6, 1, 1), CCommon::MakeChannelKey(7, 2, 1)});
    store()->copyToAlarmTypes({2, 4});
    const EventPlanItemPtr source = itemOf(5, 1, 3);
    // The first two targets come from the channel copy and keep alarm type 3. The other two come
    // from the type copy and stay on channel 5/1.
    const struct
    {
        int device, channel, type;
    } targets[] = {{6, 1, 3}, {7, 2, 3}, {5, 1, 2}, {5, 1, 4}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.channel * 1000 + t.type);
        const EventPlanItemPtr item = itemOf(t.device, t.channel, t.type);
        ASSERT_TRUE(item);
        EXPECT_NE(item.data(), source.data()) << "a copy, never the source's pointer";
        EXPECT_TRUE(item->Subscribed);
        EXPECT_TRUE(item->AlarmPop);
        EXPECT_EQ(item->AlarmLevel, 2);
        EXPECT_EQ(item->AlarmType, t.type);
    }
    EXPECT_FALSE(source->Subscribed) << "the source stays as it was";
    // The source is changed after copying; a shared item would lose its pop-up on channel 6/1 too.
    store()->setItemFlag(false, 4);
    EXPECT_TRUE(itemOf(6, 1, 3)->AlarmPop) << "editing the source leaves the copies alone";
}

TEST_F(EventPlanStoreTest, CopyToAlarmTypesOnAChannelWithoutRecordCreatesIt)
{
    select(9, 4, 3);
    // There is neither a record nor a source item for 9/4, so default items are copied and the
    // channel record is created on the way.
    store()->copyToAlarmTypes({2, 5});
    ASSERT_TRUE(itemOf(9, 4, 2));
    EXPECT_TRUE(itemOf(9, 4, 2)->Subscribed);
    EXPECT_TRUE(itemOf(9, 4, 5)->Subscribed);
    EXPECT_EQ(store()->planMap().value(CCommon::MakeChannelKey(9, 4, 1)).State, -1);
}

TEST_F(EventPlanStoreTest, GroupHeadsOfAlarmTypes)
{
    // Each pair is an alarm type and its group head. A head itself gives -1, and so does a type in
    // no group. Membership is not a plain range: 22 belongs to 1 but 6 does not, and 155 has no
    // head although it lies between 150 and 180.
    const std::pair<int, int> table[] = {{1, -1},   {50, -1},  {75, -1},  {100, -1}, {150, -1}, {180, -1},
                                         {200, -1}, {280, -1}, {0, -1},   {300, -1}, {22, 1},   {2, 1},
                                         {6, -1},   {51, 50},  {63, 50},  {83, 75},  {110, 100}, {155, -1},
                                         {197, 180}, {206, 200}, {281, 280}, {282, 280}};
    for (const auto& row : table) {
        EXPECT_EQ(Store::getMainAlarmType(row.first), row.second) << row.first;
    }
    for (int type : {1, 50, 75, 100, 150, 180, 200, 280}) {
        EXPECT_TRUE(Store::isMainAlarmType(type)) << type;
    }
    // 0 and 300 also give -1 above without being heads, so -1 from getMainAlarmType() alone does
    // not identify a head.
    for (int type : {0, 2, 51, 300, 281}) {
        EXPECT_FALSE(Store::isMainAlarmType(type)) << type;
    }
}

TEST_F(EventPlanStoreTest, LoadedRecordsHaveStateMinusOneAndClearEmptiesTheStore)
{
    // The 7 is the state saved with the channel. It is not carried into the editor, where the
    // record shows -1.
    ASSERT_TRUE(subscriptions()->saveSubscription(1, channel(5, 1, 1, {item(3, true)}, 7)));
    subscriptions()->publishToEditor();
    EXPECT_EQ(store()->planMap().value(CCommon::MakeChannelKey(5, 1, 1)).State, -1);
    // Sets a selection first, so that the zeros after clear() prove it was reset along with the
    // records.
    select(5, 1, 3);
    store()->clear();
    EXPECT_TRUE(store()->planMap().isEmpty());
    EXPECT_EQ(store()->currentChannel(), 0);
    EXPECT_EQ(store()->currentAlarmType(), 0);
}

TEST_F(EventPlanStoreTest, SaveWritesEveryChannelWithItsGroupAndItsRows)
{
    addDevice(5, 3);
    select(5, 1, 3);
    store()->setItemFlag(true, 0);
    store()->setItemFlag(true, 4);
    // Both links go to the item for alarm type 3, the current selection; type 2 is selected only
    // afterwards and gets no link rows.
    store()->setItemLinks({{CCommon::MakeChannelKey(5, 2, 1), link(3, 5, 2, 1, true, false, 1)},
                           {CCommon::MakeChannelKey(5, 3, 1), link(3, 5, 3, 1, true, true, 4)}},
                          6);
    select(5, 1, 2);
    store()->setItemFlag(true, 0);
    select(77, 2, 3);  // a device that has gone from the registry
    store()->setItemFlag(true, 0);

    QList<int> failed;
    EXPECT_TRUE(store()->saveToSubscriptions(&failed));
    EXPECT_TRUE(failed.isEmpty());
    // Device 5 is saved with group 3 from the registry. Device 77 is unknown there and is still
    // written, with group 0.
    EXPECT_EQ(rows("select PGroup,PDevice,State,WayNum,Type from AlarmSubscribe order by PDevice;"),
              (QStringList{"3|5|-1|1|1", "0|77|-1|2|1"}));
    EXPECT_EQ(rows("select PGroup,ChanID,AlarmType,length(Times),Subscribed,AlarmPop from AlarmParameter "
                   "order by ChanID,AlarmType;"),
              (QStringList{"3|50011|2|672|1|0", "3|50011|3|672|1|1", "0|770021|3|672|1|0"}));
    // The link values appear in the order given to link(): first flag as EnableLive, second as
    // EnableRec, then the number as recTime.
    EXPECT_EQ(rows("select BelongChanID,BelongAlarmType,ChanID,PGroup,EnableLive,EnableRec,recTime from LinkVideo "
                   "order by ChanID;"),
              (QStringList{"50011|3|50021|3|1|0|1", "50011|3|50031|3|1|1|4"}));
}

TEST_F(EventPlanStoreTest, AFailedChannelKeepsItsRowsIsNamedAndTheOthersAreWritten)
{
    ASSERT_TRUE(subscriptions()->saveSubscription(0, channel(6, 1, 1, {item(3, true)})));
    subscriptions()->publishToEditor();
    select(6, 1, 3);
    // The edit turns the stored subscription off, so old and new row of this channel can be told
    // apart by Subscribed.
    store()->setItemFlag(false, 0);
    select(6, 2, 3);
    store()->setItemFlag(true, 0);
    select(7, 1, 2);
    store()->setItemFlag(true, 0);
    // The trigger refuses just channel 6/1. An abort undoes the failing statement but leaves the
    // transaction open, so saving can go on with the next channel.
    ASSERT_TRUE(rows("create trigger refuse before insert on AlarmParameter when new.ChanID = 60011 "
                     "begin select raise(abort, 'refused'); end;")
                    .isEmpty());

    QList<int> failed;
    EXPECT_FALSE(store()->saveToSubscriptions(&failed));
    EXPECT_EQ(failed, QList<int>{CCommon::MakeChannelKey(6, 1, 1)});
    // 60011 still shows 1, the value from before the edit, although its old rows had to be
    // replaced during the attempt.
    EXPECT_EQ(rows("select ChanID,AlarmType,Subscribed from AlarmParameter order by ChanID;"),
              (QStringList{"60011|3|1", "60021|3|1", "70011|2|1"}))
        << "the failed channel keeps its old rows";
}

// Save writes every channel in one transaction, each in its own savepoint: a channel that
// fails half-way (its row and first item already in) is undone to its old rows alone,
// while the channels before and after it are written.
TEST_F(EventPlanStoreTest, AChannelFailingHalfWayIsUndoneAloneInsideTheOneTransaction)
{
    EventPlanItemPtr old = item(3, true);
    // The old link points to 60091 and the edited items link to 60051, so the rows read back at
    // the end show which version survived.
    old->linkVideos.insert(CCommon::MakeChannelKey(6, 9, 1), link(3, 6, 9, 1, true, false, 2));
    ASSERT_TRUE(subscriptions()->saveSubscription(0, channel(6, 2, 1, {old})));
    subscriptions()->publishToEditor();
    const QMap<int, ChannelRecord> links{{CCommon::MakeChannelKey(6, 5, 1), link(3, 6, 5, 1, true, true, 3)}};
    for (int way : {1, 2, 3}) {
        for (int type : {2, 3}) {
            select(6, way, type);
            store()->setItemFlag(true, 0);
            store()->setItemLinks(links, 6);
        }
    }
    // The middle channel's second item cannot take its link.
    ASSERT_TRUE(rows("create trigger refuse before insert on LinkVideo when new.BelongChanID = 60021 "
                     "and new.BelongAlarmType = 3 begin select raise(abort, 'refused'); end;")
                    .isEmpty());

    QList<int> failed;
    QList<QPair<int, int>> progress;
    // The list is prepared first and saved directly, because this call takes a progress callback.
    EXPECT_FALSE(subscriptions()->saveSubscriptions(store()->prepareSave(), &failed,
                                                    [&](int done, int total) { progress.append({done, total}); }));
    EXPECT_EQ(failed, QList<int>{CCommon::MakeChannelKey(6, 2, 1)});
    // The failed channel counts as done too, so the progress always reaches the total of 3.
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(rows("select PDevice,WayNum from AlarmSubscribe order by WayNum;"),
              (QStringList{"6|1", "6|2", "6|3"}));
    // The type 2 item of 60021 was written before type 3 failed. Its absence here shows that the
    // savepoint took it back.
    EXPECT_EQ(rows("select ChanID,AlarmType from AlarmParameter order by ChanID,AlarmType;"),
              (QStringList{"60011|2", "60011|3", "60021|3", "60031|2", "60031|3"}))
        << "the failed channel keeps exactly its old item";
    EXPECT_EQ(rows("select BelongChanID,BelongAlarmType,ChanID from LinkVideo order by BelongChanID,BelongAlarmType;"),
              (QStringList{"60011|2|60051", "60011|3|60051", "60021|3|60091", "60031|2|60051", "60031|3|60051"}));
}

// A failure that ends the whole transaction (a trigger rolling it back) cannot be undone
// channel by channel: every channel is reported and the file keeps all its old rows.
TEST_F(EventPlanStoreTest, AFailureThatEndsTheTransactionReportsEveryChannelAndKeepsTheFile)
{
    ASSERT_TRUE(subscriptions()->saveSubscription(0, channel(6, 1, 1, {item(3, true)})));
    subscriptions()->publishToEditor();
    for (int way : {1, 2, 3}) {
        select(6, way, 2);
        store()->setItemFlag(true, 0);
    }
    // Unlike an abort, a rollback ends the transaction itself and its savepoints with it. Channel
    // 6/1, written just before, is lost as well.
    ASSERT_TRUE(rows("create trigger refuse before insert on AlarmParameter when new.ChanID = 60021 "
                     "begin select raise(rollback, 'refused'); end;")
                    .isEmpty());

    QList<int> failed;
    EXPECT_FALSE(store()->saveToSubscriptions(&failed));
    // The list names 6/1, which had succeeded at first, and 6/3 behind the failing channel,
    // because nothing of either is in the file.
    EXPECT_EQ(failed, (QList<int>{CCommon::MakeChannelKey(6, 1, 1), CCommon::MakeChannelKey(6, 2, 1),
                                  CCommon::MakeChannelKey(6, 3, 1)}));
    EXPECT_EQ(rows("select ChanID,AlarmType from AlarmParameter order by ChanID;"), QStringList{"60011|3"});
    EXPECT_EQ(rows("select PDevice,WayNum from AlarmSubscribe;"), QStringList{"6|1"});
}

// The save runs on a worker thread with its own connection; the store's own connection
// on this thread goes on working afterwards.
TEST_F(EventPlanStoreTest, ASaveFromAWorkerThreadWritesTheFile)
{
    addDevice(5, 3);
    select(5, 1, 3);
    store()->setItemFlag(true, 0);
    // The list is prepared on this thread, and the worker is given the list instead of reading the
    // editor's store.
    const QList<SubscriptionSave> saves = store()->prepareSave();
    QList<int> failed;
    bool ok = false;
    std::thread worker([&] { ok = subscriptions()->saveSubscriptions(saves, &failed); });
    // The worker writes ok and failed by reference, so they may be read only after the join.
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(rows("select PGroup,ChanID,AlarmType from AlarmParameter;"), QStringList{"3|50011|3"});
    EXPECT_TRUE(subscriptions()->saveSubscription(3, channel(5, 2, 1, {item(2, true)})));
    EXPECT_EQ(rows("select count(*) from AlarmParameter;"), QStringList{"2"});
    // Two connections have opened the file by now, and the exact list shows that each index exists
    // once.
    EXPECT_EQ(rows("select name from sqlite_master where type='index' order by name;"),
              (QStringList{"AlarmParameterByChannel", "AlarmSubscribeByChannel", "LinkVideoByOwner"}));
}

TEST_F(EventPlanStoreTest, EditsAfterSaveLeaveTheAlarmFilterAlone)
{
    select(6, 1, 3);
    store()->setItemFlag(true, 0);
    ASSERT_TRUE(store()->saveToSubscriptions());
    const QString time = QStringLiteral("2026-12-15 10:00:00");
    // Confirms that the saved item lets this time through, so the same result after the edits
    // means something.
    ASSERT_TRUE(subscriptions()->filterAlarm(6, 1, 3, time));
    store()->setItemFlag(false, 0);
    // Either edit alone would block the alarm if the filter looked at the editor's item. Neither
    // has been saved.
    store()->setItemTimes(WeekSchedule::allDisarmed(), 10);
    EXPECT_TRUE(subscriptions()->filterAlarm(6, 1, 3, time)) << "the committed item is not the editor's";
    // A value no item has: finding 0 afterwards proves that the call wrote the committed level,
    // not the 3 set in the editor.
    int level = -5;
    bool pop = false, mail = false, map = false, sound = false;
    store()->setItemLevel(3, 11);
    subscriptions()->isAlarmSubscribed(3, 6, 1, level, pop, mail, map, sound);
    EXPECT_EQ(level, 0);
}

}  // namespace
