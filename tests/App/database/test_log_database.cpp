// The log database: schema, users and roles with their passwords, the operation log,
// marks, saved searches, downloads and the keep list.

#include "SqlConnection.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "support/DbTestSupport.h"
#include "support/LockHolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using dbtest::MessageCapture;
using dbtest::WorkDir;
using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

// There is no SetUp() here: the database opens at the first instance() call, so a test can put its
// own tables or rows into the file before that. TearDown() releases the shared object while dir
// still exists, so the next test opens a file of its own.
class LogDatabaseTest : public ::testing::Test
{
protected:
    void TearDown() override { SqlLogDatabase::release(); }
    QString dbFile() const { return dir.file(QStringLiteral("db_log.db")); }
    QString tool(const QString &sql) const { return dbtest::sqlite3(dbFile(), sql).out.trimmed(); }
    // Runs a script through the sqlite3 tool, past the class under test, to store values its own
    // methods would shorten, hash or refuse. The ASSERT leaves this helper only; the calling test
    // goes on, with the failure recorded.
    void seed(const QString &script) const
    {
        const auto r = dbtest::sqlite3Script(dbFile(), script);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    WorkDir dir;
};

// The password is hashed before it goes into the record, so addUser() receives a value that is
// already protected and has to store it as it is. Each call makes a new hash, even for the same
// password.
UserRecord user(const char *name, const QString &password, int role, int right = 0)
{
    UserRecord u;
    copy(u.name, QByteArray(name));
    copy(u.password, SqlLogDatabase::protectPassword(password));
    u.role = role;
    u.right = right;
    return u;
}

// Runs one of the query methods through a member pointer and copies its rows into a list. T is
// named by the caller and Q is deduced. Since it goes through instance(), a closed connection is
// opened again, so checks on a closed database call the method on the kept pointer instead.
template <typename T, typename Q>
QList<T> fetch(Q query, const T &filter)
{
    T *rows = nullptr;
    int count = 0;
    const int n = (SqlLogDatabase::instance()->*query)(filter, &rows, &count);
    QList<T> out;
    for (int i = 0; i < n; ++i)
        out << rows[i];
    // Two rules hold for each query used here: the return value equals the count written out, and
    // the array pointer stays null when there are no rows. A caller may therefore test either one.
    EXPECT_EQ(n, count);
    EXPECT_EQ(rows == nullptr, n == 0);
    delete[] rows;
    return out;
}

QList<OpLogRecord> logs(const OpLogRecord &filter)
{
    return fetch<OpLogRecord>(&SqlLogDatabase::queryLogs, filter);
}

// Has Python make a bcrypt hash, so that the password check is tested against a value this program
// did not produce. 1<<6 is 64 rounds, a low cost that keeps the test quick. The password is passed
// as an argument without a shell and needs no quoting. If Python or its crypt module is missing,
// the result lacks the "$2b$" prefix, which the callers assert first.
QString foreignHash(const QString &password)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
             QStringLiteral("import crypt,sys; print(crypt.crypt(sys.argv[1], crypt.mksalt(crypt.METHOD_BLOWFISH, rounds=1<<6)))"),
             password});
    p.waitForFinished(60000);
    return QString::fromLatin1(p.readAllStandardOutput().trimmed());
}

} // namespace

TEST_F(LogDatabaseTest, FreshFileGetsExactlyTheEightTablesAndTheLogIndexes)
{
    // The file must not exist yet; otherwise the schema compared below could come from somewhere
    // other than this opening.
    EXPECT_FALSE(QFileInfo::exists(dbFile()));
    SqlLogDatabase *db = SqlLogDatabase::instance();
    ASSERT_TRUE(db->isOpen());
    EXPECT_TRUE(QFileInfo::exists(dbFile()));
    // The stored layout, written out here independently of the code that creates it.
    QStringList expected = {
        QStringLiteral("CREATE TABLE table_log (id integer primary key autoincrement,devid integer,chanid integer,"
                       "type integer not null,alarmtime varchar(32) not null,user varchar(32),log varchar(512),favorite integer)"),
        QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)"),
        QStringLiteral("CREATE TABLE table_role (id integer primary key autoincrement,name varchar(32) not null,"
                       "right integer not null default 0,org integer not null default 0,mark varchar(64))"),
        QStringLiteral("CREATE TABLE table_user (id integer primary key autoincrement,name varchar(32) not null,"
                       "password varchar(64),remix integer default 0,role integer not null default 0,"
                       "right integer not null default 0,org integer not null default 0,mark varchar(64))"),
        QStringLiteral("CREATE TABLE table_chanright (id integer primary key autoincrement,type integer default 0,"
                       "roleid integer default 0,userid integer default 0,chanid integer default 0,devid integer default 0,"
                       "mark varchar(64))"),
        QStringLiteral("CREATE TABLE table_download (id integer primary key autoincrement,name varchar(256) not null,"
                       "time varchar(64) not null,start integer not null default 0,stop integer not null default 0,"
                       "pos integer default 0,chanid integer default 0,devid integer default 0,path varchar(64))"),
        QStringLiteral("CREATE TABLE table_mark (id integer primary key autoincrement,devid integer not null default 0,"
                       "chanid integer not null default 0,time varchar(64) not null default '',mark varchar(256))"),
        QStringLiteral("CREATE TABLE table_searchlog (id integer primary key autoincrement,devid integer not null default 0,"
                       "chanid integer not null default 0,tmbegin varchar(64) not null default '',"
                       "tmend varchar(64) not null default '',alarmtype integer not null default 0,"
                       "dealtype integer not null default 0,mark varchar(256))"),
        QStringLiteral("CREATE TABLE table_keep (id integer primary key autoincrement,name varchar(256) not null,"
                       "time varchar(64) not null,path varchar(64))"),
        // Added beside the tables for the operation-log searches.
        QStringLiteral("CREATE INDEX table_log_alarmtime on table_log (alarmtime)"),
        QStringLiteral("CREATE INDEX table_log_type_alarmtime on table_log (type, alarmtime)"),
    };
    // The statements are compared as SQLite stored them, so spacing and order count.
    // sqlite_sequence is SQLite's own table and comes with the first autoincrement column, which
    // is why it follows table_log.
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);

    EXPECT_TRUE(db->createTables()) << "second creation changes nothing";
    SqlLogDatabase::release();
    SqlLogDatabase::instance();
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);
}

