#include "SqlEmapDatabase.h"
#include "TableNames.h"

#include "DatabaseFolder.h"
#include "OwnedFileRemover.h"
#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlStatement.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QVariant>

using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

SqlEmapDatabase *g_instance = nullptr;
QMutex g_folderMutex;
QString g_mapFolder = QStringLiteral("mapimg");

const QString kMapColumns = QStringLiteral("id,name,url,parent,posx,posy,mark");
const QString kIconColumns = QStringLiteral("id,name,devid,chanid,mapid,posx,posy,mark");

void fillMap(const QSqlQuery &q, MapDBInfo &m)
{
    m.id = q.value(0).toInt();
    copy(m.name, q.value(1).toByteArray());
    copy(m.url, q.value(2).toByteArray());
    m.parent = q.value(3).toInt();
    m.posx = q.value(4).toDouble();
    m.posy = q.value(5).toDouble();
    copy(m.mark, q.value(6).toByteArray());
}

void fillIcon(const QSqlQuery &q, MapDevDBInfo &d)
{
    d.id = q.value(0).toInt();
    copy(d.name, q.value(1).toByteArray());
    d.devid = q.value(2).toInt();
    d.chanid = q.value(3).toInt();
    d.mapid = q.value(4).toInt();
    d.posx = q.value(5).toDouble();
    d.posy = q.value(6).toDouble();
    copy(d.mark, q.value(7).toByteArray());
}

SqlFilter mapFilter(const MapDBInfo &m)
{
    SqlFilter f;
    if (m.id > 0)
        f.opening(QStringLiteral("id=?"), m.id);
    if (m.name[0])
        f.opening(QStringLiteral("name=?"), text(m.name));
    if (m.parent >= 0)
        f.opening(QStringLiteral("parent=?"), m.parent);
    return f;
}

} // namespace

const char SqlEmapDatabase::kFileName[] = "db_emap.db";

QStringList SqlEmapDatabase::tableStatements()
{
    return {
        TableNames::createStatement(TableNames::table_emap,
            "CREATE TABLE IF NOT EXISTS %1 (id  INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name  TEXT(64) NOT NULL,"
                       "url  TEXT(512) NOT NULL,parent  INTEGER NOT NULL DEFAULT 0,posx  REAL NOT NULL DEFAULT 0,"
                       "posy  REAL NOT NULL DEFAULT 0,mark  TEXT(256))"),
        TableNames::createStatement(TableNames::table_emap_device,
            "CREATE TABLE IF NOT EXISTS %1 (id  INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name  TEXT(64),"
                       "devid  INTEGER NOT NULL DEFAULT 0,chanid  INTEGER NOT NULL DEFAULT 0,mapid  INTEGER NOT NULL DEFAULT 0,"
                       "posx  REAL NOT NULL DEFAULT 0,posy  REAL NOT NULL DEFAULT 0,mark  TEXT(256))"),
    };
}

void SqlEmapDatabase::setMapFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_mapFolder = folder;
}

QString SqlEmapDatabase::mapFolder()
{
    QMutexLocker lock(&g_folderMutex);
    return DatabaseFolder::resolve(g_mapFolder);
}

QString SqlEmapDatabase::storedUrl(const QString &fileName)
{
    return QFileInfo(QStringLiteral("mapimg/") + QFileInfo(fileName).fileName()).filePath();
}

QString SqlEmapDatabase::picturePath(const QString &url)
{
    const QString name = QFileInfo(url).fileName();
    if (name.isEmpty())
        return QString();
    return QDir(mapFolder()).filePath(name);
}

SqlEmapDatabase::SqlEmapDatabase()
    : m_connection(QString::fromLatin1(kFileName), QString::fromLatin1(kFileName))
{
}

SqlEmapDatabase::~SqlEmapDatabase()
{
    m_connection.remove();
}

SqlEmapDatabase *SqlEmapDatabase::instance()
{
    if (!g_instance) {
        g_instance = new SqlEmapDatabase();
        if (g_instance->open()) {
            QSqlQuery query(g_instance->m_connection.handle());
            for (const QString &sql : tableStatements()) {
                if (!query.exec(sql))
                    SqlDebug::queryFailed("SqlEmapDatabase", query);
            }
        }
    }
    if (!g_instance->m_connection.isOpen())
        g_instance->open();
    return g_instance;
}

void SqlEmapDatabase::release()
{
    delete g_instance;
    g_instance = nullptr;
}

bool SqlEmapDatabase::open(const QString &fileName)
{
    const bool ok = m_connection.openRebinding(fileName);
    if (!ok && !m_connection.isValid())
        SqlDebug::line(QStringLiteral("找不到数据库驱动"));
    return ok;
}

void SqlEmapDatabase::close()
{
    m_connection.close();
}

bool SqlEmapDatabase::isOpen() const
{
    return m_connection.isOpen();
}

bool SqlEmapDatabase::hasMapName(const MapDBInfo &map)
{
    return SqlStatement::count(m_connection, "hasMapName", QStringLiteral("select count(*) from table_emap where name=?"),
                               {text(map.name)}) > 0;
}

bool SqlEmapDatabase::hasMapDevice(const MapDevDBInfo &icon)
{
    // One icon per channel and map, as the map scene keeps them: two channels that happen
    // to share a name are both stored.
    return SqlStatement::count(m_connection, "hasMapDevice",
                               QStringLiteral("select count(*) from table_emap_device where devid=? and chanid=? and mapid=?"),
                               {icon.devid, icon.chanid, icon.mapid}) > 0;
}

