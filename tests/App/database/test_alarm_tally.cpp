// The alarm tally that answers history counts and deep pages: its results equal those of
// the plain search statements (run through the sqlite3 tool on the same file) on a file
// with gaps in the ids, times out of id order, NULL flags, edits and deletions; and the
// step that adds it to an older file, or repairs a file missing part of it.

#include "alarm/AlarmBlockSchema.h"
#include "alarm/AlarmBlockSearch.h"
#include "alarm/AlarmSearchSql.h"
#include "alarm/SqlEventDatabase.h"
#include "support/DbTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

QString run(const QString& script)
{
    const auto r = dbtest::sqlite3Script("db_alarm.db", script);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

QString timeOf(int second)
{
    return QString("2026-05-%1 %2:%3:%4")
        .arg(1 + second / 86400, 2, 10, QChar('0'))
        .arg(second / 3600 % 24, 2, 10, QChar('0'))
        .arg(second / 60 % 60, 2, 10, QChar('0'))
        .arg(second % 60, 2, 10, QChar('0'));
}

// About 14,000 alarms over six blocks of ids: gaps, one in twenty with a time out of id
// order, NULL flags in old rows, every type (5 is hidden by default) and three results.
QString fixture()
{
    quint32 seed = 12345;
    const auto next = [&seed](int mod) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(mod));
    };
    QString script = "begin;\n";
    int id = 0;
    for (int i = 0; i < 14000; ++i) {
        id += 1 + (next(7) == 0 ? next(40) : 0);
        const int second = next(20) == 0 ? next(200000) : i * 12;
        const int m = next(100);
        const QString marked = m < 3 ? "1" : (m < 5 ? "NULL" : "0");
        const int f = next(100);
        const QString favorate = f < 4 ? "1" : (f < 5 ? "NULL" : "0");
        const int results[3] = {0, 1001, 1002};
        script += QString("insert into table_alarm (id,alarmtime,alarmtype,alarmsubtype,alarmlevel,dev,chan,"
                          "dealstate,dealresult,favorate,marked) values (%1,'%2',%3,%3,%4,%5,0,0,%6,%7,%8);\n")
                      .arg(id).arg(timeOf(second)).arg(1 + next(6)).arg(1 + next(4)).arg(1 + next(9))
                      .arg(results[next(3)]).arg(favorate).arg(marked);
    }
    return script + "commit;\n";
}

// Edits of every kind the tally follows: flags, results, types, times, and deletions.
const char kEdits[] =
    "update table_alarm set marked = 1 where id % 97 = 3;\n"
    "update table_alarm set favorate = 1, marked = 0 where id % 89 = 5;\n"
    "update table_alarm set dealresult = 1001 where id % 13 = 0;\n"
    "update table_alarm set alarmtype = 5 where id % 31 = 1;\n"
    "update table_alarm set alarmtime = '2026-05-02 03:00:00' where id % 53 = 7;\n"
    "update table_alarm set marked = NULL where id % 211 = 9;\n"
    "delete from table_alarm where id between 9000 and 9900 or id % 41 = 2;\n";

struct Section
{
    const char* name;
    int marked, favorate;
};

struct Range
{
    const char* name;
    const char* begin;
    const char* end;
};

const Section kSections[] = {{"marked", 1, -1}, {"favourite", 0, 1}, {"normal", 0, 0}, {"any", -1, -1}};
const Range kRanges[] = {
    {"no range", "", ""},
    {"whole month", "2026-05-01 00:00:00", "2026-05-31 23:59:59"},
    {"cutting blocks", "2026-05-01 09:17:00", "2026-05-02 14:03:10"},
    {"from", "2026-05-02 01:00:00", ""},
    {"until", "", "2026-05-01 20:00:00"},
    {"empty", "2026-06-01 00:00:00", "2026-06-02 00:00:00"},
};

// The search written out by hand: the rows the filter selects. Type 5 is hidden unless asked
// for, except in an export; flags of NULL match neither 0 nor 1.
QString plainWhere(const Section& s, const Range& r, int type, int result, bool exported)
{
    QStringList parts;
    if (type > 0)
        parts << QString("alarmtype = %1").arg(type);
    else if (!exported)
        parts << "alarmtype <> 5";
    if (result >= 0)
        parts << QString("dealresult = %1").arg(result);
    if (*r.begin)
        parts << QString("alarmtime >= '%1'").arg(r.begin);
    if (*r.end)
        parts << QString("alarmtime <= '%1'").arg(r.end);
    if (s.marked >= 0)
        parts << QString("marked = %1").arg(s.marked);
    if (s.favorate >= 0)
        parts << QString("favorate = %1").arg(s.favorate);
    return parts.isEmpty() ? QString() : " where " + parts.join(" and ");
}