TEST_F(LogDatabaseTest, OlderTableIsKeptAndClosedConnectionCreatesNothing)
{
    // This table has the right name but none of the expected columns, and it is in the file before
    // the first opening. Creation must leave its layout and its row alone and still add the seven
    // missing tables, which makes eight.
    seed(QStringLiteral("create table table_log (a integer, b text); insert into table_log values (1, 'old');"));
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // Success is expected although the log indexes are on columns that this older table does not
    // have.
    EXPECT_TRUE(db->createTables());
    EXPECT_EQ(tool(QStringLiteral("select sql from sqlite_master where name='table_log'")),
              QStringLiteral("CREATE TABLE table_log (a integer, b text)"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from sqlite_master where type='table' and name like 'table_%'")),
              QStringLiteral("8"));
    EXPECT_EQ(tool(QStringLiteral("select b from table_log")), QStringLiteral("old"));
    db->close();
    // Called on the kept pointer, because going through instance() would open the connection again
    // and hide the refusal.
    EXPECT_FALSE(db->createTables());
    // instance() opens a closed connection again.
    EXPECT_TRUE(SqlLogDatabase::instance()->isOpen());
}

TEST_F(LogDatabaseTest, ReleaseAndInstanceReopenWithoutDuplicateWarning)
{
    // The capture starts before the first opening so that it sees the whole cycle. Qt warns about
    // a duplicate connection when a name is added twice, and about one still in use when it is
    // removed while queries or handles remain; release() has to avoid both.
    MessageCapture log;
    SqlLogDatabase::instance();
    SqlLogDatabase::release();
    ASSERT_TRUE(SqlLogDatabase::instance()->isOpen());
    EXPECT_FALSE(log.contains(QStringLiteral("duplicate")));
    EXPECT_FALSE(log.contains(QStringLiteral("still in use")));
}

TEST_F(LogDatabaseTest, SeededFileWithOddValuesLoadsAsStored)
{
    // One opening creates the tables, and the release closes the file so that the rows below are
    // there when it is opened the second time.
    SqlLogDatabase::instance();
    SqlLogDatabase::release();
    const QString longText = QString(300, QLatin1Char('m'));
    seed(QStringLiteral(
             "insert into table_role (name,right,org,mark) values ('Ad''min \"x\"', 16383, 7, '%1');"
             "insert into table_user (name,password,remix,role,right,org,mark) values ('O''Brien; drop table table_user;--',"
             " 'clear-pw', 1, 1, 5, 3, '%1');"
             "insert into table_log (devid,chanid,type,alarmtime,user,log) values (2,3,1003,'2026-03-01 10:00:00',"
             " 'op', '%2');"
             "insert into table_log (devid,chanid,type,alarmtime,user,log,favorite) values (0,0,1001,'2026-03-01 11:00:00',"
             " 'op', X'41424344', 1);"
             "insert into table_mark (devid,chanid,time,mark) values (5,1,'2026-03-01 10:00:00', '%1');"
             "insert into table_keep (name,time,path) values ('k', '%3', '%4');"
             "insert into table_download (name,time,start,stop,pos,chanid,devid,path) values ('d','t',10,20,3,4,9,'p');")
             .arg(longText, QString(600, QLatin1Char('L')), QString(40, QLatin1Char('9')), QString(511, QLatin1Char('p'))));
    SqlLogDatabase *db = SqlLogDatabase::instance();

    const auto roles = fetch<RoleRecord>(&SqlLogDatabase::queryRoles, RoleRecord());
    ASSERT_EQ(roles.size(), 1);
    EXPECT_STREQ(roles[0].name, "Ad'min \"x\"");
    EXPECT_EQ(roles[0].right, 16383);
    // The file holds 300 characters, since SQLite does not enforce varchar(64). Reading keeps 63
    // and the terminating zero.
    EXPECT_EQ(std::strlen(roles[0].mark), 63u);

    const auto users = fetch<UserRecord>(&SqlLogDatabase::queryUsers, UserRecord());
    ASSERT_EQ(users.size(), 1);
    // The stored name has 33 bytes, so the two dashes at its end are lost. The quote and the
    // semicolons are ordinary characters and arrive unchanged.
    EXPECT_STREQ(users[0].name, "O'Brien; drop table table_user;") << "cut to 31 bytes";
    EXPECT_EQ(users[0].remix, 1);
    EXPECT_EQ(users[0].role, 1);
    EXPECT_EQ(users[0].right, 5);
    EXPECT_EQ(users[0].org, 3);
    // table_user has no column for this field, so it keeps the record's default.
    EXPECT_EQ(users[0].status, 0);
    // The password was seeded in clear, but opening the file has already replaced it, so the value
    // read here is a hash that the clear text must match.
    EXPECT_TRUE(db->checkPassword(QStringLiteral("clear-pw"), QString::fromUtf8(users[0].password)));

    const auto all = logs(OpLogRecord());
    ASSERT_EQ(all.size(), 2);
    // The 11:00 row was inserted second and comes first, because the log is read from the latest
    // time backwards.
    EXPECT_STREQ(all[0].log, "ABCD") << "newest first; a short BLOB reads as its bytes";
    EXPECT_EQ(all[0].favorite, 1);
    EXPECT_EQ(std::strlen(all[1].log), 511u);
    EXPECT_EQ(all[1].favorite, 0) << "NULL reads as 0";
    EXPECT_EQ(all[1].type, 1003);

    const auto marks = fetch<MarkRecord>(&SqlLogDatabase::queryMarks, MarkRecord());
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].devid, 5.0);
    EXPECT_EQ(std::strlen(marks[0].mark), 255u);

    const auto keeps = fetch<KeepRecord>(&SqlLogDatabase::queryKeeps, KeepRecord());
    ASSERT_EQ(keeps.size(), 1);
    // The time was seeded with 40 characters and is cut to 31, while the path had 511 and fits
    // whole, which covers both sides of the limit.
    EXPECT_EQ(std::strlen(keeps[0].time), 31u);
    EXPECT_EQ(std::strlen(keeps[0].path), 511u);

    const auto downloads = fetch<DownloadRecord>(&SqlLogDatabase::queryDownloads, DownloadRecord());
    ASSERT_EQ(downloads.size(), 1);
    // The seeded numbers all differ (10, 20, 3, 4, 9), so two columns swapped while reading would
    // show up at once.
    EXPECT_EQ(downloads[0].chanid, 4);
    EXPECT_EQ(downloads[0].devid, 9);
    EXPECT_EQ(downloads[0].pos, 3);
    EXPECT_EQ(downloads[0].start, 10);
    EXPECT_EQ(downloads[0].stop, 20);
}

