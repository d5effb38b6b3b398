// The alarm searches of the event history and its export: conditions, the device-level
// union, paging fixed by the newest id, ordering and the records handed out.

#include "alarm/SqlEventDatabase.h"
#include "support/DbTestSupport.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs the script through the sqlite3 tool on the database file, apart from the class under test,
// and returns its trimmed output. A failing script is recorded as a test failure but doesn't stop
// the test, so later expectations may fail as a consequence.
QString run(const QString& script)
{
    const auto r = dbtest::sqlite3Script("db_alarm.db", script);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

// An alarm row written as the command-line tool would: chan is the stored value.
QString row(int id, const QString& time, int type, int level, int dev, int storedChan,
            int dealresult = 0, int favorate = 0, int marked = 0, const QString& dealMan = "NULL")
{
    // %3 fills both type and subtype. deal_man goes in unquoted so that NULL can be written; a
    // text value must bring its own quotes, with inner ones doubled. The arguments are filled in
    // one after another, so a dealMan holding %9 or %10 would be overwritten by the later ones.
    return QString("insert into table_alarm (id,alarmtime,alarmtype,alarmsubtype,alarmlevel,dev,chan,dealstate,"
                   "dealresult,deal_man,favorate,marked) values (%1,'%2',%3,%3,%4,%5,%6,0,%7,%8,%9,%10);\n")
        .arg(id).arg(time).arg(type).arg(level).arg(dev).arg(storedChan).arg(dealresult).arg(dealMan)
        .arg(favorate).arg(marked);
}

// Zero padding makes text order equal time order, which the searches compare by. timeOf(130) gives
// 10:02:10. The hour does not wrap, so the argument has to stay below 50400, where it would reach
// 24.
QString timeOf(int second)
{
    return QString("2026-04-01 %1:%2:%3")
        .arg(10 + second / 3600, 2, 10, QChar('0'))
        .arg(second / 60 % 60, 2, 10, QChar('0'))
        .arg(second % 60, 2, 10, QChar('0'));
}

// A filter that selects by nothing. The three flags need -1 because 0 is a real condition for
// them: dealresult 0 selects alarms whose stored result is 0.
EventDBInfo anyFilter()
{
    EventDBInfo f;
    f.dealresult = -1;
    f.marked = -1;
    f.favorate = -1;
    return f;
}

// Pairs devs[i] with chans[i]. Only the length of devs is passed on, so both lists must have the
// same length.
void listDevices(EventDBInfo& f, std::vector<int> devs, std::vector<int> chans)
{
    f.setDeviceChannels(devs.data(), chans.data(), int(devs.size()));
}

std::vector<int> ids(const EventDBInfo* rows, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(rows[i].id);
    return out;
}

class AlarmSearchTest : public ::testing::Test
{
protected:
    void SetUp() override { db = SqlEventDatabase::instance(); }
    void TearDown() override { SqlEventDatabase::release(); }

    // Takes the filter by value, so nothing the search writes into it reaches the caller. The -1
    // start values show whether the search really set its outputs, since an empty result must give
    // 0 for both.
    int count(EventDBInfo f, int* newest = nullptr)
    {
        int c = -1;
        int n = -1;
        const int result = db->queryAlarmIds(&f, &c, &n);
        EXPECT_EQ(result, c);
        if (newest)
            *newest = n;
        return c;
    }

    std::vector<int> page(EventDBInfo f, int offset, int limit, int* rowsOut = nullptr)
    {
        // Has to start as null: a search handed a pointer that is already set refuses and returns
        // 0.
        EventDBInfo* arr = nullptr;
        int filled = -1;
        int rows = -1;
        const int n = db->queryAlarmsByPage(&f, &arr, &filled, &rows, offset, limit);
        EXPECT_EQ(n, filled);
        // Kept apart from the number of records handed out: without maxId it is the size of the
        // whole result, such as 130 for a page of 10.
        if (rowsOut)
            *rowsOut = rows;
        std::vector<int> out = ids(arr, n);
        // The ids are copied out before the array goes back. An empty result leaves arr null with
        // n 0, which freeAlarms accepts, so no check is needed.
        db->freeAlarms(arr, n);
        return out;
    }

    // Unlike page(), the ids come out latest first and alarms of type 5 are included.
    std::vector<int> exported(EventDBInfo f)
    {
        EventDBInfo* arr = nullptr;
        int c = 0;
        const int n = db->queryAlarms(&f, &c, &arr);
        EXPECT_EQ(n, c);
        std::vector<int> out = ids(arr, n);
        db->freeAlarms(arr, n);
        return out;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the database instance
    // is obtained and released within its lifetime.
    dbtest::WorkDir dir;
    SqlEventDatabase* db = nullptr;
};

} // namespace

TEST_F(AlarmSearchTest, EmptyDatabase)
{
    int newest = -1;
    EXPECT_EQ(count(anyFilter(), &newest), 0);
    EXPECT_EQ(newest, 0);
    EventDBInfo f = anyFilter();
    f.maxId = 10;
    EventDBInfo* arr = nullptr;
    int filled = -1, rows = -1;
    EXPECT_EQ(db->queryAlarmsByPage(&f, &arr, &filled, &rows, 0, 0), 0);
    EXPECT_EQ(arr, nullptr);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(rows, 0);
    int c = -1;
    EXPECT_EQ(db->queryAlarms(&f, &c, &arr), 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(arr, nullptr);
}

TEST_F(AlarmSearchTest, PagesAreFixedByTheNewestIdOfTheCount)
{
    QString script = "begin;\n";
    for (int i = 1; i <= 120; ++i)
        script += row(i, timeOf(i), 3, 2, 1, 0);
    run(script + "commit;\n");

    int newest = 0;
    ASSERT_EQ(count(anyFilter(), &newest), 120);
    ASSERT_EQ(newest, 120);

    // Alarms arriving after the count stay out of its pages.
    QString later;
    for (int i = 121; i <= 130; ++i)
        later += row(i, timeOf(i), 3, 2, 1, 0);
    run(later);

    EventDBInfo f = anyFilter();
    f.maxId = newest;
    std::vector<int> oldest20;
    for (int i = 1; i <= 20; ++i)
        oldest20.push_back(i);
    int rows = 0;
    // The offset counts down from the newest id within the bound: skipping 100 of 120..1 leaves
    // 20..1, which is handed out turned round as 1..20.
    EXPECT_EQ(page(f, 100, 20, &rows), oldest20);
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(page(f, 100, 50), oldest20) << "a short last page";
    std::vector<int> first;
    for (int i = 71; i <= 120; ++i)
        first.push_back(i);
    EXPECT_EQ(page(f, 0, 50), first) << "newest page, handed out oldest first";
    EXPECT_TRUE(page(f, 120, 50).empty());
    // A limit of 0 means no rows, not an unlimited page.
    EXPECT_TRUE(page(f, 0, 0).empty());

    // Without a bound the whole result is the query's, and its head is the page.
    f.maxId = 0;
    std::vector<int> head;
    for (int i = 121; i <= 130; ++i)
        head.push_back(i);
    EXPECT_EQ(page(f, 100, 10, &rows), head) << "offset has no effect without maxId";
    EXPECT_EQ(rows, 130);
}

TEST_F(AlarmSearchTest, DeviceChannelPairsAndTheDeviceLevelUnion)
{
    run(row(1, timeOf(1), 3, 2, 3, 1)        // device 3 channel 2: motion
        + row(2, timeOf(2), 3, 2, 3, 0)      // device 3 channel 1
        + row(3, timeOf(3), 20, 2, 3, 5)     // device 3 disk full, some channel
        + row(4, timeOf(4), 21, 2, 3, -1)    // device 3 disk error
        + row(5, timeOf(5), 22, 2, 3, 0)     // device 3 offline
        + row(6, timeOf(6), 5, 2, 3, 1)      // device 3 channel 2, type 5
        + row(7, timeOf(7), 21, 2, 4, 1)     // device 4 disk error
        + row(8, timeOf(8), 3, 2, 4, 1)      // device 4 channel 2
        + row(9, timeOf(9), 4, 3, 3, 1, 1001) // device 3 channel 2, handled
    );

    // One table row drives all three searches. The two id lists differ in order, and also in
    // content wherever an alarm of type 5 matches.
    struct Case
    {
        const char* what;
        std::vector<int> devs, chans;
        int alarmtype;
        int dealresult;
        std::vector<int> counted; // ascending ids of the count/page search
        std::vector<int> exportedIds; // in export order (latest time first)
    };
    // Filter channels are one higher than stored ones, and -1 stands for the whole device. In the
    // first case channel 2 matches stored channel 1, which gives rows 1, 6 and 9; the union adds
    // rows 3, 4 and 5 of types 20 to 22 whatever their channel. Row 6 has type 5, so only the
    // export shows it.
    const std::vector<Case> cases = {
        {"device 3 channel 2, any type", {3}, {2}, 0, -1, {1, 3, 4, 5, 9}, {9, 6, 5, 4, 3, 1}},
        {"device 3 channel 2, disk error: whole device, no union", {3}, {2}, 21, -1, {4}, {4}},
        {"device 3 channel 2, motion", {3}, {2}, 3, -1, {1}, {1}},
        {"device 3 whole device", {3}, {-1}, 0, -1, {1, 2, 3, 4, 5, 9}, {9, 6, 5, 4, 3, 2, 1}},
        {"pairs are joined by or", {3, 4}, {1, 2}, 0, -1, {2, 3, 4, 5, 7, 8}, {8, 7, 5, 4, 3, 2}},
        {"device id 0 is left out", {0, 4}, {1, 2}, 0, -1, {7, 8}, {8, 7}},
        {"no listed device: no group", {0}, {2}, 0, -1, {1, 2, 3, 4, 5, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"the result applies to both sets", {3}, {2}, 0, 1001, {9}, {9}},
        {"channel 0 is stored as -1", {3}, {0}, 0, -1, {3, 4, 5}, {5, 4, 3}},
    };
    for (const Case& c : cases) {
        EventDBInfo f = anyFilter();
        f.alarmtype = c.alarmtype;
        f.dealresult = c.dealresult;
        listDevices(f, c.devs, c.chans);
        int newest = 0;
        EXPECT_EQ(count(f, &newest), int(c.counted.size())) << c.what;
        // Relies on counted being in ascending order, so that its last entry is the newest id.
        EXPECT_EQ(newest, c.counted.empty() ? 0 : c.counted.back()) << c.what;
        f.maxId = newest;
        EXPECT_EQ(page(f, 0, 50), c.counted) << c.what;
        EXPECT_EQ(exported(f), c.exportedIds) << c.what;
    }

    // A device-level alarm stored after the count still shows through the union; a
    // channel alarm does not.
    run(row(20, timeOf(20), 22, 2, 3, 4) + row(21, timeOf(21), 3, 2, 3, 1));
    EventDBInfo f = anyFilter();
    listDevices(f, {3}, {2});
    // The page can therefore outgrow the count: five alarms were counted up to id 9, yet six come
    // back.
    f.maxId = 9;
    EXPECT_EQ(page(f, 0, 50), (std::vector<int>{1, 3, 4, 5, 9, 20}));
}

TEST_F(AlarmSearchTest, SingleFieldConditions)
{
    // Row 3 stores the handler text admin' or '1'='1, the doubled quotes being SQL escapes. Its
    // type is 5, so the handler case looking for that text counts nothing but exports row 3.
    run(row(1, "2026-04-01 10:00:00", 3, 1, 1, 0, 0, 0, 0, "'O''Neil \"x\"'")
        + row(2, "2026-04-01 11:00:00", 4, 2, 1, 0, 1001, 1, 0, "'admin'")
        + row(3, "2026-04-02 09:00:00", 5, 3, 1, 0, 1002, 0, 1, "'admin'' or ''1''=''1'")
        + row(4, "2026-04-03 00:00:00", 3, 4, 2, 0, 0, 1, 1)
        + "update table_alarm set deal_time='2026-04-05 10:00:00' where id=2;\n");
    struct Case
    {
        const char* what;
        std::function<void(EventDBInfo&)> set;
        std::vector<int> counted;
        std::vector<int> exportedIds;
    };
    // Copies no terminating zero and cuts text to n - 1 bytes, so the field must be zero filled
    // beforehand. Each case starts from a new filter for this reason too.
    auto text = [](char* field, size_t n, const char* v) { std::memcpy(field, v, std::min(std::strlen(v), n - 1)); };
    const std::vector<Case> cases = {
        {"no condition: type 5 hidden from counts, not from the export", [](EventDBInfo&) {}, {1, 2, 4}, {4, 3, 2, 1}},
        {"type 5 asked for", [](EventDBInfo& f) { f.alarmtype = 5; }, {3}, {3}},
        {"subtype", [](EventDBInfo& f) { f.alarmsubtype = 4; }, {2}, {2}},
        {"level", [](EventDBInfo& f) { f.alarmlevel = 4; }, {4}, {4}},
        {"result", [](EventDBInfo& f) { f.dealresult = 1001; }, {2}, {2}},
        {"result 0 is a condition", [](EventDBInfo& f) { f.dealresult = 0; }, {1, 4}, {4, 1}},
        {"from", [&](EventDBInfo& f) { text(f.searchStart, sizeof f.searchStart, "2026-04-01 11:00:00"); }, {2, 4}, {4, 3, 2}},
        {"until, inclusive", [&](EventDBInfo& f) { text(f.searchEnd, sizeof f.searchEnd, "2026-04-01 11:00:00"); }, {1, 2}, {2, 1}},
        {"handler with quotes matches exactly",
         [&](EventDBInfo& f) { text(f.dealMan, sizeof f.dealMan, "O'Neil \"x\""); }, {1}, {1}},
        {"handler with SQL matches only that text",
         [&](EventDBInfo& f) { text(f.dealMan, sizeof f.dealMan, "admin' or '1'='1"); }, {}, {3}},
        {"handling time", [&](EventDBInfo& f) { text(f.dealTime, sizeof f.dealTime, "2026-04-05 10:00:00"); }, {2}, {2}},
        {"marked", [](EventDBInfo& f) { f.marked = 1; }, {4}, {4, 3}},
        {"favoured, not marked", [](EventDBInfo& f) { f.favorate = 1; f.marked = 0; }, {2}, {2}},
        {"one id", [](EventDBInfo& f) { f.id = 4; }, {4}, {4}},
    };
    for (const Case& c : cases) {
        EventDBInfo f = anyFilter();
        c.set(f);
        int newest = 0;
        EXPECT_EQ(count(f, &newest), int(c.counted.size())) << c.what;
        f.maxId = newest;
        // An empty count gives newest 0, which would mean no bound at all. With an id condition
        // the page would ignore the id: id 4 with bound 4 would give 1, 2 and 4.
        if (!c.counted.empty() && f.id == 0) {
            EXPECT_EQ(page(f, 0, 50), c.counted) << c.what;
        }
        f.maxId = 0;
        EXPECT_EQ(exported(f), c.exportedIds) << c.what;
    }

    // In a page search the newest id takes the place of the id condition.
    EventDBInfo f = anyFilter();
    f.id = 4;
    f.maxId = 2;
    EXPECT_EQ(page(f, 0, 50), (std::vector<int>{1, 2}));
}

TEST_F(AlarmSearchTest, RecordsCarryTheirMediaAndTheStoredChannel)
{
    run(row(1, timeOf(1), 3, 2, 7, 0) + row(2, timeOf(2), 3, 2, 7, 3)
        + "insert into table_alarm_media (alarmid,devid,alarmtime,picture,video,hispicture) "
          "values (1,7,'x','/p/1.jpg','/v/1.mp4','/h/1.jpg');\n");
    EventDBInfo f = anyFilter();
    f.maxId = 2;
    EventDBInfo* arr = nullptr;
    int filled = 0, rows = 0;
    ASSERT_EQ(db->queryAlarmsByPage(&f, &arr, &filled, &rows, 0, 50), 2);
    EXPECT_EQ(arr[0].id, 1);
    EXPECT_EQ(arr[0].alarmid, 1);
    // Records carry the channel as stored, not raised by one as in a filter, so it can't be passed
    // to setDeviceChannels unchanged.
    EXPECT_EQ(arr[0].chan, 0);
    EXPECT_STREQ(arr[0].picture, "/p/1.jpg");
    EXPECT_STREQ(arr[0].video, "/v/1.mp4");
    EXPECT_STREQ(arr[0].hisPicture, "/h/1.jpg");
    EXPECT_EQ(arr[1].id, 2);
    // alarmid is set even though alarm 2 has no media row; only its media paths stay empty.
    EXPECT_EQ(arr[1].alarmid, 2);
    EXPECT_EQ(arr[1].chan, 3);
    EXPECT_STREQ(arr[1].picture, "");
    EXPECT_EQ(arr[1].dev, 7);

    // A search with the array pointer already set refuses and keeps it.
    EventDBInfo* before = arr;
    dbtest::MessageCapture capture;
    EXPECT_EQ(db->queryAlarmsByPage(&f, &arr, &filled, &rows, 0, 50), 0);
    int c = 5;
    EXPECT_EQ(db->queryAlarms(&f, &c, &arr), 0);
    EXPECT_EQ(arr, before);
    EXPECT_TRUE(capture.contains("buffer is not null"));
    db->freeAlarms(arr, 2);
    EXPECT_TRUE(db->freeAlarms(nullptr, 0));

    EventDBInfo mediaFilter;
    mediaFilter.alarmid = 1;
    EventDBInfo media;
    ASSERT_EQ(db->queryAlarmMedia(&mediaFilter, &media), 1);
    EXPECT_EQ(media.alarmid, 1);
    EXPECT_EQ(media.dev, 7);
    // The time comes from the media row, not from the alarm, whose own time is 10:00:01.
    EXPECT_STREQ(media.alarmtime, "x");
    mediaFilter.alarmid = 2;
    EXPECT_EQ(db->queryAlarmMedia(&mediaFilter, &media), 0);
}

TEST_F(AlarmSearchTest, ClosedDatabaseSearchesNothing)
{
    // The stored alarm makes the zeros below meaningful: an open database would find it.
    run(row(1, timeOf(1), 3, 2, 7, 0));
    SqlEventDatabase::release();
    db = SqlEventDatabase::instance();
    // Passing false keeps the lookup from opening the connection. The instance stays in place
    // while its connection is closed beneath it.
    QSqlDatabase::database("sqlite_event", false).close();
    dbtest::MessageCapture capture;
    int c = -1, newest = -1;
    EventDBInfo f = anyFilter();
    EXPECT_EQ(db->queryAlarmIds(&f, &c, &newest), 0);
    EventDBInfo* arr = nullptr;
    int filled = 0, rows = 0;
    f.maxId = 1;
    EXPECT_EQ(db->queryAlarmsByPage(&f, &arr, &filled, &rows, 0, 50), 0);
    EXPECT_EQ(arr, nullptr);
    EXPECT_TRUE(capture.contains("database is not prepared ok"));
}

int main(int argc, char** argv)
{
    // Qt loads its SQL drivers as plugins, which needs an application object, so it is created
    // before the tests and outlives them.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
