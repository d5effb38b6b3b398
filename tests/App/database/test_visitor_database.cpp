// The visitor database: stored layout, organisation tree, persons with feature data, the
// visit log and its search, and the registration page's own connection.

#include "support/DbTestSupport.h"
#include "support/stores_text.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QSqlDatabase>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Runs the query in the sqlite3 command line tool, outside the wrapper, so it sees what has really
// been committed to the file. The closing semicolon is added here. EXPECT is used because ASSERT
// needs a function that returns void.
QString sql(const QString& query)
{
    const auto r = dbtest::sqlite3Script("db_vistor.db", query + ";\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

// Clears the whole field and copies at most N - 1 bytes, so the text stays terminated. The cut is
// by bytes and may split a character, so pass text that fits. N comes from the array type; a plain
// pointer does not compile.
template <size_t N>
void setText(char (&field)[N], const QString& value)
{
    std::memset(field, 0, N);
    const QByteArray b = value.toUtf8();
    std::memcpy(field, b.constData(), qMin(size_t(b.size()), N - 1));
}

// The record goes on the heap because its feature field takes 16384 bytes for 4096 features of
// four bytes. Feature i is the 32-bit number id * 1000 + i: person 3 with three features gets
// 3000, 3001 and 3002 in 12 bytes, so the persons' data differ.
std::unique_ptr<PersonRecord> person(int id, const QString& name, int org, int features)
{
    auto p = std::make_unique<PersonRecord>();
    p->personId = id;
    setText(p->name, name);
    p->sex = 1;
    p->org = org;
    p->type = 2;
    setText(p->certificate, "ID-" + QString::number(id));
    setText(p->company, "Main St. 5");
    setText(p->picturePath, "/faces/" + QString::number(id) + ".jpg");
    for (int i = 0; i < features; ++i) {
        const int32_t v = id * 1000 + i;
        std::memcpy(p->characterCode + 4 * i, &v, 4);
    }
    return p;
}

// The row id is left out, since the table numbers visits in the order they are added; the searches
// rely on that.
VisitRecord visit(const QString& name, int passReason, const QString& time, const QString& reason = "meeting")
{
    VisitRecord v;
    v.personId = 1;
    setText(v.name, name);
    v.passReason = passReason;
    setText(v.visitTime, time);
    setText(v.visitReason, reason);
    setText(v.tovistorName, "host");
    return v;
}

QStringList orgNames(const QList<OrgNode>& orgs)
{
    QStringList out;
    for (const auto& o : orgs)
        out << o.name;
    return out;
}

class VisitorDatabaseTest : public ::testing::Test
{
protected:
    // dir is a member and so exists before SetUp() runs, which puts the instance's file in the
    // test's own folder; TearDown() releases the instance before dir is destroyed.
    void SetUp() override { db = SqlVisitorDatabase::instance(); }
    void TearDown() override { SqlVisitorDatabase::release(); }

    // Copies the ids and frees the rows at once, so callers have nothing to release. The list
    // keeps the order of the result, so comparisons check sorting too.
    QList<int> search(const VisitQueryRecord& filter)
    {
        VisitQueryRecord* rows = nullptr;
        int count = -1;
        const int n = db->queryVisitRecords(filter, &rows, &count);
        EXPECT_EQ(n, count);
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << rows[i].id;
        db->freeVisitRecords(rows, n);
        return ids;
    }

    dbtest::WorkDir dir;
    SqlVisitorDatabase* db = nullptr;
};

} // namespace

TEST_F(VisitorDatabaseTest, FreshFileHasTheStoredLayout)
{
    // The text is compared exactly, including spaces and defaults. sqlite_sequence is made by
    // SQLite itself along with the first autoincrement table, hence its second place in creation
    // order.
    const QStringList expected{
        "CREATE TABLE table_person (id integer primary key autoincrement,personId integer,name varchar(64) not null,"
        "sex integer not null,org integer not null,type integer not null,certificate varchar(64) not null,"
        "company varchar(255) not null default '',characterCode BLOB,picturePath varchar(512),mark varchar(255) "
        "default '')",
        "CREATE TABLE sqlite_sequence(name,seq)",
        "CREATE TABLE vistorInfoTable (id integer primary key autoincrement,personId integer,name varchar(32),"
        "sex integer,type integer,certificate varchar(64),company varchar(255) default '',tovistorName varchar(32) "
        "default '',passReason integer default '',visitReason varchar(512) default '',visitTime varchar(32),"
        "picturePath varchar(256))",
        "CREATE TABLE orgtable (id integer primary key autoincrement,orgId integer,parentId integer,name "
        "varchar(128) not null,note varchar(128))",
    };
    EXPECT_EQ(dbtest::schemaOf("db_vistor.db"), expected);
    EXPECT_EQ(db->getNextOrgId(), 1);
    EXPECT_EQ(db->getNextPersonId(), 1);
}

TEST_F(VisitorDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    // The instance must let go of the file before it is deleted and replaced, and db has to be
    // fetched again afterwards because the old pointer is no longer valid.
    SqlVisitorDatabase::release();
    QFile::remove("db_vistor.db");
    const QString long300 = stores_test::longText(300);
    const auto r = dbtest::sqlite3Script("db_vistor.db", QString(
        "create table table_person (id integer primary key autoincrement,personId integer,name varchar(64) not null,sex integer not null,org integer not null,type integer not null,certificate varchar(64) not null,company varchar(255) not null default '',characterCode BLOB,picturePath varchar(512),mark varchar(255) default '');"
        "create table vistorInfoTable (id integer primary key autoincrement,personId integer,name varchar(32),sex integer,type integer,certificate varchar(64),company varchar(255) default '',tovistorName varchar(32) default '',passReason integer default '',visitReason varchar(512) default '',visitTime varchar(32),picturePath varchar(256));"
        "create table orgtable (id integer primary key autoincrement,orgId integer,parentId integer,name varchar(128) not null,note varchar(128));"
        "insert into orgtable values (3,12,0,'R&D \"Lab\" O''Reilly','n');"
        "insert into table_person values (9,40,'%1',0,12,1,'C''1','%1',x'01020304AABBCCDD',NULL,'m');"
        "insert into vistorInfoTable (id,personId,name,passReason,visitReason,visitTime) values (5,40,'%1',1,'%1','2026-05-01 08:00:00');"
        "insert into vistorInfoTable (id,personId,name,visitTime) values (6,41,'x','2026-05-02 08:00:00');\n").arg(long300));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    db = SqlVisitorDatabase::instance();

    QList<OrgNode> orgs;
    db->getOrgs(orgs);
    ASSERT_EQ(orgs.size(), 1);
    EXPECT_EQ(orgs[0].orgId, 12);
    EXPECT_EQ(orgs[0].name, "R&D \"Lab\" O'Reilly");
    // Counts on from the stored orgId, 12 + 1, and not from the row id 3; for persons it is 40 +
    // 1, not 9 + 1.
    EXPECT_EQ(db->getNextOrgId(), 13);
    EXPECT_EQ(db->getNextPersonId(), 41);

    auto p = std::make_unique<PersonRecord>();
    // The marker bytes show how far the BLOB of eight bytes is written, and the stale path below
    // shows that a NULL column clears its field.
    std::memset(p->characterCode, 0x5A, sizeof p->characterCode);
    setText(p->picturePath, "stale");
    ASSERT_TRUE(db->getPerson(p.get(), 40));
    const QByteArray name(p->name);
    EXPECT_LE(name.size(), 63);
    EXPECT_TRUE(long300.toUtf8().startsWith(name));
    EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name) << "cut at a character boundary";
    EXPECT_EQ(QByteArray(p->company), long300.toUtf8().left(QByteArray(p->company).size()));
    EXPECT_GE(QByteArray(p->company).size(), 254);
    EXPECT_STREQ(p->certificate, "C'1");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->characterCode), 8), QByteArray::fromHex("01020304AABBCCDD"));
    EXPECT_EQ(p->characterCode[8], 0x5A) << "bytes past the BLOB stay as they were";
    EXPECT_STREQ(p->picturePath, "");

    VisitQueryRecord all;
    VisitQueryRecord* rows = nullptr;
    int count = 0;
    ASSERT_EQ(db->queryVisitRecords(all, &rows, &count), 2);
    EXPECT_EQ(rows[0].id, 6);
    EXPECT_EQ(rows[0].passReason, 0) << "an empty default reads as 0";
    EXPECT_EQ(rows[1].id, 5);
    EXPECT_LE(QByteArray(rows[1].name).size(), 31);
    EXPECT_EQ(QString::fromUtf8(rows[1].visitReason), long300);
    EXPECT_STREQ(rows[1].visitTime, "2026-05-01 08:00:00");
    db->freeVisitRecords(rows, count);
}

