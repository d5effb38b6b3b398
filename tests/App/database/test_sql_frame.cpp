// The shared frame of the database wrappers: connection life cycle, thread ownership,
// busy waiting, filters, LIKE escaping, text fields, owned-file removal and logging.

#include "DatabaseFolder.h"
#include "OwnedFileRemover.h"
#include "SqlArrayQuery.h"
#include "SqlConnection.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "SqlStatement.h"
#include "support/DbTestSupport.h"
#include "support/LockHolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using dbtest::MessageCapture;
using dbtest::WorkDir;

namespace {

// The query is local, so it is finished when the function returns and leaves no active statement
// behind when a test goes on to close or remove the connection.
bool execSql(SqlConnection &c, const QString &sql)
{
    QSqlQuery q(c.handle());
    return q.exec(sql);
}

// Returns -1 when the statement fails, for instance because the table does not exist, so callers
// can tell a missing table from an empty one, which gives 0. The table name is joined into the SQL
// as it stands.
int countRows(SqlConnection &c, const QString &table)
{
    QSqlQuery q(c.handle());
    if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

TEST(SqlConnectionTest, OpenCloseReopenAndRemoveUnderTheSameName)
{
    WorkDir dir;
    MessageCapture log;
    {
        SqlConnection c(QStringLiteral("frame_a"), QStringLiteral("frame.db"));
        EXPECT_FALSE(c.isOpen());
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("frame.db"))));
        ASSERT_TRUE(execSql(c, QStringLiteral("create table t (id integer primary key, v text)")));
        c.close();
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(c.usable());
        ASSERT_TRUE(c.open());
        // A count of 0 rather than -1 shows that the table made before close() is still there, so
        // the reopened connection is on the same file.
        EXPECT_EQ(countRows(c, QStringLiteral("t")), 0);
        // remove() must also take the name out of Qt's connection registry, or adding it again
        // below would make Qt warn.
        c.remove();
        EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("frame_a")));
    }
    {
        // A fresh wrapper under the same name: no duplicate-connection warning.
        SqlConnection again(QStringLiteral("frame_a"), QStringLiteral("frame.db"));
        ASSERT_TRUE(again.open());
        EXPECT_EQ(countRows(again, QStringLiteral("t")), 0);
        again.remove();
    }
    EXPECT_FALSE(log.contains(QStringLiteral("duplicate connection")));
    EXPECT_FALSE(log.contains(QStringLiteral("still in use")));
}

TEST(SqlConnectionTest, ExplicitFileAndLastId)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_b"), QStringLiteral("default.db"));
    EXPECT_EQ(c.lastId(QStringLiteral("t")), 0) << "closed connection";
    ASSERT_TRUE(c.open(dir.file(QStringLiteral("other.db"))));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("other.db"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("default.db"))));
    EXPECT_EQ(c.lastId(QStringLiteral("missing_table"), false), 0);
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (id integer primary key, v text)")));
    EXPECT_EQ(c.lastId(QStringLiteral("t")), 0);
    // The higher id goes in first, so the result tells two meanings apart: the largest id is 7,
    // while the id inserted last is 3.
    ASSERT_TRUE(execSql(c, QStringLiteral("insert into t(id, v) values (7, 'a'), (3, 'b')")));
    EXPECT_EQ(c.lastId(QStringLiteral("t")), 7);
    c.remove();
}

// open() on a connection that is already open compares files instead of switching: the same file
// counts as success, a different one is refused. Changing files takes a close() in between.
TEST(SqlConnectionTest, AnOpenConnectionAskedForAnotherFileRefusesAndKeepsItsOwn)
{
    WorkDir dir;
    MessageCapture log;
    SqlConnection c(QStringLiteral("frame_other"), QStringLiteral("first.db"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (id integer primary key)")));
    // The same file, by its bare name, its full path or no name at all: still yes.
    EXPECT_TRUE(c.open());
    EXPECT_TRUE(c.open(QStringLiteral("first.db")));
    EXPECT_TRUE(c.open(dir.file(QStringLiteral("first.db"))));
    // Another file: no, and nothing is written there.
    EXPECT_FALSE(c.open(dir.file(QStringLiteral("second.db"))));
    EXPECT_TRUE(log.contains(QStringLiteral("not on")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("second.db"))));
    EXPECT_EQ(countRows(c, QStringLiteral("t")), 0) << "still on the first file";
    c.close();
    ASSERT_TRUE(c.open(dir.file(QStringLiteral("second.db"))));
    EXPECT_EQ(countRows(c, QStringLiteral("t")), -1) << "the second file has no table";
    c.remove();
}

TEST(SqlConnectionTest, AnotherThreadCannotUseTheConnection)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_c"), QStringLiteral("owned.db"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (v text)")));
    MessageCapture log;
    // Both flags start at -1, a value the thread does not store, so a 0 can only come from a
    // refusal inside the thread and not from the initial state.
    std::atomic<int> usable{-1};
    std::atomic<int> opened{-1};
    std::thread other([&] {
        usable = c.usable("test") ? 1 : 0;
        opened = c.open() ? 1 : 0;
        c.close(); // refused too: the owner keeps its open connection
    });
    other.join();
    EXPECT_EQ(usable.load(), 0);
    EXPECT_EQ(opened.load(), 0);
    EXPECT_TRUE(c.usable());
    EXPECT_TRUE(log.contains(QStringLiteral("belongs to another thread")));
    c.remove();
}

