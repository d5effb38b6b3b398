// The e-map database: schema, maps with hot zones and pictures, channel icons.

#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "support/DbTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using dbtest::WorkDir;
using SqlRecordText::copy;

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with a directory and
// database file of its own. The database object is shared by the whole process and would outlive
// the fixture, so TearDown() releases it while dir still exists; the fixture's members are
// destroyed after TearDown() returns.
class EmapDatabaseTest : public ::testing::Test
{
protected:
    // The picture folder has to exist before picture() runs, because QFile::open() creates a file
    // but not the directories above it.
    void SetUp() override { QDir().mkpath(dir.file(QStringLiteral("mapimg"))); }
    void TearDown() override { SqlEmapDatabase::release(); }
    QString dbFile() const { return dir.file(QStringLiteral("db_emap.db")); }
    // Reads the file through the sqlite3 tool instead of the class under test, so an error shared
    // by its writes and reads would still show. Trimming drops the line end, which lets a single
    // value be compared as it is.
    QString tool(const QString &sql) const { return dbtest::sqlite3(dbFile(), sql).out.trimmed(); }
    // Puts a real file on disk and returns its full path for the later existence checks. The open
    // is checked with EXPECT because the ASSERT macros return without a value and so do not
    // compile in a function that returns one. The file is closed when f leaves scope.
    QString picture(const QString &rel) const
    {
        QFile f(dir.file(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
        return dir.file(rel);
    }
    WorkDir dir;
};

// Serves both as a record to store and as a filter. In a filter an empty name sets no condition,
// and parent counts from 0 upwards: 0 asks for top-level maps, -1 for maps at any level. The id
// keeps its default until addMap() fills it in.
MapDBInfo map(const char *name, int parent, const QString &url = QString())
{
    MapDBInfo m;
    copy(m.name, QByteArray(name));
    copy(m.url, url.toUtf8());
    m.parent = parent;
    m.posx = 1.5;
    m.posy = 2.25;
    return m;
}

// The position keeps the record's default, which the update test relies on: the icon it does not
// move must still read 0.0.
MapDevDBInfo icon(const char *name, int mapid, int dev, int chan)
{
    MapDevDBInfo d;
    copy(d.name, QByteArray(name));
    d.mapid = mapid;
    d.devid = dev;
    d.chanid = chan;
    return d;
}

// queryMaps() hands out an array that goes back through freeMaps() with its count, so the ids are
// copied out first. The pointer has to start as null, since the query refuses one that is already
// set.
QList<int> mapIds(const MapDBInfo &filter)
{
    MapDBInfo *maps = nullptr;
    int count = 0;
    const int n = SqlEmapDatabase::instance()->queryMaps(filter, &maps, &count);
    QList<int> ids;
    for (int i = 0; i < n; ++i)
        ids << maps[i].id;
    SqlEmapDatabase::freeMaps(maps, count);
    return ids;
}

// A map id of -1 lists the icons of every map. This query has no separate count, so its return
// value also sizes the array when it is freed.
QList<int> iconIds(int mapId)
{
    MapDevDBInfo *icons = nullptr;
    const int n = SqlEmapDatabase::instance()->queryMapDevicesOfMap(mapId, &icons);
    QList<int> ids;
    for (int i = 0; i < n; ++i)
        ids << icons[i].id;
    SqlEmapDatabase::freeMapDevices(icons, n);
    return ids;
}

} // namespace

TEST_F(EmapDatabaseTest, FreshFileGetsBothTablesExactly)
{
    ASSERT_TRUE(SqlEmapDatabase::instance()->isOpen());
    // The comparison is made on the stored statement text, so the double spaces and the column
    // order matter. SQLite adds sqlite_sequence itself with the first AUTOINCREMENT table, which
    // is why it stands between the two.
    const QStringList expected = {
        QStringLiteral("CREATE TABLE table_emap (id  INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name  TEXT(64) NOT NULL,"
                       "url  TEXT(512) NOT NULL,parent  INTEGER NOT NULL DEFAULT 0,posx  REAL NOT NULL DEFAULT 0,"
                       "posy  REAL NOT NULL DEFAULT 0,mark  TEXT(256))"),
        QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)"),
        QStringLiteral("CREATE TABLE table_emap_device (id  INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name  TEXT(64),"
                       "devid  INTEGER NOT NULL DEFAULT 0,chanid  INTEGER NOT NULL DEFAULT 0,mapid  INTEGER NOT NULL DEFAULT 0,"
                       "posx  REAL NOT NULL DEFAULT 0,posy  REAL NOT NULL DEFAULT 0,mark  TEXT(256))"),
    };
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);
    SqlEmapDatabase::instance()->close();
    EXPECT_TRUE(SqlEmapDatabase::instance()->isOpen()) << "re-opened by the next instance";
    // Unlike close(), this drops the object, and the next instance() meets a file that already has
    // its tables. The second comparison shows that opening it again adds and alters nothing.
    SqlEmapDatabase::release();
    SqlEmapDatabase::instance();
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);
}

