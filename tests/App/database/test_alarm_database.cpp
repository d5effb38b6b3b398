// The alarm database: stored layout, writes, de-duplication, batches, deletes and the
// removal of media files.

#include "alarm/AlarmChangeNotifier.h"
#include "alarm/AlarmBlockSchema.h"
#include "alarm/SqlEventDatabase.h"
#include "support/DbTestSupport.h"
#include "support/stores_text.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using dbtest::sqlite3Script;

namespace {

using testsupport::waitFor;

// The text must be shorter than the field, so that a zero byte is left to end it: a 32-byte field
// takes at most 31 bytes. A longer text fails the test and leaves the field as it was, but the
// calling test runs on, since the assertion returns from this function alone.
template <size_t N>
void setText(char (&field)[N], const QString& value)
{
    const QByteArray b = value.toUtf8();
    ASSERT_LT(size_t(b.size()), N);
    std::memset(field, 0, N);
    std::memcpy(field, b.constData(), size_t(b.size()));
}

// The time is cut to leave room for its terminator, and the one type value fills both alarmtype
// and alarmsubtype. chan is the caller's number; addAlarm() stores it less one.
EventDBInfo alarm(const char* time, int type, int level, int dev, int chan)
{
    EventDBInfo r;
    std::memcpy(r.alarmtime, time, std::min(std::strlen(time), sizeof r.alarmtime - 1));
    r.alarmtype = type;
    r.alarmsubtype = type;
    r.alarmlevel = level;
    r.dev = dev;
    r.chan = chan;
    return r;
}

// Reads the file through a separate process, so it sees what the store has committed and not what
// its connection still holds open. The bare name resolves in the fixture's folder. Error text and
// exit code are dropped, so a setup statement is best followed by a select whose answer the test
// can assert.
QString sql(const QString& query)
{
    return sqlite3Script("db_alarm.db", query + ";\n").out.trimmed();
}

// The folder is made with the fixture, before a test opens the database, and is removed after
// TearDown(). The release comes first so that the store lets go of its file while the folder still
// exists.
class AlarmDatabaseTest : public ::testing::Test
{
protected:
    void TearDown() override { SqlEventDatabase::release(); }
    dbtest::WorkDir dir;
};

// Keeps the announcements in order as pairs of record id and flag, so a test can check both how
// many came and what they said.
struct RecordingNotifier : AlarmChangeNotifier
{
    QList<QPair<int, bool>> calls;
    void notifyEventChanged(EventDBInfo* record, bool levelRaised) override
    {
        calls << qMakePair(record->id, levelRaised);
    }
};

} // namespace

// The alarm tally's table, index and triggers as SQLite keeps them (leading keywords upper case).
static QStringList tallyStatements()
{
    QStringList out;
    for (const QString& statement : AlarmBlockSchema::creationStatements()) {
        // Finds the second space, so that just the first two words are raised: in "create table t
        // (" the spaces are at 6 and 12, and left(12) becomes CREATE TABLE. The rest keeps its
        // case, as SQLite stores the text after those words as it was written.
        const int second = statement.indexOf(QLatin1Char(' '), statement.indexOf(QLatin1Char(' ')) + 1);
        out << statement.left(second).toUpper() + statement.mid(second);
    }
    return out;
}

TEST_F(AlarmDatabaseTest, FreshFileHasTheStoredLayout)
{
    // Called for its effect: opening the store creates the file and its tables.
    SqlEventDatabase::instance();
    // The comparison covers order as well as text. SQLite adds sqlite_sequence itself when it
    // makes the first autoincrement table, which is why that entry follows table_alarm.
    const QStringList expected = QStringList{
        "CREATE TABLE table_alarm (id integer primary key autoincrement,alarmtime varchar(20) not null,"
        "alarmtype integer not null,alarmsubtype integer not null,alarmlevel integer not null,"
        "dev integer not null default 0,chan integer not null default 0,dealstate integer not null "
        "default 0,dealresult integer not null default 0,deal_man varchar(32),deal_time varchar(20),"
        "link_info varchar(32),dealview varchar(512),favorate integer default 0,marked integer default 0)",
        "CREATE TABLE sqlite_sequence(name,seq)",
        "CREATE TABLE table_alarm_media (id integer primary key autoincrement,alarmid integer not null,"
        "devid integer not null,alarmtime varchar(20) not null,picture varchar(512),video varchar(512),"
        "hispicture varchar(512))",
        "CREATE INDEX idx_alarm_media_alarmid on table_alarm_media (alarmid)",
        "CREATE INDEX idx_alarm_section on table_alarm (marked, favorate, alarmtime, alarmtype)",
        "CREATE INDEX idx_alarm_dev on table_alarm (dev, marked, favorate, alarmtype, chan, alarmtime)",
    } + tallyStatements();
    EXPECT_EQ(dbtest::schemaOf("db_alarm.db"), expected);

    // A second start finds the tables and changes nothing.
    SqlEventDatabase::release();
    SqlEventDatabase::instance();
    EXPECT_EQ(dbtest::schemaOf("db_alarm.db"), expected);
}