TEST(SqlConnectionTest, WriterWaitsForALockHeldByAnotherConnection)
{
    WorkDir dir;
    const QString file = dir.file(QStringLiteral("busy.db"));
    SqlConnection writer(QStringLiteral("frame_writer"), file);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(execSql(writer, QStringLiteral("create table t (v integer)")));

    std::atomic<bool> holderOk{false};
    LockHolder gate;
    // The holder builds, uses and removes its connection inside its own thread, because a
    // connection belongs to the thread that opened it. The writer's connection stays with the main
    // thread.
    std::thread holder([&] {
        SqlConnection c(QStringLiteral("frame_holder"), file);
        if (c.open()) {
            // The query lives in this inner block so that it is gone before c.remove() below; a
            // query still alive there would keep the connection in use.
            QSqlQuery q(c.handle());
            // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so
            // the other connection cannot write from here until the commit.
            if (q.exec(QStringLiteral("begin immediate")) && q.exec(QStringLiteral("insert into t values (1)"))) {
                gate.holdWhileTheOtherWrites();
                holderOk = q.exec(QStringLiteral("commit"));
            }
        }
        gate.released();
        c.remove();
    });
    ASSERT_TRUE(gate.waitUntilLocked());
    // Without a busy timeout this insert fails at once with "database is locked".
    gate.writing();
    EXPECT_TRUE(execSql(writer, QStringLiteral("insert into t values (2)")));
    gate.written();
    holder.join();
    EXPECT_TRUE(holderOk.load());
    EXPECT_EQ(countRows(writer, QStringLiteral("t")), 2);
    writer.remove();
}

TEST(SqlConnectionTest, FailedStatementIsLoggedWithPlaceholdersOnly)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_log"), QStringLiteral("log.db"));
    ASSERT_TRUE(c.open());
    // The unique constraint makes a repeated value fail in exec(), after prepare() has succeeded,
    // so the query has both a statement text and an error to log.
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (v text not null unique)")));
    ASSERT_TRUE(execSql(c, QStringLiteral("insert into t values ('Secret-Value-1')")));
    MessageCapture log;
    QSqlQuery q(c.handle());
    ASSERT_TRUE(q.prepare(QStringLiteral("insert into t (v) values (?)")));
    q.addBindValue(QStringLiteral("Secret-Value-1"));
    ASSERT_FALSE(q.exec());
    SqlDebug::queryFailed("insert", q);
    EXPECT_TRUE(log.contains(QStringLiteral("insert into t (v) values (?)")));
    EXPECT_FALSE(log.contains(QStringLiteral("Secret-Value-1")));
    c.remove();
}

// One combination of filter values, where 0 means not set, with the clause and the number of bound
// values it must give.
struct FilterCase {
    const char *name;
    int id;
    int dev;
    int chan;
    const char *where;
    int bound;
};