TEST_F(EmapDatabaseTest, MapsNamesHotZonesAndIds)
{
    SqlEmapDatabase *db = SqlEmapDatabase::instance();
    // The double quotes are part of the name and have to survive both the insert and the lookup by
    // name further down.
    MapDBInfo top = map("Floor 1 \"main\"", 0);
    ASSERT_TRUE(db->addMap(&top));
    // addMap() writes the new row's id into the record it is given, so top.id is valid here and
    // makes this map a hot zone below the first one.
    MapDBInfo zone = map("Zone A", top.id);
    ASSERT_TRUE(db->addMap(&zone));
    MapDBInfo top2 = map("Floor 2", 0);
    ASSERT_TRUE(db->addMap(&top2));
    MapDBInfo dupOfZone = map("Zone A", 0);
    EXPECT_FALSE(db->addMap(&dupOfZone)) << "a hot zone's name counts too";
    EXPECT_EQ(dupOfZone.id, 0);

    MapDBInfo byName = map("Floor 1 \"main\"", -1);
    EXPECT_EQ(mapIds(byName), QList<int>{top.id});
    EXPECT_EQ(mapIds(MapDBInfo()), (QList<int>{top.id, zone.id, top2.id}));
    // With parent 0 the two floors match, while the zone drops out because its parent is top.id.
    // The filter before it sets nothing and so returns all three.
    EXPECT_EQ(mapIds(map("", 0)), (QList<int>{top.id, top2.id}));

    MapDBInfo moved = zone;
    moved.posx = 9.5;
    moved.parent = 77; // never changed by an update
    copy(moved.mark, QByteArray("moved"));
    EXPECT_TRUE(db->updateMap(moved));
    EXPECT_EQ(tool(QStringLiteral("select parent||'|'||posx||'|'||mark from table_emap where id=%1").arg(zone.id)),
              QStringLiteral("%1|9.5|moved").arg(top.id));

    // Ids are never reused.
    MapDBInfo del;
    // The map with the highest id is the one to delete: a plain SQLite key takes the largest
    // existing id plus one and would hand out 3 again here. AUTOINCREMENT remembers 3 as used, so
    // the next map gets a larger id.
    del.id = top2.id;
    ASSERT_TRUE(db->deleteMaps(del));
    MapDBInfo next = map("Floor 3", 0);
    ASSERT_TRUE(db->addMap(&next));
    EXPECT_GT(next.id, top2.id);

    // A pointer that is not null stands for an array the caller still holds. The query must return
    // 0 and leave pointer and count alone although the table has rows; the pointer is compared but
    // never freed.
    MapDBInfo *sentinel = reinterpret_cast<MapDBInfo *>(&next);
    MapDBInfo *out = sentinel;
    int count = 7;
    EXPECT_EQ(db->queryMaps(MapDBInfo(), &out, &count), 0);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(count, 7);
}

TEST_F(EmapDatabaseTest, DeletingMapsRemovesOnlyOwnedPictures)
{
    SqlEmapDatabase *db = SqlEmapDatabase::instance();
    const QString owned1 = picture(QStringLiteral("mapimg/one.png"));
    const QString owned2 = picture(QStringLiteral("mapimg/zone.png"));
    const QString outside = picture(QStringLiteral("db_elsewhere.db"));
    // Urls as this program stores them, and as another installation's archive brings them
    // (an absolute path of that machine): both name the file in this map folder.
    MapDBInfo one = map("one", 0, QStringLiteral("mapimg/one.png"));
    MapDBInfo zone = map("zone", 0, QStringLiteral("/opt/elsewhere/mapimg/zone.png"));
    // This url begins with the map folder but leaves it again through "..", and ends at the file
    // created above beside the database. That file exists, so a wrong removal would be noticed.
    MapDBInfo hostile = map("hostile", 0, QStringLiteral("mapimg/../db_elsewhere.db"));
    ASSERT_TRUE(db->addMap(&one));
    // The parent can be set only now, because one.id is filled in by the addMap() before it.
    zone.parent = one.id;
    ASSERT_TRUE(db->addMap(&zone));
    ASSERT_TRUE(db->addMap(&hostile));

    // No condition: refused, nothing removed.
    EXPECT_FALSE(db->deleteMaps(MapDBInfo()));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_emap")), QStringLiteral("3"));
    EXPECT_TRUE(QFileInfo::exists(owned1));

    // Top-level maps: their rows and owned pictures go, the hot zone stays; a picture
    // named outside the map folder is left on disk.
    EXPECT_TRUE(db->deleteMaps(map("", 0)));
    EXPECT_FALSE(QFileInfo::exists(owned1));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(owned2));
    // Deleting a map does not reach down to its hot zones: the row "zone" stays although the
    // parent it names is gone.
    EXPECT_EQ(tool(QStringLiteral("select name from table_emap")), QStringLiteral("zone"));

    EXPECT_TRUE(db->deleteMaps(map("zone", -1)));
    // The stored url was an absolute path from elsewhere, yet the file of that name in this map
    // folder is the one removed.
    EXPECT_FALSE(QFileInfo::exists(owned2));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_emap")), QStringLiteral("0"));
}

