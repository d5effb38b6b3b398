// The preset and cruise database: stored layout, presets per channel, cruise paths and
// the order of their points.

#include "preset/SqlPresetDatabase.h"
#include "support/DbTestSupport.h"
#include "support/stores_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Goes through the sqlite3 tool instead of SqlPresetDatabase, so a check sees the stored rows and
// not what the class under test reports. The output is trimmed so that expected values need no
// trailing newline.
QString sql(const QString& query)
{
    const auto r = dbtest::sqlite3Script("db_preset.db", query + ";\n");
    // This has to be an EXPECT: gtest's fatal ASSERT macros return without a value and do not
    // compile in a function that returns QString.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

// One piece of work as the PTZ panel does it: construct, open, run, close, destroy.
void withDatabase(const std::function<void(SqlPresetDatabase&)>& work)
{
    SqlPresetDatabase db;
    // A failed open returns from this helper only. The work is then skipped, while the calling
    // test goes on with its next statement.
    ASSERT_TRUE(db.open());
    work(db);
    db.close();
}

// The number goes into presetPointId, which is separate from the row's own id; id and demo keep
// the record's defaults.
PresetPointRecord preset(int number, int device, int channel, const QString& name = "p")
{
    PresetPointRecord r;
    r.presetPointId = number;
    r.name = name;
    r.myDevice = device;
    r.waynum = channel;
    return r;
}

// Two numbers are easy to mix up here: presetPointId is the cruise point's own number,
// myPresetPointId the preset it moves to. point(3, 1, 7) is point 3 on path 1, moving to preset 7
// and named "to 7".
PRESETPOINTBIND point(int number, int path, int presetNumber, int device = 5, int channel = 0)
{
    PRESETPOINTBIND p;
    p.presetPointId = number;
    p.name = QString("to %1").arg(presetNumber);
    p.myDevice = device;
    p.waynum = channel;
    p.myPath = path;
    p.myTime = 10;
    p.mySpeed = 4;
    p.myPresetPointId = presetNumber;
    return p;
}

// Returns the names in the order the database hands the points back, with no sorting here, so a
// comparison checks the stored order as well as the content.
QStringList pathOrder(SqlPresetDatabase& db, int path)
{
    QList<PRESETPOINTBIND> points;
    db.getPresetPointBindsByPath(points, path);
    QStringList names;
    for (const auto& p : points)
        names << p.name;
    return names;
}

class PresetDatabaseTest : public ::testing::Test
{
protected:
    // Tables are created in one open and close cycle before the test body, so a body starts from
    // an existing file and opens it anew.
    void SetUp() override
    {
        withDatabase([](SqlPresetDatabase& db) { db.createTables(); });
    }
    dbtest::WorkDir dir;
};

} // namespace

TEST_F(PresetDatabaseTest, FreshFileHasTheStoredLayout)
{
    // sqlite_sequence is SQLite's own table. It appears second because SQLite adds it along with
    // the first AUTOINCREMENT table.
    const QStringList expected{
        "CREATE TABLE PresetPointTable (id INTEGER PRIMARY KEY autoincrement,presetPointId INTEGER,name varchar(20),"
        "myDevice INTEGER,waynum INTEGER,demo varchar(20))",
        "CREATE TABLE sqlite_sequence(name,seq)",
        "CREATE TABLE PresetPointBindTable (id INTEGER PRIMARY KEY autoincrement,presetPointId INTEGER,"
        "name varchar(20),myDevice INTEGER,waynum INTEGER,myPath INTEGER,myTime INTEGER,mySpeed INTEGER,"
        "myPresetPointId INTEGER,demo varchar(20))",
        "CREATE TABLE CruisePathTable (id INTEGER PRIMARY KEY autoincrement,pathId INTEGER,name varchar(20),"
        "myDevice INTEGER,waynum INTEGER,channelId INTEGER,demo varchar(20))",
    };
    EXPECT_EQ(dbtest::schemaOf("db_preset.db"), expected);
    withDatabase([](SqlPresetDatabase& db) {
        // A second createTables() on a finished file must change nothing, which the repeated
        // schema comparison below confirms. Empty tables give a maximum of 0, so the callers'
        // "maximum + 1" starts numbering at 1.
        db.createTables();
        EXPECT_EQ(db.getMaxCruisePathId(), 0);
        EXPECT_EQ(db.getMaxPresetPointBindId(), 0);
    });
    EXPECT_EQ(dbtest::schemaOf("db_preset.db"), expected);
}