TEST_F(LogDatabaseTest, UsersRolesNamesAndUpdates)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    RoleRecord admin;
    copy(admin.name, QByteArray("Administrator"));
    admin.right = 0x3fff;
    copy(admin.mark, QByteArray("system administrator"));
    ASSERT_TRUE(db->addRole(&admin));
    EXPECT_GT(admin.id, 0);
    // The copy carries the first role's id as well, but it is the name that makes the insert fail.
    RoleRecord again = admin;
    EXPECT_FALSE(db->addRole(&again)) << "role names are unique";
    RoleRecord guest;
    copy(guest.name, QByteArray("Guest"));
    ASSERT_TRUE(db->addRole(&guest));

    UserRecord a = user("alice", QStringLiteral("pw-a"), admin.id, 0x3fff);
    ASSERT_TRUE(db->addUser(&a));
    EXPECT_GT(a.id, 0);
    // A user is a duplicate when name and role both match. "alice" under the administrator role is
    // refused here, whatever the password, and accepted under the guest role just below.
    UserRecord sameRole = user("alice", QStringLiteral("other"), admin.id);
    EXPECT_FALSE(db->addUser(&sameRole));
    UserRecord otherRole = user("alice", QStringLiteral("other"), guest.id);
    EXPECT_TRUE(db->addUser(&otherRole)) << "same name under another role is not a duplicate here";
    UserRecord b = user("Bob \"the\" admin'; --", QStringLiteral("pw-b"), guest.id, 3);
    ASSERT_TRUE(db->addUser(&b));

    // Both lookups compare case exactly, and an empty name is never found. The quoted name shows
    // that quotes and dashes reach the file as data and not as part of the statement.
    struct { const char *name; QString lookup; bool user; bool expected; } names[] = {
        {"exact", QStringLiteral("alice"), true, true},
        {"other case", QStringLiteral("Alice"), true, false},
        {"empty", QString(), true, false},
        {"quotes", QStringLiteral("Bob \"the\" admin'; --"), true, true},
        {"role exact", QStringLiteral("Guest"), false, true},
        {"role case", QStringLiteral("guest"), false, false},
    };
    for (const auto &tc : names)
        EXPECT_EQ(tc.user ? db->hasUserName(tc.lookup) : db->hasRoleName(tc.lookup), tc.expected) << tc.name;

    auto ids = [](const QList<UserRecord> &us) {
        QList<int> out;
        for (const auto &u : us)
            out << u.id;
        return out;
    };
    EXPECT_EQ(ids(fetch<UserRecord>(&SqlLogDatabase::queryUsers, UserRecord())), (QList<int>{a.id, otherRole.id, b.id}));
    UserRecord byRole;
    byRole.role = guest.id;
    EXPECT_EQ(ids(fetch<UserRecord>(&SqlLogDatabase::queryUsers, byRole)), (QList<int>{otherRole.id, b.id}));
    UserRecord byName;
    copy(byName.name, QByteArray("Bob \"the\" admin'; --"));
    EXPECT_EQ(ids(fetch<UserRecord>(&SqlLogDatabase::queryUsers, byName)), (QList<int>{b.id}));

    // The right is written to the users of one role: the second alice and Bob are guests and get
    // 0x11, while the first alice is an administrator and keeps 0x3fff.
    EXPECT_TRUE(db->updateUserRightByRole(0x11, guest.id));
    for (const auto &u : fetch<UserRecord>(&SqlLogDatabase::queryUsers, UserRecord()))
        EXPECT_EQ(u.right, u.role == guest.id ? 0x11 : 0x3fff) << u.name;

    // The record still holds the hash that user() made. updateUser() must recognise it and store
    // it as it is; hashing it a second time would lock the user out.
    UserRecord changed = b;
    copy(changed.mark, QByteArray("moved"));
    changed.remix = 1;
    EXPECT_TRUE(db->updateUser(changed));
    const auto bs = fetch<UserRecord>(&SqlLogDatabase::queryUsers, byName);
    ASSERT_EQ(bs.size(), 1);
    EXPECT_STREQ(bs[0].mark, "moved");
    EXPECT_EQ(bs[0].remix, 1);
    EXPECT_TRUE(db->checkPassword(QStringLiteral("pw-b"), QString::fromLatin1(bs[0].password)))
        << "a stored hash handed back unchanged stays valid";

    RoleRecord renamed = guest;
    copy(renamed.name, QByteArray("Visitors"));
    EXPECT_TRUE(db->updateRole(renamed));
    EXPECT_TRUE(db->hasRoleName(QStringLiteral("Visitors")));

    RoleRecord *out = nullptr;
    int count = 0;
    // Any address that is not null will do, so the one of count is borrowed. The query has to
    // return before it writes through this pointer, which does not refer to a role record at all.
    RoleRecord *sentinel = reinterpret_cast<RoleRecord *>(&count);
    out = sentinel;
    EXPECT_EQ(db->queryRoles(RoleRecord(), &out, &count), 0) << "output pointer not null";
    EXPECT_EQ(out, sentinel);
    out = nullptr;
    RoleRecord none;
    // An id that no role has: the result is empty and the pointer stays null, so there is nothing
    // to free.
    none.id = 999;
    EXPECT_EQ(db->queryRoles(none, &out, &count), 0);
    EXPECT_EQ(out, nullptr);
    // Freeing an empty result is allowed, so callers need no test before the call.
    SqlLogDatabase::freeRoles(nullptr, 0);

    // From here on the methods are called through db and not through instance(), which would open
    // the connection again. Each write must report failure on the closed connection.
    db->close();
    EXPECT_FALSE(db->updateUser(changed));
    EXPECT_FALSE(db->updateRole(renamed));
    EXPECT_FALSE(db->updateUserRightByRole(1, 1));
}

TEST_F(LogDatabaseTest, DeletesWithoutConditionAreRefusedForUsersAndRoles)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    RoleRecord role;
    copy(role.name, QByteArray("R"));
    ASSERT_TRUE(db->addRole(&role));
    UserRecord u1 = user("u1", QStringLiteral("x"), role.id);
    UserRecord u2 = user("u2", QStringLiteral("x"), role.id);
    ASSERT_TRUE(db->addUser(&u1));
    ASSERT_TRUE(db->addUser(&u2));

    UserRecord onlyRole; // role is no delete condition: the filter sets nothing
    onlyRole.role = role.id;
    EXPECT_FALSE(db->deleteUsers(UserRecord()));
    EXPECT_FALSE(db->deleteUsers(onlyRole));
    EXPECT_FALSE(db->deleteRoles(RoleRecord()));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_user")), QStringLiteral("2"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_role")), QStringLiteral("1"));

    // An id alone and a name alone are each enough of a condition. The two users are removed one
    // by one in these two ways.
    UserRecord byId;
    byId.id = u1.id;
    EXPECT_TRUE(db->deleteUsers(byId));
    UserRecord byName;
    copy(byName.name, QByteArray("u2"));
    EXPECT_TRUE(db->deleteUsers(byName));
    RoleRecord roleById;
    roleById.id = role.id;
    EXPECT_TRUE(db->deleteRoles(roleById));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_user")), QStringLiteral("0"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_role")), QStringLiteral("0"));
}

// In this filter 0 means "not set" for id and type but is a real value for roleid and userid,
// where -1 leaves the condition out. A filter with all fields at zero therefore still has two
// conditions, and one with nothing set empties the table, unlike the deletes for users and roles.
TEST_F(LogDatabaseTest, ChannelRightDeletesFollowTheZeroOrMoreRule)
{
    SqlLogDatabase::instance();
    // Against the five rows seeded below, role 7 with any user removes rows 2 and 3 and leaves 1,
    // 4 and 5. Adding type 2 removes row 3 only, since row 2 has type 1. User 9 of role 0 removes
    // row 4.
    struct Case { const char *name; int id, type, roleid, userid; QString remaining; } cases[] = {
        {"all zero: rows of role 0 and user 0", 0, 0, 0, 0, QStringLiteral("2,3,4,5")},
        {"role 7, any user", 0, 0, 7, -1, QStringLiteral("1,4,5")},
        {"user 9 of role 0", 0, 0, 0, 9, QStringLiteral("1,2,3,5")},
        {"by id", 5, 0, -1, -1, QStringLiteral("1,2,3,4")},
        {"type 2 of role 7", 0, 2, 7, -1, QStringLiteral("1,2,4,5")},
        {"nothing set empties", 0, 0, -1, -1, QString()},
    };
    for (const Case &tc : cases) {
        // The rows are put back before each case with fixed ids, so the cases do not depend on
        // each other or on the autoincrement counter.
        seed(QStringLiteral("delete from table_chanright;"
                            "insert into table_chanright (id,type,roleid,userid) values (1,1,0,0),(2,1,7,0),(3,2,7,4),"
                            "(4,1,0,9),(5,1,8,0);"));
        ChanRightRecord f;
        f.id = tc.id;
        f.type = tc.type;
        f.roleid = tc.roleid;
        f.userid = tc.userid;
        EXPECT_TRUE(SqlLogDatabase::instance()->deleteChanRights(f)) << tc.name;
        // The inner select sorts the ids before they are joined. For an empty table group_concat
        // gives NULL, which the tool prints as nothing and which equals the empty QString of the
        // last case.
        EXPECT_EQ(tool(QStringLiteral("select group_concat(id) from (select id from table_chanright order by id)")),
                  tc.remaining)
            << tc.name;
    }
}