TEST(SqlFilterTest, OpeningAndRefiningConditions)
{
    // id and dev open, chan refines: alone it is ignored.
    const FilterCase cases[] = {
        {"nothing set", 0, 0, 0, "", 0},
        {"refining alone ignored", 0, 0, 3, "", 0},
        {"opening alone", 5, 0, 0, " where id=?", 1},
        {"refining after opening", 0, 2, 3, " where dev=? and chan=?", 2},
        {"all set", 5, 2, 3, " where id=? and dev=? and chan=?", 3},
    };
    for (const FilterCase &fc : cases) {
        // A new filter for each case, since conditions add up in the object. With dev 2 and chan
        // 3, opening() starts the clause and refining() joins with "and"; with chan 3 alone
        // refining() finds no condition and adds neither text nor value.
        SqlFilter f;
        if (fc.id > 0)
            f.opening(QStringLiteral("id=?"), fc.id);
        if (fc.dev > 0)
            f.opening(QStringLiteral("dev=?"), fc.dev);
        if (fc.chan > 0)
            f.refining(QStringLiteral("chan=?"), fc.chan);
        EXPECT_EQ(f.whereClause(), QString::fromLatin1(fc.where)) << fc.name;
        EXPECT_EQ(f.size(), fc.bound) << fc.name;
        EXPECT_EQ(f.isEmpty(), fc.bound == 0) << fc.name;
    }
}

TEST(SqlFilterTest, ValuesComeInBindingOrder)
{
    SqlFilter f;
    f.opening(QStringLiteral("id=?"), 5);
    f.refining(QStringLiteral("name=?"), QStringLiteral("x"));
    f.appendValues({10, 20});
    EXPECT_EQ(f.values(), (QVariantList{5, QStringLiteral("x"), 10, 20}));
    EXPECT_TRUE(SqlFilter().values().isEmpty());
}

TEST(SqlStatementTest, SelectHandsTheRunQueryToTheReaderWithoutDebugLines)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_select"), QStringLiteral("select.db"));
    bool called = false;
    // Returns true as well as setting the flag, so a false from select() with this reader cannot
    // be the reader's own answer.
    const auto mark = [&](QSqlQuery &) { return called = true; };
    EXPECT_FALSE(SqlStatement::select(c, "closed", QStringLiteral("select 1"), {}, mark));
    EXPECT_FALSE(called) << "no reader on a closed connection";

    ASSERT_TRUE(c.open());
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (id integer primary key, v text)")));
    ASSERT_TRUE(execSql(c, QStringLiteral("insert into t(id, v) values (1, 'a'), (2, 'b'), (3, 'a')")));
    QList<int> ids;
    EXPECT_TRUE(SqlStatement::select(c, "rows", QStringLiteral("select id from t where v = ? order by id"),
                                     {QStringLiteral("a")}, [&](QSqlQuery &q) {
                                         while (q.next())
                                             ids << q.value(0).toInt();
                                         return true;
                                     }));
    EXPECT_EQ(ids, (QList<int>{1, 3}));
    // No row has 'z', so next() is false and select() passes that on. A false result may therefore
    // mean a failed statement or a reader that said no.
    EXPECT_FALSE(SqlStatement::select(c, "none", QStringLiteral("select id from t where v = ?"),
                                      {QStringLiteral("z")}, [](QSqlQuery &q) { return q.next(); }))
        << "the reader's answer is the result";

    MessageCapture log;
    EXPECT_FALSE(SqlStatement::select(c, "broken", QStringLiteral("select id from missing_table"), {}, mark));
    EXPECT_FALSE(called);
    // SQLite's error names the missing table, so its absence from the log shows that neither the
    // statement nor the error text was written.
    EXPECT_FALSE(log.contains(QStringLiteral("missing_table")));
    c.remove();
}

TEST(SqlFilterTest, EscapedLikeAndHostileValuesMatchLiterally)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_like"), QStringLiteral("like.db"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (v text)")));
    // The values come in near pairs: an unescaped % or _ would also match the row with x in that
    // place, as 50% would match "50x off". The last one holds quotes and SQL that would break a
    // statement it was joined into.
    const QStringList values = {QStringLiteral("50% off"), QStringLiteral("50x off"), QStringLiteral("a_b"),
                                QStringLiteral("axb"), QStringLiteral("a\\b"), QStringLiteral("it's \"x\"; drop table t; --")};
    for (const QString &v : values) {
        QSqlQuery q(c.handle());
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into t values (?)")));
        q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    struct { QString prefix; QStringList expected; } cases[] = {
        {QStringLiteral("50%"), {QStringLiteral("50% off")}},
        {QStringLiteral("a_"), {QStringLiteral("a_b")}},
        {QStringLiteral("a\\"), {QStringLiteral("a\\b")}},
        {QStringLiteral("it's \"x\"; drop"), {QStringLiteral("it's \"x\"; drop table t; --")}},
    };
    for (const auto &tc : cases) {
        SqlFilter f;
        // Escaping comes first and the trailing % after it, so that only this last % is a
        // wildcard. The prefix a_ becomes a\_% and matches a_b but not axb. The C++ literal '\\'
        // reaches SQLite as a single backslash.
        f.opening(QStringLiteral("v like ? escape '\\'"), escapeLike(tc.prefix) + QLatin1Char('%'));
        QSqlQuery q(c.handle());
        ASSERT_TRUE(q.prepare(QStringLiteral("select v from t") + f.whereClause() + QStringLiteral(" order by v")));
        f.bind(q);
        ASSERT_TRUE(q.exec());
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        EXPECT_EQ(got, tc.expected) << tc.prefix.toStdString();
    }
    EXPECT_EQ(countRows(c, QStringLiteral("t")), values.size());
    c.remove();
}