TEST_F(PresetDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    // SetUp has already made this file; left in place, its tables would make the CREATE statements
    // below fail.
    QFile::remove("db_preset.db");
    const QString long300 = stores_test::longText(300);
    // Row ids and numbers differ on purpose (4 and 7, 2 and 9, 3 and 12), so code that reads the
    // wrong column is caught. One arg() call fills both %1 markers. SQLite does not enforce
    // varchar(20), so the 300 characters must come back whole, and the blob x'41' must read as the
    // text "A".
    const auto r = dbtest::sqlite3Script("db_preset.db", QString(
        "CREATE TABLE PresetPointTable (id INTEGER PRIMARY KEY autoincrement,presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,demo varchar(20));"
        "CREATE TABLE PresetPointBindTable (id INTEGER PRIMARY KEY autoincrement,presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,myPath INTEGER,myTime INTEGER,mySpeed INTEGER,myPresetPointId INTEGER,demo varchar(20));"
        "CREATE TABLE CruisePathTable (id INTEGER PRIMARY KEY autoincrement,pathId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,channelId INTEGER,demo varchar(20));"
        "insert into PresetPointTable values (4,7,'Gate \"N\" O''Neil',5,0,'%1');"
        "insert into CruisePathTable values (2,9,'1',5,0,50001,x'41');"
        "insert into PresetPointBindTable values (3,12,'%1',5,0,9,30,7,7,NULL);\n").arg(long300));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    withDatabase([&](SqlPresetDatabase& db) {
        db.createTables();
        QList<PresetPointRecord> presets;
        // Device 0 asks for the presets of all devices, so the single row of device 5 is found.
        db.getPresetPoints(presets, 0, 0);
        // The ASSERT guards the indexing below; on failure it leaves only this lambda.
        ASSERT_EQ(presets.size(), 1);
        EXPECT_EQ(presets[0].id, 4);
        EXPECT_EQ(presets[0].presetPointId, 7);
        EXPECT_EQ(presets[0].name, "Gate \"N\" O'Neil");
        EXPECT_EQ(presets[0].demo, long300);
        CruisePathRecord path;
        // This lookup goes by name and channelId, whereas getCruisePath() takes name, device and
        // waynum.
        ASSERT_TRUE(db.getCruisePathOfChannel(path, "1", 50001));
        EXPECT_EQ(path.id, 2);
        EXPECT_EQ(path.pathId, 9);
        EXPECT_EQ(path.demo, "A");
        // The maximum is taken over pathId (9), not over the row id (2); likewise the next line
        // expects point number 12 and not row id 3.
        EXPECT_EQ(db.getMaxCruisePathId(), 9);
        EXPECT_EQ(db.getMaxPresetPointBindId(), 12);
        PRESETPOINTBIND p;
        db.getPresetPointBind(12, p);
        EXPECT_EQ(p.id, 3);
        EXPECT_EQ(p.name, long300);
        EXPECT_EQ(p.myPath, 9);
        EXPECT_EQ(p.myTime, 30);
        EXPECT_EQ(p.mySpeed, 7);
        EXPECT_EQ(p.myPresetPointId, 7);
        // A NULL column reads as an empty string.
        EXPECT_TRUE(p.demo.isEmpty());
    });
}

