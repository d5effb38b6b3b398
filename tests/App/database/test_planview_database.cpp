// The plan-view database: stored layout, plan views, channel bindings and TV-wall screens.

#include "planview/PlanViewDatabase.h"
#include "support/DbTestSupport.h"
#include "support/stores_text.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

QString sql(const QString& query)
{
    // The query runs as a script on the file rather than through db, so expected values do not
    // rest on the reading code under test. A failed script marks the test as failed, but the
    // output is still returned; trimming drops the final newline.
    const auto r = dbtest::sqlite3Script("db_viewplan.db", query + ";\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

class PlanViewDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file name is relative, so the order counts: dir is constructed before SetUp runs and
        // destroyed after TearDown, which means the database is released while the directory
        // object still exists.
        db = PlanViewDatabase::instance();
        db->createTables();
    }
    void TearDown() override { PlanViewDatabase::release(); }

    PlanViewRecord plan(int number, const QString& name)
    {
        // The record's own id is left alone, because a new row gets its id from SQLite; number
        // goes into planviewId, which may repeat.
        PlanViewRecord r;
        r.planviewId = number;
        r.name = name;
        r.wndNum = 4;
        r.switchValue = 0;
        r.demo = "memo";
        r.cuspid = 0;
        r.tvSN = 0;
        return r;
    }

    // All four arguments are ints, so a swapped pair still compiles: bind(1, 2, 10, 1) is plan
    // view 1, window 2, device 10, channel 1.
    ChannelBindRecord bind(int planView, int window, int device, int channel)
    {
        ChannelBindRecord b;
        b.planViewId = planView;
        b.wndIndex = window;
        b.deviceId = device;
        b.groupid = 2;
        b.waynum = channel;
        b.frameType = 1;
        b.playTime = 30;
        b.runtimeValue = 77; // not stored
        b.windowState = 5;   // not stored
        return b;
    }

    dbtest::WorkDir dir;
    PlanViewDatabase* db = nullptr;
};

// The result serves both as a row to store and as a filter. In a filter, 0 leaves a field out:
// screen(0, 1, 0, 0) matches every screen of plan view 1, and screen(2, 0, 0, 0) the row with id
// 2.
PlanViewScreenRecord screen(int id, int planView, int tvSN, int vscreen, int wndNum = 0)
{
    PlanViewScreenRecord s;
    s.id = id;
    s.planViewId = planView;
    s.tvSN = tvSN;
    s.vscreenId = vscreen;
    s.wndNum = wndNum;
    return s;
}

} // namespace

TEST_F(PlanViewDatabaseTest, FreshFileHasTheStoredLayout)
{
    // SQLite keeps the text of a CREATE TABLE statement as written, so the comparison covers
    // spacing too, such as the two blanks after waynum and cuspid.
    const QStringList expected{
        "CREATE TABLE PlanViewTable (id INTEGER PRIMARY KEY,planviewId INTEGER,name varchar(20),wndNum INTEGER,"
        "switch INTEGER,demo varchar(20),cuspid INTEGER,tvSN INTEGER)",
        "CREATE TABLE ChannelBindTable (id INTEGER PRIMARY KEY,wndIndex INTEGER,deviceId INTEGER,groupid INTEGER,"
        "waynum  INTEGER,planViewId INTEGER,frameType INTEGER,playTime INTEGER,tvSN INTEGER,screenId INTEGER)",
        "CREATE TABLE PlanViewScreenTable (id INTEGER PRIMARY KEY,planViewId INTEGER,tvSN INTEGER,vscreenId INTEGER,"
        "wndNum INTEGER,row INTEGER,col INTEGER,cuspid  INTEGER)",
    };
    EXPECT_EQ(dbtest::schemaOf("db_viewplan.db"), expected);
    db->createTables(); // a second time changes nothing
    EXPECT_EQ(dbtest::schemaOf("db_viewplan.db"), expected);
}