TEST(SqlRecordTextTest, FixedFieldsAreCutAtCharacterBoundariesAndTerminated)
{
    // The field has 64 bytes, so 63 are left for text beside the terminator. Forty two-byte
    // characters are 80 bytes: 31 of them take 62 and a 32nd would need 64, so one byte stays
    // unused. Thirty three-byte characters are 90 bytes: 21 of them fill exactly 63.
    struct {
        const char *name;
        QByteArray in;
        int expectedBytes;
    } cases[] = {
        {"fits", QByteArray("short"), 5},
        {"exactly 63", QByteArray(63, 'a'), 63},
        {"70 ascii bytes", QByteArray(70, 'b'), 63},
        {"two-byte characters", QString(40, QChar(0xE9)).toUtf8(), 62},
        {"three-byte characters", QString(30, QChar(0x4E2D)).toUtf8(), 63},
    };
    for (const auto &tc : cases) {
        char field[64];
        // Filling with X first exposes a missing terminator, because strlen would then run past
        // the copied text.
        std::memset(field, 'X', sizeof field);
        SqlRecordText::copy(field, tc.in);
        EXPECT_EQ(static_cast<int>(std::strlen(field)), tc.expectedBytes) << tc.name;
        EXPECT_EQ(QByteArray(field), tc.in.left(tc.expectedBytes)) << tc.name;
        // Decoding replaces a broken sequence with U+FFFD, so the bytes would not come back the
        // same if a character had been cut in two.
        EXPECT_TRUE(QString::fromUtf8(field).toUtf8() == QByteArray(field)) << tc.name << ": valid UTF-8";
    }
}