TEST_F(LogDatabaseTest, PasswordsAreStoredHashedAndLegacyValuesAreUpgraded)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // This password is hashed before addUser() sees it, while the one below is handed over in
    // clear. Both have to end up in the same stored form.
    UserRecord admin = user("admin", QStringLiteral("S3cret!"), 1, 0x3fff);
    ASSERT_TRUE(db->addUser(&admin));
    // A caller handing over a clear value gets it hashed too.
    UserRecord clear;
    copy(clear.name, QByteArray("clear"));
    copy(clear.password, QByteArray("typed-in-clear"));
    ASSERT_TRUE(db->addUser(&clear));
    for (const QString &line : tool(QStringLiteral("select password from table_user")).split(QLatin1Char('\n'))) {
        // The prefix marks the form that protectPassword() currently writes. The length of 60
        // includes it and fits the varchar(64) column.
        EXPECT_TRUE(line.startsWith(QStringLiteral("$sb$"))) << line.toStdString();
        EXPECT_EQ(line.size(), 60);
    }
    EXPECT_FALSE(tool(QStringLiteral("select group_concat(password) from table_user")).contains(QStringLiteral("S3cret")));

    const QString stored = tool(QStringLiteral("select password from table_user where name='admin'"));
    EXPECT_TRUE(db->checkPassword(QStringLiteral("S3cret!"), stored));
    EXPECT_FALSE(db->checkPassword(QStringLiteral("s3cret!"), stored));
    const QString clearStored = tool(QStringLiteral("select password from table_user where name='clear'"));
    EXPECT_TRUE(db->checkPassword(QStringLiteral("typed-in-clear"), clearStored));

    // A hash made by another tool, written straight into the file.
    const QString foreign = foreignHash(QStringLiteral("py-pass"));
    ASSERT_TRUE(foreign.startsWith(QStringLiteral("$2b$")));
    // The row is added while the connection is open, so the upgrade that runs on opening does not
    // see it. What happens to it from here on is the work of checkPassword().
    seed(QStringLiteral("insert into table_user (name,password,role) values ('py','%1',1);").arg(foreign));
    // The wrong password is tried first, while the row still holds the original hash, because the
    // right one rewrites it.
    EXPECT_FALSE(db->checkPassword(QStringLiteral("py-pas"), foreign));
    EXPECT_EQ(tool(QStringLiteral("select password from table_user where name='py'")), foreign)
        << "a failed check rewrites nothing";
    EXPECT_TRUE(db->checkPassword(QStringLiteral("py-pass"), foreign));
    // The plain bcrypt hash logged in and was rewritten in the current form.
    const QString rehashed = tool(QStringLiteral("select password from table_user where name='py'"));
    EXPECT_TRUE(rehashed.startsWith(QStringLiteral("$sb$"))) << rehashed.toStdString();
    EXPECT_EQ(rehashed.size(), 60);
    // The rewritten hash has to accept the same password and go on refusing the shortened one;
    // otherwise the first login would be the user's last.
    EXPECT_TRUE(db->checkPassword(QStringLiteral("py-pass"), rehashed));
    EXPECT_FALSE(db->checkPassword(QStringLiteral("py-pas"), rehashed));

    // Clear values from an older file: accepted exactly, then replaced by a hash per row.
    seed(QString::fromUtf8("insert into table_user (name,password,role) values ('old1','legacy',1),('old2','legacy',2),"
                        "('old3','other',1);"));
    // A stored clear value is compared with its case, and a mismatch leaves the rows as they were:
    // both still read "legacy".
    EXPECT_FALSE(db->checkPassword(QStringLiteral("Legacy"), QStringLiteral("legacy")));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_user where password='legacy'")), QStringLiteral("2"));
    EXPECT_TRUE(db->checkPassword(QStringLiteral("legacy"), QStringLiteral("legacy")));
    // checkPassword() gets no user name, only the typed and the stored value, so it finds the rows
    // to upgrade by that stored value. One successful check therefore upgrades old1 and old2
    // together.
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_user where password='legacy'")), QStringLiteral("0"));
    const QStringList upgraded =
        tool(QStringLiteral("select password from table_user where name in ('old1','old2') order by name")).split(QLatin1Char('\n'));
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(upgraded.size(), 2);
    // Both rows had the same password, and the separate salts keep that from being visible in the
    // file.
    EXPECT_NE(upgraded[0], upgraded[1]) << "one salt per row";
    for (const QString &h : upgraded)
        EXPECT_TRUE(db->checkPassword(QStringLiteral("legacy"), h));
    EXPECT_EQ(tool(QStringLiteral("select password from table_user where name='old3'")), QStringLiteral("other"))
        << "other rows untouched";
}

// An older file still holding passwords in clear: opening it hashes them at once, before
// anyone logs in, and the users log in with the same passwords afterwards.
TEST_F(LogDatabaseTest, ClearPasswordsOfAnOlderFileAreHashedWhenItOpens)
{
    // Opening once creates the tables. The release matters, because the upgrade under test happens
    // on opening and the clear passwords must be in the file before the next one.
    SqlLogDatabase::instance();
    SqlLogDatabase::release();
    const QString foreign = foreignHash(QStringLiteral("py-pass"));
    ASSERT_TRUE(foreign.startsWith(QStringLiteral("$2b$")));
    // Three rows hold clear passwords, two of them the same and one outside ASCII. The other three
    // must stay untouched: a bcrypt hash, a NULL, and a value with the current prefix that is too
    // short to be a hash.
    seed(QString::fromUtf8("insert into table_user (name,password,role) values ('old1','legacy',1),('old2','legacy',2),"
                        "('cjk','\xe9\x97\xa8\xe5\x8d\xab-7',1),('py','%1',1),('none',NULL,1),('damaged','$sb$short',1);")
             .arg(foreign));
    // Confirms that the passwords really are in clear before the opening; without this the checks
    // below could pass on rows that never needed an upgrade.
    ASSERT_EQ(tool(QStringLiteral("select count(*) from table_user where password in ('legacy')")), QStringLiteral("2"));

    SqlLogDatabase *db = SqlLogDatabase::instance();
    // What each user types, as opposed to what the file holds. The third entry must be hashed from
    // the same UTF-8 bytes that the file contained, or that user could no longer log in.
    const struct { const char *name; QString typed; } cleared[] = {
        {"old1", QStringLiteral("legacy")},
        {"old2", QStringLiteral("legacy")},
        {"cjk", QString::fromUtf8("\xe9\x97\xa8\xe5\x8d\xab-7")},
    };
    QStringList hashes;
    for (const auto &c : cleared) {
        SCOPED_TRACE(c.name);
        const QString stored =
            tool(QStringLiteral("select password from table_user where name='%1'").arg(QLatin1String(c.name)));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$sb$"))) << stored.toStdString();
        EXPECT_EQ(stored.size(), 60);
        EXPECT_TRUE(db->checkPassword(c.typed, stored));
        // One extra character must fail, which shows that the new hash stands for the whole
        // password and does not accept everything.
        EXPECT_FALSE(db->checkPassword(c.typed + QLatin1Char('x'), stored));
        hashes << stored;
    }
    EXPECT_NE(hashes[0], hashes[1]) << "one salt per row";
    EXPECT_FALSE(tool(QStringLiteral("select group_concat(password) from table_user")).contains(QStringLiteral("legacy")));
    // Hashes and what is no clear password stay as they were.
    EXPECT_EQ(tool(QStringLiteral("select password from table_user where name='py'")), foreign);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_user where name='none' and password is null")),
              QStringLiteral("1"));
    // The prefix alone decides that this is no clear password. Hashing the damaged value would
    // turn its text into a password that works.
    EXPECT_EQ(tool(QStringLiteral("select password from table_user where name='damaged'")), QStringLiteral("$sb$short"));
}

