/*
 * Keeps table_alarm_blocks, a count of the alarms per id block and flag combination, in step with
 * table_alarm. ensure() rebuilds the table, index and triggers and fills the table when
 * isComplete() finds a part missing; from then on the triggers count alarms in and out. keyOf()
 * and the grouping in fill() must name the same key, or the triggers would miss the rows that the
 * fill made.
 */
#include "alarm/AlarmBlockSchema.h"

#include "SqlDebug.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace AlarmBlockSchema {
namespace {

const char kTable[] = "table_alarm_blocks";
const char* const kTriggers[] = {"trg_alarm_blocks_insert", "trg_alarm_blocks_delete", "trg_alarm_blocks_update"};

// The tally row of the alarm `row` ("new" or "old" inside a trigger). The flags may be
// NULL in old files; "is" files a NULL flag with the other NULLs, as GROUP BY does.
QString keyOf(const QString& row)
{
    // The shift drops the low 12 bits: id 5000 falls in block 1, which covers 4096 to 8191. The
    // last two columns can be compared with "=" because the tally declares them not null.
    return QStringLiteral("block = %1.id >> %2 and marked is %1.marked and favorate is %1.favorate"
                          " and alarmtype = %1.alarmtype and dealresult = %1.dealresult")
        .arg(row)
        .arg(kBlockBits);
}

// A missing row is first made with n = 0 and the alarm's own time at both ends, then the update
// raises it: the first alarm of a key takes n from 0 to 1, the second to 2. Seeding the times
// gives min and max a value to compare with.
QString countIn(const QString& row)
{
    return QStringLiteral("insert into table_alarm_blocks select %1.id >> %2, %1.marked, %1.favorate,"
                          " %1.alarmtype, %1.dealresult, 0, %1.alarmtime, %1.alarmtime"
                          " where not exists (select 1 from table_alarm_blocks where %3);"
                          " update table_alarm_blocks set n = n + 1, first_time = min(first_time, %1.alarmtime),"
                          " last_time = max(last_time, %1.alarmtime) where %3;")
        .arg(row)
        .arg(kBlockBits)
        .arg(keyOf(row));
}

// The row goes once its count reaches 0, so a key without alarms leaves nothing behind and a later
// alarm starts it with fresh times.
QString countOut(const QString& row)
{
    return QStringLiteral("update table_alarm_blocks set n = n - 1 where %1;"
                          " delete from table_alarm_blocks where n <= 0 and %1;")
        .arg(keyOf(row));
}

QString fill()
{
    return QStringLiteral("insert into table_alarm_blocks select id >> %1, marked, favorate, alarmtype,"
                          " dealresult, count(*), min(alarmtime), max(alarmtime) from table_alarm"
                          " group by id >> %1, marked, favorate, alarmtype, dealresult")
        .arg(kBlockBits);
}

} // namespace

QStringList creationStatements()
{
    // The update trigger counts the old values out before the new ones in: marking an alarm lowers
    // the tally row for its old flag and raises the one for its new flag. It names just the
    // columns the tally is made from, so an update of other columns costs nothing here.
    return {
        QStringLiteral("create table table_alarm_blocks (block integer not null, marked integer,"
                       " favorate integer, alarmtype integer not null, dealresult integer not null,"
                       " n integer not null, first_time text, last_time text)"),
        QStringLiteral("create index idx_alarm_blocks_key on table_alarm_blocks"
                       " (block, marked, favorate, alarmtype, dealresult)"),
        QStringLiteral("create trigger trg_alarm_blocks_insert after insert on table_alarm begin ")
            + countIn("new") + " end",
        QStringLiteral("create trigger trg_alarm_blocks_delete after delete on table_alarm begin ")
            + countOut("old") + " end",
        QStringLiteral("create trigger trg_alarm_blocks_update after update of id, alarmtime, marked,"
                       " favorate, alarmtype, dealresult on table_alarm begin ")
            + countOut("old") + " " + countIn("new") + " end",
    };
}

namespace {

bool run(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    SqlDebug::queryFailed("alarm tally", q);
    return false;
}

} // namespace

bool isComplete(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare("select count(*) from sqlite_master where (type = 'table' and name = ?)"
              " or (type = 'trigger' and tbl_name = 'table_alarm' and name in (?, ?, ?))");
    q.addBindValue(QString::fromLatin1(kTable));
    for (const char* trigger : kTriggers)
        q.addBindValue(QString::fromLatin1(trigger));
    // One table and three triggers make 4. A query that fails also reads as incomplete.
    return q.exec() && q.next() && q.value(0).toInt() == 1 + int(std::size(kTriggers));
}

bool ensure(QSqlDatabase& db)
{
    if (isComplete(db))
        return true;
    // SQLite creates and drops tables and triggers inside a transaction like any other change, so
    // a failure part way leaves the file as it was.
    if (!db.transaction()) {
        SqlDebug::line("alarm tally: cannot begin a transaction");
        return false;
    }
    QSqlQuery q(db);
    // A part left over from an interrupted step is rebuilt with the rest, so the tally
    // never misses the alarms written while a trigger was absent.
    bool ok = run(q, QStringLiteral("drop table if exists table_alarm_blocks"));
    // These triggers belong to table_alarm, so dropping the tally table does not remove them; left
    // in place, they would make the create statements fail.
    for (const char* trigger : kTriggers)
        ok = ok && run(q, QStringLiteral("drop trigger if exists %1").arg(QString::fromLatin1(trigger)));
    for (const QString& sql : creationStatements())
        ok = ok && run(q, sql);
    // The fill reads table_alarm without writing to it, so the new triggers do not fire and each
    // stored alarm is counted once.
    ok = ok && run(q, fill());
    if (!ok || !db.commit()) {
        // A failed commit can leave the transaction open, so it is rolled back like a failed step.
        db.rollback();
        return false;
    }
    return true;
}

} // namespace AlarmBlockSchema
