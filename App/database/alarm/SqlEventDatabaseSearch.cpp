// The searches of the event history and its export over db_alarm.db.
#include "alarm/SqlEventDatabase.h"

#include "alarm/AlarmBlockSearch.h"
#include "alarm/AlarmSearchSql.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"

#include <QSqlQuery>
#include <QVariant>

#include <QVector>

#include <limits>
#include <new>


namespace {

bool prepareAndBind(QSqlQuery& q, const AlarmSearchSql::Statement& s)
{
    if (!q.prepare(s.sql))
        return false;
    for (int i = 0; i < s.binds.size(); ++i)
        q.bindValue(i, s.binds.at(i));
    return true;
}

// Runs the count statement; false when it fails.
bool countByStatement(QSqlDatabase& db, const AlarmSearchSql::Statement& s, int& count, int& newestId)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareAndBind(q, s) || !q.exec() || !q.next()) {
        SqlDebug::queryFailed("alarm count", q);
        return false;
    }
    count = q.value(0).toInt();
    newestId = q.value(1).toInt();
    return true;
}

// A search hands out a new array only into a null pointer and over a usable connection.
bool readyToHandOut(const EventDBInfo* current, const SqlConnection& db)
{
    if (current) {
        SqlDebug::line("buffer is not null");
        return false;
    }
    if (!db.usable("alarm search")) {
        SqlDebug::line("database is not prepared ok");
        return false;
    }
    return true;
}

// The lookup of one alarm's media, prepared once per search and run per record
// (attachMedia).
QSqlQuery mediaLookup(QSqlDatabase& db)
{
    QSqlQuery media(db);
    media.setForwardOnly(true);
    media.prepare("select * from table_alarm_media where alarmid = ? limit 1");
    return media;
}

} // namespace

// Counts through the alarm tally where it can answer, else through the count statement.
bool SqlEventDatabase::countMatches(const EventDBInfo& filter, int kind, int& count, int& newestId)
{
    const auto k = static_cast<AlarmSearchSql::Kind>(kind);
    if (m_tallyReady && AlarmSearchSql::countableByBlocks(filter, k)) {
        qint64 matches = 0;
        if (!AlarmBlockSearch::count(m_db.handle(), filter, k, matches, newestId))
            return false;
        count = int(qMin<qint64>(matches, std::numeric_limits<int>::max()));
        return true;
    }
    return countByStatement(m_db.handle(), AlarmSearchSql::countStatement(filter, k), count, newestId);
}

void SqlEventDatabase::readAlarmRow(const QSqlQuery& q, EventDBInfo& out) const
{
    out.id = q.value(0).toInt();
    SqlRecordText::copy(out.alarmtime, q.value(1).toByteArray());
    out.alarmtype = q.value(2).toInt();
    out.alarmsubtype = q.value(3).toInt();
    out.alarmlevel = q.value(4).toInt();
    out.dev = q.value(5).toInt();
    out.chan = q.value(6).toInt(); // as stored, counted from 0
    out.dealstate = q.value(7).toInt();
    out.dealresult = q.value(8).toInt();
    SqlRecordText::copy(out.dealMan, q.value(9).toByteArray());
    SqlRecordText::copy(out.dealTime, q.value(10).toByteArray());
    SqlRecordText::copy(out.linkInfo, q.value(11).toByteArray());
    SqlRecordText::copy(out.dealView, q.value(12).toByteArray());
    out.favorate = q.value(13).toInt();
    out.marked = q.value(14).toInt();
    out.alarmid = out.id;
}

// The media lookup is prepared once per search and run per record.
void SqlEventDatabase::attachMedia(QSqlQuery& mediaLookup, EventDBInfo& record) const
{
    mediaLookup.bindValue(0, record.id);
    if (!mediaLookup.exec()) {
        SqlDebug::queryFailed("alarm media", mediaLookup);
        return;
    }
    if (mediaLookup.next()) {
        SqlRecordText::copy(record.picture, mediaLookup.value(4).toByteArray());
        SqlRecordText::copy(record.video, mediaLookup.value(5).toByteArray());
        SqlRecordText::copy(record.hisPicture, mediaLookup.value(6).toByteArray());
    }
    mediaLookup.finish();
}

int SqlEventDatabase::queryAlarmIds(EventDBInfo* filter, int* count, int* newestId)
{
    if (!m_db.usable("alarm search")) {
        SqlDebug::line("database is not prepared ok");
        return 0;
    }
    if (!filter || !count || !newestId)
        return 0;
    *count = 0;
    *newestId = 0;
    int total = 0;
    int newest = 0;
    if (!countMatches(*filter, int(AlarmSearchSql::Kind::Count), total, newest))
        return 0;
    *count = total;
    *newestId = newest;
    return total;
}