TEST_F(LogDatabaseTest, FailedStatementsLogNoBoundValues)
{
    // The table exists before the first opening, so creation leaves it alone together with its
    // check on mark. Any mark of three or more characters makes the insert fail after its values
    // have been bound, which is the moment a log line could reveal them.
    seed(QStringLiteral("create table table_user (id integer primary key autoincrement,name varchar(32) not null,"
                        "password varchar(64),remix integer default 0,role integer not null default 0,"
                        "right integer not null default 0,org integer not null default 0,mark varchar(64) check(length(mark) < 3));"));
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // Capturing starts after the opening, so the lines examined belong to the failing insert.
    MessageCapture log;
    UserRecord u = user("Leaky-Name", QStringLiteral("pw"), 1);
    copy(u.mark, QByteArray("Leaky-Mark"));
    EXPECT_FALSE(db->addUser(&u));
    // The statement's text has to be logged so that the failure can be traced, but with
    // placeholders: neither the name nor the mark may appear, and both contain "Leaky".
    EXPECT_TRUE(log.contains(QStringLiteral("insert into table_user"))) << log.joined().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Leaky")));
    EXPECT_FALSE(log.contains(QStringLiteral("$2b$")));
}

TEST_F(LogDatabaseTest, OperationLogFiltersOrderAndFavourites)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // The third and fourth rows share one time, so the expected lists also fix the order of ties:
    // the larger id comes first.
    struct Row { int type; const char *time; } rows[] = {
        {1001, "2026-03-01 08:00:00"}, {1003, "2026-03-01 09:00:00"}, {1003, "2026-03-02 09:00:00"},
        {1002, "2026-03-02 09:00:00"}, {1004, "2026-03-03 12:00:00"},
    };
    QList<int> ids;
    for (const Row &r : rows) {
        OpLogRecord rec;
        rec.type = r.type;
        copy(rec.alarmtime, QByteArray(r.time));
        copy(rec.user, QByteArray("op"));
        copy(rec.log, QByteArray("did something"));
        db->addLog(&rec);
        // addLog() returns nothing useful to check here; success shows in the id it writes into
        // the record.
        ASSERT_GT(rec.id, 0);
        ids << rec.id;
    }
    auto idsOf = [](const QList<OpLogRecord> &ls) {
        QList<int> out;
        for (const auto &l : ls)
            out << l.id;
        return out;
    };
    // An end time on its own is ignored and returns all five rows, while together with a begin
    // both limits are included. The range from 09:00 on the first to 09:00 on the second therefore
    // keeps rows 1, 2 and 3 and drops the 08:00 one.
    struct Case { const char *name; int type; const char *begin; const char *end; const char *at; QList<int> expected; } cases[] = {
        {"all newest first", 0, "", "", "", {ids[4], ids[3], ids[2], ids[1], ids[0]}},
        {"only end: refining alone ignored", 0, "", "2026-03-01 08:00:00", "", {ids[4], ids[3], ids[2], ids[1], ids[0]}},
        {"range both ends included", 0, "2026-03-01 09:00:00", "2026-03-02 09:00:00", "", {ids[3], ids[2], ids[1]}},
        {"shutdown only", 1003, "", "", "", {ids[2], ids[1]}},
        {"type and begin", 1003, "2026-03-02 00:00:00", "", "", {ids[2]}},
        {"exact time", 0, "", "", "2026-03-02 09:00:00", {ids[3], ids[2]}},
        {"nothing", 1005, "", "", "", {}},
    };
    for (const Case &tc : cases) {
        OpLogRecord f;
        f.type = tc.type;
        copy(f.searchBegin, QByteArray(tc.begin));
        copy(f.searchEnd, QByteArray(tc.end));
        copy(f.alarmtime, QByteArray(tc.at));
        EXPECT_EQ(idsOf(logs(f)), tc.expected) << tc.name;
        // Counting has to apply the same conditions as listing, as the number of pages would
        // otherwise not fit the rows.
        EXPECT_EQ(db->countLogs(f), tc.expected.size()) << tc.name;
        OpLogRecord *page = nullptr;
        int count = 0;
        // Skips one row and takes up to two. With all five rows that gives ids[3] and ids[2]; with
        // a single match it gives nothing, just as mid(1, 2) returns an empty list past the end.
        const int n = db->queryLogsPage(f, 1, 2, &page, &count);
        QList<int> pageIds;
        for (int i = 0; i < n; ++i)
            pageIds << page[i].id;
        SqlLogDatabase::freeLogs(page, count);
        EXPECT_EQ(pageIds, tc.expected.mid(1, 2)) << tc.name << ": second page of two";
    }

    OpLogRecord fav;
    // The id picks the entry and favorite is the value to store. The neighbouring entry is read
    // afterwards to show that only this one changed.
    fav.id = ids[1];
    fav.favorite = 1;
    EXPECT_TRUE(db->setLogFavorite(fav));
    OpLogRecord byId;
    byId.id = ids[1];
    ASSERT_EQ(logs(byId).size(), 1);
    EXPECT_EQ(logs(byId)[0].favorite, 1);
    byId.id = ids[0];
    EXPECT_EQ(logs(byId)[0].favorite, 0);

    db->close();
    EXPECT_FALSE(db->setLogFavorite(fav));
    OpLogRecord lost;
    lost.type = 1001;
    // A value that neither a new row nor a default record would have, so any write to the field by
    // the failed call would be seen.
    lost.id = -5;
    db->addLog(&lost);
    EXPECT_EQ(lost.id, -5) << "record unchanged when closed";
    OpLogRecord *out = nullptr;
    int count = 0;
    EXPECT_EQ(db->queryLogs(OpLogRecord(), &out, &count), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(LogDatabaseTest, ABatchOfLogEntriesIsWrittenInOrderWithTheirIds)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // This single entry fixes the starting point, so the batch is expected to get the three ids
    // that follow it.
    OpLogRecord before;
    before.type = 1001;
    copy(before.alarmtime, QByteArray("2026-03-01 07:00:00"));
    db->addLog(&before);
    ASSERT_GT(before.id, 0);

    QList<OpLogRecord> batch;
    const char *texts[] = {"user admin add new download(1_1_20260301080000) task!", "\xe7\x94\xa8\xe6\x88\xb7 add", "third"};
    for (int i = 0; i < 3; ++i) {
        OpLogRecord r;
        r.type = 1004;
        // The device number differs per entry, which ties each stored row to its place in the
        // list.
        r.devid = i + 1;
        r.chanid = 2;
        copy(r.alarmtime, QByteArray("2026-03-01 08:00:00"));
        copy(r.user, QByteArray("admin"));
        copy(r.log, QByteArray(texts[i]));
        batch << r;
    }
    // The ids are written back into the caller's list, in list order. They must be consecutive, so
    // an entry stored out of turn would show here.
    db->addLogs(batch);
    EXPECT_EQ(batch[0].id, before.id + 1);
    EXPECT_EQ(batch[1].id, before.id + 2);
    EXPECT_EQ(batch[2].id, before.id + 3);
    EXPECT_EQ(tool(QStringLiteral("select id || '|' || devid || '|' || chanid || '|' || type || '|' || user || '|' || log "
                                  "from table_log where type = 1004 order by id")),
              QString::number(batch[0].id) + "|1|2|1004|admin|" + QString::fromUtf8(texts[0]) + "\n" +
                  QString::number(batch[1].id) + "|2|2|1004|admin|" + QString::fromUtf8(texts[1]) + "\n" +
                  QString::number(batch[2].id) + "|3|2|1004|admin|third");

    // The kept pointer is used after closing. The record is given an impossible id first, to show
    // that a batch that was not written leaves its entries alone.
    db->close();
    QList<OpLogRecord> lost{batch[0]};
    lost[0].id = -5;
    db->addLogs(lost);
    EXPECT_EQ(lost[0].id, -5) << "record unchanged when closed";
}

