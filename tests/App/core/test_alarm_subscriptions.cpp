// Alarm subscriptions: the filter of the notice callback by exact type, family and week
// schedule, the actions and links the pages ask for, and what the store keeps in
// "db_subscribe.db" through saves, removals, reloads and failures.
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "RecordText.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"
#include "support/SubscriptionHelpers.h"

#include <QDateTime>
#include <QFile>

namespace {

using namespace subscription;

// Wall-clock seconds of a local date and time.
int64_t localSeconds(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss")).toSecsSinceEpoch();
}

class AlarmSubscriptionTest : public CoreFixture
{
protected:
    void TearDown() override
    {
        AlarmSubscribeManage::destroyInstance();
        EventPlanDataTransferStation::destroyInstance();
        EventPlanManage::destroyInstance();
        CDevManager::DestroyInstance();
        CoreFixture::TearDown();
    }
    AlarmSubscribeManage* store() { return AlarmSubscribeManage::getInstance(); }
    // Drops the store and builds it again from the file.
    void reload()
    {
        AlarmSubscribeManage::destroyInstance();
        store();
    }
    QString dbFile() const { return programDir.filePath("db_subscribe.db"); }
    QStringList rows(const QString& sql) { return sqliteRows(dbFile(), sql); }
    EventPlanChannelData editorRecord(int key)
    {
        store()->publishToEditor();
        return EventPlanDataTransferStation::getInstance()->planMap().value(key);
    }
};

// ---- the filter -----------------------------------------------------------------------------

TEST_F(AlarmSubscriptionTest, FilterDecidesByExactTypeFamilyScheduleAndChannelType)
{
    // The computer's date is a Sunday throughout; the alarms carry their own dates.
    now = localSeconds("2026-12-20 12:00:00");
    ASSERT_EQ(QDateTime::fromSecsSinceEpoch(now).date().dayOfWeek(), 7);

    // Monday 2026-12-14 ... Saturday 2026-12-19.
    const int monday = 0;
    const int saturday = 5;
    const int sunday = 6;
    AlarmSubscribeManage* s = store();
    s->saveSubscription(1, channel(1, 1, 1, {item(50, true)}));               // the ATM family
    s->saveSubscription(1, channel(1, 2, 1, {item(51, true)}));               // only "ATM Paste"
    s->saveSubscription(1, channel(1, 3, 1, {item(3, false), item(1, true)})); // motion refused, family taken
    s->saveSubscription(1, channel(1, 4, 1, {item(3, true, armedOnly({{monday, 32}})), item(1, true)}));
    s->saveSubscription(1, channel(1, 5, 1, {item(3, true, armedOnly({{monday, 32}}))}));
    s->saveSubscription(1, channel(1, 6, 1, {item(3, true, armedOnly({{saturday, 95}}))}));
    s->saveSubscription(1, channel(1, 7, 1, {item(3, true, armedOnly({{sunday, 95}}))}));
    s->saveSubscription(1, channel(1, 8, 1, {item(3, true, armedOnly({{sunday, 0}}))}));
    s->saveSubscription(1, channel(1, 9, 1, {item(1, true, armedOnly({{monday, 0}}))}));
    s->saveSubscription(1, channel(2, 3, 2, {item(5, true)}));                // alarm input 3
    s->saveSubscription(1, channel(2, 4, 1, {item(5, true)}));                // video channel 4
    s->saveSubscription(1, channel(3, 1, 1, {item(3, false)}));               // refused in group 1 ...
    s->saveSubscription(4, channel(3, 1, 1, {item(3, true)}));                // ... taken in group 4
    s->saveSubscription(1, channel(3, 2, 1, {item(3, false)}));               // refused in its only group

    struct Row
    {
        const char* why;
        int device;
        int channel;
        int type;
        const char* time;
        bool accepted;
    };
    const Row rowsTable[] = {
        {"family head subscribed takes a member", 1, 1, 51, "2026-12-15 10:00:00", true},
        {"family head takes another member", 1, 1, 54, "2026-12-15 10:00:00", true},
        {"family head does not take a stranger", 1, 1, 3, "2026-12-15 10:00:00", false},
        {"exact type", 1, 2, 51, "2026-12-15 10:00:00", true},
        {"a sibling of the exact type", 1, 2, 54, "2026-12-15 10:00:00", false},
        {"exact entry not subscribed blocks the family", 1, 3, 3, "2026-12-15 10:00:00", false},
        {"no exact entry: the family decides", 1, 3, 2, "2026-12-15 10:00:00", true},
        {"exact entry armed", 1, 4, 3, "2026-12-14 08:10:00", true},
        {"exact entry not armed: the family decides", 1, 4, 3, "2026-12-15 10:00:00", true},
        {"armed quarter-hour", 1, 5, 3, "2026-12-14 08:14:59", true},
        {"next quarter-hour", 1, 5, 3, "2026-12-14 08:15:00", false},
        {"previous quarter-hour", 1, 5, 3, "2026-12-14 07:59:59", false},
        {"same hour, another day", 1, 5, 3, "2026-12-15 08:10:00", false},
        {"the alarm's own Saturday decides", 1, 6, 3, "2026-12-19 23:59:59", true},
        {"not the computer's Sunday", 1, 7, 3, "2026-12-19 23:59:59", false},
        {"a time that cannot be read: 00:00 today", 1, 8, 3, "garbage", true},
        {"the family's own schedule", 1, 9, 2, "2026-12-14 00:14:59", true},
        {"the family's schedule not armed", 1, 9, 2, "2026-12-14 00:15:00", false},
        {"Out Alarm on alarm input 3", 2, 3, 5, "2026-12-15 10:00:00", true},
        {"Out Alarm on input 4: the video subscription does not apply", 2, 4, 5, "2026-12-15 10:00:00", false},
        {"another group takes what one refuses", 3, 1, 3, "2026-12-15 10:00:00", true},
        {"refused in every group", 3, 2, 3, "2026-12-15 10:00:00", false},
        {"a channel without a subscription", 9, 1, 3, "2026-12-15 10:00:00", false},
        {"a device without a subscription", 9, 1, 152, "2026-12-15 10:00:00", false},
    };
    for (const Row& row : rowsTable) {
        EXPECT_EQ(s->filterAlarm(row.device, row.channel, row.type, QString::fromLatin1(row.time)), row.accepted)
            << row.why;
    }
}

TEST_F(AlarmSubscriptionTest, TheAlarmTimeTextPicksTheQuarterHourOfItsOwnDay)
{
    now = localSeconds("2026-12-16 12:00:00");  // the computer's date: a Wednesday (day 2)
    struct Row
    {
        const char* time;
        int index;
    };
    const Row rowsTable[] = {
        {"2026-12-20 23:59:59", 671},             // Sunday, last quarter-hour
        {"2026-12-14 00:14:59", 0},               // Monday, first
        {"2026-12-14 00:15:00", 1},
        {"2026-12-19 12:30:00", 5 * 96 + 50},     // Saturday
        {"2026-12-14 24:00:00", 0},               // a time that cannot be: 00:00 of its day
        {"2026-12-14 12:61:00", 0},
        {"2026-12-14", 0},                        // no time at all
        {"2026-02-30 10:00:00", 2 * 96 + 40},     // no such date: today's weekday
        {"20x6-12-14 10:00:00", 2 * 96 + 40},
        {"", 2 * 96},
        {"garbage", 2 * 96},
    };
    for (const Row& row : rowsTable) {
        EXPECT_EQ(WeekSchedule::quarterIndex(QString::fromLatin1(row.time)), row.index) << row.time;
    }
}

TEST_F(AlarmSubscriptionTest, ANewItemIsArmedAllWeekAndTakesAlarmsOnceSubscribed)
{
    const EventPlanItem fresh;
    EXPECT_EQ(fresh.AlarmType, -1);
    EXPECT_FALSE(fresh.Subscribed || fresh.AlarmSound || fresh.MapFlickering || fresh.SendMail || fresh.AlarmPop ||
                 fresh.SaveRec);
    EXPECT_EQ(fresh.AlarmLevel, 0);
    for (unsigned char quarter : fresh.Times.quarters) {
        ASSERT_EQ(quarter, WeekSchedule::kArmed);
    }
    const EventPlanChannelData channelFresh;
    EXPECT_EQ(channelFresh.PDevice, -1);
    EXPECT_EQ(channelFresh.WayNum, -1);
    EXPECT_EQ(channelFresh.Type, -1);
    EXPECT_EQ(channelFresh.State, -1);

    // As the editor makes one: a new item with only the type and the subscription set.
    EventPlanItemPtr edited(new EventPlanItem());
    edited->AlarmType = 3;
    edited->Subscribed = true;
    store()->saveSubscription(1, channel(4, 1, 1, {edited}));
    reload();
    for (const char* time : {"2026-12-14 00:00:00", "2026-12-17 13:37:00", "2026-12-20 23:59:59"}) {
        EXPECT_TRUE(store()->filterAlarm(4, 1, 3, QString::fromLatin1(time))) << time;
    }
}

TEST_F(AlarmSubscriptionTest, DiskOfflineAndFaceResultsAreAlwaysTaken)
{
    for (int type : {20, 21, 22, 23, 24, 151, 153, 155}) {
        EXPECT_TRUE(store()->filterAlarm(9, 1, type, "2026-12-15 10:00:00")) << type;
    }
    for (int type : {0, 2, 3, 5, 150, 152, 154, 25}) {
        EXPECT_FALSE(store()->filterAlarm(9, 1, type, "2026-12-15 10:00:00")) << type;
    }
}

TEST_F(AlarmSubscriptionTest, TheNoticeCallbackKeepsOnlySubscribedAlarms)
{
    store()->saveSubscription(1, channel(4, 2, 1, {item(3, true)}));
    auto deliverAlarm = [](int code, int type, int channelIndex) {
        Dorv_Proto_t r{};
        r.nMsgId = code;
        r.nParam2 = type;
        r.nParam3 = 1;
        r.nParam7 = channelIndex;
        RecordText::put(r.szDevId, "4");
        RecordText::put(r.szText, "2026-12-15 10:00:00");
        CCommon::OnNexcoreNotice(&r, nullptr);
    };
    deliverAlarm(801, 3, 1);    // motion on channel 2: subscribed
    deliverAlarm(801, 3, 0);    // motion on channel 1: not subscribed
    deliverAlarm(801, 2, 1);    // video loss on channel 2: not subscribed
    deliverAlarm(804, 3, 1);    // an intelligent alarm goes through the same filter
    deliverAlarm(801, 20, 5);   // disk full: always
    QList<DEVICENOTICE*> kept;
    common->TakeAlarmNotices(kept);
    QList<QPair<int, int>> seen;
    for (DEVICENOTICE* n : kept) {
        seen.append({n->nSubId, n->nChannel});
        n->Release();
    }
    EXPECT_EQ(seen, (QList<QPair<int, int>>{{3, 2}, {3, 2}, {20, 6}}));
}

// Reports of device alarms as Nexcore hands them over, and what the filter passed on.
// A value of 1 is an alarm's start, 2 its end.
void reportAlarm(int type, int channelIndex, const char* device, const char* time, int value = 1)
{
    Dorv_Proto_t r{};
    r.nMsgId = 801;
    r.nParam2 = type;
    r.nParam3 = value;
    r.nParam7 = channelIndex;
    RecordText::put(r.szDevId, device);
    RecordText::put(r.szText, time);
    CCommon::OnNexcoreNotice(&r, nullptr);
}

QStringList takenAlarms(CCommon* common)
{
    QList<DEVICENOTICE*> kept;
    common->TakeAlarmNotices(kept);
    QStringList seen;
    for (DEVICENOTICE* n : kept) {
        seen << QStringLiteral("%1/%2/%3 %4").arg(n->strDevId).arg(n->nChannel).arg(n->nSubId).arg(n->strTime);
        n->Release();
    }
    return seen;
}

// A device reports an alarm's start once, however long the alarm goes on: a start refused
// before anything was subscribed must be taken by the save that subscribes it, not only after
// the device's next login (a restart).
TEST_F(AlarmSubscriptionTest, ASaveTakesTheAlarmsThatGoOnSinceTheirRefusedStart)
{
    auto report = [](int type, int value, int channelIndex, const char* device, const char* time) {
        reportAlarm(type, channelIndex, device, time, value);
    };
    auto taken = [this] { return takenAlarms(common); };
    store();  // the filter is in place before the first alarm
    report(3, 1, 1, "4", "2026-12-15 10:00:00");  // motion on channel 2, going on
    report(2, 1, 1, "4", "2026-12-15 10:00:01");  // video loss on channel 2, going on
    report(3, 1, 2, "4", "2026-12-15 10:00:02");  // motion on channel 3 ...
    report(3, 2, 2, "4", "2026-12-15 10:00:03");  // ... which ended
    report(3, 1, 0, "5", "2026-12-15 10:00:04");  // motion on device 5, going on
    EXPECT_TRUE(taken().isEmpty()) << "nothing is subscribed yet";
    EXPECT_EQ(common->RefusedAlarmCount(), 3);

    // Subscribing motion on channel 2 and 3 takes the alarm that still goes on (with the time
    // it started), not the one that ended; video loss stays refused.
    store()->saveSubscription(1, channel(4, 2, 1, {item(3, true)}));
    store()->saveSubscription(1, channel(4, 3, 1, {item(3, true)}));
    EXPECT_EQ(taken(), QStringList{QStringLiteral("4/2/3 2026-12-15 10:00:00")});
    // Taken once: a later save finds it no more, and neither does its end.
    store()->saveSubscription(1, channel(4, 2, 1, {item(3, true)}));
    EXPECT_TRUE(taken().isEmpty());
    EXPECT_EQ(common->RefusedAlarmCount(), 2);

    // The event plan page's save (a batch, on a worker) counts the same.
    SubscriptionSave save;
    save.group = 1;
    save.record = channel(4, 2, 1, {item(3, true), item(2, true)});
    store()->saveSubscriptions({save}, nullptr, {});
    EXPECT_EQ(taken(), QStringList{QStringLiteral("4/2/2 2026-12-15 10:00:01")});

    // A device that goes off line or logs out ends the starts it reported: its next login
    // reports its alarms anew.
    report(2, 1, 3, "5", "2026-12-15 10:00:05");
    EXPECT_EQ(common->RefusedAlarmCount(), 2);
    report(22, 1, 0, "5", "2026-12-15 10:00:06");  // device 5 off line: always taken
    EXPECT_EQ(taken(), QStringList{QStringLiteral("5/1/22 2026-12-15 10:00:06")});
    EXPECT_EQ(common->RefusedAlarmCount(), 0);
    report(3, 1, 0, "5", "2026-12-15 10:00:07");
    Dorv_Proto_t logout{};
    logout.nMsgId = LOT_DataCenter_LogoutDevice;
    RecordText::put(logout.szText, "5");
    CCommon::OnNexcoreNotice(&logout, nullptr);
    EXPECT_EQ(common->RefusedAlarmCount(), 0);
    store()->saveSubscription(1, channel(5, 1, 1, {item(3, true)}));
    EXPECT_TRUE(taken().isEmpty());
}

// A start the filter takes supersedes the refused start of the same alarm before it: a later
// save must not hand the old start on as an alarm still going on.
TEST_F(AlarmSubscriptionTest, AStartTheFilterTakesEndsTheRefusedStartBeforeIt)
{
    // Motion on channel 2 of device 4, armed on Tuesday from 10:15 to 10:30 only.
    const int tuesday = 1;
    store()->saveSubscription(1, channel(4, 2, 1, {item(3, true, armedOnly({{tuesday, 41}}))}));
    reportAlarm(3, 1, "4", "2026-12-15 10:00:00");  // before the armed quarter-hour: refused
    EXPECT_TRUE(takenAlarms(common).isEmpty());
    EXPECT_EQ(common->RefusedAlarmCount(), 1);

    reportAlarm(3, 1, "4", "2026-12-15 10:20:00");  // the same alarm starts again, armed now
    EXPECT_EQ(takenAlarms(common), QStringList{QStringLiteral("4/2/3 2026-12-15 10:20:00")});
    EXPECT_EQ(common->RefusedAlarmCount(), 0);

    // Armed all week: the start of 10:00 is no alarm going on any more.
    store()->saveSubscription(1, channel(4, 2, 1, {item(3, true)}));
    EXPECT_TRUE(takenAlarms(common).isEmpty());
}

// The starts one save takes reach the alarm list in the order they happened, whatever their
// device, channel and type.
TEST_F(AlarmSubscriptionTest, ASaveHandsTheRefusedStartsOnOldestFirst)
{
    store();  // the filter is in place before the first alarm
    // Each start comes before every start of a lower device, channel or type.
    reportAlarm(3, 1, "5", "2026-12-15 10:00:00");
    reportAlarm(3, 0, "5", "2026-12-15 10:00:01");
    reportAlarm(3, 1, "4", "2026-12-15 10:00:02");
    reportAlarm(2, 1, "4", "2026-12-15 10:00:03");
    EXPECT_TRUE(takenAlarms(common).isEmpty()) << "nothing is subscribed yet";
    EXPECT_EQ(common->RefusedAlarmCount(), 4);

    QList<SubscriptionSave> saves;
    for (const EventPlanChannelData& record : {channel(4, 2, 1, {item(2, true), item(3, true)}),
                                               channel(5, 1, 1, {item(3, true)}), channel(5, 2, 1, {item(3, true)})}) {
        SubscriptionSave save;
        save.group = 1;
        save.record = record;
        saves.append(save);
    }
    store()->saveSubscriptions(saves, nullptr, {});
    EXPECT_EQ(takenAlarms(common), (QStringList{QStringLiteral("5/2/3 2026-12-15 10:00:00"),
                                                QStringLiteral("5/1/3 2026-12-15 10:00:01"),
                                                QStringLiteral("4/2/3 2026-12-15 10:00:02"),
                                                QStringLiteral("4/2/2 2026-12-15 10:00:03")}));
    EXPECT_EQ(common->RefusedAlarmCount(), 0);
}

// ---- actions, links and the editor's copy ---------------------------------------------------

TEST_F(AlarmSubscriptionTest, ActionsComeFromTheExactTypeOfTheLastGroup)
{
    Actions first;
    first.sound = true;
    first.level = 2;
    Actions second;
    second.mail = true;
    second.mapFlash = true;
    second.popup = true;
    second.level = 4;
    auto inFirst = item(3, false, WeekSchedule::allDisarmed(), first);
    inFirst->linkVideos.insert(CCommon::MakeChannelKey(8, 1, 1), link(1, 8, 1, 1, true, false, 10));
    auto inSecond = item(3, true, WeekSchedule::allArmed(), second);
    inSecond->linkVideos.insert(CCommon::MakeChannelKey(8, 2, 1), link(4, 8, 2, 1, false, true, 30));
    inSecond->linkVideos.insert(CCommon::MakeChannelKey(7, 9, 1), link(4, 7, 9, 1, true, true, 5));
    store()->saveSubscription(1, channel(15, 2, 1, {inFirst}, 11));
    store()->saveSubscription(4, channel(15, 2, 1, {inSecond, item(1, true)}, 44));

    int level = -7;
    bool popup = false, mail = false, flash = false, sound = true;
    store()->isAlarmSubscribed(3, 15, 2, level, popup, mail, flash, sound);
    EXPECT_EQ(level, 4);
    EXPECT_TRUE(popup);
    EXPECT_TRUE(mail);
    EXPECT_TRUE(flash);
    EXPECT_FALSE(sound) << "group 4 wins, without regard to Subscribed or the schedule";

    // Without an entry for exactly this type (the family head does not count) nothing
    // is written.
    level = -7;
    popup = mail = flash = sound = true;
    store()->isAlarmSubscribed(2, 15, 2, level, popup, mail, flash, sound);
    EXPECT_EQ(level, -7);
    EXPECT_TRUE(popup && mail && flash && sound);

    QList<ChannelRecord> links;
    store()->getLinkVideos(3, 15, 2, links);
    ASSERT_EQ(links.size(), 3) << "links of both groups";
    EXPECT_EQ(links[0].myDevice, 8);  // group 1 first
    EXPECT_EQ(links[1].myDevice, 7);  // then group 4, by ascending key
    EXPECT_EQ(links[2].myDevice, 8);
    EXPECT_EQ(links[2].waynum, 2);
    EXPECT_TRUE(links[2].runFlagB);
    EXPECT_EQ(links[2].runValue, 30);

    const int key = CCommon::MakeChannelKey(15, 2, 1);
    const EventPlanChannelData edited = editorRecord(key);
    EXPECT_EQ(edited.PDevice, 15);
    EXPECT_EQ(edited.WayNum, 2);
    EXPECT_EQ(edited.Type, 1);
    EXPECT_EQ(edited.State, -1);
    ASSERT_EQ(edited.items.size(), 2) << "the editor gets group 4's record";
    ASSERT_TRUE(edited.items.value(3));
    EXPECT_NE(edited.items.value(3).data(), inSecond.data()) << "a deep copy the editor may change";
    EXPECT_EQ(edited.items.value(3)->AlarmLevel, 4);
    EXPECT_EQ(edited.items.value(3)->linkVideos.size(), 2);
}

TEST_F(AlarmSubscriptionTest, AnOutAlarmIsLookedUpOnItsAlarmInput)
{
    Actions onInput;
    onInput.level = 3;
    store()->saveSubscription(1, channel(2, 3, 2, {item(5, true, WeekSchedule::allArmed(), onInput)}));
    Actions onVideo;
    onVideo.level = 1;
    store()->saveSubscription(1, channel(2, 3, 1, {item(5, true, WeekSchedule::allArmed(), onVideo)}));
    int level = 0;
    bool a = false, b = false, c = false, d = false;
    store()->isAlarmSubscribed(5, 2, 3, level, a, b, c, d);
    EXPECT_EQ(level, 3);
}

// ---- the file -------------------------------------------------------------------------------

TEST_F(AlarmSubscriptionTest, SubscriptionsSurviveARestartColumnForColumn)
{
    Actions actions;
    actions.sound = true;
    actions.mapFlash = true;
    actions.saveRecord = true;
    actions.level = 3;
    WeekSchedule times = armedOnly({{2, 40}, {6, 95}});
    auto motion = item(3, true, times, actions);
    motion->linkVideos.insert(CCommon::MakeChannelKey(8, 3, 1), link(5, 8, 3, 1, true, false, 45));
    store()->saveSubscription(2, channel(12, 3, 1, {motion, item(1, false)}, 77));

    EXPECT_EQ(rows("select * from AlarmSubscribe"), QStringList({"2|12|77|3|1"}));
    EXPECT_EQ(rows("select PGroup,PDevice,ChanID,AlarmType,length(Times),Subscribed,AlarmSound,MapFlickering,"
                   "SendMail,AlarmPop,SavaRec,AlarmLevel from AlarmParameter order by AlarmType"),
              QStringList({"2|12|120031|1|672|0|0|0|0|0|0|0", "2|12|120031|3|672|1|1|1|0|0|1|3"}));
    EXPECT_EQ(rows("select * from LinkVideo"), QStringList({"120031|3|80031|5|1|0|45"}));

    reload();
    QList<EventPlanChannelData> loaded;
    store()->getChannelSubscriptions(loaded, 2, 12, 3, 1);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].State, 77);
    ASSERT_TRUE(loaded[0].items.value(3));
    const EventPlanItem& back = *loaded[0].items.value(3);
    EXPECT_TRUE(back.Subscribed && back.AlarmSound && back.MapFlickering && back.SaveRec);
    EXPECT_FALSE(back.SendMail || back.AlarmPop);
    EXPECT_EQ(back.AlarmLevel, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.Times.quarters), 672),
              QByteArray(reinterpret_cast<const char*>(times.quarters), 672));
    ASSERT_EQ(back.linkVideos.size(), 1);
    const ChannelRecord l = back.linkVideos.first();
    EXPECT_EQ(l.myGroup, 5);
    EXPECT_EQ(l.myDevice, 8);
    EXPECT_EQ(l.waynum, 3);
    EXPECT_EQ(l.style, 1);
    EXPECT_TRUE(l.runFlagA);
    EXPECT_FALSE(l.runFlagB);
    EXPECT_EQ(l.runValue, 45);
    ASSERT_TRUE(loaded[0].items.value(1));
    EXPECT_FALSE(loaded[0].items.value(1)->Subscribed);
}