TEST_F(EmapDatabaseTest, IconsNamesQueriesUpdatesAndDeletes)
{
    SqlEmapDatabase *db = SqlEmapDatabase::instance();
    // An icon is identified by map, device and channel together. Here a is (1, 10, 1), b differs
    // in the map and twin in the channel, so these three are stored, while again repeats the
    // triple of a and is refused.
    MapDevDBInfo a = icon("cam", 1, 10, 1);
    MapDevDBInfo b = icon("cam", 2, 10, 1);
    MapDevDBInfo again = icon("cam again", 1, 10, 1);
    MapDevDBInfo twin = icon("cam", 1, 10, 2);
    ASSERT_TRUE(db->addMapDevice(&a));
    ASSERT_TRUE(db->addMapDevice(&b)) << "same channel on another map";
    EXPECT_FALSE(db->addMapDevice(&again)) << "same channel on the same map, whatever its name";
    ASSERT_TRUE(db->addMapDevice(&twin)) << "another channel that happens to share the name";

    EXPECT_EQ(iconIds(-1), (QList<int>{a.id, b.id, twin.id}));
    EXPECT_EQ(iconIds(1), (QList<int>{a.id, twin.id}));
    MapDevDBInfo *none = nullptr;
    EXPECT_EQ(db->queryMapDevicesOfMap(55, &none), 0);
    EXPECT_EQ(none, nullptr);

    // The list has one entry per icon, not per distinct channel: channel 1 of device 10 is placed
    // on maps 1 and 2 and channel 2 on map 1, which gives 1, 1, 2. getMapDeviceHash() answers the
    // reverse question, on which maps a given channel is placed.
    EXPECT_EQ(db->getMapDevices().value(10), (QList<int>{1, 1, 2}));
    EXPECT_EQ(db->getMapDeviceHash(10, 1), (QSet<int>{1, 2}));
    EXPECT_EQ(db->getMapDeviceHash(10, 2), QSet<int>{1});
    EXPECT_TRUE(db->getMapDeviceHash(10, 3).isEmpty());

    // The record has no id, so the row is found by map, device and channel. The position is
    // written and the name is not: the row still reads "cam" with 3.0, and its twin keeps 0.0.
    MapDevDBInfo move = icon("ignored", 1, 10, 1);
    move.posx = 3;
    move.posy = 4;
    EXPECT_TRUE(db->updateMapDevice(move));
    EXPECT_EQ(tool(QStringLiteral("select group_concat(name||':'||posx, ',') from table_emap_device where mapid=1")),
              QStringLiteral("cam:3.0,cam:0.0"));

    // Conditions are joined with "and", so the right id with a wrong name matches no row. The call
    // still returns true, because a delete that finds nothing is no failure.
    MapDevDBInfo wrongName = a;
    copy(wrongName.name, QByteArray("other"));
    EXPECT_TRUE(db->deleteMapDevices(wrongName));
    EXPECT_EQ(iconIds(-1).size(), 3) << "id with a name the row lacks deletes nothing";
    MapDevDBInfo byMap;
    byMap.mapid = 1;
    EXPECT_TRUE(db->deleteMapDevices(byMap));
    EXPECT_EQ(iconIds(-1), QList<int>{b.id});
}