// The file is there before the store is first opened, so instance() has to take over tables and
// rows it did not write.
TEST_F(AlarmDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    const QString dealview300 = stores_test::longText(300);
    const QString linkInfo70 = stores_test::longText(70);
    // Row 7 has its handling texts filled, with both kinds of quote in the name. Row 8 has NULL in
    // its four optional texts, -1 as channel and no media row. The two-argument arg() fills %1 and
    // %2 in one pass, so neither text is searched for markers.
    const auto r = sqlite3Script("db_alarm.db", QString(
        "create table table_alarm (id integer primary key autoincrement,alarmtime varchar(20) not null,"
        "alarmtype integer not null,alarmsubtype integer not null,alarmlevel integer not null,"
        "dev integer not null default 0,chan integer not null default 0,dealstate integer not null "
        "default 0,dealresult integer not null default 0,deal_man varchar(32),deal_time varchar(20),"
        "link_info varchar(32),dealview varchar(512),favorate integer default 0,marked integer default 0);"
        "create table table_alarm_media (id integer primary key autoincrement,alarmid integer not null,"
        "devid integer not null,alarmtime varchar(20) not null,picture varchar(512),video varchar(512),"
        "hispicture varchar(512));"
        "insert into table_alarm values (7,'2026-01-02 03:04:05',3,3,2,9,0,1,1001,'O''Brien \"op\"',"
        "'2026-01-02 04:00:00','%1','%2',1,0);"
        "insert into table_alarm values (8,'2026-01-02 03:04:06',2,2,4,9,-1,0,0,NULL,NULL,NULL,NULL,0,1);"
        "insert into table_alarm_media values (1,7,9,'2026-01-02 03:04:05','/p/it''s.jpg',x'41',NULL);\n")
        .arg(linkInfo70, dealview300));
    // With -bail the tool stops at the first failing statement and exits with a non-zero code, so
    // 0 means the whole script ran.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo filter;
    // With -1 these three fields set no condition. The two rows differ in each of them (dealresult
    // 1001 and 0, marked 0 and 1, favorate 1 and 0), yet both must be found.
    filter.dealresult = -1;
    filter.marked = -1;
    filter.favorate = -1;
    EventDBInfo* rows = nullptr;
    int count = 0;
    ASSERT_EQ(db->queryAlarms(&filter, &count, &rows), 2);
    ASSERT_EQ(count, 2);
    const EventDBInfo& first = rows[1]; // export is latest time first
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.alarmid, 7);
    EXPECT_STREQ(first.alarmtime, "2026-01-02 03:04:05");
    EXPECT_EQ(first.alarmlevel, 2);
    EXPECT_EQ(first.dev, 9);
    EXPECT_EQ(first.chan, 0); // the stored value, not counted from 1
    EXPECT_EQ(first.dealresult, 1001);
    EXPECT_STREQ(first.dealMan, "O'Brien \"op\"");
    EXPECT_EQ(QString::fromUtf8(first.dealView), dealview300);
    // 70 bytes into a 32-byte field: cut to at most 31 bytes, never inside a character.
    const QByteArray cut = QByteArray(first.linkInfo);
    EXPECT_LE(cut.size(), 31);
    // The widest character in the text takes two bytes, so stepping back to a character boundary
    // costs at most one byte: 30 is the shortest right answer.
    EXPECT_GE(cut.size(), 30);
    EXPECT_TRUE(linkInfo70.toUtf8().startsWith(cut));
    // Decoding turns half a character into a replacement character, which encodes to other bytes.
    // Equal bytes after the round trip therefore show that the cut fell between characters.
    EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut);
    EXPECT_STREQ(first.picture, "/p/it's.jpg");
    EXPECT_STREQ(first.video, "A"); // a short BLOB reads as its bytes
    EXPECT_STREQ(first.hisPicture, "");
    EXPECT_EQ(first.favorate, 1);
    const EventDBInfo& second = rows[0];
    EXPECT_EQ(second.id, 8);
    EXPECT_EQ(second.chan, -1);
    EXPECT_STREQ(second.dealMan, "");
    EXPECT_STREQ(second.picture, "");
    // The array was made by the query; the caller gives it back together with its count.
    db->freeAlarms(rows, count);

    // The file of the older build gained only the lookup index; its rows are unchanged.
    EXPECT_EQ(sql("select count(*) from table_alarm"), "2");
    EXPECT_TRUE(dbtest::schemaOf("db_alarm.db").contains(
        "CREATE INDEX idx_alarm_media_alarmid on table_alarm_media (alarmid)"));
}

