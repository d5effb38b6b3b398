#include "ptz/SqlPtzDatabase.h"
#include "TableNames.h"

#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "ptz/PtzSchema.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
const char kConnectionName[] = "ptz_connect";
const char kFile[] = "db_ptz.db";
} // namespace

SqlPtzDatabase::SqlPtzDatabase() : m_db(kConnectionName, kFile) {}

SqlPtzDatabase::~SqlPtzDatabase()
{
    // The named connection stays registered; the next wrapper takes it again.
    m_db.close();
}

bool SqlPtzDatabase::open()
{
    if (m_db.isOpen())
        return false;
    if (!m_db.openRebinding(kFile))
        return false;
    QSqlQuery q(m_db.handle());
    q.exec(TableNames::createStatement(PtzSchema::kCreateLocusTable));
    return true;
}

bool SqlPtzDatabase::ready(const char* operation)
{
    if (m_db.usable(operation))
        return true;
    SqlDebug::line("db is not opened");
    return false;
}

int SqlPtzDatabase::addLocus(const LocusRecord& record)
{
    if (!ready("addLocus"))
        return 0;
    QSqlQuery q(m_db.handle());
    q.prepare("insert into LocusTable (id, name, device, channel) values (:id, :name, :device, :channel)");
    q.bindValue(":id", QVariant(QVariant::Int)); // NULL: the database assigns the id
    q.bindValue(":name", record.name);
    q.bindValue(":device", record.device);
    q.bindValue(":channel", record.channel);
    if (!q.exec()) {
        SqlDebug::queryFailed("addLocus", q);
        return 0;
    }
    return m_db.lastId(TableNames::LocusTable);
}

bool SqlPtzDatabase::deleteLocus(const LocusRecord& filter)
{
    if (!ready("deleteLocus"))
        return false;
    SqlFilter w;
    if (filter.id > 0)
        w.opening("id = ?", filter.id);
    if (!filter.name.isEmpty())
        w.opening("name = ?", filter.name);
    QSqlQuery q(m_db.handle());
    q.prepare("delete from LocusTable" + w.whereClause());
    w.bind(q);
    return q.exec();
}

int SqlPtzDatabase::queryLocus(const LocusRecord& filter, LocusRecord** out, int* count)
{
    if (!out || !count)
        return 0;
    *count = 0;
    if (*out) {
        SqlDebug::line("buffer is not null");
        return 0;
    }
    if (!ready("queryLocus"))
        return 0;
    SqlFilter w;
    if (filter.id > 0)
        w.opening("id = ?", filter.id);
    if (!filter.name.isEmpty())
        w.opening("name = ?", filter.name);
    if (!filter.device.isEmpty()) {
        w.opening("device = ?", filter.device);
        if (filter.channel >= 0)
            w.opening("channel = ?", filter.channel);
    }
    return SqlArrayQuery::run(m_db, "queryLocus", "select * from LocusTable" + w.whereClause(), w, out, count,
                              [](const QSqlQuery& q, LocusRecord& r) {
                                  r.id = q.value(0).toInt();
                                  r.name = q.value(1).toString();
                                  r.device = q.value(2).toString();
                                  r.channel = q.value(3).toInt();
                              },
                              SqlArrayQuery::Lines::Silent);
}

void SqlPtzDatabase::freeLocus(LocusRecord* array, int count)
{
    SqlRecordArray::release(array, count);
}

int SqlPtzDatabase::getLocusSequence()
{
    if (!m_db.isOpen() || !m_db.ownedByCurrentThread())
        return 0;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!q.exec("select seq from sqlite_sequence where name='LocusTable'")) {
        SqlDebug::queryFailed("getLocusSequence", q);
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

bool SqlPtzDatabase::renameLocus(const LocusRecord& record)
{
    if (!ready("renameLocus"))
        return false;
    QSqlQuery q(m_db.handle());
    q.prepare("update LocusTable set name = ? where id = ?");
    q.addBindValue(record.name);
    q.addBindValue(record.id);
    // The statement with its placeholders and the locus id; the new name stays out.
    SqlDebug::line(QString("renameLocus %1 id = %2").arg(q.lastQuery()).arg(record.id));
    return q.exec();
}