TEST_F(LogDatabaseTest, PagesMatchTheFullResultFromBothEnds)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // 2,500 rows, many sharing a time, so that the order of equal times matters.
    seed(QStringLiteral("begin; with recursive n(i) as (select 0 union all select i+1 from n where i < 2499) "
                        "insert into table_log (type,alarmtime,user,log) select 1001 + i % 3, "
                        "strftime('%Y-%m-%d %H:%M:%S', 1767225600 + (i / 4) * 60, 'unixepoch'), 'u', 'l' || i from n; commit;"));
    struct Case { const char *name; int type; } filters[] = {{"all", 0}, {"one type", 1002}};
    for (const Case &fc : filters) {
        OpLogRecord f;
        f.type = fc.type;
        const QList<OpLogRecord> full = logs(f);
        const int total = db->countLogs(f);
        ASSERT_EQ(total, full.size()) << fc.name;
        // The offsets lie at the start, on both sides of the middle, at the end and beyond it. For
        // the filter on one type, which matches 833 rows, 1500 is past the end as well.
        for (int offset : {0, 1, 7, total / 2 - 3, total / 2 + 1, 1500, total - 10, total - 1, total, total + 5}) {
            // -1 means that the caller does not know the total. Passing it may change how the page
            // is reached, but never which rows come back.
            for (int knownTotal : {-1, total}) {
                OpLogRecord *page = nullptr;
                int count = -1;
                const int n = db->queryLogsPage(f, offset, 10, &page, &count, knownTotal);
                // With 2,500 rows, offset 2490 gives a full page of 10, offset 2499 gives 1, and
                // offset 2505 would give -5, which is raised to 0.
                const int expected = std::max(0, std::min(10, total - offset));
                ASSERT_EQ(n, expected) << fc.name << " offset " << offset << " total " << knownTotal;
                for (int i = 0; i < n; ++i)
                    EXPECT_EQ(page[i].id, full[offset + i].id) << fc.name << " offset " << offset << " row " << i;
                SqlLogDatabase::freeLogs(page, count);
            }
        }
    }
}

TEST_F(LogDatabaseTest, SearchPagesWalkedWithNextAndPrevMatchTheFullResult)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // The same rows as in the page test: four to a minute from midnight on 1 January 2026, so the
    // last group is at 10:24, with ids 1 to 2500.
    seed(QStringLiteral("begin; with recursive n(i) as (select 0 union all select i+1 from n where i < 2499) "
                        "insert into table_log (type,alarmtime,user,log) select 1001 + i % 3, "
                        "strftime('%Y-%m-%d %H:%M:%S', 1767225600 + (i / 4) * 60, 'unixepoch'), 'u', 'l' || i from n; commit;"));
    // A search as the list makes it: a time range under the largest id, maybe one type; and
    // one open at its start, whose end the filter does not apply.
    struct Case { const char *name; const char *begin; const char *end; int type; int maxId; } cases[] = {
        {"whole range", "2026-01-01 00:00:00", "2026-12-31 23:59:59", 0, 2500},
        {"inner range", "2026-01-01 02:00:00", "2026-01-01 07:59:00", 0, 2500},
        {"one type under an id", "2026-01-01 00:00:00", "2026-12-31 23:59:59", 1002, 2000},
        {"open start", "", "2026-01-01 03:00:00", 0, 2500},
    };
    for (const Case &c : cases) {
        OpLogRecord f;
        copy(f.searchBegin, QByteArray(c.begin));
        copy(f.searchEnd, QByteArray(c.end));
        f.type = c.type;
        f.searchMaxId = c.maxId;
        const QList<OpLogRecord> full = logs(f);
        const int total = db->countLogs(f);
        ASSERT_EQ(total, full.size()) << c.name;
        // More than 25 rows mean at least three pages of ten, so the walk has a page with
        // neighbours on both sides.
        ASSERT_GT(total, 25) << c.name;
        auto ids = [](OpLogRecord *page, int n) {
            QList<int> out;
            for (int i = 0; i < n; ++i)
                out << page[i].id;
            return out;
        };
        QList<int> expected;
        for (const OpLogRecord &r : full)
            expected << r.id;
        // Forward: the first page, then Next from each page's last row.
        OpLogRecord *page = nullptr;
        int count = 0;
        db->queryLogsPage(f, 0, 10, &page, &count, total);
        QList<int> walked = ids(page, count);
        // The last row is copied because the page is freed before the next query uses it. The
        // first ten rows are two full minutes and half of a third, so continuing from the time
        // alone would lose or repeat entries; the row's id is needed too.
        OpLogRecord edge = count > 0 ? page[count - 1] : OpLogRecord();
        SqlLogDatabase::freeLogs(page, count);
        while (walked.size() < total) {
            page = nullptr;
            count = 0;
            db->queryLogsBeside(f, edge, true, 10, &page, &count);
            // Fatal on purpose: an empty page would leave walked at the same size and the loop
            // would never end.
            ASSERT_GT(count, 0) << c.name << " after " << walked.size();
            walked << ids(page, count);
            edge = page[count - 1];
            SqlLogDatabase::freeLogs(page, count);
        }
        EXPECT_EQ(walked, expected) << c.name;
        // Backward: the last page, then Prev from each page's first row.
        const int lastOffset = (total - 1) / 10 * 10;
        page = nullptr;
        // The offset is the start of the last page, rounded down to a multiple of ten: 2,500 rows
        // give 2490 and a full page, and 833 would give 830 and three rows.
        db->queryLogsPage(f, lastOffset, 10, &page, &count, total);
        QList<int> back = ids(page, count);
        edge = page[0];
        SqlLogDatabase::freeLogs(page, count);
        while (back.size() < total) {
            page = nullptr;
            count = 0;
            db->queryLogsBeside(f, edge, false, 10, &page, &count);
            ASSERT_GT(count, 0) << c.name << " before " << back.size();
            // Each page is itself ordered newest first, so it is put in front of what has been
            // gathered. Appending it would reverse the order of the pages.
            back = ids(page, count) + back;
            edge = page[0];
            SqlLogDatabase::freeLogs(page, count);
        }
        EXPECT_EQ(back, expected) << c.name;
    }
    // The page statements stay prepared between turns but hold no lock: another writer
    // (the tool, which does not wait) gets the file at once, and a closed and reopened
    // connection reads its pages again.
    seed(QStringLiteral("insert into table_log (type,alarmtime,user,log) values (1001,'2027-01-01 00:00:00','u','late');"));
    OpLogRecord f;
    copy(f.searchBegin, QByteArray("2026-01-01 00:00:00"));
    copy(f.searchEnd, QByteArray("2027-12-31 23:59:59"));
    // Taken after the late row was added, so that this limit lets it in. With the old limit of
    // 2500 the newest entry would be left out.
    f.searchMaxId = db->maxLogId();
    // Releasing drops the connection together with its prepared statements, so the query below has
    // to prepare them again and not use ones that belong to the closed connection.
    SqlLogDatabase::release();
    db = SqlLogDatabase::instance();
    OpLogRecord *page = nullptr;
    int count = 0;
    // The known total is the 2,500 seeded rows plus the late one. That row has the latest time and
    // so must come first.
    ASSERT_EQ(db->queryLogsPage(f, 0, 10, &page, &count, 2501), 10);
    EXPECT_STREQ(page[0].log, "late");
    SqlLogDatabase::freeLogs(page, count);
}