TEST_F(AlarmDatabaseTest, AddAlarmStoresChannelMinusOneAndItsMedia)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    struct Case { int chan; int stored; };
    // chan is the number the caller passes, counted from 1, and stored is the column value: 1
    // gives 0, 16 gives 15, and 0 gives -1.
    const Case cases[] = {{1, 0}, {0, -1}, {16, 15}};
    int second = 0;
    for (const Case& c : cases) {
        // The padding gives 10:00:00, 10:00:01 and 10:00:02, all of the same width. alarm() copies
        // the text, which it must, because the temporary behind qPrintable() is gone once this
        // statement ends.
        EventDBInfo r = alarm(qPrintable(QString("2026-03-01 10:00:%1").arg(second++, 2, 10, QChar('0'))),
                              3, 2, 4, c.chan);
        setText(r.picture, "/media/p.jpg");
        ASSERT_TRUE(db->addAlarm(&r)) << c.chan;
        ASSERT_GT(r.id, 0);
        EXPECT_EQ(sql(QString("select chan from table_alarm where id=%1").arg(r.id)), QString::number(c.stored));
        EXPECT_EQ(sql(QString("select devid||'|'||alarmtime||'|'||picture from table_alarm_media where alarmid=%1").arg(r.id)),
                  QString("4|%1|/media/p.jpg").arg(r.alarmtime));
        // Handling columns take their defaults.
        EXPECT_EQ(sql(QString("select quote(deal_man)||quote(dealview)||favorate||marked from table_alarm where id=%1").arg(r.id)),
                  "NULLNULL00");
    }
}

TEST_F(AlarmDatabaseTest, DuplicateAlarmIsTheSameDeviceChannelTypeLevelAndTime)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo first = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    ASSERT_TRUE(db->addAlarm(&first));

    struct Case { const char* what; int dev; int chan; int type; bool stored; };
    // Level and time are the same in every case and one other field changes at a time, so a stored
    // row shows that this field alone tells two alarms apart.
    const Case cases[] = {
        {"same alarm again", 1, 1, 3, false},
        {"another camera, same channel number and second", 2, 1, 3, true},
        {"same camera, another channel", 1, 2, 3, true},
        {"same camera, another type", 1, 1, 4, true},
    };
    for (const Case& c : cases) {
        EventDBInfo r = alarm("2026-03-01 10:00:00", c.type, 2, c.dev, c.chan);
        // A value that addAlarm() would not hand out here, so an id left alone can be told from
        // one that was written.
        r.id = 77;
        EXPECT_EQ(db->addAlarm(&r), c.stored) << c.what;
        if (!c.stored) {
            EXPECT_EQ(r.id, 77) << c.what << ": a refused alarm keeps its id";
        }
    }
    // The first alarm and the three cases marked as stored make 4; the refused one left no row.
    EXPECT_EQ(sql("select count(*) from table_alarm"), "4");
}

TEST_F(AlarmDatabaseTest, AddAlarmWhoseIdHasMediaAlreadyKeepsTheAlarmRow)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    // Plants a media row for alarm 1 before any alarm exists. The table is empty, so the alarm
    // added next gets id 1 and meets it. changes() proves that the insert took effect.
    ASSERT_EQ(sql("insert into table_alarm_media (alarmid,devid,alarmtime) values (1,9,'x'); select changes()"), "1");
    EventDBInfo r = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    // The result is false because the media part was refused, although the alarm row is stored and
    // its id filled in. A false result therefore does not mean that the alarm is missing.
    EXPECT_FALSE(db->addAlarm(&r));
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(sql("select count(*) from table_alarm"), "1");
    EXPECT_EQ(sql("select count(*) from table_alarm_media"), "1");
}

