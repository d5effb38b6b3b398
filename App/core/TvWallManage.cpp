#include "TvWallManage.h"

#include "FixedTextQt.h"
#include "TableNames.h"

#include "SqlDebug.h"
#include "SqlStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>

namespace {

TvWallManage* instancePtr = nullptr;

void readWall(const QSqlQuery& q, TvWallRecord& r)
{
    r.id = q.value(0).toInt();
    fixedtext::put(r.name, q.value(1).toString());
    r.tvsize = q.value(2).toInt();
    r.row = q.value(3).toInt();
    r.col = q.value(4).toInt();
    r.active = q.value(5).toInt();
    fixedtext::put(r.note, q.value(6).toString());
    r.master = q.value(7).toInt();
}

void readDecoding(const QSqlQuery& q, DecodingRecord& r)
{
    r.id = q.value(0).toInt();
    r.tvSN = q.value(1).toInt();
    r.deviceid = q.value(2).toInt();
    r.channel = q.value(3).toInt();
    fixedtext::put(r.decodeid, q.value(4).toString());
    r.planviewid = q.value(5).toInt();
    r.screen = q.value(6).toInt();
    r.row = q.value(7).toInt();
    r.col = q.value(8).toInt();
    fixedtext::put(r.screenID, q.value(9).toString());
}

void readScreen(const QSqlQuery& q, VirtualScreenRecord& r)
{
    r.id = q.value(0).toInt();
    fixedtext::put(r.name, q.value(1).toString());
    fixedtext::put(r.screenID, q.value(2).toString());
    r.tvSN = q.value(3).toInt();
    r.left = q.value(4).toInt();
    r.top = q.value(5).toInt();
    r.right = q.value(6).toInt();
    r.bottom = q.value(7).toInt();
    fixedtext::put(r.bgColor, q.value(8).toString());
    fixedtext::put(r.bgImage, q.value(9).toString());
}

void readGrid(const QSqlQuery& q, GridItemRecord& r)
{
    r.id = q.value(0).toInt();
    r.tvSN = q.value(1).toInt();
    r.row = q.value(2).toInt();
    r.col = q.value(3).toInt();
    r.rowSpan = q.value(4).toInt();
    r.colSpan = q.value(5).toInt();
    r.indxx = q.value(6).toInt();
    fixedtext::put(r.screenID, q.value(7).toString());
    r.show = q.value(8).toInt();
}

template <typename Record, typename Read>
void readAll(SqlConnection& c, const char* table, QList<Record>& out, Read read)
{
    SqlStatement::select(c, table, QStringLiteral("select * from %1").arg(QLatin1String(table)), {}, [&](QSqlQuery& q) {
        while (q.next()) {
            Record r;
            read(q, r);
            out.append(r);
        }
        return true;
    });
}

template <typename Record, typename Read>
void readArray(SqlConnection& c, const char* table, int wallId, Record*& out, int& count, Read read)
{
    out = nullptr;
    count = 0;
    QList<Record> rows;
    // The wall id is bound, never spliced into the statement.
    SqlStatement::select(c, table, QStringLiteral("select * from %1 where tvSN=?").arg(QLatin1String(table)), {wallId},
                         [&](QSqlQuery& q) {
                             while (q.next()) {
                                 Record r;
                                 read(q, r);
                                 rows.append(r);
                             }
                             return true;
                         });
    if (rows.isEmpty())
        return;
    out = new Record[static_cast<size_t>(rows.size())];
    for (int i = 0; i < rows.size(); ++i)
        out[i] = rows[i];
    count = rows.size();
}

}  // namespace

TvWallManage* TvWallManage::getInstance()
{
    if (!instancePtr)
        instancePtr = new TvWallManage();
    return instancePtr;
}

void TvWallManage::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

TvWallManage::TvWallManage() : m_db(QStringLiteral("tvwall"), QStringLiteral("db_tvwall.db"))
{
    loadAll();
}

TvWallManage::~TvWallManage()
{
    m_db.remove();
}

QStringList TvWallManage::tableStatements()
{
    return {
        TableNames::createStatement(TableNames::tvwall,
            "create table if not exists %1(id INTEGER PRIMARY KEY NOT NULL,name VARCHAR(255),"
                       "tvsize INTEGER,row INTEGER,col INTEGER,active INTEGER,note VARCHAR(255),master INTEGER)"),
        TableNames::createStatement(TableNames::decoding,
            "create table if not exists %1(id INTEGER PRIMARY KEY NOT NULL,tvSN INTEGER NOT NULL,"
                       "deviceid INTEGER,channel INTEGER,decodeid VARCHAR(64),planviewid INTEGER,screen INTEGER,"
                       "row INTEGER,col INTEGER,screenID VARCHAR(48) NOT NULL)"),
        TableNames::createStatement(TableNames::virtualScreen,
            "create table if not exists %1(id INTEGER PRIMARY KEY NOT NULL,name VARCHAR(128),"
                       "screenID VARCHAR(48) NOT NULL,tvSN INTEGER NOT NULL,left INTEGER,top INTEGER,right INTEGER,"
                       "bottom INTEGER,bgColor VARCHAR(64),bgImage VARCHAR(240) )"),
        TableNames::createStatement(TableNames::gridItem,
            "create table if not exists %1(id INTEGER PRIMARY KEY NOT NULL,tvSN INTEGER NOT NULL,"
                       "row INTEGER,col INTEGER,rowSpan INTEGER,colSpan INTEGER,indxx INTEGER,screenID VARCHAR(48) "
                       "NOT NULL,show INTEGER)"),
        TableNames::createStatement(TableNames::taskPlan,
            "create table if not exists %1(id INTEGER PRIMARY KEY NOT NULL,tvSN INTEGER NOT NULL,"
                       "screenID VARCHAR(48) NOT NULL,week INTEGER NOT NULL,task1view INTEGER,task1timestart "
                       "VARCHAR(48),task1timestop VARCHAR(48),task2view INTEGER,task2timestart VARCHAR(48),"
                       "task2timestop VARCHAR(48),task3view INTEGER,task3timestart VARCHAR(48),task3timestop "
                       "VARCHAR(48),task4view INTEGER,task4timestart VARCHAR(48),task4timestop VARCHAR(48))"),
    };
}