TEST_F(LogDatabaseTest, ConnectionIsRefusedOnAnotherThread)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    OpLogRecord rec;
    rec.type = 1001;
    copy(rec.alarmtime, QByteArray("2026-01-01 00:00:00"));
    db->addLog(&rec);
    // Both start at -1, a value the thread does not leave behind when it works as expected, so
    // reading 0 also proves that it ran.
    std::atomic<int> foreignId{-1};
    std::atomic<int> foreignCount{-1};
    // Qt allows a connection to be used only from the thread that created it. The calls must be
    // turned down without touching the file: the record keeps its id of 0 and the query finds
    // nothing, although one row exists.
    std::thread other([&] {
        OpLogRecord r;
        r.type = 1002;
        copy(r.alarmtime, QByteArray("2026-01-01 00:00:01"));
        db->addLog(&r);
        foreignId = r.id;
        OpLogRecord *out = nullptr;
        int count = 0;
        foreignCount = db->queryLogs(OpLogRecord(), &out, &count);
        SqlLogDatabase::freeLogs(out, count);
    });
    // Joining comes before the checks, so the results are final, and db is not used by two threads
    // at once.
    other.join();
    EXPECT_EQ(foreignId.load(), 0);
    EXPECT_EQ(foreignCount.load(), 0);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_log")), QStringLiteral("1"));
}

TEST_F(LogDatabaseTest, LogEntryWaitsForThePurgeInsteadOfBeingLost)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    LockHolder gate;
    // Stands in for a purge running on its own thread. It opens a separate connection under
    // another name, since one belonging to the main thread could not be used here.
    std::thread purge([&] {
        SqlConnection c(QStringLiteral("clearlogs_test"), dbFile());
        if (c.open()) {
            QSqlQuery q(c.handle());
            // "begin immediate" takes the write lock at once instead of at the first change, and
            // the transaction then stays open until the commit below. The main thread's insert
            // meets the lock in between.
            if (q.exec(QStringLiteral("begin immediate")) && q.exec(QStringLiteral("delete from table_log"))) {
                gate.holdWhileTheOtherWrites();
                q.exec(QStringLiteral("commit"));
            }
        }
        // Placed outside the conditions, so it is reached even when opening the file or taking the
        // lock failed.
        gate.released();
        // The query object lives inside the block above and is gone by now; removing a connection
        // that a query still uses makes Qt warn.
        c.remove();
    });
    ASSERT_TRUE(gate.waitUntilLocked());
    OpLogRecord rec;
    rec.type = 1001;
    copy(rec.alarmtime, QByteArray("2026-01-01 00:00:00"));
    // The calls on the gate enclose the insert, so that it is attempted while the purge holds the
    // file.
    gate.writing();
    db->addLog(&rec);
    gate.written();
    purge.join();
    // A positive id means that the insert waited for the lock and was stored. The count after it
    // shows that the purge, which committed first, did not take the new entry with it.
    EXPECT_GT(rec.id, 0);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_log")), QStringLiteral("1"));
}

TEST_F(LogDatabaseTest, MarksDuplicatesDayPrefixAndDeleteWindow)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // The times sit around a delete at 10:00:00, one second inside and one second outside its
    // window at each end. The remaining rows differ in channel, day or device, or have no time,
    // and must not be caught by it.
    struct M { double dev; int chan; const char *time; } marks[] = {
        {1, 2, "2026-01-15 09:58:59"}, {1, 2, "2026-01-15 09:59:00"}, {1, 2, "2026-01-15 10:00:00"},
        {1, 2, "2026-01-15 10:02:00"}, {1, 2, "2026-01-15 10:02:01"}, {1, 3, "2026-01-15 10:00:00"},
        {1, 2, "2026-01-16 10:00:00"}, {1, 2, ""}, {2, 2, ""},
    };
    for (const M &m : marks) {
        MarkRecord r;
        r.devid = m.dev;
        r.chanid = m.chan;
        copy(r.time, QByteArray(m.time));
        copy(r.mark, QByteArray("note"));
        db->addMark(r);
        // Device, channel and time are the same as in the call before, so the number of rows must
        // equal the number of entries in the table above, the ones without a time included.
        db->addMark(r); // a duplicate stores nothing
    }
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_mark")), QString::number(std::size(marks)));

    // The time acts as a prefix here: a date alone finds the marks of that day. It only narrows a
    // search that already names a device or channel.
    auto times = [&](double dev, int chan, const char *prefix) {
        MarkRecord f;
        f.devid = dev;
        f.chanid = chan;
        copy(f.time, QByteArray(prefix));
        QStringList out;
        for (const auto &m : fetch<MarkRecord>(&SqlLogDatabase::queryMarks, f))
            out << text(m.time);
        return out;
    };
    EXPECT_EQ(times(1, 2, "2026-01-15").size(), 5);
    EXPECT_EQ(times(1, 3, "2026-01-15"), QStringList{QStringLiteral("2026-01-15 10:00:00")});
    // What the operator typed matches literally: '_' is no wildcard.
    EXPECT_TRUE(times(1, 2, "2026-01-1_").isEmpty());
    EXPECT_TRUE(times(1, 2, "%").isEmpty());
    EXPECT_EQ(times(0, 0, "2026-01-16").size(), 9) << "a refining time alone is ignored";

    // The window runs from one minute before the given time to two minutes after it, both ends
    // included. For 10:00:00 that removes 09:59:00, 10:00:00 and 10:02:00, while 09:58:59 and
    // 10:02:01 survive.
    MarkRecord del;
    del.devid = 1;
    del.chanid = 2;
    copy(del.time, QByteArray("2026-01-15 10:00:00"));
    EXPECT_TRUE(db->deleteMarks(del));
    EXPECT_EQ(times(1, 2, "2026-01-15"),
              (QStringList{QStringLiteral("2026-01-15 09:58:59"), QStringLiteral("2026-01-15 10:02:01")}));
    EXPECT_EQ(times(1, 3, "2026-01-15").size(), 1) << "other channel kept";

    // No window can be worked out from this text. The channel is left unset, so the delete is
    // limited by device alone.
    MarkRecord bad;
    bad.devid = 1;
    copy(bad.time, QByteArray("not a time"));
    EXPECT_TRUE(db->deleteMarks(bad));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_mark where time=''")), QStringLiteral("1"))
        << "only device 1's mark with an empty time went";
    EXPECT_EQ(tool(QStringLiteral("select devid from table_mark where time=''")), QStringLiteral("2"));

    MarkRecord five;
    five.devid = 5;
    copy(five.time, QByteArray("2026-02-01 00:00:00"));
    db->addMark(five);
    MarkRecord f5;
    f5.devid = 5;
    const auto got = fetch<MarkRecord>(&SqlLogDatabase::queryMarks, f5);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].devid, 5.0);
    // The record holds the device number as a double, but it is stored as an integer, so the value
    // in the file reads 5 and not 5.0.
    EXPECT_EQ(tool(QStringLiteral("select typeof(devid) from table_mark where devid=5")), QStringLiteral("integer"));
}