TEST_F(AlarmSubscriptionTest, AShortStoredScheduleLeavesTheRestArmed)
{
    store();  // creates the file and its tables
    AlarmSubscribeManage::destroyInstance();
    ASSERT_TRUE(rows("insert into AlarmSubscribe values(1,3,0,1,1);"
                     "insert into AlarmParameter values(1,3,30011,3,X'00AF00',1,0,0,0,0,0,1);")
                    .isEmpty());
    // Monday 00:00-00:15 not armed, 00:15-00:30 armed, 00:30-00:45 not, the rest armed.
    EXPECT_FALSE(store()->filterAlarm(3, 1, 3, "2026-12-14 00:10:00"));
    EXPECT_TRUE(store()->filterAlarm(3, 1, 3, "2026-12-14 00:20:00"));
    EXPECT_FALSE(store()->filterAlarm(3, 1, 3, "2026-12-14 00:40:00"));
    EXPECT_TRUE(store()->filterAlarm(3, 1, 3, "2026-12-14 00:50:00"));
    EXPECT_TRUE(store()->filterAlarm(3, 1, 3, "2026-12-20 23:50:00"));
}

TEST_F(AlarmSubscriptionTest, AFailedSaveLeavesTheStoredConfigurationAsItWas)
{
    auto motion = item(3, true);
    motion->linkVideos.insert(CCommon::MakeChannelKey(8, 1, 1), link(1, 8, 1, 1, true, false, 10));
    ASSERT_TRUE(store()->saveSubscription(1, channel(6, 1, 1, {motion, item(2, true)})));
    const QStringList before = rows("select * from AlarmSubscribe; select PGroup,PDevice,ChanID,AlarmType,"
                                    "Subscribed from AlarmParameter order by AlarmType; select * from LinkVideo;");
    ASSERT_EQ(before.size(), 4);

    // The file refuses new links from now on; the new record's link insert fails late,
    // after its channel and parameter rows.
    ASSERT_TRUE(rows("create trigger refuse before insert on LinkVideo begin select raise(abort, 'refused'); end;")
                    .isEmpty());
    auto changed = item(3, false);
    changed->linkVideos.insert(CCommon::MakeChannelKey(8, 2, 1), link(1, 8, 2, 1, true, true, 20));
    EXPECT_FALSE(store()->saveSubscription(1, channel(6, 1, 1, {changed}))) << "the failure is reported";

    EXPECT_EQ(rows("select * from AlarmSubscribe; select PGroup,PDevice,ChanID,AlarmType,Subscribed from "
                   "AlarmParameter order by AlarmType; select * from LinkVideo;"),
              before);
    reload();
    EXPECT_TRUE(store()->filterAlarm(6, 1, 3, "2026-12-15 10:00:00")) << "the stored subscription is intact";
    QList<ChannelRecord> links;
    store()->getLinkVideos(3, 6, 1, links);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].waynum, 1);

    ASSERT_TRUE(rows("drop trigger refuse;").isEmpty());
    EXPECT_TRUE(store()->saveSubscription(1, channel(6, 1, 1, {changed})));
    reload();
    EXPECT_FALSE(store()->filterAlarm(6, 1, 3, "2026-12-15 10:00:00"));
}

