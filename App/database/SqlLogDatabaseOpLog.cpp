// The operation log of the log database.

#include "SqlArrayQuery.h"
#include "TableNames.h"
#include "SqlDebug.h"
#include "SqlLogDatabase.h"
#include "SqlRows.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdint>

using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

const QString kLogSelect = QStringLiteral("select id,devid,chanid,type,alarmtime,user,log,favorite from table_log");

// The columns of kLogSelect, in its order.
void fillLog(const SqlRow &q, OpLogRecord &r)
{
    r.id = q.integer(0);
    r.devid = q.integer(1);
    r.chanid = q.integer(2);
    r.type = q.integer(3);
    q.copy(4, r.alarmtime);
    q.copy(5, r.user);
    q.copy(6, r.log);
    r.favorite = q.integer(7);
}

SqlFilter logFilter(const OpLogRecord &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.type > 0)
        f.opening(QStringLiteral("type=?"), filter.type);
    if (filter.alarmtime[0])
        f.opening(QStringLiteral("alarmtime=?"), text(filter.alarmtime));
    if (filter.searchBegin[0])
        f.opening(QStringLiteral("alarmtime>=?"), text(filter.searchBegin));
    if (filter.searchEnd[0])
        f.refining(QStringLiteral("alarmtime<=?"), text(filter.searchEnd));
    // A search's pages are read under the largest id at search time, so entries written
    // while the operator pages shift neither the pages nor the total.
    if (filter.searchMaxId > 0)
        f.opening(QStringLiteral("id<=?"), filter.searchMaxId);
    return f;
}

const QString kLogInsert =
    QStringLiteral("insert into table_log (devid,chanid,type,alarmtime,user,log) values (?,?,?,?,?,?)");

QVariantList logValues(const OpLogRecord &log)
{
    return {log.devid, log.chanid, log.type, text(log.alarmtime), text(log.user), text(log.log)};
}

// The page statements stay prepared on the connection: an operator paging through the
// log runs the same few texts with new values on every turn.
constexpr bool kKeep = true;

// Newest first; rows of one time keep their insertion order reversed, so paging is stable.
const QString kLogOrder = QStringLiteral(" order by alarmtime desc, id desc");

} // namespace

void SqlLogDatabase::addLog(OpLogRecord *log)
{
    if (!log)
        return;
    int32_t id = 0;
    if (insertRow("addLog", kLogInsert, logValues(*log), QString::fromLatin1(TableNames::table_log), &id))
        log->id = id;
}

void SqlLogDatabase::addLogs(QList<OpLogRecord> &logs)
{
    if (logs.isEmpty())
        return;
    const bool batched = m_connection.usable("addLogs") && m_connection.handle().transaction();
    if (!batched) {
        for (OpLogRecord &log : logs)
            addLog(&log);
        return;
    }
    // One statement prepared for the whole batch: parsing it again for each of hundreds of
    // rows (the tasks resumed at start-up) cost as much as writing them.
    QSqlQuery query(m_connection.handle());
    const bool prepared = query.prepare(kLogInsert);
    if (!prepared)
        SqlDebug::queryFailed("addLogs", query);
    const bool driverIds = m_connection.handle().driver()->hasFeature(QSqlDriver::LastInsertId);
    for (OpLogRecord &log : logs) {
        if (!prepared) {
            addLog(&log);
            continue;
        }
        for (const QVariant &v : logValues(log))
            query.addBindValue(v);
        if (!query.exec()) {
            SqlDebug::queryFailed("addLogs", query);
            continue;
        }
        const int id = driverIds ? query.lastInsertId().toInt() : m_connection.lastId(QString::fromLatin1(TableNames::table_log));
        if (id > 0)
            log.id = id;
    }
    query.finish();
    if (!m_connection.handle().commit()) {
        SqlDebug::databaseFailed("addLogs", m_connection.handle());
        m_connection.handle().rollback();
    }
}

int SqlLogDatabase::queryLogs(const OpLogRecord &filter, OpLogRecord **logs, int *count)
{
    if (!logs || *logs)
        return SqlRowArray::read(m_connection, "queryLogs", QString(), SqlFilter(), logs, count, fillLog);
    // The log can be long (an export); sizing the array first saves regrowing it.
    const int expected = countLogs(filter);
    const SqlFilter f = logFilter(filter);
    return SqlRowArray::read(m_connection, "queryLogs", kLogSelect + f.whereClause() + kLogOrder, f, logs, count, fillLog,
                              false, expected);
}

int SqlLogDatabase::countLogs(const OpLogRecord &filter)
{
    const SqlFilter f = logFilter(filter);
    if (!m_connection.usable("countLogs"))
        return 0;
    QSqlQuery query(m_connection.handle());
    if (!query.prepare(QStringLiteral("select count(*) from table_log") + f.whereClause())) {
        SqlDebug::queryFailed("countLogs", query);
        return 0;
    }
    f.bind(query);
    if (!query.exec() || !query.next()) {
        SqlDebug::queryFailed("countLogs", query);
        return 0;
    }
    return query.value(0).toInt();
}