TEST_F(VisitorDatabaseTest, DeletingAnOrganisationTakesItsSubtree)
{
    struct Case { int deleted; QStringList left; };
    // Each case starts from top (1) over child (2) over grandchild (3), with other (4) apart.
    // Deleting 1 leaves other, deleting 3 takes a leaf, deleting 2 takes 3 along. The last case
    // leaves top and other, which the check after the loop depends on.
    const Case cases[] = {{1, {"other"}}, {3, {"top", "child", "other"}}, {2, {"top", "other"}}};
    for (const Case& c : cases) {
        ASSERT_EQ(sql("delete from orgtable; select count(*) from orgtable"), "0");
        ASSERT_EQ(db->addOrg("top", 1, 0), 0);
        ASSERT_EQ(db->addOrg("child", 2, 1), 0);
        ASSERT_EQ(db->addOrg("grandchild", 3, 2), 0);
        ASSERT_EQ(db->addOrg("other", 4, 0), 0);
        EXPECT_EQ(db->deleteOrg(c.deleted), 0);
        QList<OrgNode> orgs;
        db->getOrgs(orgs);
        EXPECT_EQ(orgNames(orgs), c.left) << c.deleted;
    }
    QList<OrgNode> top;
    db->getOrgsByParent(top, 0);
    EXPECT_EQ(orgNames(top), QStringList({"top", "other"}));
}