TEST_F(AlarmSubscriptionTest, SavingOneChannelOfADeviceOutsideEveryGroupKeepsItsOtherChannels)
{
    store()->saveSubscription(0, channel(6, 1, 1, {item(3, true)}));
    store()->saveSubscription(0, channel(6, 2, 1, {item(3, true)}));
    store()->saveSubscription(0, channel(6, 1, 1, {item(3, true), item(2, true)}));
    EXPECT_EQ(rows("select PDevice, WayNum from AlarmSubscribe order by WayNum"), QStringList({"6|1", "6|2"}));
    reload();
    EXPECT_TRUE(store()->filterAlarm(6, 2, 3, "2026-12-15 10:00:00"));
    EXPECT_TRUE(store()->filterAlarm(6, 1, 2, "2026-12-15 10:00:00"));

    EXPECT_TRUE(store()->removeSubscription(0, 6, 1, 1));
    EXPECT_EQ(rows("select PDevice, WayNum from AlarmSubscribe"), QStringList({"6|2"}));
}

TEST_F(AlarmSubscriptionTest, ChangingAChannelInOneGroupKeepsTheLinksAnotherGroupHasForIt)
{
    // The link rows name the subscribed channel but not its group.
    auto inGroup1 = item(3, true);
    inGroup1->linkVideos.insert(CCommon::MakeChannelKey(8, 1, 1), link(1, 8, 1, 1, true, false, 10));
    auto inGroup4 = item(3, true);
    inGroup4->linkVideos.insert(CCommon::MakeChannelKey(9, 2, 1), link(4, 9, 2, 1, false, true, 20));
    store()->saveSubscription(1, channel(15, 2, 1, {inGroup1}));
    store()->saveSubscription(4, channel(15, 2, 1, {inGroup4}));

    auto changed = item(3, true);
    changed->linkVideos.insert(CCommon::MakeChannelKey(8, 3, 1), link(1, 8, 3, 1, true, false, 10));
    ASSERT_TRUE(store()->saveSubscription(1, channel(15, 2, 1, {changed})));
    EXPECT_EQ(rows("select ChanID from LinkVideo order by ChanID"), QStringList({"80031", "90021"}));

    ASSERT_TRUE(store()->removeSubscription(1, 15, 2, 1));
    EXPECT_EQ(rows("select ChanID from LinkVideo"), QStringList({"90021"}));
    ASSERT_TRUE(store()->removeSubscription(1, 0, 0, 0));
    EXPECT_EQ(rows("select ChanID from LinkVideo"), QStringList({"90021"}));

    reload();
    QList<ChannelRecord> links;
    store()->getLinkVideos(3, 15, 2, links);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].myDevice, 9);
    EXPECT_EQ(links[0].runValue, 20);
}