TEST_F(LogDatabaseTest, SavedSearchesDownloadsAndKeeps)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // The time range and dealtype are the same for each search, so the calls below differ only in
    // what they pass.
    auto search = [](double dev, int chan, int alarm, const char *mark) {
        SearchLogRecord s;
        s.devid = dev;
        s.chanid = chan;
        copy(s.tmbegin, QByteArray("2026-01-01 00:00:00"));
        copy(s.tmend, QByteArray("2026-01-02 00:00:00"));
        s.alarmtype = alarm;
        s.dealtype = 1;
        copy(s.mark, QByteArray(mark));
        return s;
    };
    // The label does not make a search different: the second call matches the first in everything
    // else and stores nothing, so four calls leave three rows.
    db->addSearchLog(search(1, 1, 5, "first"));
    db->addSearchLog(search(1, 1, 5, "differs only in label"));
    db->addSearchLog(search(1, 2, 5, "x"));
    db->addSearchLog(search(2, 1, 6, "y"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_searchlog")), QStringLiteral("3"));
    // An alarm type alone is not applied as a condition, so all three rows come back and not just
    // the one of type 6.
    SearchLogRecord onlyAlarm;
    onlyAlarm.alarmtype = 6;
    EXPECT_EQ(fetch<SearchLogRecord>(&SqlLogDatabase::querySearchLogs, onlyAlarm).size(), 3);
    SearchLogRecord devChan;
    devChan.devid = 1;
    devChan.chanid = 2;
    EXPECT_EQ(fetch<SearchLogRecord>(&SqlLogDatabase::querySearchLogs, devChan).size(), 1);
    SearchLogRecord dev2;
    dev2.devid = 2;
    EXPECT_TRUE(db->deleteSearchLogs(dev2));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_searchlog")), QStringLiteral("2"));
    // Unlike the deletes for users and roles, an empty filter is accepted here and clears the
    // list.
    EXPECT_TRUE(db->deleteSearchLogs(SearchLogRecord())) << "delete all items";
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_searchlog")), QStringLiteral("0"));

    DownloadRecord d;
    copy(d.name, QByteArray("rec 'one'"));
    copy(d.time, QByteArray("2026-01-01 10:00:00"));
    d.start = 1000;
    d.stop = 2000;
    d.pos = 7;
    d.devid = 11;
    d.chanid = 3;
    copy(d.path, QByteArray("/data/rec1.mp4"));
    db->addDownload(d);
    // Only name and path are changed, and the download still counts as the same one. The tool then
    // prints a single line, which shows both that no second row was added and that channel and
    // device went into their own columns.
    DownloadRecord same = d;
    copy(same.name, QByteArray("other name"));
    copy(same.path, QByteArray("/elsewhere"));
    db->addDownload(same);
    EXPECT_EQ(tool(QStringLiteral("select chanid, devid from table_download")), QStringLiteral("3|11"));
    DownloadRecord byDev;
    byDev.devid = 11;
    const auto ds = fetch<DownloadRecord>(&SqlLogDatabase::queryDownloads, byDev);
    ASSERT_EQ(ds.size(), 1);
    EXPECT_STREQ(ds[0].name, "rec 'one'");
    EXPECT_EQ(ds[0].devid, 11);
    EXPECT_EQ(ds[0].chanid, 3);
    // One unit off in stop is enough for the row not to match. The call returns true all the same,
    // as nothing failed; the count shows that the row is still there.
    DownloadRecord wrong = ds[0];
    wrong.stop = 2001;
    EXPECT_TRUE(db->deleteDownloads(wrong));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_download")), QStringLiteral("1"));
    EXPECT_TRUE(db->deleteDownloads(ds[0]));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_download")), QStringLiteral("0"));

    // The table is new, so the rows get the ids 1, 2 and 3. Deleting by path removes the second,
    // and the lookup of id 1 must then still find "/p/a".
    seed(QStringLiteral("insert into table_keep (name,time,path) values ('a','t','/p/a'),('b','t','/p/b'),('c','t','/p/c');"));
    KeepRecord byPath;
    copy(byPath.path, QByteArray("/p/b"));
    EXPECT_TRUE(db->deleteKeeps(byPath));
    KeepRecord keepId;
    keepId.id = 1;
    const auto ks = fetch<KeepRecord>(&SqlLogDatabase::queryKeeps, keepId);
    ASSERT_EQ(ks.size(), 1);
    EXPECT_STREQ(ks[0].path, "/p/a");
    EXPECT_EQ(fetch<KeepRecord>(&SqlLogDatabase::queryKeeps, KeepRecord()).size(), 2);
}

TEST_F(LogDatabaseTest, ClearTablesKeepsUsersAndRoles)
{
    SqlLogDatabase *db = SqlLogDatabase::instance();
    // Puts one row into each of the eight tables, so that every count can be told apart as kept
    // (1) or cleared (0).
    seed(QStringLiteral(
        "insert into table_user (name,password) values ('u','$2b$');insert into table_role (name) values ('r');"
        "insert into table_log (type,alarmtime) values (1,'t');insert into table_mark (time) values ('t');"
        "insert into table_searchlog (mark) values ('m');insert into table_download (name,time) values ('n','t');"
        "insert into table_keep (name,time) values ('n','t');insert into table_chanright (type) values (1);"));
    db->close();
    // Called through the kept pointer on a closed connection: it must return without opening the
    // file itself, which the log row that is still there confirms.
    db->clearTables();
    EXPECT_EQ(tool(QStringLiteral("select count(*) from table_log")), QStringLiteral("1")) << "closed: nothing changes";
    db = SqlLogDatabase::instance();
    db->clearTables();
    // Joins the eight counts into one string, users and roles first, so the expected value reads
    // as two kept tables followed by six empty ones.
    const QString counts = tool(QStringLiteral(
        "select (select count(*) from table_user)||(select count(*) from table_role)||(select count(*) from table_log)||"
        "(select count(*) from table_mark)||(select count(*) from table_searchlog)||(select count(*) from table_download)||"
        "(select count(*) from table_keep)||(select count(*) from table_chanright)"));
    EXPECT_EQ(counts, QStringLiteral("11000000"));
}

int main(int argc, char **argv)
{
    // Qt loads its SQL drivers as plugins and needs an application object for that, so it is
    // created before the first test opens a database and lives until the last one has finished.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
