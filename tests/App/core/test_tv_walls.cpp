// The TV-wall store on a db_tvwall.db seeded and read back with the sqlite3 tool: what the
// pages read, the array queries, screen ids matched as plain text, and deleting a decoder's wall.
#include "TvWallManage.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/SqliteCli.h"

#include <cstring>

namespace {

// Seeds a TV-wall database file with the sqlite3 tool, lets TvWallManage open it, and compares
// what the store returns or leaves behind with the file itself. Each test writes its file before
// the first getInstance call, because the store reads it then and afterwards answers partly from
// memory and partly by querying the file. Tests that run several cases destroy the store and
// remove the file between them. The failure tests change the schema from outside and read the
// store's log lines.
class TvWallTest : public CoreFixture
{
protected:
    void TearDown() override
    {
        TvWallManage::destroyInstance();
        CoreFixture::TearDown();
    }
    QString file() const { return programDir.filePath("db_tvwall.db"); }
    void seed(const QStringList& rows)
    {
        QStringList sql;
        for (const QString& s : TvWallManage::tableStatements())
            sql << s + ";";
        sql << rows;
        const QStringList out = sqliteRows(file(), sql.join(' '));
        ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    }
    // Adds up the wall's rows in all five tables; tvwall knows the wall by id, the others by tvSN.
    // With the rows seeded below, wall 7 has 1 + 2 + 1 + 2 + 1 = 7 and wall 8 has 1 + 1 = 2.
    int rowsOfWall(int wall)
    {
        return sqliteRows(file(), QStringLiteral("select (select count(*) from tvwall where id=%1)+(select count(*) from "
                                                 "decoding where tvSN=%1)+(select count(*) from gridItem where tvSN=%1)+"
                                                 "(select count(*) from virtualScreen where tvSN=%1)+(select count(*) "
                                                 "from taskPlan where tvSN=%1)")
                                      .arg(wall))
            .first()
            .toInt();
    }
    // The last tvwall column is the decoder that drives the wall, 70 for wall 7. The second
    // decoding row of wall 7 names decoder 71, which drives no wall itself; the deletion test
    // relies on that.
    QStringList wallRows()
    {
        return {"insert into tvwall values(7,'Lobby',4,2,2,1,'',70);",
                "insert into decoding values(1,7,70,1,'d1',-1,0,0,0,'s1');",
                "insert into decoding values(2,7,71,2,'d2',-1,0,0,1,'s1');",
                "insert into virtualScreen values(1,'Main','it''s a screen',7,0,0,100,100,'#000','');",
                "insert into virtualScreen values(2,'Side','s2',7,0,0,50,50,'#111','');",
                "insert into gridItem values(1,7,0,0,1,1,0,'s1',1);",
                "insert into taskPlan values(1,7,'s1',1,1,'08:00','09:00',0,'','',0,'','',0,'','');",
                "insert into tvwall values(8,'Hall',4,2,2,1,'',80);",
                "insert into gridItem values(2,8,0,0,1,1,0,'s9',1);"};
    }
};

TEST_F(TvWallTest, SchemaAndLookups)
{
    seed(wallRows());
    TvWallManage* m = TvWallManage::getInstance();
    QStringList schema = sqliteRows(file(), ".schema");
    QStringList expected;
    for (const QString& s : TvWallManage::tableStatements())
        expected << s.mid(QStringLiteral("create table if not exists ").size());
    for (QString& line : schema) {
        line.remove(QRegExp("^CREATE TABLE "));
        line.chop(1);
    }
    EXPECT_EQ(schema, expected);

    QList<TvWallRecord> walls;
    EXPECT_EQ(m->getTvWalls(walls), 2);
    QList<DecodingRecord> decodings;
    EXPECT_EQ(m->getDecodings(7, decodings), 2);
    VirtualScreenRecord screen;
    m->getVirtualScreen(screen, 7, "it's a screen");
    EXPECT_STREQ(screen.name, "Main");
    // The record still holds the screen found before, so id 0 also shows that a miss in memory
    // clears it.
    m->getVirtualScreen(screen, 7, "IT'S A SCREEN");
    EXPECT_EQ(screen.id, 0) << "letter case counts";
    VirtualScreenRecord fromFile;
    m->queryVirtualScreen(7, "it's a screen", fromFile);
    EXPECT_EQ(fromFile.right, 100) << "a quote is plain text";
    // A miss in the file, unlike one in memory, leaves the record alone. Pasted into the
    // statement, the text below would match every row and overwrite the 99.
    VirtualScreenRecord untouched;
    untouched.id = 99;
    m->queryVirtualScreen(7, "' or '1'='1", untouched);
    EXPECT_EQ(untouched.id, 99);

    GridItemRecord* grid = nullptr;
    int count = -1;
    // The store allocates the array and the caller hands it back through freeArray together with
    // its count. The count starts at -1, so a call that left it unset would show.
    m->queryGridItems(7, grid, count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(grid[0].screenID, "s1");
    TvWallManage::freeArray(grid, count);
    // No match must set both outputs, count 0 and a null pointer, and freeArray has to accept that
    // pair.
    m->queryGridItems(99, grid, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(grid, nullptr);
    TvWallManage::freeArray(grid, count);
}

TEST_F(TvWallTest, DeletingADecodersWall)
{
    struct Case
    {
        const char* what;
        int decoder;
        int goneWall;  // 0: nothing changes
    };
    for (const Case& c : {Case{"drives no wall, no entry", 55, 0}, Case{"drives wall 7", 70, 7},
                          Case{"drives none, but its entries name wall 7", 71, 7}}) {
        SCOPED_TRACE(c.what);
        // The store is closed before its file is removed, and the new file is filled before the
        // store opens it; otherwise a case would see the previous case's walls.
        TvWallManage::destroyInstance();
        QFile::remove(file());
        seed(wallRows());
        TvWallManage* m = TvWallManage::getInstance();
        // The result is 0 even for decoder 55, which matches nothing, so it does not tell whether
        // a wall was deleted.
        EXPECT_EQ(m->deleteTvWall(c.decoder), 0);
        // The 7 on the right is the number of rows seeded for the wall, not its id.
        EXPECT_EQ(rowsOfWall(7), c.goneWall == 7 ? 0 : 7);
        EXPECT_EQ(rowsOfWall(8), 2);
        QList<TvWallRecord> walls;
        EXPECT_EQ(m->getTvWalls(walls), c.goneWall == 7 ? 1 : 2);
    }
}

TEST_F(TvWallTest, TwoWallsOfOneDecoderLoseOnlyTheLaterInTheFile)
{
    seed({"insert into tvwall values(3,'A',4,2,2,1,'',90);", "insert into tvwall values(4,'B',4,2,2,1,'',90);"});
    TvWallManage* m = TvWallManage::getInstance();
    // Both walls name decoder 90, yet one call deletes one wall: B with id 4, while A with id 3
    // keeps its row.
    m->deleteTvWall(90);
    EXPECT_EQ(sqliteRows(file(), "select id from tvwall"), QStringList{"3"});
    QList<TvWallRecord> walls;
    EXPECT_EQ(m->getTvWalls(walls), 1) << "the reload brings the other back";
}

// An index that already holds a table's name makes that table's CREATE fail even with
// "if not exists": the tables after it are not made, and only the last three failures are
// logged, each with the driver's reason on the same line.
TEST_F(TvWallTest, AFailingCreateStopsTheRestAndNamesItsReason)
{
    // Listed in the order in which the store creates its tables; the checks below compare
    // positions in this list.
    const QStringList names = {"tvwall", "decoding", "virtualScreen", "gridItem", "taskPlan"};
    for (int failing = 0; failing < names.size(); ++failing) {
        SCOPED_TRACE(names[failing].toStdString());
        TvWallManage::destroyInstance();
        QFile::remove(file());
        const QStringList out =
            sqliteRows(file(), QStringLiteral("create table other(a); create index %1 on other(a);").arg(names[failing]));
        ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
        QStringList createLines;
        {
            // The capture covers only the opening of the store, and its lines are read while it is
            // still alive.
            LogCapture log;
            TvWallManage::getInstance();
            for (const QString& line : LogCapture::lines()) {
                if (line.startsWith("create "))
                    createLines << line;
            }
        }
        if (failing < 2) {
            EXPECT_TRUE(createLines.isEmpty()) << createLines.join('\n').toStdString();
        } else {
            ASSERT_EQ(createLines.size(), 1) << createLines.join('\n').toStdString();
            const QString head = QStringLiteral("create %1-----").arg(names[failing]);
            EXPECT_TRUE(createLines[0].startsWith(head)) << createLines[0].toStdString();
            // Looks only behind the head, so the reason must stand on the same line. The match
            // ignores case and takes just a part of SQLite's message.
            EXPECT_TRUE(createLines[0].mid(head.size()).contains("already an index", Qt::CaseInsensitive))
                << createLines[0].toStdString();
        }
        const QStringList tables = sqliteRows(file(), "select name from sqlite_master where type='table' order by name");
        for (int i = 0; i < names.size(); ++i) {
            // With gridItem blocked, at position 3, tvwall, decoding and virtualScreen exist,
            // while gridItem and taskPlan do not.
            EXPECT_EQ(tables.contains(names[i]), i < failing) << names[i].toStdString();
        }
    }
}

// A lookup whose statement fails (the table went away under the open store) says why in
// the log and leaves the caller's record as it was.
TEST_F(TvWallTest, AFailingScreenLookupLogsTheDriversReason)
{
    seed(wallRows());
    TvWallManage* m = TvWallManage::getInstance();
    // Screen s2 was seeded, so the lookup would have found it; that it fails is due to the missing
    // table and not to a missing row.
    const QStringList out = sqliteRows(file(), "drop table virtualScreen;");
    ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    VirtualScreenRecord screen;
    screen.id = 42;
    QStringList lines;
    {
        LogCapture log;
        m->queryVirtualScreen(7, "s2", screen);
        lines = LogCapture::lines();
    }
    EXPECT_EQ(screen.id, 42);
    EXPECT_TRUE(lines.filter("no such table", Qt::CaseInsensitive).size() == 1) << lines.join('\n').toStdString();
}

}  // namespace