TEST_F(PlanViewDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    // The connection made in SetUp has to go before its file is removed; instance() then opens the
    // file that the script wrote, without a call to createTables().
    PlanViewDatabase::release();
    QFile::remove("db_viewplan.db");
    const QString name300 = stores_test::longText(300);
    // SQLite does not enforce the 20 in varchar(20), so the 300-character name is stored whole.
    // The switch value is the lowest 32-bit integer, x'4142' holds the bytes of "AB", and the NULL
    // must load as an empty string.
    const auto r = dbtest::sqlite3Script("db_viewplan.db", QString(
        "CREATE TABLE PlanViewTable (id INTEGER PRIMARY KEY,planviewId INTEGER,name varchar(20),wndNum INTEGER,switch INTEGER,demo varchar(20),cuspid INTEGER,tvSN INTEGER);"
        "CREATE TABLE ChannelBindTable (id INTEGER PRIMARY KEY,wndIndex INTEGER,deviceId INTEGER,groupid INTEGER,waynum  INTEGER,planViewId INTEGER,frameType INTEGER,playTime INTEGER,tvSN INTEGER,screenId INTEGER);"
        "CREATE TABLE PlanViewScreenTable (id INTEGER PRIMARY KEY,planViewId INTEGER,tvSN INTEGER,vscreenId INTEGER,wndNum INTEGER,row INTEGER,col INTEGER,cuspid  INTEGER);"
        "insert into PlanViewTable values (5,3,'%1',9,-2147483648,x'4142',7,12345);"
        "insert into PlanViewTable values (6,4,'Lobby \"A\" O''Hare',1,0,NULL,0,0);"
        "insert into ChannelBindTable values (1,2,11,3,4,3,1,15,12345,2);"
        "insert into PlanViewScreenTable values (1,3,12345,2,4,2,2,7);\n").arg(name300));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    db = PlanViewDatabase::instance();
    QList<PlanViewRecord> plans;
    db->getPlanViews(0, plans);
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].id, 5);
    EXPECT_EQ(plans[0].planviewId, 3);
    EXPECT_EQ(plans[0].name, name300);
    EXPECT_EQ(plans[0].wndNum, 9);
    EXPECT_EQ(plans[0].switchValue, int32_t(0x80000000));
    EXPECT_EQ(plans[0].demo, "AB") << "a short BLOB in a text column reads as its bytes";
    EXPECT_EQ(plans[0].cuspid, 7);
    EXPECT_EQ(plans[0].tvSN, 12345);
    EXPECT_EQ(plans[1].name, "Lobby \"A\" O'Hare");
    EXPECT_TRUE(plans[1].demo.isEmpty());
    QList<ChannelBindRecord> binds;
    db->getChannelBinds(3, binds);
    ASSERT_EQ(binds.size(), 1);
    const ChannelBindRecord& b = binds[0];
    EXPECT_EQ(b.wndIndex, 2);
    EXPECT_EQ(b.deviceId, 11);
    EXPECT_EQ(b.groupid, 3);
    EXPECT_EQ(b.waynum, 4);
    EXPECT_EQ(b.planViewId, 3);
    EXPECT_EQ(b.frameType, 1);
    EXPECT_EQ(b.playTime, 15);
    EXPECT_EQ(b.tvSN, 12345);
    EXPECT_EQ(b.screenId, 2);
    EXPECT_EQ(b.runtimeValue, 0);
    EXPECT_EQ(b.windowState, 0);
    PlanViewScreenRecord s;
    // This overload fills one record, chosen by plan view, tvSN and vscreenId in that order.
    db->getPlanViewTvScreen(s, 3, 12345, 2);
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.wndNum, 4);
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(s.col, 2);
    EXPECT_EQ(s.cuspid, 7);
}

TEST_F(PlanViewDatabaseTest, PlanViewsByNumber)
{
    db->addPlanView(plan(1, "first"));
    db->addPlanView(plan(1, "again"));
    db->addPlanView(plan(2, "second; drop table PlanViewTable;--"));
    EXPECT_EQ(sql("select group_concat(id) from PlanViewTable"), "1,2,3") << "row ids come from SQLite";

    PlanViewRecord found;
    // Two rows carry number 1 and the earlier one is returned. For a number without a row, the
    // record ends up with -1 in both ids.
    db->getPlanView(found, 1);
    EXPECT_EQ(found.name, "first");
    PlanViewRecord missing;
    db->getPlanView(missing, 9);
    EXPECT_EQ(missing.id, -1);
    EXPECT_EQ(missing.planviewId, -1);

    struct Case { int number; int expected; };
    // Zero and negative numbers select all three rows, while 9 matches none. The list starts with
    // one entry, so number 1 ends at 1 + 2 = 3.
    for (const Case& c : {Case{1, 2}, Case{0, 3}, Case{-4, 3}, Case{9, 0}}) {
        QList<PlanViewRecord> list{plan(99, "kept")};
        db->getPlanViews(c.number, list);
        EXPECT_EQ(list.size(), 1 + c.expected) << c.number << ": the list is appended to";
    }

    PlanViewRecord changed = plan(5, "renamed");
    changed.tvSN = 8;
    // The first argument is the plan view number, not the row id, so both rows numbered 1 change
    // and take the new number 5. Deleting 5 then removes the two of them and leaves the row
    // numbered 2.
    db->modifyPlanView(1, changed);
    EXPECT_EQ(sql("select group_concat(id||':'||planviewId||':'||name||':'||tvSN, ' ') from PlanViewTable"),
              "1:5:renamed:8 2:5:renamed:8 3:2:second; drop table PlanViewTable;--:0");
    db->deletePlanView(5);
    EXPECT_EQ(sql("select count(*) from PlanViewTable"), "1");
}