TEST_F(AlarmDatabaseTest, BatchGetsTheIdsSqliteGaveAndLinksMedia)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    QList<EventDBInfo*> empty;
    EXPECT_FALSE(db->addAlarms(empty));
    EXPECT_FALSE(db->addAlarmMedias(empty));

    // The last id handed out is 10 (the row itself is gone: ids are not reused).
    ASSERT_EQ(sql("insert into table_alarm (id,alarmtime,alarmtype,alarmsubtype,alarmlevel) "
                  "values (10,'t',1,1,1); delete from table_alarm; select count(*) from table_alarm"), "0");

    EventDBInfo a = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    EventDBInfo b = alarm("2026-03-01 10:00:00", 3, 2, 1, 1); // batches are not de-duplicated
    EventDBInfo c = alarm("2026-03-01 10:00:01", 4, 1, 2, 3);
    setText(a.picture, "/a.jpg");
    setText(b.video, "/b.mp4");
    setText(c.hisPicture, "/c.jpg");
    QList<EventDBInfo*> batch{&a, &b, &c};
    // This call has to come before addAlarmMedias(): it writes the new ids into the records, and
    // the media rows take their alarmid from there.
    ASSERT_TRUE(db->addAlarms(batch));
    EXPECT_EQ(a.id, 11);
    EXPECT_EQ(b.id, 12);
    EXPECT_EQ(c.id, 13);
    ASSERT_TRUE(db->addAlarmMedias(batch));
    // Each record fills a different one of the three path columns, so joining them shows the path
    // whichever column holds it, and ifnull() keeps an unset one from blanking the line. The inner
    // select fixes the order in which the rows are joined.
    EXPECT_EQ(sql("select group_concat(alarmid||':'||devid||':'||ifnull(picture,'')||ifnull(video,'')||ifnull(hispicture,''),' ') "
                  "from (select * from table_alarm_media order by id)"),
              "11:1:/a.jpg 12:1:/b.mp4 13:2:/c.jpg");
    // Batches shift the channel as single alarms do: 1, 1 and 3 are stored as 0, 0 and 2.
    EXPECT_EQ(sql("select group_concat(chan) from table_alarm"), "0,0,2");
}

TEST_F(AlarmDatabaseTest, FailedBatchStoresNothingAndHandsOutNoIds)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo stored = alarm("2026-03-01 09:00:00", 3, 2, 1, 1);
    ASSERT_TRUE(db->addAlarm(&stored));
    // The database refuses one row of the batch.
    ASSERT_EQ(sqlite3Script("db_alarm.db", "create trigger refuse before insert on table_alarm "
                         "when new.alarmtype = 99 begin select raise(abort, 'refused'); end;\n").exitCode, 0);

    EventDBInfo a = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    EventDBInfo bad = alarm("2026-03-01 10:00:01", 99, 2, 1, 1);
    EventDBInfo c = alarm("2026-03-01 10:00:02", 4, 1, 2, 3);
    setText(a.picture, "/a.jpg");
    setText(c.picture, "/c.jpg");
    QList<EventDBInfo*> batch{&a, &bad, &c};
    EXPECT_FALSE(db->addAlarms(batch));
    // The first record had been inserted before the refusal. Its id must still read 0, or a later
    // step would link to a row that was rolled back.
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(bad.id, 0);
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(sql("select group_concat(id) from table_alarm"), QString::number(stored.id));

    // The event centre goes on with the media of the same list: none of them may end up
    // on the stored alarm or on an alarm id of 0.
    EXPECT_FALSE(db->addAlarmMedias(batch));
    // The one media row left belongs to the alarm added first: addAlarm() writes a media row even
    // when the record has no paths.
    EXPECT_EQ(sql("select group_concat(alarmid) from table_alarm_media"), QString::number(stored.id));

    // The connection is usable afterwards: the next batch commits.
    QList<EventDBInfo*> next{&a, &c};
    // The trigger is still in place, so the refused record is left out of this list. A transaction
    // left open by the failed batch would get in the way here.
    ASSERT_TRUE(db->addAlarms(next));
    EXPECT_GT(a.id, stored.id);
    EXPECT_EQ(c.id, a.id + 1);
    EXPECT_EQ(sql("select count(*) from table_alarm"), "3");
}

TEST_F(AlarmDatabaseTest, SingleMediaNeedsAStoredAlarmId)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    // This record was never stored, so its id is still 0, and no media row may be written for it.
    EventDBInfo orphan = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    setText(orphan.picture, "/x.jpg");
    EXPECT_FALSE(db->addAlarmMedia(&orphan));
    EXPECT_EQ(sql("select count(*) from table_alarm_media"), "0");
}