EventDBInfo filterOf(const Section& s, const Range& r, int type, int result)
{
    EventDBInfo f;
    f.marked = s.marked;
    f.favorate = s.favorate;
    f.alarmtype = type;
    f.dealresult = result;
    qstrcpy(f.searchStart, r.begin);
    qstrcpy(f.searchEnd, r.end);
    return f;
}

class AlarmTallyTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        AlarmBlockSearch::setStatementObserver({});
        SqlEventDatabase::release();
    }

    std::vector<int> page(EventDBInfo f, int offset, int limit)
    {
        EventDBInfo* arr = nullptr;
        int filled = 0, rows = 0;
        const int n = SqlEventDatabase::instance()->queryAlarmsByPage(&f, &arr, &filled, &rows, offset, limit);
        EXPECT_EQ(n, filled);
        EXPECT_EQ(n, rows);
        std::vector<int> out;
        for (int i = n - 1; i >= 0; --i) // handed out oldest first
            out.push_back(arr[i].id);
        SqlEventDatabase::instance()->freeAlarms(arr, n);
        return out;
    }

    // Every filter of the table: counts and newest ids, then pages at both ends, in the
    // middle and across block borders, against the plain statements through the tool
    // (all in one run of it: starting the tool is the slow part).
    void expectSameAsPlainStatements()
    {
        SqlEventDatabase* db = SqlEventDatabase::instance();
        struct Case
        {
            QString what;
            EventDBInfo filter;
            int count = 0, newest = 0;
        };
        std::vector<Case> cases;
        QString script;
        for (const Section& s : kSections)
            for (const Range& r : kRanges)
                for (int type : {0, 3, 5})
                    for (int result : {-1, 1001}) {
                        Case c;
                        c.what = QString("%1, %2, type %3, result %4").arg(s.name, r.name).arg(type).arg(result);
                        c.filter = filterOf(s, r, type, result);
                        EventDBInfo counted(c.filter);
                        db->queryAlarmIds(&counted, &c.count, &c.newest);
                        const QString where = plainWhere(s, r, type, result, false);
                        script += ".print @@\nselect count(*), max(id) from table_alarm" + where + ";\n";
                        script += ".print @@\nselect count(*) from table_alarm"
                                  + plainWhere(s, r, type, result, true) + ";\n";
                        // Alarms above the page's bound (when it is one) stay out.
                        const QString bounded = c.newest - 150 <= 0 ? where
                                                : (where.isEmpty() ? " where " : where + " and ")
                                                      + QString("id <= %1").arg(c.newest - 150);
                        for (int offset : offsetsOf(c.count))
                            script += QString(".print @@\nselect id from table_alarm%1 order by id desc limit 50 offset %2;\n")
                                          .arg(bounded).arg(offset);
                        cases.push_back(c);
                    }
        const QStringList parts = run(script).split("@@\n");
        int part = 1; // before the first marker: nothing
        int compared = 0;
        for (Case& c : cases) {
            const std::string what = c.what.toStdString();
            const QStringList counted = parts.value(part++).trimmed().split('|');
            ASSERT_EQ(c.count, counted.value(0).toInt()) << what;
            ASSERT_EQ(c.newest, counted.value(1).toInt()) << what;
            const int exportCount = parts.value(part++).trimmed().split('|').value(0).toInt();
            EventDBInfo exported(c.filter);
            EventDBInfo* arr = nullptr;
            int rows = 0;
            db->queryAlarms(&exported, &rows, &arr);
            EXPECT_EQ(rows, exportCount) << what;
            db->freeAlarms(arr, rows);
            EventDBInfo paged(c.filter);
            paged.maxId = c.newest - 150;
            for (int offset : offsetsOf(c.count)) {
                std::vector<int> want;
                for (const QString& line : parts.value(part++).split('\n', Qt::SkipEmptyParts))
                    want.push_back(line.section('|', 0, 0).toInt());
                ASSERT_EQ(page(paged, offset, 50), want) << what << ", offset " << offset;
                ++compared;
            }
        }
        EXPECT_GT(compared, 100);
    }

    static std::vector<int> offsetsOf(int count)
    {
        if (count == 0)
            return {};
        return {0, 37, count / 2, qMax(0, count - 50), qMax(0, count - 10), count + 5};
    }

    // The tally against a count of the alarms as they are: the same numbers, and spans
    // that hold every time of their alarms.
    static void expectTallyMatchesTheAlarms()
    {
        const QString query =
            "select count(*) from (select block, marked, favorate, alarmtype, dealresult, count(*) n,"
            " min(alarmtime) lo, max(alarmtime) hi from (select id >> 12 block, * from table_alarm)"
            " group by 1,2,3,4,5) a full join table_alarm_blocks b on a.block = b.block and a.marked is b.marked"
            " and a.favorate is b.favorate and a.alarmtype = b.alarmtype and a.dealresult = b.dealresult"
            " where a.n is not b.n or b.first_time > a.lo or b.last_time < a.hi;";
        EXPECT_EQ(run(query), "0");
    }

    dbtest::WorkDir dir;
};

} // namespace