bool SqlEmapDatabase::addMap(MapDBInfo *map)
{
    if (!map || hasMapName(*map))
        return false;
    if (!SqlStatement::insert(m_connection, "addMap",
                              QStringLiteral("insert into table_emap (name, url, parent, posx, posy, mark) values (?, ?, ?, ?, ?, ?)"),
                              {text(map->name), text(map->url), map->parent, map->posx, map->posy, text(map->mark)},
                              QString::fromLatin1(TableNames::table_emap), &map->id))
        return false;
    SqlDebug::line(QString::number(map->id));
    return true;
}

bool SqlEmapDatabase::addMapDevice(MapDevDBInfo *icon)
{
    if (!icon || hasMapDevice(*icon))
        return false;
    return SqlStatement::insert(
        m_connection, "addMapDevice",
        QStringLiteral("insert into table_emap_device (name, devid, chanid, mapid, posx, posy, mark) values (?, ?, ?, ?, ?, ?, ?)"),
        {text(icon->name), icon->devid, icon->chanid, icon->mapid, icon->posx, icon->posy, text(icon->mark)},
        QString::fromLatin1(TableNames::table_emap_device), &icon->id, false); // an icon that is not stored writes nothing
}

bool SqlEmapDatabase::updateMap(const MapDBInfo &map)
{
    return SqlStatement::exec(m_connection, "updateMap",
                              QStringLiteral("update table_emap set name=?, url=?, posx=?, posy=?, mark=? where id=?"),
                              {text(map.name), text(map.url), map.posx, map.posy, text(map.mark), map.id}, true);
}

bool SqlEmapDatabase::updateMapDevice(const MapDevDBInfo &icon)
{
    return SqlStatement::exec(
        m_connection, "updateMapDevice",
        QStringLiteral("update table_emap_device set posx=?, posy=?,mark=? where devid=? and chanid=? and mapid=?"),
        {icon.posx, icon.posy, text(icon.mark), icon.devid, icon.chanid, icon.mapid}, true);
}

int SqlEmapDatabase::queryMaps(const MapDBInfo &filter, MapDBInfo **maps, int *count)
{
    const SqlFilter f = mapFilter(filter);
    return SqlArrayQuery::run(m_connection, "queryMaps",
                              QStringLiteral("select ") + kMapColumns + QStringLiteral(" from table_emap") + f.whereClause(), f,
                              maps, count, fillMap, SqlArrayQuery::Lines::Silent);
}

bool SqlEmapDatabase::deleteMaps(const MapDBInfo &filter)
{
    const SqlFilter f = mapFilter(filter);
    // Every matching picture is removed with its row: a filter without a condition
    // would remove every map and picture at once.
    if (f.isEmpty()) {
        SqlDebug::line(QStringLiteral("deleteMaps: a filter without a condition is refused"));
        return false;
    }
    if (!m_connection.usable("deleteMaps"))
        return false;
    MapDBInfo *maps = nullptr;
    int count = 0;
    queryMaps(filter, &maps, &count);
    const QString folder = mapFolder();
    for (int i = 0; i < count; ++i)
        OwnedFileRemover::remove(picturePath(QString::fromUtf8(SqlRecordText::bytes(maps[i].url))), folder);
    freeMaps(maps, count);
    return SqlArrayQuery::exec(m_connection, "deleteMaps", QStringLiteral("delete from table_emap") + f.whereClause(), f,
                               SqlArrayQuery::Lines::Silent);
}

bool SqlEmapDatabase::freeMaps(MapDBInfo *maps, int count)
{
    SqlRecordArray::release(maps, count);
    return true;
}

bool SqlEmapDatabase::deleteMapDevices(const MapDevDBInfo &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.name[0])
        f.refining(QStringLiteral("name=?"), text(filter.name));
    if (filter.mapid > 0)
        f.opening(QStringLiteral("mapid=?"), filter.mapid);
    if (filter.devid > 0)
        f.opening(QStringLiteral("devid=?"), filter.devid);
    return SqlArrayQuery::exec(m_connection, "deleteMapDevices", QStringLiteral("delete from table_emap_device") + f.whereClause(),
                               f, SqlArrayQuery::Lines::Silent);
}

int SqlEmapDatabase::queryMapDevicesOfMap(int mapId, MapDevDBInfo **icons)
{
    SqlFilter f;
    if (mapId >= 0)
        f.opening(QStringLiteral("mapid=?"), mapId);
    return SqlArrayQuery::run(m_connection, "queryMapDevicesOfMap",
                              QStringLiteral("select ") + kIconColumns + QStringLiteral(" from table_emap_device") + f.whereClause(),
                              f, icons, static_cast<int *>(nullptr), fillIcon);
}

bool SqlEmapDatabase::freeMapDevices(MapDevDBInfo *icons, int count)
{
    SqlRecordArray::release(icons, count);
    return true;
}

QMap<int, QList<int>> SqlEmapDatabase::getMapDevices()
{
    QMap<int, QList<int>> out;
    if (!m_connection.usable("getMapDevices"))
        return out;
    QSqlQuery query(m_connection.handle());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select devid, chanid from table_emap_device"))) {
        SqlDebug::queryFailed("getMapDevices", query);
        return out;
    }
    while (query.next())
        out[query.value(0).toInt()].append(query.value(1).toInt());
    return out;
}

QSet<int> SqlEmapDatabase::getMapDeviceHash(int deviceId, int channel)
{
    QSet<int> out;
    if (!m_connection.usable("getMapDeviceHash"))
        return out;
    QSqlQuery query(m_connection.handle());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select mapid from table_emap_device where devid=? and chanid=?"));
    query.addBindValue(deviceId);
    query.addBindValue(channel);
    if (!query.exec()) {
        SqlDebug::queryFailed("getMapDeviceHash", query);
        return out;
    }
    while (query.next())
        out.insert(query.value(0).toInt());
    return out;
}
