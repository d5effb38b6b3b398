// Marks, saved event searches, the download history and the keep list of the log database.

#include "SqlArrayQuery.h"
#include "TableNames.h"
#include "SqlFilter.h"
#include "SqlLogDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

// Looks after the marks, saved event searches, download history and keep list, one SQLite table
// apiece, over the shared m_connection. Queries and deletes turn the fields set in a filter record
// into an SqlFilter, where zero or an empty string means "not asked for", and run its where clause
// through SqlArrayQuery. A fill function then copies a row into its record by column position, so
// a select list and its fill function must change together. Adds count the rows with the same key
// first and insert when there are none. An array a query returns goes back through the matching
// free method.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A device id carried as a double is stored into the integer column as a whole number.
QVariant deviceValue(double devid)
{
    // The cast drops any fraction, so 12.9 is bound as 12. Inserts and filters both convert here,
    // so an id given to a delete matches the row an add wrote for it.
    return QVariant(static_cast<qlonglong>(devid));
}

// Reads the columns in the order queryMarks selects them.
void fillMark(const QSqlQuery &q, MarkRecord &r)
{
    r.id = q.value(0).toInt();
    // Read as 64 bits before the conversion, since an id may exceed the range of int; a double
    // holds whole numbers exactly up to 2^53.
    r.devid = static_cast<double>(q.value(1).toLongLong());
    r.chanid = q.value(2).toInt();
    copy(r.time, q.value(3).toString());
    copy(r.mark, q.value(4).toString());
}

// Column order is that of the select in querySearchLogs; the insert lists the same columns without
// id.
void fillSearch(const QSqlQuery &q, SearchLogRecord &r)
{
    r.id = q.value(0).toInt();
    r.devid = static_cast<double>(q.value(1).toLongLong());
    r.chanid = q.value(2).toInt();
    copy(r.tmbegin, q.value(3).toString());
    copy(r.tmend, q.value(4).toString());
    r.alarmtype = q.value(5).toInt();
    r.dealtype = q.value(6).toInt();
    copy(r.mark, q.value(7).toString());
}

// Column order is that of the select in queryDownloads. The device id is a plain int here, not the
// double that marks and searches carry.
void fillDownload(const QSqlQuery &q, DownloadRecord &r)
{
    r.id = q.value(0).toInt();
    copy(r.name, q.value(1).toString());
    copy(r.time, q.value(2).toString());
    r.start = q.value(3).toInt();
    r.stop = q.value(4).toInt();
    r.pos = q.value(5).toInt();
    r.chanid = q.value(6).toInt();
    r.devid = q.value(7).toInt();
    copy(r.path, q.value(8).toString());
}

void fillKeep(const QSqlQuery &q, KeepRecord &r)
{
    r.id = q.value(0).toInt();
    copy(r.name, q.value(1).toString());
    copy(r.time, q.value(2).toString());
    copy(r.path, q.value(3).toString());
}

// The conditions queryMarks and deleteMarks have in common; they differ in how they match the
// time, so each adds that itself. For devid 7 and chanid 0 only the device condition is set, which
// leaves the channel open.
SqlFilter markIdentity(const MarkRecord &m)
{
    SqlFilter f;
    if (m.id > 0)
        f.opening(QStringLiteral("id=?"), m.id);
    if (m.devid > 0.0)
        f.opening(QStringLiteral("devid=?"), deviceValue(m.devid));
    if (m.chanid > 0)
        f.refining(QStringLiteral("chanid=?"), m.chanid);
    return f;
}

// Shared by querySearchLogs and deleteSearchLogs, so one filter means the same rows to both. The
// begin and end times are compared for equality, as parts of a saved search's identity, not as a
// range. The mark text is not looked at.
SqlFilter searchFilter(const SearchLogRecord &s)
{
    SqlFilter f;
    if (s.id > 0)
        f.opening(QStringLiteral("id=?"), s.id);
    if (s.devid > 0.0)
        f.opening(QStringLiteral("devid=?"), deviceValue(s.devid));
    if (s.chanid > 0)
        f.refining(QStringLiteral("chanid=?"), s.chanid);
    if (s.tmbegin[0])
        f.refining(QStringLiteral("tmbegin=?"), text(s.tmbegin));
    if (s.tmend[0])
        f.refining(QStringLiteral("tmend=?"), text(s.tmend));
    if (s.alarmtype > 0)
        f.refining(QStringLiteral("alarmtype=?"), s.alarmtype);
    if (s.dealtype > 0)
        f.refining(QStringLiteral("dealtype=?"), s.dealtype);
    return f;
}

} // namespace