TEST_F(VisitorDatabaseTest, CircularOrganisationLinksEnd)
{
    // Units 1, 2 and 3 form a ring and 4 is its own parent. Deleting 1 leads to 2, then 3, then
    // back to 1, so a walk that did not notice the repeat would not end. Unit 5 is outside and
    // must survive.
    ASSERT_EQ(sql("insert into orgtable (orgId,parentId,name) values (1,3,'a'),(2,1,'b'),(3,2,'c'),(4,4,'self'),(5,0,'keep');"
                  "select count(*) from orgtable"), "5");
    EXPECT_EQ(db->deleteOrg(1), 0);
    EXPECT_EQ(db->deleteOrg(4), 0);
    EXPECT_EQ(sql("select group_concat(name) from orgtable"), "keep");
}

TEST_F(VisitorDatabaseTest, PersonsWithFeatures)
{
    auto a = person(1, "Zoë \"Z\" O'Hara", 7, 4096);
    auto b = person(2, "Bob", 7, 0);
    auto c = person(3, "Carl", 8, 3);
    ASSERT_EQ(db->addPerson(a.get(), 4096), 0);
    ASSERT_EQ(db->addPerson(b.get(), 0), 0);
    ASSERT_EQ(db->addPerson(c.get(), 3), 0);
    // The second argument of addPerson() counts features, not bytes: 4096 and 3 give 16384 and 12.
    // With none, an empty BLOB is stored; a NULL would drop out of group_concat.
    EXPECT_EQ(sql("select group_concat(length(characterCode)||':'||typeof(characterCode)) from table_person"),
              "16384:blob,0:blob,12:blob");
    EXPECT_EQ(db->getNextPersonId(), 4);

    auto out = std::make_unique<PersonRecord>();
    ASSERT_TRUE(db->getPerson(out.get(), 1));
    EXPECT_STREQ(out->name, "Zoë \"Z\" O'Hara");
    EXPECT_EQ(std::memcmp(out->characterCode, a->characterCode, sizeof a->characterCode), 0);
    EXPECT_STREQ(out->picturePath, "/faces/1.jpg");

    auto untouched = std::make_unique<PersonRecord>();
    // getPerson() fills only part of the record: an empty BLOB leaves the feature field alone and
    // note is not touched, so reusing a record can carry old data along.
    std::memset(untouched->characterCode, 0x11, 16);
    setText(untouched->note, "kept");
    ASSERT_TRUE(db->getPerson(untouched.get(), 2));
    EXPECT_EQ(untouched->characterCode[0], 0x11) << "no feature bytes: the field stays";
    EXPECT_STREQ(untouched->note, "kept");
    auto none = std::make_unique<PersonRecord>();
    none->personId = 55;
    EXPECT_FALSE(db->getPerson(none.get(), 99));
    EXPECT_EQ(none->personId, 55);

    QList<PersonRecord> members;
    db->getPersonsByOrg(members, 7);
    ASSERT_EQ(members.size(), 2);
    EXPECT_STREQ(members[0].certificate, "ID-1");
    EXPECT_STREQ(members[1].company, "Main St. 5");
    // The list comes without feature bytes and picture path, although person 1 has both stored;
    // getPerson() is the way to get them.
    EXPECT_EQ(members[0].characterCode[0], 0);
    EXPECT_STREQ(members[0].picturePath, "");

    EXPECT_EQ(db->deletePerson(1), 0);
    EXPECT_EQ(sql("select group_concat(personId) from table_person"), "2,3");
}