TEST_F(AlarmTallyTest, CountsAndPagesEqualThePlainStatements)
{
    SqlEventDatabase::instance();
    run(fixture());
    expectTallyMatchesTheAlarms();
    int tallyStatements = 0;
    AlarmBlockSearch::setStatementObserver([&](const AlarmSearchSql::Statement& s) {
        tallyStatements += s.sql.contains("table_alarm_blocks");
    });
    expectSameAsPlainStatements();
    EXPECT_GT(tallyStatements, 100) << "the searches went through the tally";

    run(kEdits);
    expectTallyMatchesTheAlarms();
    expectSameAsPlainStatements();
}

TEST_F(AlarmTallyTest, WritesThroughTheProgramKeepTheTally)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    QList<EventDBInfo*> batch;
    for (int i = 0; i < 5000; ++i) {
        auto* r = new EventDBInfo;
        qstrcpy(r->alarmtime, timeOf(i * 7).toLatin1().constData());
        r->alarmtype = 1 + i % 6;
        r->alarmsubtype = 1;
        r->alarmlevel = 1 + i % 4;
        r->dev = 1;
        r->chan = 1;
        batch << r;
    }
    ASSERT_TRUE(db->addAlarms(batch));
    qDeleteAll(batch);
    EventDBInfo mark;
    mark.id = 4100;
    ASSERT_EQ(run("select count(*) from table_alarm where id = 4100"), "1");
    const QStringList row = run("select alarmtime, alarmtype, alarmsubtype, alarmlevel, dev, chan from table_alarm where id = 4100").split('|');
    qstrcpy(mark.alarmtime, row.value(0).toLatin1().constData());
    mark.alarmtype = row.value(1).toInt();
    mark.alarmsubtype = row.value(2).toInt();
    mark.alarmlevel = row.value(3).toInt();
    mark.dev = row.value(4).toInt();
    mark.chan = row.value(5).toInt();
    mark.marked = 1;
    mark.favorate = 1;
    mark.dealresult = 1001;
    mark.dealstate = 1;
    ASSERT_TRUE(db->updateAlarm(&mark, false));
    EventDBInfo gone;
    gone.id = 17;
    db->deleteAlarms(&gone);
    expectTallyMatchesTheAlarms();
    expectSameAsPlainStatements();
}

TEST_F(AlarmTallyTest, AnOlderFileGainsTheTallyWithItsAlarms)
{
    // A file as an older build left it: the alarm tables with their rows, no tally.
    run("create table table_alarm (id integer primary key autoincrement,alarmtime varchar(20) not null,"
        "alarmtype integer not null,alarmsubtype integer not null,alarmlevel integer not null,dev integer not null"
        " default 0,chan integer not null default 0,dealstate integer not null default 0,dealresult integer not null"
        " default 0,deal_man varchar(32),deal_time varchar(20),link_info varchar(32),dealview varchar(512),"
        "favorate integer default 0,marked integer default 0);\n" + fixture());
    SqlEventDatabase::instance();
    ASSERT_EQ(run("select count(*) from sqlite_master where name like '%alarm_blocks%'"), "5");
    expectTallyMatchesTheAlarms();
    EXPECT_EQ(run("select count(*) from table_alarm"), "14000") << "the alarms stay as they were";
    expectSameAsPlainStatements();
}

TEST_F(AlarmTallyTest, AFileMissingATriggerIsTalliedAgain)
{
    SqlEventDatabase::instance();
    run(fixture());
    SqlEventDatabase::release();
    // Written while the insert trigger was missing: the tally lacks these alarms.
    run("drop trigger trg_alarm_blocks_insert;\n"
        "insert into table_alarm (alarmtime,alarmtype,alarmsubtype,alarmlevel,dealresult,marked)"
        " select alarmtime, alarmtype, alarmsubtype, alarmlevel, dealresult, 1 from table_alarm where id % 10 = 0;\n");
    SqlEventDatabase::instance();
    ASSERT_EQ(run("select count(*) from sqlite_master where type = 'trigger' and name like 'trg_alarm_blocks%'"), "3");
    expectTallyMatchesTheAlarms();
    expectSameAsPlainStatements();
}