TEST_F(AlarmSubscriptionTest, RemovalsReachMemoryAndEveryTable)
{
    auto withLink = [](int type, int linkedChannel) {
        auto made = item(type, true);
        made->linkVideos.insert(CCommon::MakeChannelKey(9, linkedChannel, 1), link(1, 9, linkedChannel, 1, 1, 0, 5));
        return made;
    };
    store()->saveSubscription(1, channel(5, 1, 1, {withLink(3, 1)}));
    store()->saveSubscription(2, channel(5, 2, 1, {withLink(2, 2)}));
    store()->saveSubscription(2, channel(7, 1, 1, {withLink(3, 3)}));
    store()->saveSubscription(3, channel(7, 2, 1, {withLink(3, 4)}));
    const QString tables = "select 'S',PGroup,PDevice,WayNum from AlarmSubscribe order by PDevice,WayNum;"
                           "select 'P',PGroup,ChanID from AlarmParameter order by ChanID;"
                           "select 'L',BelongChanID,ChanID from LinkVideo order by BelongChanID;";

    store()->removeDevice(5);
    EXPECT_EQ(rows(tables), QStringList({"S|2|7|1", "S|3|7|2", "P|2|70011", "P|3|70021", "L|70011|90031",
                                         "L|70021|90041"}));
    EXPECT_FALSE(store()->filterAlarm(5, 1, 3, "2026-12-15 10:00:00"));

    // A group unknown to memory leaves the file alone, even rows that name it.
    ASSERT_TRUE(rows("insert into AlarmSubscribe values(9,1,0,1,1);").isEmpty());
    EXPECT_TRUE(store()->removeSubscription(9, 0, 0, 0));
    EXPECT_EQ(rows("select PGroup from AlarmSubscribe where PGroup=9"), QStringList({"9"}));

    store()->removeSubscription(2, 0, 0, 0);
    EXPECT_EQ(rows(tables), QStringList({"S|9|1|1", "S|3|7|2", "P|3|70021", "L|70021|90041"}));
    EXPECT_FALSE(store()->filterAlarm(7, 1, 3, "2026-12-15 10:00:00"));
    EXPECT_TRUE(store()->filterAlarm(7, 2, 3, "2026-12-15 10:00:00"));
}