// A mark is identified by device, channel and time. A second one with the same three is dropped
// even if its text differs, and the first text stays.
void SqlLogDatabase::addMark(const MarkRecord &mark)
{
    const QVariantList key = {deviceValue(mark.devid), mark.chanid, text(mark.time)};
    // Compared with != 0 rather than > 0, so that a negative result stops the insert too, not just
    // a duplicate.
    if (countMatching("addMark", QStringLiteral("select count(*) from table_mark where devid=? and chanid=? and time=?"), key) != 0)
        return;
    // The key supplies the first three placeholders and the mark text the fourth, so the column
    // list has to begin in the key's order. The new id is not asked for, as the record is const.
    insertRow("addMark", QStringLiteral("insert into table_mark (devid,chanid,time,mark) values (?,?,?,?)"),
              key + QVariantList{text(mark.mark)}, QString::fromLatin1(TableNames::table_mark), nullptr);
}

int SqlLogDatabase::queryMarks(const MarkRecord &filter, MarkRecord **marks, int *count)
{
    SqlFilter f = markIdentity(filter);
    // The day (or any prefix) the operator asked for matches literally: LIKE's wildcards
    // in it are escaped.
    if (filter.time[0])
        f.refining(QStringLiteral("time like ? escape '\\'"), escapeLike(text(filter.time)) + QLatin1Char('%'));
    return SqlArrayQuery::run(m_connection, "queryMarks",
                              QStringLiteral("select id,devid,chanid,time,mark from table_mark") + f.whereClause(), f, marks,
                              count, fillMark);
}

// Unlike queryMarks, which takes a prefix of the time, this needs a full date and time and deletes
// within a window around it.
bool SqlLogDatabase::deleteMarks(const MarkRecord &filter)
{
    SqlFilter f = markIdentity(filter);
    if (filter.time[0]) {
        const QDateTime at = QDateTime::fromString(text(filter.time), kTimeFormat);
        // Unparseable: both bounds empty (not NULL), so only marks without a time match.
        QString from = QStringLiteral(""), to = QStringLiteral("");
        if (at.isValid()) {
            // The window runs from one minute before to two minutes after, both ends included:
            // 10:00:00 covers 09:59:00 to 10:02:00. Comparing as text gives time order because the
            // format is zero-padded with the largest unit first.
            from = at.addSecs(-60).toString(kTimeFormat);
            to = at.addSecs(120).toString(kTimeFormat);
        }
        f.refining(QStringLiteral("time>=? and time<=?"), QVariantList{from, to});
    }
    return SqlArrayQuery::exec(m_connection, "deleteMarks", QStringLiteral("delete from table_mark") + f.whereClause(), f);
}

void SqlLogDatabase::freeMarks(MarkRecord *marks, int count)
{
    SqlRecordArray::release(marks, count);
}

void SqlLogDatabase::addSearchLog(const SearchLogRecord &s)
{
    // All six values form the identity of a saved search and are bound in this order by both the
    // count and the insert. The mark is left out, so saving the same search with another mark
    // changes nothing.
    const QVariantList key = {deviceValue(s.devid), s.chanid, text(s.tmbegin), text(s.tmend), s.alarmtype, s.dealtype};
    if (countMatching("addSearchLog",
                      QStringLiteral("select count(*) from table_searchlog where devid=? and chanid=? and tmbegin=? "
                                     "and tmend=? and alarmtype=? and dealtype=?"),
                      key) != 0)
        return;
    insertRow("addSearchLog",
              QStringLiteral("insert into table_searchlog (devid,chanid,tmbegin,tmend,alarmtype,dealtype,mark) "
                             "values (?,?,?,?,?,?,?)"),
              key + QVariantList{text(s.mark)}, QString::fromLatin1(TableNames::table_searchlog), nullptr);
}