TEST_F(PlanViewDatabaseTest, BindingsComeWindowByWindowAndGoByPlanOrDevice)
{
    db->addChannelBind(bind(1, 2, 10, 1));
    db->addChannelBind(bind(1, 1, 11, 1));
    db->addChannelBind(bind(2, 1, 10, 3));
    db->addChannelBind(bind(1, 1, 12, 2));

    QList<ChannelBindRecord> binds;
    // Rows 1, 2 and 4 belong to plan view 1, with windows 2, 1 and 1; they come back sorted by
    // window, not in the order of insertion. Number 0 returns the bindings of all plan views.
    db->getChannelBinds(1, binds);
    ASSERT_EQ(binds.size(), 3);
    EXPECT_EQ(binds[0].wndIndex, 1);
    EXPECT_EQ(binds[1].wndIndex, 1);
    EXPECT_EQ(binds[2].wndIndex, 2);
    EXPECT_EQ(binds[2].deviceId, 10);
    EXPECT_EQ(binds[0].runtimeValue, 0);
    binds.clear();
    db->getChannelBinds(0, binds);
    EXPECT_EQ(binds.size(), 4);

    EXPECT_TRUE(db->isDeviceBound(10));
    EXPECT_FALSE(db->isDeviceBound(13));
    // Device 10 is bound in two plan views. The first call removes its row in plan view 2, the
    // second its row in plan view 1, and devices 11 and 12 stay.
    db->deleteChannelBindsByPlanView(2);
    db->deleteChannelBindsByDevice(10);
    EXPECT_FALSE(db->isDeviceBound(10));
    EXPECT_EQ(sql("select group_concat(deviceId) from ChannelBindTable"), "11,12");
}

TEST_F(PlanViewDatabaseTest, ScreenLayoutsInsertOrUpdate)
{
    db->addPlanViewTvScreen(screen(0, 1, 100, 1, 4));
    db->addPlanViewTvScreen(screen(0, 1, 100, 2, 9));
    db->addPlanViewTvScreen(screen(0, 2, 200, 1, 1));
    // Plan view, tvSN and vscreenId together identify a screen, so this call changes the second
    // row's wndNum from 9 to 16 instead of adding a fourth row.
    db->addPlanViewTvScreen(screen(0, 1, 100, 2, 16)); // exists: updated
    EXPECT_EQ(sql("select group_concat(planViewId||'/'||tvSN||'/'||vscreenId||'='||wndNum, ' ') from PlanViewScreenTable"),
              "1/100/1=4 1/100/2=16 2/200/1=1");

    PlanViewScreenRecord* found = nullptr;
    int count = 0;
    // This overload allocates an array and hands it over with its length; the caller frees it with
    // delete[]. Without a match the pointer stays null and the count is 0.
    db->getPlanViewTvScreen(screen(0, 1, 0, 0), &found, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(found[1].vscreenId, 2);
    delete[] found;
    found = nullptr;
    count = 0;
    db->getPlanViewTvScreen(screen(0, 7, 0, 0), &found, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(found, nullptr);

    // tvSN and vscreenId count only with a plan view: with none and id 0 every row matches.
    db->addPlanViewTvScreen(screen(0, 0, 100, 2, 25));
    EXPECT_EQ(sql("select group_concat(wndNum) from PlanViewScreenTable"), "25,25,25");
    // The first record picks the row, the second brings the new values. Zeros in the second do not
    // overwrite the row's plan view or tvSN: row 2 is still found under 1 and 100 by the delete
    // that follows.
    db->modifyPlanViewTvScreen(screen(2, 0, 0, 0), screen(0, 0, 0, 0, 36));
    EXPECT_EQ(sql("select group_concat(wndNum) from PlanViewScreenTable"), "25,36,25");

    db->deletePlanViewTvScreen(screen(0, 1, 100, 0));
    EXPECT_EQ(sql("select group_concat(planViewId) from PlanViewScreenTable"), "2");
    db->addPlanViewTvScreen(screen(0, 3, 300, 1, 4));
    db->delPlanViewTvScreenByPlanviewId(3);
    EXPECT_EQ(sql("select group_concat(planViewId) from PlanViewScreenTable"), "2");
    // A filter with nothing set matches every row, so this call empties the table.
    db->deletePlanViewTvScreen(screen(0, 0, 0, 0));
    EXPECT_EQ(sql("select count(*) from PlanViewScreenTable"), "0");
}

TEST_F(PlanViewDatabaseTest, ClosedConnectionAndRelease)
{
    // The name must be the one PlanViewDatabase gave its connection, and false keeps the lookup
    // from opening it again. Writes then have no effect, and the array query returns without
    // touching count, hence the odd start value -7.
    QSqlDatabase::database("planview_connect_2", false).close();
    db->addPlanViewTvScreen(screen(0, 1, 100, 1, 4));
    db->addPlanView(plan(1, "x"));
    EXPECT_FALSE(db->isDeviceBound(1));
    PlanViewScreenRecord* found = nullptr;
    int count = -7;
    db->getPlanViewTvScreen(screen(0, 0, 0, 0), &found, &count);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(sql("select count(*) from PlanViewTable"), "0");

    PlanViewDatabase::release();
    // A new instance opens a working connection again; the tables are already in the file from
    // SetUp, so adding a row works at once.
    db = PlanViewDatabase::instance();
    db->addPlanView(plan(1, "x"));
    EXPECT_EQ(sql("select count(*) from PlanViewTable"), "1");
}