TEST_F(AlarmDatabaseTest, UpdateRewritesOnlyTheHandlingAndAnnounces)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    RecordingNotifier notifier;
    db->setChangeNotifier(&notifier);
    EventDBInfo r = alarm("2026-03-01 10:00:00", 3, 2, 6, 2);
    ASSERT_TRUE(db->addAlarm(&r));

    // The copy carries the id, which picks the row to update. Everything set below differs from
    // the stored row, so a column that was wrongly written or wrongly skipped shows up.
    EventDBInfo changed = r;
    changed.alarmlevel = 3;
    changed.dealresult = 1001;
    changed.dealstate = 2;
    setText(changed.dealMan, "ad'min");
    setText(changed.dealTime, "2026-03-01 11:00:00");
    setText(changed.linkInfo, "link");
    setText(changed.dealView, "seen; drop table table_alarm;--");
    changed.favorate = 1;
    changed.marked = 1;
    // Fields outside the handling must not reach the row.
    changed.alarmtype = 40;
    changed.dev = 99;
    changed.chan = 9;
    setText(changed.alarmtime, "2030-01-01 00:00:00");
    // The second argument is passed on to the notifier as its levelRaised flag.
    ASSERT_TRUE(db->updateAlarm(&changed, true));
    // Time, type 3, device 6 and channel 1 (the 2 passed to addAlarm() less one) are still those
    // of the first store. The quote and the semicolons come back as plain text, so the values did
    // not become part of the statement.
    EXPECT_EQ(sql(QString("select alarmtime||'|'||alarmtype||'|'||dev||'|'||chan||'|'||alarmlevel||'|'||dealresult||'|'||"
                          "dealstate||'|'||deal_man||'|'||deal_time||'|'||link_info||'|'||dealview||'|'||favorate||marked "
                          "from table_alarm where id=%1").arg(r.id)),
              "2026-03-01 10:00:00|3|6|1|3|1001|2|ad'min|2026-03-01 11:00:00|link|seen; drop table table_alarm;--|11");
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0], qMakePair(r.id, true));

    // Closes the connection behind the store's back through its Qt connection name. The false
    // keeps database() from opening it on the way.
    QSqlDatabase::database("sqlite_event", false).close();
    EXPECT_FALSE(db->updateAlarm(&changed, false));
    // An update that failed must not be announced, so the count stays at 1.
    EXPECT_EQ(notifier.calls.size(), 1);
    // The next instance call opens the file again.
    EXPECT_TRUE(SqlEventDatabase::instance()->updateAlarm(&changed, false));
    // The notifier set at the start is still in force after the file is opened again.
    EXPECT_EQ(notifier.calls.size(), 2);
}