int TvWallManage::openDatabase()
{
    if (m_db.isOpen())
        return 0;
    if (!m_db.open())
        return 0;
    static const char* const kNames[] = {TableNames::tvwall, TableNames::decoding, TableNames::virtualScreen,
                                         TableNames::gridItem, TableNames::taskPlan};
    const QStringList statements = tableStatements();
    for (int i = 0; i < statements.size(); ++i) {
        // The query is kept so that the line can carry the driver's own reason.
        QSqlQuery query(m_db.handle());
        if (!query.exec(statements[i])) {
            if (i >= 2)
                SqlDebug::line(QStringLiteral("create %1-----").arg(QLatin1String(kNames[i])) + query.lastError().text());
            return -1;
        }
    }
    return 0;
}

void TvWallManage::loadAll()
{
    openDatabase();
    m_walls.clear();
    m_decodings.clear();
    m_screens.clear();
    readAll(m_db, "tvwall", m_walls, readWall);
    readAll(m_db, "decoding", m_decodings, readDecoding);
    readAll(m_db, "virtualScreen", m_screens, readScreen);
}

int TvWallManage::getTvWalls(QList<TvWallRecord>& out) const
{
    out.append(m_walls);
    return m_walls.size();
}

bool TvWallManage::getTvWall(int wallId, TvWallRecord& out) const
{
    for (const TvWallRecord& w : m_walls) {
        if (w.id == wallId) {
            out = w;
            return true;
        }
    }
    return false;
}

int TvWallManage::getDecodings(int wallId, QList<DecodingRecord>& out) const
{
    for (const DecodingRecord& d : m_decodings) {
        if (d.tvSN == wallId)
            out.append(d);
    }
    return out.size();
}

int TvWallManage::getVirtualScreens(int wallId, QList<VirtualScreenRecord>& out) const
{
    for (const VirtualScreenRecord& s : m_screens) {
        if (s.tvSN == wallId)
            out.append(s);
    }
    return out.size();
}

VirtualScreenRecord& TvWallManage::getVirtualScreen(VirtualScreenRecord& out, int wallId, const QString& screenId) const
{
    out = VirtualScreenRecord();
    const QByteArray id = screenId.toUtf8();
    for (const VirtualScreenRecord& s : m_screens) {
        if (s.tvSN == wallId && id == QByteArray(s.screenID))
            out = s;
    }
    return out;
}

void TvWallManage::queryGridItems(int wallId, GridItemRecord*& out, int& count)
{
    readArray(m_db, "gridItem", wallId, out, count, readGrid);
}

void TvWallManage::queryVirtualScreens(int wallId, VirtualScreenRecord*& out, int& count)
{
    readArray(m_db, "virtualScreen", wallId, out, count, readScreen);
}

void TvWallManage::queryVirtualScreen(int wallId, const QString& screenId, VirtualScreenRecord& out)
{
    if (!m_db.handle().isOpen())
        return;
    QSqlQuery query(m_db.handle());
    query.setForwardOnly(true);
    // A failing statement leaves the output untouched; its reason goes to the log.
    if (!query.prepare(QStringLiteral("select * from virtualScreen where tvSN=? and screenID=?"))) {
        SqlDebug::line(query.lastError().text());
        return;
    }
    query.addBindValue(wallId);
    query.addBindValue(screenId);
    if (!query.exec()) {
        SqlDebug::line(query.lastError().text());
        return;
    }
    if (query.next())
        readScreen(query, out);
}

int TvWallManage::deleteTvWall(int decoderId)
{
    int wallId = 0;
    for (int i = m_walls.size() - 1; i >= 0; --i) {
        if (m_walls[i].master == decoderId) {
            if (wallId == 0)
                wallId = m_walls[i].id;  // the last one in list order
            m_walls.removeAt(i);
        }
    }
    for (int i = 0; i < m_decodings.size();) {
        if (m_decodings[i].deviceid == decoderId) {
            if (wallId <= 0 && m_decodings[i].tvSN > 0)
                wallId = m_decodings[i].tvSN;
            m_decodings.removeAt(i);
        } else {
            ++i;
        }
    }
    for (int i = m_screens.size() - 1; i >= 0; --i) {
        if (m_screens[i].tvSN == wallId)
            m_screens.removeAt(i);
    }
    if (wallId > 0) {
        for (const char* sql : {"delete from tvwall where ID=:pid", "delete from decoding where tvSN=:pid",
                                "delete from gridItem where tvSN=:pid", "delete from virtualScreen where tvSN=:pid",
                                "delete from taskPlan where tvSN=:pid"})
            SqlStatement::exec(m_db, "deleteTvWall", QString::fromLatin1(sql), {wallId});
        loadAll();
    }
    return 0;
}