TEST_F(EmapDatabaseTest, DebugLinesOfTheWrites)
{
    SqlEmapDatabase *db = SqlEmapDatabase::instance();
    MapDBInfo stored = map("stored", 0);
    {
        // A map that is stored writes its new id.
        dbtest::MessageCapture capture;
        ASSERT_TRUE(db->addMap(&stored));
        EXPECT_EQ(capture.lines(), QStringList{QString::number(stored.id)});
    }
    MapDevDBInfo placed = icon("cam", stored.id, 10, 1);
    ASSERT_TRUE(db->addMapDevice(&placed));

    // Every write refused by the file: the map writes see the error in the debug output,
    // the icon insert and the deletes write nothing.
    const auto refuse = dbtest::sqlite3Script(
        dbFile(), QStringLiteral("create trigger no_map_insert before insert on table_emap begin select raise(abort, 'refused-by-file'); end;"
                                 "create trigger no_map_update before update on table_emap begin select raise(abort, 'refused-by-file'); end;"
                                 "create trigger no_map_delete before delete on table_emap begin select raise(abort, 'refused-by-file'); end;"
                                 "create trigger no_icon_insert before insert on table_emap_device begin select raise(abort, 'refused-by-file'); end;"
                                 "create trigger no_icon_update before update on table_emap_device begin select raise(abort, 'refused-by-file'); end;"
                                 "create trigger no_icon_delete before delete on table_emap_device begin select raise(abort, 'refused-by-file'); end;"));
    ASSERT_EQ(refuse.exitCode, 0) << refuse.err.toStdString();

    // The write is kept as a function so that it runs inside the loop, while that case's capture
    // is listening.
    struct Case {
        const char *what;
        std::function<bool()> write;
        bool logged;
    };
    // SQLite triggers fire per affected row, so the updates and deletes must name rows that exist,
    // which is why stored and placed were added before the triggers. The two inserts use a new
    // name and a new channel, so that they reach the file instead of being refused as duplicates.
    const Case cases[] = {
        {"addMap", [&] { MapDBInfo m = map("another", 0); return db->addMap(&m); }, true},
        {"updateMap", [&] { return db->updateMap(stored); }, true},
        {"updateMapDevice", [&] { return db->updateMapDevice(placed); }, true},
        {"addMapDevice", [&] { MapDevDBInfo d = icon("cam 2", stored.id, 10, 2); return db->addMapDevice(&d); }, false},
        {"deleteMaps", [&] { MapDBInfo f; f.id = stored.id; return db->deleteMaps(f); }, false},
        {"deleteMapDevices", [&] { MapDevDBInfo f; f.mapid = stored.id; return db->deleteMapDevices(f); }, false},
    };
    for (const Case &c : cases) {
        dbtest::MessageCapture capture;
        EXPECT_FALSE(c.write()) << c.what;
        EXPECT_EQ(capture.contains(QStringLiteral("refused-by-file")), c.logged) << c.what << ": " << capture.joined().toStdString();
        // For these writes it is not enough that the trigger's text is missing; no line of any
        // kind may appear.
        if (!c.logged) {
            EXPECT_TRUE(capture.lines().isEmpty()) << c.what << ": " << capture.joined().toStdString();
        }
    }
}

TEST_F(EmapDatabaseTest, SeededLongTextsAreCutAtTheirFields)
{
    // Opening creates the tables that the script below fills.
    SqlEmapDatabase::instance();
    const QString longName = QString(70, QLatin1Char('x'));
    const auto r = dbtest::sqlite3Script(dbFile(), QStringLiteral("insert into table_emap (name,url,parent,mark) values "
                                                                  "('%1','%2',0,X'414200');"
                                                                  "insert into table_emap_device (name,mapid,mark) values ('it''s',1,'%3');")
                                                       .arg(longName, QString(600, QLatin1Char('u')), QString(300, QLatin1Char('m'))));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    MapDBInfo *maps = nullptr;
    int count = 0;
    ASSERT_EQ(SqlEmapDatabase::instance()->queryMaps(MapDBInfo(), &maps, &count), 1);
    // SQLite does not enforce the length in TEXT(64), so the file really holds 70 characters.
    // Reading cuts them to 63 and keeps one byte for the terminating zero; in the same way 600
    // becomes 511 for the url and 300 becomes 255 for the icon's mark.
    EXPECT_EQ(std::strlen(maps[0].name), 63u);
    EXPECT_EQ(std::strlen(maps[0].url), 511u);
    // The mark was stored as a three-byte BLOB ending in a zero byte, and it reads back as the two
    // characters before it.
    EXPECT_STREQ(maps[0].mark, "AB");
    SqlEmapDatabase::freeMaps(maps, count);
    MapDevDBInfo *icons = nullptr;
    ASSERT_EQ(SqlEmapDatabase::instance()->queryMapDevicesOfMap(1, &icons), 1);
    EXPECT_STREQ(icons[0].name, "it's");
    EXPECT_EQ(std::strlen(icons[0].mark), 255u);
    SqlEmapDatabase::freeMapDevices(icons, 1);
}

int main(int argc, char **argv)
{
    // The application object is created first and lives until the tests have returned, since Qt
    // expects one while its plugins and files are in use.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