TEST_F(PresetDatabaseTest, PresetsOfAChannel)
{
    withDatabase([](SqlPresetDatabase& db) {
        db.addPresetPoint(preset(1, 5, 0, "a"));
        db.addPresetPoint(preset(2, 5, 1, "b"));
        db.addPresetPoint(preset(3, 7, 0, "c"));
        // The quote would end the string literal if the name were pasted into the SQL text. The
        // lists below show that the name is stored as typed and that the other rows survive.
        db.addPresetPoint(preset(4, 5, 0, "d'; delete from PresetPointTable;--"));
        struct Case { int device, channel; QStringList names; };
        // Device 0 or a negative channel lifts the whole filter, not just its own half: {5, -1}
        // also returns "c", which belongs to device 7. An unknown device gives an empty list.
        const Case cases[] = {
            {5, 0, {"a", "d'; delete from PresetPointTable;--"}},
            {5, 1, {"b"}},
            {7, 0, {"c"}},
            {0, 0, {"a", "b", "c", "d'; delete from PresetPointTable;--"}},
            {5, -1, {"a", "b", "c", "d'; delete from PresetPointTable;--"}},
            {9, 0, {}},
        };
        for (const Case& c : cases) {
            QList<PresetPointRecord> found;
            db.getPresetPoints(found, c.device, c.channel);
            QStringList names;
            for (const auto& p : found)
                names << p.name;
            EXPECT_EQ(names, c.names) << c.device << "/" << c.channel;
        }
        // Preset 2 goes by its number and preset 3 through its device 7, which leaves 1 and 4.
        db.deletePresetPoint(2);
        db.deletePresetPointsByDevice(7);
        EXPECT_EQ(sql("select group_concat(presetPointId) from PresetPointTable"), "1,4");
    });
}

TEST_F(PresetDatabaseTest, CruisePointsKeepTheirOrder)
{
    withDatabase([](SqlPresetDatabase& db) {
        CruisePathRecord path;
        EXPECT_FALSE(db.getCruisePath(path, "1", 5, 0));
        EXPECT_EQ(path.pathId, 0) << "nothing found leaves the record alone";
        // The caller assigns path numbers: the empty table gives 0, so this path becomes number 1.
        path.pathId = db.getMaxCruisePathId() + 1;
        path.name = "1";
        path.myDevice = 5;
        path.waynum = 0;
        path.channelId = 50001;
        db.addCruisePath(path);
        CruisePathRecord found;
        ASSERT_TRUE(db.getCruisePath(found, "1", 5, 0));
        EXPECT_EQ(found.pathId, 1);
        // Name, device and channel must all match; one differing value is enough to find nothing.
        EXPECT_FALSE(db.getCruisePath(found, "1", 5, 1));
        EXPECT_FALSE(db.getCruisePath(found, "2", 5, 0));

        const char* names[] = {"A", "B", "C"};
        for (const char* n : names) {
            // Each point is stored before the next maximum is read, which yields the numbers 1, 2
            // and 3. Reading the maximum once before the loop would give all three the same
            // number.
            PRESETPOINTBIND p = point(db.getMaxPresetPointBindId() + 1, 1, 7);
            p.name = n;
            db.addPresetPointBind(p);
        }
        EXPECT_EQ(pathOrder(db, 1), QStringList({"A", "B", "C"}));
        // Removing B leaves numbers 1 and 3. The next number is 3 + 1 = 4 and not the freed 2, so
        // D lands at the end of the path instead of in B's old place.
        db.deletePresetPointBindsById(2);
        PRESETPOINTBIND d = point(db.getMaxPresetPointBindId() + 1, 1, 8);
        d.name = "D";
        db.addPresetPointBind(d);
        EXPECT_EQ(d.presetPointId, 4);
        EXPECT_EQ(pathOrder(db, 1), QStringList({"A", "C", "D"}));

        PRESETPOINTBIND a;
        db.getPresetPointBind(1, a);
        a.myTime = 99;
        a.presetPointId = 50; // neither id nor number is written
        // The first argument picks the row; the number inside the record is ignored. A therefore
        // keeps number 1 and its place in the path while its time changes, stored as "1:99".
        db.modifyPresetPointBind(1, a);
        EXPECT_EQ(pathOrder(db, 1), QStringList({"A", "C", "D"}));
        EXPECT_EQ(sql("select presetPointId||':'||myTime from PresetPointBindTable where name='A'"), "1:99");
        // No point has number 77, so nothing is changed or inserted, and A remains the only row
        // with time 99.
        db.modifyPresetPointBind(77, a);
        EXPECT_EQ(sql("select count(*) from PresetPointBindTable where myTime=99"), "1");
    });
}