TEST_F(AlarmDatabaseTest, DeleteAlarmsByFilter)
{
    struct Case
    {
        const char* what;
        int id, dev, chan, type;
        const char* time;
        const char* remaining; // devices of the rows left, in id order
    };
    // chan is compared with the stored value, so 1 here matches the rows added with channel 2, and
    // -1 means any channel. Channel, type and time narrow a device filter but do nothing without
    // one: device 5 with the time of row 2, which is device 1's, deletes nothing, and channel and
    // type with no device or id delete everything.
    const Case cases[] = {
        {"device 5, whole device", 0, 5, -1, 0, "", "1,1,7"},
        {"device 5, stored channel 1", 0, 5, 1, 0, "", "5,1,5,1,7"},
        {"device 5, type 4", 0, 5, -1, 4, "", "5,1,5,1,7"},
        {"device 5 at a time", 0, 5, -1, 0, "2026-03-01 10:00:02", "5,1,5,5,1,7"},
        {"another device's time: nothing", 0, 5, -1, 0, "2026-03-01 10:00:01", "5,1,5,5,5,1,7"},
        {"one id", 2, 0, 0, 0, "", "5,5,5,5,1,7"},
        {"refining fields alone set no condition: all go", 0, 0, 1, 4, "", ""},
        {"zero filter: all go", 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a new file, so ids run from 1 to 7 again. The store has to be
        // released before its file is removed and asked for again afterwards.
        SqlEventDatabase::release();
        QFile::remove("db_alarm.db");
        SqlEventDatabase* db = SqlEventDatabase::instance();
        // Channels here are as a caller passes them, counted from 1. The rows get seconds 00 to 06
        // in this order, so the time ending in 02 is that of the third row, a device 5 row.
        const struct { int dev, chan, type; } rows[] = {{5, 1, 3}, {1, 1, 3}, {5, 2, 3}, {5, 3, 4}, {5, 2, 4}, {1, 3, 3}, {7, 1, 3}};
        int s = 0;
        for (const auto& row : rows) {
            EventDBInfo r = alarm(qPrintable(QString("2026-03-01 10:00:0%1").arg(s++)), row.type, 2, row.dev, row.chan);
            ASSERT_TRUE(db->addAlarm(&r));
        }
        EventDBInfo f;
        f.id = c.id;
        f.dev = c.dev;
        f.chan = c.chan;
        f.alarmtype = c.type;
        setText(f.alarmtime, c.time);
        EXPECT_TRUE(db->deleteAlarms(&f)) << c.what;
        // group_concat() over no rows gives NULL, which ifnull() turns into an empty text for the
        // cases that delete everything.
        EXPECT_EQ(sql("select ifnull(group_concat(dev),'') from (select dev from table_alarm order by id)"), c.remaining)
            << c.what;
        // addAlarm() wrote one media row for each of the seven alarms, and deleteAlarms() does not
        // touch them; deleteAlarmMedia() is the call that does.
        EXPECT_EQ(sql("select count(*) from table_alarm_media"), "7") << c.what << ": media rows stay";
    }
}

// Adds two folders next to each other in the temporary folder: root, which is given to the store
// as its one media root, and outside, which is not. Tests put files in either and check which of
// them a delete removes from disk.
class AlarmMediaRemovalTest : public AlarmDatabaseTest
{
protected:
    void SetUp() override
    {
        root = dir.file("storage");
        outside = dir.file("elsewhere");
        ASSERT_TRUE(QDir().mkpath(root + "/cam"));
        ASSERT_TRUE(QDir().mkpath(outside));
        db = SqlEventDatabase::instance();
        db->setMediaRoots({root});
    }

    // Uses EXPECT because an ASSERT cannot return from a function that has a result. The file is
    // closed when f goes out of scope, so it is complete on disk when the path is returned.
    QString makeFile(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }

    // The returned pointer stays good for the whole test: the list owns the record, and when the
    // list grows it moves the owning pointers and not the records. Pass a different second for
    // each alarm so that none is refused as a duplicate.
    EventDBInfo* store(int dev, int second, const QString& pic, const QString& his = {}, const QString& vid = {})
    {
        auto* r = new EventDBInfo(alarm(qPrintable(QString("2026-03-01 10:00:%1").arg(second, 2, 10, QChar('0'))), 3, 2, dev, 1));
        setText(r->picture, pic);
        setText(r->hisPicture, his);
        setText(r->video, vid);
        EXPECT_TRUE(db->addAlarm(r));
        owned.emplace_back(r);
        return r;
    }

    QString root;
    QString outside;
    SqlEventDatabase* db = nullptr;
    std::vector<std::unique_ptr<EventDBInfo>> owned;
};

TEST_F(AlarmMediaRemovalTest, DeviceMediaRowsGoAtOnceAndTheirFilesASecondLater)
{
    const QString p5 = makeFile(root + "/cam/5.jpg");
    const QString h5 = makeFile(root + "/cam/5h.jpg");
    const QString v5 = makeFile(root + "/cam/5.mp4");
    const QString p6 = makeFile(root + "/cam/6.jpg");
    store(5, 1, p5, h5, v5);
    // A Qt resource path names nothing on disk. The row has to go with the others of device 5, and
    // the path must not hold up the removal of the real files.
    store(5, 2, "", ":/images/resource.png", "");
    store(6, 3, p6);

    EventDBInfo filter;
    filter.dev = 5;
    filter.chan = -1;
    ASSERT_TRUE(db->deleteAlarmMedia(&filter));
    EXPECT_EQ(sql("select group_concat(devid) from table_alarm_media"), "6");
    // This check has to follow the delete directly, before waitFor() gives the removal time to
    // happen.
    EXPECT_TRUE(QFile::exists(p5)) << "files go after the rows, not with them";
    // All three paths of the row count: picture, hispicture and video.
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(p5) && !QFile::exists(h5) && !QFile::exists(v5); }));
    EXPECT_TRUE(QFile::exists(p6));
}

TEST_F(AlarmMediaRemovalTest, OnlyFilesUnderTheStorageRootsAreRemoved)
{
    const QString inside = makeFile(root + "/cam/in.jpg");
    const QString foreign = makeFile(outside + "/precious.doc");
    // Made read-only so that a removal which first loosens the permissions would leave a trace,
    // even if it then kept the file.
    QFile::setPermissions(foreign, QFile::ReadOwner);
    // The text begins with the root, but the two steps up lead from storage/cam to the temporary
    // folder, so it names the file in elsewhere. Comparing the text of the path with the root
    // would let it through.
    const QString dotdot = root + "/cam/../../elsewhere/precious.doc";
    const QString link = root + "/cam/link.jpg";
    ASSERT_TRUE(QFile::link(foreign, link));
    // One media row holds all three kinds of path, so keeping two of them must not stop the
    // removal of the first.
    store(5, 1, inside, dotdot, link);

    EventDBInfo filter;
    filter.dev = 5;
    ASSERT_TRUE(db->deleteAlarmMedia(&filter));
    // Runs the removal step directly, so the checks can follow without a wait.
    db->onSlotDelMediaDataThread();
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(QFile::permissions(foreign) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner)
        << "a file that stays keeps its permissions";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "a link inside a root to a file outside stays";
}

TEST_F(AlarmMediaRemovalTest, WithoutConfiguredRootsNoFileIsRemoved)
{
    // Replaces the root given in SetUp() with an empty list. An empty list allows no path at all,
    // rather than every path, while the database row is still deleted.
    db->setMediaRoots({});
    const QString inside = makeFile(root + "/cam/in.jpg");
    store(5, 1, inside);
    EventDBInfo filter;
    filter.dev = 5;
    ASSERT_TRUE(db->deleteAlarmMedia(&filter));
    db->onSlotDelMediaDataThread();
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_EQ(sql("select count(*) from table_alarm_media"), "0");
}