TEST_F(VisitorDatabaseTest, VisitSearch)
{
    // The dates are out of step with the row ids 1 to 4, so newest first gives 4, 2, 3, 1 and
    // cannot be mistaken for sorting by id. The last name holds SQL that would match every row if
    // it were joined into the statement.
    const VisitRecord visits[] = {
        visit("Ann", 1, "2026-05-01 09:00:00"),
        visit("Bo \"B\" O'Neil", 1, "2026-05-03 09:00:00"),
        visit("Ann", 2, "2026-05-02 09:00:00"),
        visit("Ann' or '1'='1", 1, "2026-05-04 09:00:00"),
    };
    for (const VisitRecord& v : visits)
        db->addVisitRecord(&v);

    struct Case { const char* what; std::function<void(VisitQueryRecord&)> set; QList<int> ids; };
    const Case cases[] = {
        {"everything, newest first", [](VisitQueryRecord&) {}, {4, 2, 3, 1}},
        {"name and pass code", [](VisitQueryRecord& f) { setText(f.name, "Ann"); f.passReason = 1; }, {1}},
        {"name with quotes", [](VisitQueryRecord& f) { setText(f.name, "Bo \"B\" O'Neil"); }, {2}},
        {"name with SQL", [](VisitQueryRecord& f) { setText(f.name, "Ann' or '1'='1"); }, {4}},
        {"time range inclusive", [](VisitQueryRecord& f) {
             setText(f.startTime, "2026-05-02 09:00:00");
             setText(f.endTime, "2026-05-03 09:00:00");
         }, {2, 3}},
        {"one visit", [](VisitQueryRecord& f) { f.id = 3; }, {3}},
        {"nothing", [](VisitQueryRecord& f) { setText(f.name, "nobody"); }, {}},
    };
    for (const Case& c : cases) {
        VisitQueryRecord f;
        c.set(f);
        EXPECT_EQ(search(f), c.ids) << c.what;
    }
    VisitQueryRecord f;
    setText(f.name, "nobody");
    VisitQueryRecord* rows = nullptr;
    int count = 9;
    EXPECT_EQ(db->queryVisitRecords(f, &rows, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rows, nullptr);
    EXPECT_TRUE(db->freeVisitRecords(nullptr, 0));

    // The statement is logged with its placeholders only.
    dbtest::MessageCapture capture;
    setText(f.name, "Ann");
    search(f);
    EXPECT_TRUE(capture.contains("name = ?"));
    EXPECT_FALSE(capture.joined().contains("Ann"));
}

TEST_F(VisitorDatabaseTest, RegistrationPageKeepsToItsOwnConnection)
{
    db->addOrg("kept", 1, 0);
    {
        SqlVisitorDatabase page;
        // The constructor has opened the connection, so openDefault() says false here; after
        // close() it opens again and says true.
        EXPECT_FALSE(page.openDefault()) << "already open after construction";
        page.close();
        ASSERT_TRUE(page.openDefault());
        const VisitRecord v = visit("Ann", 1, "2026-05-01 09:00:00");
        page.addVisitRecord(&v);
        page.close();
        // The instance, reached through a pointer the page holds, still works.
        QList<OrgNode> orgs;
        db->getOrgs(orgs);
        EXPECT_EQ(orgNames(orgs), QStringList({"kept"}));
    }
    // The false argument keeps Qt from opening the connection during the lookup, so isOpen()
    // reports the state that page.close() left behind.
    EXPECT_TRUE(QSqlDatabase::database("sqlite_vistor", false).isOpen());
    EXPECT_EQ(search(VisitQueryRecord()), QList<int>({1}));

    // A page wrapper built on a worker thread works there, beside the instance.
    int result = -1;
    // page is built inside the lambda because a Qt SQL connection may be used only in the thread
    // that created it. The caller owns what QThread::create() returns and deletes it after wait().
    QThread* worker = QThread::create([&] {
        SqlVisitorDatabase page;
        result = page.addOrg("from worker", 2, 0);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    delete worker;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sql("select group_concat(name) from orgtable"), "kept,from worker");

    // The instance refuses use from a thread that did not open it.
    int foreign = 0;
    // foreign starts at 0, the success value of addOrg(), so the -1 must come from the refused
    // call.
    QThread* other = QThread::create([&] { foreign = db->addOrg("stray", 3, 0); });
    other->start();
    ASSERT_TRUE(other->wait(60000));
    delete other;
    EXPECT_EQ(foreign, -1);

    // The instance's own close removes its connection; the next instance call opens it.
    db->close();
    // Units 1 and 2 are stored, giving 3. Had the stray unit 3 been written, this would be 4.
    EXPECT_EQ(SqlVisitorDatabase::instance()->getNextOrgId(), 3);
}
