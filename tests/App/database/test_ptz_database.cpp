// The PTZ track database: stored layout, loci per channel, ids that are never reused.

#include "ptz/SqlPtzDatabase.h"
#include "support/DbTestSupport.h"
#include "support/stores_text.h"

#include <gtest/gtest.h>

namespace {

// Serves both as a new row and as a query filter; id keeps the record's default, so a caller that
// wants to select by id sets it afterwards.
LocusRecord locus(const QString& name, const QString& device, int channel)
{
    LocusRecord r;
    r.name = name;
    r.device = device;
    r.channel = channel;
    return r;
}

// queryLocus() hands out an array through the pointer and reports its length twice, as return
// value and through count. The array must go back through freeLocus() with that length, so the
// names are copied out first. count starts at -1 to show that the call really writes it.
QStringList names(SqlPtzDatabase& db, const LocusRecord& filter)
{
    LocusRecord* found = nullptr;
    int count = -1;
    const int n = db.queryLocus(filter, &found, &count);
    EXPECT_EQ(n, count);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << found[i].name;
    db.freeLocus(found, n);
    return out;
}

class PtzDatabaseTest : public ::testing::Test
{
protected:
    dbtest::WorkDir dir;
};

} // namespace

TEST_F(PtzDatabaseTest, FreshFileHasTheStoredLayoutAndIdsAreNotReused)
{
    SqlPtzDatabase db;
    ASSERT_TRUE(db.open());
    // The refused second open leaves the first connection working, as the calls below rely on it.
    EXPECT_FALSE(db.open()) << "a second open on the same wrapper";
    EXPECT_EQ(dbtest::schemaOf("db_ptz.db"),
              QStringList({"CREATE TABLE LocusTable (id integer primary key autoincrement,name varchar(128) not null "
                           "default '',device varchar(20) not null default '',channel integer not null default 0)",
                           "CREATE TABLE sqlite_sequence(name,seq)"}));
    EXPECT_EQ(db.getLocusSequence(), 0);
    EXPECT_EQ(db.addLocus(locus("a", "12", 0)), 1);
    EXPECT_EQ(db.addLocus(locus("b", "12", 0)), 2);
    // An empty filter deletes every row, but SQLite keeps the highest id of an AUTOINCREMENT table
    // in sqlite_sequence. The sequence therefore stays at 2 and the next locus gets id 3, not 1.
    EXPECT_TRUE(db.deleteLocus(LocusRecord())); // no condition: every locus
    EXPECT_TRUE(names(db, LocusRecord()).isEmpty());
    EXPECT_EQ(db.getLocusSequence(), 2);
    EXPECT_EQ(db.addLocus(locus("c", "12", 0)), 3);
}

TEST_F(PtzDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    const QString name300 = stores_test::longText(300);
    // The second row stores its device as the blob x'3132', the bytes of "12", which must read
    // back as that text. Its channel of -1 is kept as a stored value, although in a filter a
    // negative channel means no condition.
    ASSERT_EQ(dbtest::sqlite3Script("db_ptz.db", QString(
        "create table LocusTable (id integer primary key autoincrement,name varchar(128) not null default '',device varchar(20) not null default '',channel integer not null default 0);"
        "insert into LocusTable values (41,'%1','12',3);"
        "insert into LocusTable values (42,'it''s \"the\" track',x'3132',-1);\n").arg(name300)).exitCode, 0);
    SqlPtzDatabase db;
    ASSERT_TRUE(db.open());
    LocusRecord* found = nullptr;
    int count = 0;
    // Both elements are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(db.queryLocus(LocusRecord(), &found, &count), 2);
    EXPECT_EQ(found[0].id, 41);
    EXPECT_EQ(found[0].name, name300);
    EXPECT_EQ(found[0].device, "12");
    EXPECT_EQ(found[0].channel, 3);
    EXPECT_EQ(found[1].name, "it's \"the\" track");
    EXPECT_EQ(found[1].device, "12");
    EXPECT_EQ(found[1].channel, -1);
    db.freeLocus(found, count);
    // Inserting an explicit id also moves the sequence on, so it follows the largest id, 42, and
    // not the row count.
    EXPECT_EQ(db.getLocusSequence(), 42);
}