TEST_F(PresetDatabaseTest, PresetUseAndDeviceRemoval)
{
    withDatabase([](SqlPresetDatabase& db) {
        db.addPresetPoint(preset(7, 5, 0));
        db.addPresetPoint(preset(3, 6, 0));
        // Cruise point number 3 moves to preset 7: preset 3 is not in use.
        db.addPresetPointBind(point(3, 1, 7));
        db.addPresetPointBind(point(4, 2, 9, 6));
        // The lookup compares the preset a point moves to, not the point's own number.
        EXPECT_TRUE(db.hasPresetPointBind(7));
        EXPECT_FALSE(db.hasPresetPointBind(3));
        CruisePathRecord path;
        // One record is reused for both paths; addCruisePath() is given new values for number and
        // device only.
        path.pathId = 1;
        path.name = "1";
        path.myDevice = 5;
        db.addCruisePath(path);
        path.pathId = 2;
        path.myDevice = 6;
        db.addCruisePath(path);

        // Removes points by their target preset: point 4 moves to preset 9 and goes, point 3 moves
        // to preset 7 and stays.
        db.deletePresetPointBindsByPresetPoint(9);
        EXPECT_EQ(sql("select group_concat(presetPointId) from PresetPointBindTable"), "3");

        // Each table has its own removal by device, so clearing a device takes all three calls.
        db.deletePresetPointsByDevice(5);
        db.deletePresetPointBindsByDevice(5);
        db.deleteCruisePathsByDevice(5);
        // No cruise point is left, and group_concat over no rows is NULL, which would turn the
        // whole concatenation into NULL; ifnull makes it an empty middle part, giving "6||6".
        EXPECT_EQ(sql("select (select group_concat(myDevice) from PresetPointTable)||'|'||"
                      "ifnull((select group_concat(myDevice) from PresetPointBindTable),'')||'|'||"
                      "(select group_concat(myDevice) from CruisePathTable)"),
                  "6||6");
    });
}

TEST_F(PresetDatabaseTest, UnopenableFileFailsQuietly)
{
    // The folder is made under another name first because SetUp's file still occupies
    // db_preset.db.
    ASSERT_TRUE(QDir().mkdir("db_preset.db.dir"));
    QFile::remove("db_preset.db");
    ASSERT_TRUE(QDir().rename("db_preset.db.dir", "db_preset.db")); // a folder cannot be opened
    SqlPresetDatabase db;
    // open() reports success even here. The failure shows only in later calls, which behave as on
    // an empty database: lookups return false, the maximum is 0 and the list stays empty.
    EXPECT_TRUE(db.open());
    db.addPresetPoint(preset(1, 5, 0));
    CruisePathRecord path;
    EXPECT_FALSE(db.getCruisePath(path, "1", 5, 0));
    EXPECT_FALSE(db.hasPresetPointBind(1));
    EXPECT_EQ(db.getMaxCruisePathId(), 0);
    QList<PresetPointRecord> presets;
    db.getPresetPoints(presets, 0, 0);
    EXPECT_TRUE(presets.isEmpty());
}
