/*
 * Counts and reads the alarms of a list of export filters over a private SQLite connection that is
 * registered under a name unique to the reader. The object stores that name instead of a handle,
 * and each method looks the connection up again. open() has to succeed before count() or read(),
 * and it also settles whether counts may come from the alarm tally.
 */
#include "alarm/AlarmExportReader.h"

#include "alarm/AlarmBlockSchema.h"
#include "alarm/AlarmBlockSearch.h"
#include "alarm/AlarmSearchSql.h"
#include "SqlConnection.h"
#include "SqlDebug.h"
#include "SqlRecordText.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Numbers the readers so that no two share a connection name: addDatabase with a name in use would
// replace the other reader's connection.
QAtomicInt g_readers;

QSqlDatabase connectionOf(const QString& name)
{
    // The false keeps the lookup from opening the connection by itself.
    return QSqlDatabase::database(name, false);
}

bool run(QSqlQuery& q, const AlarmSearchSql::Statement& s)
{
    q.setForwardOnly(true);
    bool ok = q.prepare(s.sql);
    for (int i = 0; ok && i < s.binds.size(); ++i)
        q.bindValue(i, s.binds.at(i));
    if (!ok || !q.exec()) {
        SqlDebug::queryFailed("alarm export read", q);
        return false;
    }
    return true;
}

} // namespace

AlarmExportReader::AlarmExportReader(const QString& file)
    : m_file(file), m_name(QStringLiteral("alarm_export_%1").arg(g_readers.fetchAndAddRelaxed(1)))
{
}

AlarmExportReader::~AlarmExportReader()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            // The handle must go out of scope before removeDatabase, which expects no handle to be
            // in use.
            QSqlDatabase db = connectionOf(m_name);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool AlarmExportReader::open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_file);
    // Connect options take effect only when set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(SqlConnection::kBusyTimeoutMs));
    if (!db.open()) {
        SqlDebug::line(QStringLiteral("alarm export: cannot open %1 read-only").arg(m_file));
        return false;
    }
    m_tally = AlarmBlockSchema::isComplete(db);
    return true;
}

qint64 AlarmExportReader::count(const QList<EventDBInfo>& filters)
{
    using AlarmSearchSql::Kind;
    QSqlDatabase db = connectionOf(m_name);
    qint64 total = 0;
    for (const EventDBInfo& f : filters) {
        if (m_tally && AlarmSearchSql::countableByBlocks(f, Kind::Export)) {
            qint64 matches = 0;
            int newest = 0;
            if (!AlarmBlockSearch::count(db, f, Kind::Export, matches, newest))
                return -1;
            // An alarm that matches two filters counts twice, just as read() appends it twice.
            total += matches;
            continue;
        }
        QSqlQuery q(db);
        // A count yields one row even for no matches, so a missing row is a failure.
        if (!run(q, AlarmSearchSql::countStatement(f, Kind::Export)) || !q.next())
            return -1;
        total += q.value(0).toLongLong();
    }
    return total;
}

bool AlarmExportReader::read(const QList<EventDBInfo>& filters, qint64 limit,
                             const std::function<bool(qint64)>& progress, QVector<Alarm>& out)
{
    constexpr int kProgressEvery = 4096;
    QSqlDatabase db = connectionOf(m_name);
    qint64 read = 0;
    for (const EventDBInfo& f : filters) {
        QSqlQuery q(db);
        if (!run(q, AlarmSearchSql::selectStatement(f, AlarmSearchSql::Kind::Export)))
            return false;
        // The limit spans all filters: with 5000 and a first filter of 4000 alarms, the second
        // adds at most 1000.
        while (read < limit && q.next()) {
            Alarm a;
            // The same text a search's record holds (a fixed field of 19 bytes).
            char time[sizeof(EventDBInfo::alarmtime)];
            SqlRecordText::copy(time, q.value(1).toByteArray());
            a.time = QByteArray(time);
            a.type = q.value(2).toInt();
            a.level = q.value(4).toInt();
            a.dev = q.value(5).toInt();
            a.chan = q.value(6).toInt();
            a.dealresult = q.value(8).toInt();
            out.append(a);
            // For 10000 alarms progress hears 4096, 8192 and finally 10000; after a stop, `out`
            // keeps what was appended.
            if (++read % kProgressEvery == 0 && progress && !progress(read))
                return false;
        }
    }
    return !progress || progress(read);
}