TEST_F(PtzDatabaseTest, QueriesRenamesAndDeletes)
{
    SqlPtzDatabase db;
    ASSERT_TRUE(db.open());
    // In a fresh file these four get the ids 1 to 4 in this order; the id filter (2) and the
    // rename (4) below count on it.
    db.addLocus(locus("a", "12", 0));
    db.addLocus(locus("b", "12", 1));
    db.addLocus(locus("c", "13", 0));
    db.addLocus(locus("it's \"q\"", "12", 0));

    struct Case { const char* what; LocusRecord filter; QStringList expected; };
    LocusRecord byId;
    byId.id = 2;
    // Empty or default fields add no condition, and the channel counts only together with a
    // device: locus("", "", 0) still returns "b" from channel 1. The last filter must be compared
    // as plain text; read as SQL, its OR part would match every row.
    const Case cases[] = {
        {"device 12 channel 0", locus("", "12", 0), {"a", "it's \"q\""}},
        {"device 12, channel ignored when negative", locus("", "12", -1), {"a", "b", "it's \"q\""}},
        {"no device: channel ignored", locus("", "", 0), {"a", "b", "c", "it's \"q\""}},
        {"name with quotes", locus("it's \"q\"", "", -1), {"it's \"q\""}},
        {"id", byId, {"b"}},
        {"nothing", locus("zz' or '1'='1", "", -1), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(db, c.filter), c.expected) << c.what;

    // For a rename, id selects the row and name carries the new value.
    LocusRecord rename = locus("renamed \"x\" 'y'", "", 0);
    rename.id = 4;
    // The capture has to exist before the rename, or its log message would be missed.
    dbtest::MessageCapture capture;
    EXPECT_TRUE(db.renameLocus(rename));
    EXPECT_TRUE(capture.contains("id = 4"));
    EXPECT_FALSE(capture.joined().contains("renamed")) << "the new name is not logged";
    EXPECT_EQ(names(db, locus("renamed \"x\" 'y'", "", -1)), QStringList({"renamed \"x\" 'y'"}));

    // Deleting follows the same filter rules: without a device the channel 0 is ignored, and only
    // the name "a" decides.
    EXPECT_TRUE(db.deleteLocus(locus("a", "", 0)));
    EXPECT_EQ(names(db, LocusRecord()), QStringList({"b", "c", "renamed \"x\" 'y'"}));

    // The result pointer must be null on entry. Otherwise the query returns 0, leaves the pointer
    // alone and sets count from 5 to 0, so there is no array to free.
    LocusRecord dummy;
    LocusRecord* busy = &dummy;
    int count = 5;
    EXPECT_EQ(db.queryLocus(LocusRecord(), &busy, &count), 0);
    EXPECT_EQ(busy, &dummy);
    EXPECT_EQ(count, 0);
}

TEST_F(PtzDatabaseTest, UnopenedWrapperAndSuccessiveWrappers)
{
    {
        SqlPtzDatabase closed;
        dbtest::MessageCapture capture;
        // 0 is the failure value of addLocus(); the ids handed out in these tests start at 1.
        EXPECT_EQ(closed.addLocus(locus("a", "1", 0)), 0);
        EXPECT_FALSE(closed.renameLocus(locus("a", "1", 0)));
        EXPECT_EQ(closed.getLocusSequence(), 0);
        EXPECT_TRUE(capture.contains("db is not opened"));
    }
    {
        // There is no explicit close: leaving this scope destroys the wrapper, and that must
        // release the connection for the next one.
        SqlPtzDatabase first;
        ASSERT_TRUE(first.open());
        EXPECT_EQ(first.addLocus(locus("a", "1", 0)), 1);
    }
    SqlPtzDatabase second;
    ASSERT_TRUE(second.open()) << "the connection the first wrapper closed opens again";
    // The sequence lives in the file, so numbering goes on at 2 under a new wrapper.
    EXPECT_EQ(second.addLocus(locus("b", "1", 0)), 2);
}