int SqlLogDatabase::querySearchLogs(const SearchLogRecord &filter, SearchLogRecord **searches, int *count)
{
    const SqlFilter f = searchFilter(filter);
    return SqlArrayQuery::run(
        m_connection, "querySearchLogs",
        QStringLiteral("select id,devid,chanid,tmbegin,tmend,alarmtype,dealtype,mark from table_searchlog") + f.whereClause(), f,
        searches, count, fillSearch);
}

// A filter with nothing but its mark set counts as one without a condition, since searchFilter
// ignores that field.
bool SqlLogDatabase::deleteSearchLogs(const SearchLogRecord &filter)
{
    // A filter without a condition empties the table: the event history's "delete all
    // items" relies on it.
    const SqlFilter f = searchFilter(filter);
    return SqlArrayQuery::exec(m_connection, "deleteSearchLogs", QStringLiteral("delete from table_searchlog") + f.whereClause(), f);
}

void SqlLogDatabase::freeSearchLogs(SearchLogRecord *searches, int count)
{
    SqlRecordArray::release(searches, count);
}

void SqlLogDatabase::addDownload(const DownloadRecord &d)
{
    // A download is known by channel, device, start and stop; a repeat with another name or path
    // is not recorded again.
    if (countMatching("addDownload",
                      QStringLiteral("select count(*) from table_download where chanid=? and devid=? and start=? and stop=?"),
                      {d.chanid, d.devid, d.start, d.stop}) != 0)
        return;
    insertRow("addDownload",
              QStringLiteral("insert into table_download (name,time,start,stop,pos,chanid,devid,path) values (?,?,?,?,?,?,?,?)"),
              {text(d.name), text(d.time), d.start, d.stop, d.pos, d.chanid, d.devid, text(d.path)},
              QString::fromLatin1(TableNames::table_download), nullptr);
}

// Narrows by id, device and channel; start and stop in the filter have no effect here, though
// deleteDownloads does use them.
int SqlLogDatabase::queryDownloads(const DownloadRecord &filter, DownloadRecord **downloads, int *count)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.devid > 0)
        f.opening(QStringLiteral("devid=?"), filter.devid);
    if (filter.chanid > 0)
        f.refining(QStringLiteral("chanid=?"), filter.chanid);
    return SqlArrayQuery::run(m_connection, "queryDownloads",
                              QStringLiteral("select id,name,time,start,stop,pos,chanid,devid,path from table_download") +
                                  f.whereClause(),
                              f, downloads, count, fillDownload);
}

bool SqlLogDatabase::deleteDownloads(const DownloadRecord &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.devid > 0)
        f.refining(QStringLiteral("devid=?"), filter.devid);
    if (filter.chanid > 0)
        f.refining(QStringLiteral("chanid=?"), filter.chanid);
    if (filter.start > 0)
        f.refining(QStringLiteral("start=?"), filter.start);
    if (filter.stop > 0)
        f.refining(QStringLiteral("stop=?"), filter.stop);
    return SqlArrayQuery::exec(m_connection, "deleteDownloads", QStringLiteral("delete from table_download") + f.whereClause(), f);
}

void SqlLogDatabase::freeDownloads(DownloadRecord *downloads, int count)
{
    SqlRecordArray::release(downloads, count);
}

int SqlLogDatabase::queryKeeps(const KeepRecord &filter, KeepRecord **keeps, int *count)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    return SqlArrayQuery::run(m_connection, "queryKeeps",
                              QStringLiteral("select id,name,time,path from table_keep") + f.whereClause(), f, keeps, count,
                              fillKeep);
}

bool SqlLogDatabase::deleteKeeps(const KeepRecord &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    // The path has to match in full; there is no prefix or wildcard matching.
    if (filter.path[0])
        f.opening(QStringLiteral("path=?"), text(filter.path));
    return SqlArrayQuery::exec(m_connection, "deleteKeeps", QStringLiteral("delete from table_keep") + f.whereClause(), f);
}

void SqlLogDatabase::freeKeeps(KeepRecord *keeps, int count)
{
    SqlRecordArray::release(keeps, count);
}
