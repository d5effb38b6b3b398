#include "eventplan/SqlEventPlanDatabase.h"

#include "FixedTextQt.h"
#include "TableNames.h"

#include "SqlStatement.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

void putBlob(void* field, size_t size, const QByteArray& bytes)
{
    std::memcpy(field, bytes.constData(), std::min<size_t>(size, static_cast<size_t>(bytes.size())));
}

template <typename Row, typename Read>
void readTable(SqlConnection& c, const char* table, QList<Row>& out, Read read)
{
    SqlStatement::select(c, table, QStringLiteral("select * from %1").arg(QLatin1String(table)), {},
                         [&](QSqlQuery& q) {
                             while (q.next()) {
                                 Row row;
                                 read(q, row);
                                 out.append(row);
                             }
                             return true;
                         });
}

}  // namespace

SqlEventPlanDatabase::SqlEventPlanDatabase() : m_connection(QStringLiteral("EPDB"), QStringLiteral("db_eventplan.db")) {}

QStringList SqlEventPlanDatabase::tableStatements()
{
    return {
        TableNames::createStatement(TableNames::EventPlan,
            "create table if not exists %1(ID INTEGER PRIMARY KEY NOT NULL,Name VARCHAR(255),"
                       "AlarmType INTEGER,Level INTEGER,Time BLOB,Active INTEGER,Description VARCHAR(255))"),
        TableNames::createStatement(TableNames::EPChannel,
            "create table if not exists %1(ID INTEGER PRIMARY KEY NOT NULL,parentSN INTEGER NOT NULL,"
                       "ChannelId INTEGER,DeviceId INTEGER,Num INTEGER,AlarmType INTEGER,LinkOut BLOB,Times BLOB)"),
        TableNames::createStatement(TableNames::EPLinkChannel,
            "create table if not exists %1(ID INTEGER PRIMARY KEY NOT NULL,parentSN INTEGER NOT "
                       "NULL,ChannelId INTEGER,DeviceId INTEGER,Num INTEGER,Link INTEGER)"),
        TableNames::createStatement(TableNames::EPLinkSlave,
            "create table if not exists %1(ID INTEGER PRIMARY KEY NOT NULL,PID INTEGER NOT NULL,"
                       "ChannelId INTEGER,DeviceId INTEGER,SlaveId BLOB)"),
        TableNames::createStatement(TableNames::EPLinkTv,
            "create table if not exists %1(ID INTEGER PRIMARY KEY NOT NULL,PID INTEGER NOT NULL,"
                       "ChannelId INTEGER,DeviceId INTEGER,TvId BLOB,Time BLOB)"),
    };
}

int SqlEventPlanDatabase::open()
{
    if (m_connection.isOpen())
        return 0;
    if (!m_connection.open())
        return 1;
    const QStringList statements = tableStatements();
    for (int k = 0; k < statements.size(); ++k) {
        if (!SqlStatement::exec(m_connection, "EventPlan create", statements[k], {}))
            return -(k + 1);
    }
    return 0;
}

void SqlEventPlanDatabase::close()
{
    m_connection.remove();
}

void SqlEventPlanDatabase::loadAll(EventPlanTables& out)
{
    out = EventPlanTables();
    if (!m_connection.isOpen() && open() == 1)
        return;
    readTable(m_connection, TableNames::EventPlan, out.plans, [](QSqlQuery& q, EventPlanRecord& r) {
        r.ID = q.value(0).toInt();
        fixedtext::copy(r.Name, q.value(1).toString().toUtf8());
        r.AlarmType = q.value(2).toInt();
        r.Level = q.value(3).toInt();
        putBlob(r.Time, sizeof r.Time, q.value(4).toByteArray());
        r.Active = q.value(5).toInt();
        fixedtext::copy(r.Description, q.value(6).toByteArray());
    });
    readTable(m_connection, TableNames::EPChannel, out.bindings, [](QSqlQuery& q, EPChannelRecord& r) {
        r.ID = q.value(0).toInt();
        r.parentSN = q.value(1).toInt();
        r.ChannelId = q.value(2).toInt();
        r.DeviceId = q.value(3).toInt();
        r.Num = q.value(4).toInt();
        r.AlarmType = q.value(5).toInt();
        putBlob(r.LinkOut, sizeof r.LinkOut, q.value(6).toByteArray());
        putBlob(r.Times, sizeof r.Times, q.value(7).toByteArray());
    });
    readTable(m_connection, TableNames::EPLinkChannel, out.linkChannels, [](QSqlQuery& q, EPLinkChannelRecord& r) {
        r.ID = q.value(0).toInt();
        r.parentSN = q.value(1).toInt();
        r.ChannelId = q.value(2).toInt();
        r.DeviceId = q.value(3).toInt();
        r.Num = q.value(4).toInt();
        r.Link = q.value(5).toInt();
    });
    readTable(m_connection, TableNames::EPLinkSlave, out.decoderLinks, [](QSqlQuery& q, EPLinkSlaveRecord& r) {
        r.ID = q.value(0).toInt();
        r.PID = q.value(1).toInt();
        r.ChannelId = q.value(2).toInt();
        r.DeviceId = q.value(3).toInt();
        putBlob(r.SlaveId, sizeof r.SlaveId, q.value(4).toByteArray());
    });
    readTable(m_connection, TableNames::EPLinkTv, out.tvWallLinks, [](QSqlQuery& q, EPLinkTvRecord& r) {
        r.ID = q.value(0).toInt();
        r.PID = q.value(1).toInt();
        r.ChannelId = q.value(2).toInt();
        r.DeviceId = q.value(3).toInt();
        putBlob(r.TvId, sizeof r.TvId, q.value(4).toByteArray());
        putBlob(r.Time, sizeof r.Time, q.value(5).toByteArray());
    });
}