TEST_F(AlarmMediaRemovalTest, FilterDecidesRowsAndFilesAlike)
{
    const QString a = makeFile(root + "/cam/a.jpg");
    const QString b = makeFile(root + "/cam/b.jpg");
    EventDBInfo* first = store(5, 1, a);
    store(6, 2, b);

    // No condition: refused, nothing deleted, no file queued.
    EventDBInfo none;
    // Unlike deleteAlarms(), where an empty filter clears the table, the media delete refuses a
    // filter without a condition.
    EXPECT_FALSE(db->deleteAlarmMedia(&none));
    EXPECT_EQ(sql("select count(*) from table_alarm_media"), "2");

    // One alarm's media: only that alarm's file goes.
    EventDBInfo one;
    // Here the alarm is picked by alarmid, which is compared with the id that addAlarm() gave the
    // first record.
    one.alarmid = first->id;
    ASSERT_TRUE(db->deleteAlarmMedia(&one));
    db->onSlotDelMediaDataThread();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(sql("select group_concat(devid) from table_alarm_media"), "6");
}

TEST_F(AlarmDatabaseTest, MediaRowsByFilter)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    // The rows go in through the tool so that their ids and times are fixed: device 5 has rows 1
    // and 2 a day apart, and device 6 has row 3.
    ASSERT_EQ(sql("insert into table_alarm_media (id,alarmid,devid,alarmtime,picture) values "
                  "(1,10,5,'2026-03-01 10:00:00','/a'),(2,11,5,'2026-03-02 10:00:00','/b'),"
                  "(3,12,6,'2026-03-02 10:00:00','/c'); select count(*) from table_alarm_media"), "3");
    struct Case
    {
        const char* what;
        int id, dev;
        const char* from;
        const char* until;
        QList<int> ids;
    };
    // A row id or a device selects, and the two times only narrow that choice. From the start of 2
    // March device 5 keeps row 2, and until the end of 1 March it keeps row 1. With a time but no
    // id or device, all three rows come back.
    const Case cases[] = {
        {"device", 0, 5, "", "", {1, 2}},
        {"device from a time", 0, 5, "2026-03-02 00:00:00", "", {2}},
        {"device until a time", 0, 5, "", "2026-03-01 23:59:59", {1}},
        {"one row", 3, 0, "", "", {3}},
        {"a time alone sets no condition", 0, 0, "2026-03-02 00:00:00", "", {1, 2, 3}},
        {"nothing", 0, 9, "", "", {}},
    };
    for (const Case& c : cases) {
        EventDBInfo f;
        f.id = c.id;
        f.dev = c.dev;
        setText(f.searchStart, c.from);
        setText(f.searchEnd, c.until);
        EventDBInfo* rows = nullptr;
        int count = -1;
        const int n = db->queryAlarmMedias(&f, &rows, &count);
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << rows[i].id;
        EXPECT_EQ(ids, c.ids) << c.what;
        if (n > 0) {
            EXPECT_EQ(count, n) << c.what;
            // The media table's devid is read into dev: row 3 belongs to device 6, the others to
            // device 5.
            EXPECT_EQ(rows[0].dev, rows[0].id == 3 ? 6 : 5) << c.what;
        } else {
            EXPECT_EQ(rows, nullptr) << c.what;
        }
        // Also called after a search without a match, with a null array and 0.
        db->freeAlarms(rows, n);
    }
    EventDBInfo f;
    f.dev = 5;
    EventDBInfo dummy;
    // The array pointer must be null on the way in. Device 5 would match two rows, but with a
    // pointer already set the call returns 0 and leaves it alone, so an array the caller still
    // holds is not lost.
    EventDBInfo* busy = &dummy;
    int count = 0;
    EXPECT_EQ(db->queryAlarmMedias(&f, &busy, &count), 0);
    EXPECT_EQ(busy, &dummy);
}

TEST_F(AlarmDatabaseTest, MediaSearchResultWhenNothingMatchesOrTheSearchFails)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo f;
    f.dev = 9;
    EventDBInfo* rows = nullptr;
    // Starts at 7 so that a count set to 0 by the search can be told from one it never touched.
    int count = 7;
    EXPECT_EQ(db->queryAlarmMedias(&f, &rows, &count), 0);
    EXPECT_EQ(count, 0) << "a search that ran sets the count";
    EXPECT_EQ(rows, nullptr);

    // The media table is gone (another program dropped it): the search fails and hands
    // back the count the caller set, with no array.
    ASSERT_EQ(sql("drop table table_alarm_media; select count(*) from sqlite_master where name='table_alarm_media'"),
              "0");
    count = 7;
    // A failed search returns the caller's own count, 7 here, though there are no rows. Test the
    // array for null before using the number as a length.
    EXPECT_EQ(db->queryAlarmMedias(&f, &rows, &count), 7);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(rows, nullptr);
}

