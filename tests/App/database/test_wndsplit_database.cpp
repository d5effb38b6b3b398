// The window-split database: stored layout, splits with their cells, deletes by key.

#include "split/SqlWndSplitDatabase.h"
#include "support/DbTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the window-split database class against db_split.db in a temporary work folder and checks
// it from two sides. The class writes and queries through its shared instance, while the sqlite3
// script helper reads the same file or changes its schema behind the class's back. The fixture
// opens the instance before a test and releases it afterwards; its store step writes a split
// together with its cells. The two record builders below supply both the rows to store and the
// filters for queries and deletes.
QString sql(const QString& query)
{
    const auto r = dbtest::sqlite3Script("db_split.db", query + ";\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

// Serves as a row and as a filter. Stored rows pass real sizes, and count follows from them, so 2
// by 2 gives 4. Filters pass 0 for both sizes and are matched by page and pid, where pid 0 stands
// for the whole page.
WndSplit split(int page, int pid, int rows, int cols)
{
    WndSplit s;
    s.page = page;
    s.pid = pid;
    s.row = rows;
    s.col = cols;
    s.count = rows * cols;
    return s;
}

// The four coordinates derive from idx so that neighbouring fields differ and a swapped column
// would show. Cell 2 gets x1 2, y1 3, x2 4 and y2 5, which is the 5 expected further down.
WndSplitDetail cell(int page, int pid, int idx, bool enable, int combine)
{
    WndSplitDetail d;
    d.page = page;
    d.pid = pid;
    d.idx = idx;
    d.enable = enable;
    d.combine = combine;
    d.x1 = idx;
    d.y1 = idx + 1;
    d.x2 = idx + 2;
    d.y2 = idx + 3;
    return d;
}

class WndSplitDatabaseTest : public ::testing::Test
{
protected:
    // The folder is a member, so it is constructed before this runs and destroyed after TearDown.
    // The database is therefore opened and released while the folder object exists.
    void SetUp() override { db = SqlWndSplitDatabase::instance(); }
    void TearDown() override { SqlWndSplitDatabase::release(); }

    // Writes one 2 by 2 split and, separately, the requested number of cells, which need not equal
    // the split's count of 4. Cell 1 is the disabled one and cell 2 the combined one, so three
    // cells store enable as 1, 0, 1 and combine as 0, 0, 1.
    void store(int page, int pid, int cells)
    {
        db->addWndSplit({split(page, pid, 2, 2)});
        QList<WndSplitDetail> details;
        for (int i = 0; i < cells; ++i)
            details << cell(page, pid, i, i != 1, i == 2 ? 1 : 0);
        db->addWndSplitDetail(details);
    }

    dbtest::WorkDir dir;
    // Borrowed from the singleton, not owned. A test that calls release must fetch the instance
    // again before using this pointer.
    SqlWndSplitDatabase* db = nullptr;
};

} // namespace

TEST_F(WndSplitDatabaseTest, FreshFileHasTheStoredLayout)
{
    // Adjacent literals join, so the list holds two entries, one per table. The comparison is on
    // the literal text: column order, defaults and spacing all count, as does the order of the
    // tables.
    const QStringList expected{
        "CREATE TABLE table_wndsplit (id integer primary key not null,page integer not null default 0,pid integer not "
        "null default 0,row integer not null default 0,col integer not null default 0,count integer not null default "
        "0,mark text(128))",
        "CREATE TABLE table_wndsplitdetail (id integer primary key not null,page integer not null default 0,pid "
        "integer not null default 0,idx integer not null default 0,combine integer not null default 0,enable integer "
        "not null default 0,x1 integer not null default 0,y1 integer not null default 0,x2 integer not null default "
        "0,y2 integer not null default 0)",
    };
    EXPECT_EQ(dbtest::schemaOf("db_split.db"), expected);
}

TEST_F(WndSplitDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    // The connection opened by SetUp has to go before its file is removed, and the new instance is
    // fetched only after the script has built the replacement. Otherwise the class could go on
    // working with the old file.
    SqlWndSplitDatabase::release();
    QFile::remove("db_split.db");
    // In the cell rows combine comes before enable, as in the table's column list. The third cell
    // therefore has combine 0 and enable 7, a value that is neither 0 nor 1. The doubled quote in
    // the mark is SQL's way of writing one quote inside a string.
    const auto r = dbtest::sqlite3Script("db_split.db",
        "create table table_wndsplit (id integer primary key not null,page integer not null default 0,pid integer not null default 0,row integer not null default 0,col integer not null default 0,count integer not null default 0,mark text(128));"
        "create table table_wndsplitdetail (id integer primary key not null,page integer not null default 0,pid integer not null default 0,idx integer not null default 0,combine integer not null default 0,enable integer not null default 0,x1 integer not null default 0,y1 integer not null default 0,x2 integer not null default 0,y2 integer not null default 0);"
        "insert into table_wndsplit values (40,10007,0,3,3,9,'it''s \"marked\"');"
        "insert into table_wndsplitdetail values (8,10007,0,0,1,1,0,0,1,1);"
        "insert into table_wndsplitdetail values (9,10007,0,1,0,0,2,0,2,0);"
        "insert into table_wndsplitdetail values (10,10007,0,2,0,7,2,1,2,1);\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    db = SqlWndSplitDatabase::instance();
    WndSplit* found = nullptr;
    int count = 0;
    // Asserted rather than expected, because the checks below index the returned array. The same
    // goes for the number of details.
    ASSERT_EQ(db->queryWndSplits(split(10007, 0, 0, 0), &found, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0].id, 40);
    EXPECT_EQ(found[0].row, 3);
    EXPECT_EQ(found[0].count, 9);
    ASSERT_EQ(found[0].details.size(), 3);
    EXPECT_EQ(found[0].details[0].combine, 1);
    EXPECT_TRUE(found[0].details[0].enable);
    EXPECT_FALSE(found[0].details[1].enable);
    EXPECT_TRUE(found[0].details[2].enable) << "any non-zero value enables";
    EXPECT_EQ(found[0].details[1].x1, 2);
    EXPECT_EQ(found[0].details[2].y1, 1);
    // The query hands out an array that the caller returns together with its count.
    db->freeWndSplits(found, count);
}

TEST_F(WndSplitDatabaseTest, SplitsComeBackWithTheirCells)
{
    // The three splits share a page or a pid in pairs, so a filter that ignored either key would
    // find two rows instead of one.
    store(3, 7, 3);
    store(3, 8, 1);
    store(4, 7, 2);

    WndSplit* found = nullptr;
    int count = 0;
    ASSERT_EQ(db->queryWndSplits(split(3, 7, 0, 0), &found, &count), 1);
    ASSERT_EQ(found[0].details.size(), 3);
    EXPECT_EQ(found[0].details[1].idx, 1);
    EXPECT_FALSE(found[0].details[1].enable);
    EXPECT_TRUE(found[0].details[2].enable);
    EXPECT_EQ(found[0].details[2].combine, 1);
    EXPECT_EQ(found[0].details[2].y2, 5);
    EXPECT_EQ(sql("select group_concat(enable) from table_wndsplitdetail where page=3 and pid=7"), "1,0,1");
    db->freeWndSplits(found, count);

    // The pointer is reset after each free, since the next query accepts only a null one.
    found = nullptr;
    ASSERT_EQ(db->queryWndSplits(split(3, 0, 0, 0), &found, &count), 2) << "pid 0: every split of the page";
    db->freeWndSplits(found, count);

    found = nullptr;
    count = -1;
    EXPECT_EQ(db->queryWndSplits(split(9, 0, 0, 0), &found, &count), 0);
    EXPECT_EQ(found, nullptr);

    // A filled output pointer is refused.
    WndSplit dummy;
    // A split with this key is stored, so the 0 comes from the refusal and not from an empty
    // result. The pointer must keep its value.
    WndSplit* busy = &dummy;
    EXPECT_EQ(db->queryWndSplits(split(3, 7, 0, 0), &busy, &count), 0);
    EXPECT_EQ(busy, &dummy);
    // Freeing a null array counts as success, even when the count passed with it is 3.
    EXPECT_TRUE(db->freeWndSplits(nullptr, 0));
    EXPECT_TRUE(db->freeWndSplitDetails(nullptr, 3));
}

TEST_F(WndSplitDatabaseTest, DeletesByKey)
{
    store(3, 7, 3);
    store(3, 8, 1);
    store(4, 7, 2);
    // Splits and cells are deleted by separate calls. Of the 3 + 1 + 2 = 6 cells stored, the three
    // of 3/7 go and three remain.
    EXPECT_TRUE(db->deleteWndSplit(split(3, 7, 0, 0)));
    EXPECT_TRUE(db->deleteWndSplitDetails(split(3, 7, 0, 0)));
    EXPECT_EQ(sql("select group_concat(page||'/'||pid) from table_wndsplit"), "3/8,4/7");
    EXPECT_EQ(sql("select count(*) from table_wndsplitdetail where page=3 and pid=7"), "0");
    EXPECT_EQ(sql("select count(*) from table_wndsplitdetail"), "3");
    // With pid 0 the delete covers the whole page. The two cells of 4/7 stay, because no cell
    // delete follows.
    EXPECT_TRUE(db->deleteWndSplit(split(4, 0, 0, 0)));
    EXPECT_EQ(sql("select group_concat(page||'/'||pid) from table_wndsplit"), "3/8");
    EXPECT_EQ(sql("select count(*) from table_wndsplitdetail where page=4"), "2") << "cells go only when asked";
}

TEST_F(WndSplitDatabaseTest, OneFailingRowDoesNotStopTheOthers)
{
    // The trigger aborts just the insert whose row is 99, so the file itself decides which record
    // fails.
    ASSERT_EQ(dbtest::sqlite3Script("db_split.db", "create trigger refuse before insert on table_wndsplit when new.row = 99 "
                                                    "begin select raise(abort, 'refused'); end;\n").exitCode, 0);
    // The refused record stands in the middle: pid 1 shows that earlier rows are kept, pid 3 that
    // the loop goes on after the failure.
    db->addWndSplit({split(1, 1, 2, 2), split(1, 2, 99, 1), split(1, 3, 3, 3)});
    EXPECT_EQ(sql("select group_concat(pid) from table_wndsplit"), "1,3");
}

TEST_F(WndSplitDatabaseTest, OnlyTheInsertsWriteTheirFailures)
{
    // The rows must be stored before the triggers exist. They also give the deletes something to
    // match, since a row trigger does not fire for a delete that finds no row.
    store(3, 7, 2);
    // The file refuses every insert and delete: the inserts show the error text in the
    // debug output, the deletes report the failure by their result alone.
    const auto refuse = dbtest::sqlite3Script(
        "db_split.db",
        "create trigger no_split_insert before insert on table_wndsplit begin select raise(abort, 'refused-by-file'); end;\n"
        "create trigger no_cell_insert before insert on table_wndsplitdetail begin select raise(abort, 'refused-by-file'); end;\n"
        "create trigger no_split_delete before delete on table_wndsplit begin select raise(abort, 'refused-by-file'); end;\n"
        "create trigger no_cell_delete before delete on table_wndsplitdetail begin select raise(abort, 'refused-by-file'); end;\n");
    ASSERT_EQ(refuse.exitCode, 0) << refuse.err.toStdString();

    // The write is held as a callable so that it runs inside the loop, after that case's message
    // capture has been set up.
    struct Case {
        const char* what;
        std::function<bool()> write;
        bool logged;
    };
    const Case writes[] = {
        {"addWndSplit", [&] { return db->addWndSplit({split(5, 1, 2, 2)}); }, true},
        {"addWndSplitDetail", [&] { return db->addWndSplitDetail({cell(5, 1, 0, true, 0)}); }, true},
        {"deleteWndSplit", [&] { return db->deleteWndSplit(split(3, 7, 0, 0)); }, false},
        {"deleteWndSplitDetails", [&] { return db->deleteWndSplitDetails(split(3, 7, 0, 0)); }, false},
    };
    for (const Case& c : writes) {
        // A new capture per case keeps one write's messages from counting for the next.
        dbtest::MessageCapture capture;
        EXPECT_FALSE(c.write()) << c.what;
        EXPECT_EQ(capture.contains(QStringLiteral("refused-by-file")), c.logged) << c.what << ": " << capture.joined().toStdString();
        // For the deletes it is not enough that the trigger's text is absent; nothing at all may
        // be written.
        if (!c.logged) {
            EXPECT_TRUE(capture.lines().isEmpty()) << c.what << ": " << capture.joined().toStdString();
        }
    }
    // One split and two cells, exactly what the store step left: the refused inserts added nothing
    // and the refused deletes removed nothing.
    EXPECT_EQ(sql("select count(*) from table_wndsplit"), "1");
    EXPECT_EQ(sql("select count(*) from table_wndsplitdetail"), "2");

    // Tables gone from under the connection: the queries fail with 0 and write nothing.
    ASSERT_EQ(dbtest::sqlite3Script("db_split.db", "alter table table_wndsplit rename to gone_splits;\n"
                                                    "alter table table_wndsplitdetail rename to gone_cells;\n").exitCode, 0);
    {
        // Created after the rename, so it holds the output of the two failing queries alone.
        dbtest::MessageCapture capture;
        WndSplit* splits = nullptr;
        int splitCount = 0;
        EXPECT_EQ(db->queryWndSplits(split(3, 7, 0, 0), &splits, &splitCount), 0);
        EXPECT_EQ(splits, nullptr);
        WndSplitDetail cellFilter;
        cellFilter.page = 3;
        WndSplitDetail* cells = nullptr;
        int cellCount = 0;
        EXPECT_EQ(db->queryWndSplitDetails(cellFilter, &cells, &cellCount), 0);
        EXPECT_EQ(cells, nullptr);
        EXPECT_TRUE(capture.lines().isEmpty()) << capture.joined().toStdString();
    }
}

TEST_F(WndSplitDatabaseTest, ReleaseAndReopen)
{
    store(3, 7, 1);
    // Releasing drops the instance, so the split found afterwards must have come from the file.
    SqlWndSplitDatabase::release();
    db = SqlWndSplitDatabase::instance();
    WndSplit* found = nullptr;
    int count = 0;
    EXPECT_EQ(db->queryWndSplits(split(3, 7, 0, 0), &found, &count), 1);
    db->freeWndSplits(found, count);
}