int SqlEventDatabase::queryAlarms(EventDBInfo* filter, int* count, EventDBInfo** array)
{
    if (!filter || !count || !array)
        return 0;
    if (!readyToHandOut(*array, m_db))
        return 0;
    using AlarmSearchSql::Kind;
    int rows = 0;
    int newest = 0;
    if (!countMatches(*filter, int(Kind::Export), rows, newest))
        return *count;
    if (rows < 1) {
        *count = 0;
        return 0;
    }
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!prepareAndBind(q, AlarmSearchSql::selectStatement(*filter, Kind::Export)) || !q.exec()) {
        SqlDebug::queryFailed("alarm export", q);
        return *count;
    }
    auto* result = new (std::nothrow) EventDBInfo[size_t(rows)];
    if (!result) {
        *count = 0;
        return 0;
    }
    QSqlQuery media = mediaLookup(m_db.handle());
    int n = 0;
    while (n < rows && q.next()) {
        readAlarmRow(q, result[n]);
        attachMedia(media, result[n]);
        ++n;
    }
    if (n == 0) {
        delete[] result;
        *count = 0;
        return 0;
    }
    *array = result;
    *count = n;
    return n;
}

int SqlEventDatabase::queryAlarmsByPage(EventDBInfo* filter, EventDBInfo** array, int* filled,
                                        int* rows, int offset, int limit)
{
    if (!filter || !array || !filled || !rows)
        return 0;
    *filled = 0;
    *rows = 0;
    if (!readyToHandOut(*array, m_db))
        return 0;
    using AlarmSearchSql::Kind;
    const bool paged = filter->maxId > 0 && limit > 0;
    if (paged && m_tallyReady && AlarmSearchSql::countableByBlocks(*filter, Kind::Page))
        return readPageByBlocks(filter, array, filled, rows, offset, limit);
    int returned = 0;
    if (!paged) {
        // Without a bound the whole result counts as returned; only its head is read.
        int newest = 0;
        if (!countByStatement(m_db.handle(), AlarmSearchSql::countStatement(*filter, Kind::Page), returned, newest))
            return 0;
    }
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(!paged);
    if (!prepareAndBind(q, AlarmSearchSql::selectStatement(*filter, Kind::Page, offset, limit))
        || !q.exec()) {
        SqlDebug::queryFailed("alarm page", q);
        return 0;
    }
    if (paged) {
        while (q.next())
            ++returned;
        q.seek(QSql::BeforeFirstRow);
    }
    if (returned < 1)
        return 0;
    *filled = returned;
    *rows = returned;
    if (limit <= 0) {
        *filled = 0;
        return 0;
    }
    const int n = qMin(returned, limit);
    auto* result = new (std::nothrow) EventDBInfo[size_t(n)];
    if (!result) {
        *filled = 0;
        return 0;
    }
    QSqlQuery media = mediaLookup(m_db.handle());
    // Rows come newest first; the page is handed out oldest first.
    int stored = 0;
    while (stored < n && q.next()) {
        EventDBInfo& record = result[n - 1 - stored];
        readAlarmRow(q, record);
        attachMedia(media, record);
        ++stored;
    }
    if (stored < n) {
        // Fewer rows than counted (cannot happen on one connection): hand out no gaps.
        delete[] result;
        *filled = 0;
        return 0;
    }
    *array = result;
    *filled = n;
    return n;
}

// A bounded page through the alarm tally: the same rows as the page statement, read from
// the blocks that hold them instead of walking every match before them.
int SqlEventDatabase::readPageByBlocks(EventDBInfo* filter, EventDBInfo** array, int* filled, int* rows,
                                       int offset, int limit)
{
    QVector<EventDBInfo> read;
    const bool ok = AlarmBlockSearch::page(m_db.handle(), *filter, offset, limit, [&](const QSqlQuery& q) {
        read.append(EventDBInfo());
        readAlarmRow(q, read.last());
    });
    if (!ok || read.isEmpty())
        return 0;
    const int n = read.size();
    auto* result = new (std::nothrow) EventDBInfo[size_t(n)];
    if (!result)
        return 0;
    QSqlQuery media = mediaLookup(m_db.handle());
    // Rows come newest first; the page is handed out oldest first.
    for (int i = 0; i < n; ++i) {
        EventDBInfo& record = result[n - 1 - i];
        record = read.at(i);
        attachMedia(media, record);
    }
    *array = result;
    *filled = n;
    *rows = n;
    return n;
}

int SqlEventDatabase::queryAlarmMedia(EventDBInfo* filter, EventDBInfo* out)
{
    if (!m_db.usable("alarm search")) {
        SqlDebug::line("database is not prepared ok");
        return 0;
    }
    if (!filter || !out)
        return 0;
    SqlFilter w;
    if (filter->id > 0)
        w.opening("id = ?", filter->id);
    if (filter->alarmid > 0)
        w.opening("alarmid = ?", filter->alarmid);
    if (filter->alarmtime[0])
        w.refining("alarmtime = ?", SqlRecordText::text(filter->alarmtime));
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select * from table_alarm_media" + w.whereClause());
    w.bind(q);
    if (!q.exec()) {
        SqlDebug::queryFailed("queryAlarmMedia", q);
        return 0;
    }
    if (!q.next())
        return 0;
    readMediaRow(q, *out);
    return 1;
}

bool SqlEventDatabase::freeAlarms(EventDBInfo* array, int count)
{
    // Every array this class hands out comes from new[]; releasing one as a single record
    // (a caller passing a count below 1) would corrupt the heap.
    Q_UNUSED(count)
    delete[] array;
    return true;
}