TEST_F(AlarmDatabaseTest, StatementsAreLoggedWithoutTheirValues)
{
    // A message handler is a plain function pointer, so the lambda cannot capture and needs a
    // static list. The list outlives the test and is cleared first in case the test is repeated in
    // the same process.
    static QStringList lines;
    lines.clear();
    auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines << msg; });
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo r = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    setText(r.picture, "/secret/location-of-evidence.jpg");
    ASSERT_TRUE(db->addAlarm(&r));
    // The old handler goes back before the checks, so the list no longer changes while it is read.
    qInstallMessageHandler(previous);
    ASSERT_FALSE(lines.isEmpty());
    // Without this flag the test would also pass if the statements were not logged at all.
    bool sawStatement = false;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("location-of-evidence")) << line.toStdString();
        EXPECT_FALSE(line.contains("2026-03-01")) << line.toStdString();
        sawStatement = sawStatement || line.contains("insert into table_alarm_media");
    }
    EXPECT_TRUE(sawStatement);
}

TEST_F(AlarmDatabaseTest, ClosedOrReleasedConnection)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo r = alarm("2026-03-01 10:00:00", 3, 2, 1, 1);
    ASSERT_TRUE(db->addAlarm(&r));
    EXPECT_EQ(db->lastId("table_alarm"), r.id);

    // Closes the connection but leaves the store object in place. Its calls must then report
    // failure: false from a write, 0 from lastId() and no array from a search.
    QSqlDatabase::database("sqlite_event", false).close();
    EventDBInfo other = alarm("2026-03-01 10:00:05", 3, 2, 1, 1);
    EXPECT_FALSE(db->addAlarm(&other));
    EXPECT_EQ(db->lastId("table_alarm"), 0);
    EventDBInfo* arr = nullptr;
    int count = 0;
    EXPECT_EQ(db->queryAlarmMedias(&other, &arr, &count), 0);
    EXPECT_EQ(arr, nullptr);

    SqlEventDatabase::release();
    // The pointer is fetched again because the one from before the release must not be used any
    // more.
    db = SqlEventDatabase::instance();
    EXPECT_TRUE(db->addAlarm(&other));
    EXPECT_EQ(db->lastId("table_alarm"), other.id);
}

TEST(EventDBInfoTest, CopiesOwnTheirListsAndTexts)
{
    EventDBInfo a;
    const int32_t devs[] = {3, 4};
    const int32_t chans[] = {1, -1};
    a.setDeviceChannels(devs, chans, 2);
    const int32_t rect[1][4] = {{1, 2, 3, 4}};
    a.setTargets(rect, 1);
    uint8_t block[EventDBInfo::kIntelBlockSize] = {7};
    a.setIntelBlock(block);
    // Fills the field to its last byte. The copies must come out one byte shorter, with the last
    // byte kept for the terminator.
    std::memset(a.dealView, 'x', sizeof a.dealView); // no terminator at all
    a.userTag = 9;

    EventDBInfo b(a);
    EventDBInfo c;
    c.userTag = 5;
    c = a;
    // Clears the source after copying. Copies that merely shared its lists or its block would lose
    // them here and fail the checks below.
    a.setDeviceChannels(nullptr, nullptr, 0);
    a.setTargets(nullptr, 0);
    a.setIntelBlock(nullptr);
    for (const EventDBInfo* copy : {&b, &c}) {
        ASSERT_EQ(copy->filterCount, 2);
        EXPECT_EQ(copy->filterDevices[1], 4);
        EXPECT_EQ(copy->filterChannels[1], -1);
        ASSERT_EQ(copy->targetCount, 1);
        EXPECT_EQ(copy->targets[0][3], 4);
        ASSERT_NE(copy->intelBlock, nullptr);
        EXPECT_EQ(copy->intelBlock[0], 7);
        EXPECT_EQ(strnlen(copy->dealView, sizeof copy->dealView), sizeof copy->dealView - 1)
            << "an unterminated text is cut to its field";
    }
    EXPECT_EQ(c.userTag, 5) << "assignment leaves the owner's tag";
    // An assignment that freed its own lists before copying would read freed memory here.
    c = c; // self-assignment keeps everything
    EXPECT_EQ(c.filterDevices[0], 3);
}

int main(int argc, char** argv)
{
    // Qt needs the application object before it loads SQL drivers or runs timers, so it is created
    // ahead of the tests and lives until they are done.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