TEST_F(AlarmSubscriptionTest, TheRegistryRemovesSubscriptionsOfDeletedDevicesAndGroups)
{
    store();
    CDevManager* registry = CDevManager::GetInstance();
    DeviceRecord device;
    device.deviceId = 5;
    device.name = "Hall";
    device.ip = "127.0.0.1";
    device.devclass = 1;
    device.addingMode = 1;
    registry->AddDevice(device, true);
    device.deviceId = 6;
    device.name = "Yard";
    registry->AddDevice(device, true);
    GroupRecord group;
    group.groupId = 8;
    group.name = "Site";
    registry->AddGroup(group);

    store()->saveSubscription(3, channel(5, 1, 1, {item(3, true)}));
    store()->saveSubscription(8, channel(6, 1, 1, {item(3, true)}));
    store()->saveSubscription(3, channel(6, 2, 1, {item(3, true)}));

    registry->DeleteDevice(5, false);
    EXPECT_FALSE(store()->filterAlarm(5, 1, 3, "2026-12-15 10:00:00"));
    registry->DeleteGroup(8);
    EXPECT_FALSE(store()->filterAlarm(6, 1, 3, "2026-12-15 10:00:00"));
    EXPECT_TRUE(store()->filterAlarm(6, 2, 3, "2026-12-15 10:00:00"));
    EXPECT_EQ(rows("select PGroup, PDevice, WayNum from AlarmSubscribe"), QStringList({"3|6|2"}));
}