int SqlLogDatabase::queryLogsPage(const OpLogRecord &filter, int offset, int limit, OpLogRecord **logs, int *count,
                                  int total)
{
    if (offset < 0 || limit <= 0)
        return 0;
    // A deep page skips every row before it. Past the middle of the result, the page is
    // read from the other end instead (ascending, then turned round), so the last page
    // costs what the first does.
    if (total < 0 && offset >= kDeepPageOffset && logs && !*logs)
        total = countLogs(filter);
    const bool fromEnd = total > 0 && offset > total / 2;
    // The first page of a search bounded on both sides is the page older than its end:
    // read by the statement Next runs, so the first turn finds it prepared.
    if (offset == 0 && !fromEnd && filter.searchBegin[0] && filter.searchEnd[0] && filter.searchMaxId > 0 &&
        filter.searchMaxId < INT32_MAX) {
        OpLogRecord edge;
        qstrncpy(edge.alarmtime, filter.searchEnd, sizeof edge.alarmtime);
        edge.id = filter.searchMaxId + 1;
        return queryLogsBeside(filter, edge, true, limit, logs, count);
    }
    SqlFilter f = logFilter(filter);
    if (!fromEnd) {
        const QString sql = kLogSelect + f.whereClause() + kLogOrder + QStringLiteral(" limit ? offset ?");
        f.appendValues({limit, offset});
        return SqlRowArray::read(m_connection, "queryLogsPage", sql, f, logs, count, fillLog, false, limit, kKeep);
    }
    if (offset >= total) {
        if (count)
            *count = 0;
        return 0;
    }
    const int end = offset + limit < total ? offset + limit : total;
    const QString sql = kLogSelect + f.whereClause() + QStringLiteral(" order by alarmtime asc, id asc limit ? offset ?");
    f.appendValues({end - offset, total - end});
    const int n = SqlRowArray::read(m_connection, "queryLogsPage", sql, f, logs, count, fillLog, false, end - offset,
                                    kKeep);
    if (n > 0)
        std::reverse(*logs, *logs + n);
    return n;
}

int SqlLogDatabase::maxLogId()
{
    return std::max(0, countMatching("maxLogId", QStringLiteral("select coalesce(max(id),0) from table_log"), {}));
}

int SqlLogDatabase::queryLogsBeside(const OpLogRecord &filter, const OpLogRecord &edge, bool older, int limit,
                                    OpLogRecord **logs, int *count)
{
    if (limit <= 0)
        return 0;
    // Keyset paging: the rows just past the shown page's first or last (alarmtime, id),
    // read along the time index whatever the page's depth.
    // The edge's time also becomes the search's own bound on that side: SQLite ranges the
    // time index by the first bound of each side it finds, and the search's (the year's
    // end for Next, its start for Prev) would have it walk every row between that bound
    // and the edge, the whole log deep in it.
    // Only a bound the search set is moved: setting one it left open would change which of
    // its conditions apply.
    OpLogRecord bounded = filter;
    if (older && bounded.searchEnd[0] && qstrcmp(edge.alarmtime, bounded.searchEnd) < 0)
        qstrncpy(bounded.searchEnd, edge.alarmtime, sizeof bounded.searchEnd);
    else if (!older && bounded.searchBegin[0] && qstrcmp(edge.alarmtime, bounded.searchBegin) > 0)
        qstrncpy(bounded.searchBegin, edge.alarmtime, sizeof bounded.searchBegin);
    SqlFilter f = logFilter(bounded);
    const QString time = text(edge.alarmtime);
    QString order;
    if (older) {
        f.opening(QStringLiteral("alarmtime<=? and (alarmtime<? or id<?)"), QVariantList{time, time, edge.id});
        order = QStringLiteral(" order by alarmtime desc, id desc limit ?");
    } else {
        f.opening(QStringLiteral("alarmtime>=? and (alarmtime>? or id>?)"), QVariantList{time, time, edge.id});
        order = QStringLiteral(" order by alarmtime asc, id asc limit ?");
    }
    f.appendValues({limit});
    const int n = SqlRowArray::read(m_connection, "queryLogsBeside", kLogSelect + f.whereClause() + order, f, logs,
                                    count, fillLog, false, limit, kKeep);
    if (!older && n > 0)
        std::reverse(*logs, *logs + n);
    return n;
}

bool SqlLogDatabase::forEachLog(const OpLogRecord &filter, const std::function<bool(const OpLogRecord &)> &visit)
{
    if (!m_connection.usable("forEachLog"))
        return false;
    const SqlFilter f = logFilter(filter);
    SqlRows rows(m_connection, "forEachLog", kLogSelect + f.whereClause() + kLogOrder, f);
    if (!rows.ok())
        return false;
    // One record at a time: an export of the whole log never holds more than one row.
    OpLogRecord record;
    while (rows.next()) {
        record = OpLogRecord();
        fillLog(rows.row(), record);
        if (!visit(record))
            return false;
    }
    return true;
}

bool SqlLogDatabase::setLogFavorite(const OpLogRecord &log)
{
    return execBound("setLogFavorite", QStringLiteral("update table_log set favorite=? where id=?"), {log.favorite, log.id}, true);
}

void SqlLogDatabase::freeLogs(OpLogRecord *logs, int count)
{
    SqlRecordArray::release(logs, count);
}