TEST(OwnedFileRemoverTest, RemovesOnlyRegularFilesUnderTheOwnedFolder)
{
    WorkDir dir;
    QDir().mkpath(dir.file(QStringLiteral("maps/sub")));
    QDir().mkpath(dir.file(QStringLiteral("elsewhere")));
    auto touch = [&](const QString &rel) {
        QFile f(dir.file(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return dir.file(rel);
    };
    const QString inside = touch(QStringLiteral("maps/a.png"));
    const QString nested = touch(QStringLiteral("maps/sub/b.png"));
    const QString outside = touch(QStringLiteral("elsewhere/c.png"));
    // Lies beside the owned folder, where maps/../db_log.db leads once the dots are resolved. A
    // plain comparison of the path's beginning would take it for an owned file.
    const QString database = touch(QStringLiteral("db_log.db"));
    const QString victim = touch(QStringLiteral("elsewhere/d.png"));
    QFile::link(victim, dir.file(QStringLiteral("maps/link.png")));
    const QString owned = dir.file(QStringLiteral("maps"));

    using R = OwnedFileRemover::Result;
    // The rows run in order and share one set of files. The nested file is removed before the
    // folder case, so maps/sub is empty by then and must stay all the same. An owned folder that
    // is unset or does not exist owns nothing, which gives Outside.
    struct { const char *name; QString path; QString folder; R expected; QString mustStay; } cases[] = {
        {"inside", inside, owned, R::Removed, QString()},
        {"nested relative", QStringLiteral("maps/sub/b.png"), owned, R::Removed, QString()},
        {"outside absolute", outside, owned, R::Outside, outside},
        {"traversal", QStringLiteral("maps/../db_log.db"), owned, R::Outside, database},
        {"link to outside", dir.file(QStringLiteral("maps/link.png")), owned, R::NotAFile, victim},
        {"folder", dir.file(QStringLiteral("maps/sub")), owned, R::NotAFile, dir.file(QStringLiteral("maps/sub"))},
        {"missing", dir.file(QStringLiteral("maps/none.png")), owned, R::Missing, QString()},
        {"no owned folder", outside, QString(), R::Outside, outside},
        {"owned folder missing", outside, dir.file(QStringLiteral("nope")), R::Outside, outside},
    };
    for (const auto &tc : cases) {
        EXPECT_EQ(OwnedFileRemover::remove(tc.path, tc.folder), tc.expected) << tc.name;
        if (!tc.mustStay.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(tc.mustStay)) << tc.name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_FALSE(QFileInfo::exists(nested));
}

TEST(SqlArrayQueryTest, HandsOutEveryRowInOrderWhateverTheSizeHint)
{
    WorkDir dir;
    SqlConnection c(QStringLiteral("frame_array"), QStringLiteral("array.db"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(execSql(c, QStringLiteral("create table t (id integer primary key, v text)")));
    // Makes 100 rows, from 1 with 'v1' to 100 with 'v100', so each expected row follows from its
    // index.
    ASSERT_TRUE(execSql(c, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 100) "
                                          "insert into t select i, 'v' || i from n")));
    struct Row { int id = 0; char v[8] = {}; };
    // The hint may be zero, too small, exact or far too large. With 100 rows and a hint of 1 all
    // rows must still arrive, and with 5000 the count must be the rows found.
    for (int hint : {0, 1, 3, 100, 5000}) {
        for (int limit : {0, 1, 16, 17, 100}) {
            SqlFilter f;
            f.opening(QStringLiteral("id<=?"), limit);
            // run() expects a null pointer here and hands over an array that the caller must
            // release. The count starts at -1 so that a count of 0 is known to have been written.
            Row *rows = nullptr;
            int count = -1;
            const int n = SqlArrayQuery::run(c, "test", QStringLiteral("select id, v from t") + f.whereClause() +
                                                             QStringLiteral(" order by id"),
                                             f, &rows, &count,
                                             [](const QSqlQuery &q, Row &r) {
                                                 r.id = q.value(0).toInt();
                                                 SqlRecordText::copy(r.v, q.value(1).toString());
                                             },
                                             SqlArrayQuery::Lines::Write, hint);
            ASSERT_EQ(n, limit) << "hint " << hint;
            EXPECT_EQ(count, limit);
            EXPECT_EQ(rows == nullptr, limit == 0);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(rows[i].id, i + 1);
                EXPECT_EQ(QByteArray(rows[i].v), QByteArray("v") + QByteArray::number(i + 1));
            }
            SqlRecordArray::release(rows, count);
        }
    }
    Row held;
    // A pointer that is already set is refused, since overwriting it would lose whatever array the
    // caller still held. The return is 0 and both outputs keep their values.
    Row *notNull = &held;
    int count = 9;
    MessageCapture log;
    EXPECT_EQ(SqlArrayQuery::run(c, "test", QStringLiteral("select id, v from t"), SqlFilter(), &notNull, &count,
                                 [](const QSqlQuery &, Row &) {}),
              0);
    EXPECT_EQ(notNull, &held);
    EXPECT_EQ(count, 9);
    EXPECT_TRUE(log.contains(QStringLiteral("buffer is not null")));
    // A closed connection also gives 0, the same as an empty result; the logged message is what
    // tells the two apart.
    c.close();
    Row *none = nullptr;
    EXPECT_EQ(SqlArrayQuery::run(c, "test", QStringLiteral("select id, v from t"), SqlFilter(), &none, &count,
                                 [](const QSqlQuery &, Row &) {}),
              0);
    EXPECT_TRUE(log.contains(QStringLiteral("database is not prepared ok")));
    c.remove();
}

TEST(DatabaseFolderTest, BareNamesLieInTheProgramFolderUnlessSetOtherwise)
{
    DatabaseFolder::setPath(QString());
    EXPECT_EQ(DatabaseFolder::path(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(DatabaseFolder::resolve(QStringLiteral("db_log.db")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/db_log.db"));
    EXPECT_EQ(DatabaseFolder::resolve(QStringLiteral("/abs/basedata.db")), QStringLiteral("/abs/basedata.db"));
    DatabaseFolder::setPath(QStringLiteral("/data/orvane"));
    EXPECT_EQ(DatabaseFolder::resolve(QStringLiteral("sub/x.db")), QStringLiteral("/data/orvane/sub/x.db"));
    // The folder is shared by the whole process, so it is set back for whatever runs next.
    DatabaseFolder::setPath(QString());
}

int main(int argc, char **argv)
{
    // The application object has to exist before the tests run: applicationDirPath() depends on
    // it, and so does Qt when it loads the SQLite driver plugin.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