TEST_F(AlarmSubscriptionTest, ExportClosesAndReopensTheFileWithoutForgetting)
{
    store()->saveSubscription(1, channel(4, 1, 1, {item(3, true)}));
    store()->closeDatabase();
    EXPECT_FALSE(store()->isDatabaseOpen());
    EXPECT_TRUE(store()->filterAlarm(4, 1, 3, "2026-12-15 10:00:00")) << "memory stays while the file is away";
    EXPECT_FALSE(store()->saveSubscription(1, channel(4, 2, 1, {item(3, true)}))) << "not stored: reported";
    EXPECT_TRUE(store()->filterAlarm(4, 2, 3, "2026-12-15 10:00:00")) << "but applied for this session";

    EXPECT_EQ(store()->createTables(), 0);
    EXPECT_EQ(store()->createTables(), 0) << "already open";
    EXPECT_TRUE(store()->saveSubscription(1, channel(4, 3, 1, {item(3, true)})));
    EXPECT_EQ(rows("select WayNum from AlarmSubscribe order by WayNum"), QStringList({"1", "3"}));
}

TEST_F(AlarmSubscriptionTest, AFileThatCannotBeOpenedGivesAnEmptyStoreInMemoryOnly)
{
    // The database folder is a plain file: nothing can be created inside it.
    const QString blocked = programDir.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DatabaseFolder::setPath(blocked);

    EXPECT_FALSE(store()->isDatabaseOpen());
    EXPECT_FALSE(store()->filterAlarm(4, 1, 3, "2026-12-15 10:00:00"));
    EXPECT_TRUE(store()->filterAlarm(4, 1, 22, "2026-12-15 10:00:00"));
    EXPECT_FALSE(store()->saveSubscription(1, channel(4, 1, 1, {item(3, true)})));
    EXPECT_TRUE(store()->filterAlarm(4, 1, 3, "2026-12-15 10:00:00"));
    EXPECT_EQ(store()->createTables(), 1);
    DatabaseFolder::setPath(programDir.path());
}

}  // namespace
