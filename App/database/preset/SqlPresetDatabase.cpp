#include "preset/SqlPresetDatabase.h"

#include "SqlDebug.h"
#include "SqlStatement.h"
#include "preset/PresetSchema.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const char kConnectionName[] = "sqlite_presetpt";
const char kFile[] = "db_preset.db";

PresetPointRecord readPreset(const QSqlQuery& q)
{
    PresetPointRecord r;
    r.id = q.value(0).toInt();
    r.presetPointId = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.myDevice = q.value(3).toInt();
    r.waynum = q.value(4).toInt();
    r.demo = q.value(5).toString();
    return r;
}

CruisePathRecord readPath(const QSqlQuery& q)
{
    CruisePathRecord r;
    r.id = q.value(0).toInt();
    r.pathId = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.myDevice = q.value(3).toInt();
    r.waynum = q.value(4).toInt();
    r.channelId = q.value(5).toInt();
    r.demo = q.value(6).toString();
    return r;
}

PRESETPOINTBIND readPoint(const QSqlQuery& q)
{
    PRESETPOINTBIND r;
    r.id = q.value(0).toInt();
    r.presetPointId = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.myDevice = q.value(3).toInt();
    r.waynum = q.value(4).toInt();
    r.myPath = q.value(5).toInt();
    r.myTime = q.value(6).toInt();
    r.mySpeed = q.value(7).toInt();
    r.myPresetPointId = q.value(8).toInt();
    r.demo = q.value(9).toString();
    return r;
}

// The first row read into out; false (out untouched) when there is none.
template <typename Record, typename Read>
bool readFirst(QSqlQuery& q, Record& out, Read read)
{
    if (!q.next())
        return false;
    out = read(q);
    return true;
}

} // namespace

SqlPresetDatabase::SqlPresetDatabase() : m_db(kConnectionName, kFile) {}

SqlPresetDatabase::~SqlPresetDatabase()
{
    m_db.remove();
}

bool SqlPresetDatabase::open()
{
    // A file that cannot be opened is not reported here; every later operation finds
    // the connection closed and does nothing.
    m_db.openRebinding(kFile);
    return true;
}

void SqlPresetDatabase::createTables()
{
    if (!m_db.usable("createTables"))
        return;
    QSqlQuery q(m_db.handle());
    for (const TableNames::TableText& table : PresetSchema::kCreateTables)
        q.exec(TableNames::createStatement(table));
}

void SqlPresetDatabase::close()
{
    m_db.close();
}

bool SqlPresetDatabase::execute(const char* label, const QString& sql, const QVariantList& values)
{
    if (!m_db.usable(label))
        return false;
    QSqlQuery q(m_db.handle());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

int SqlPresetDatabase::maxOfColumn(const char* label, const QString& sql)
{
    int largest = 0;
    SqlStatement::select(m_db, label, sql, {}, [&](QSqlQuery& q) {
        if (q.next())
            largest = qMax(0, q.value(0).toInt());
        return true;
    });
    return largest;
}

bool SqlPresetDatabase::addPresetPoint(const PresetPointRecord& r)
{
    return execute("addPresetPoint",
            "insert into PresetPointTable (presetPointId, name, myDevice, waynum, demo) values (?, ?, ?, ?, ?)",
            {r.presetPointId, r.name, r.myDevice, r.waynum, r.demo});
}

void SqlPresetDatabase::getPresetPoints(QList<PresetPointRecord>& out, int myDevice, int waynum)
{
    const bool all = myDevice < 1 || waynum < 0;
    const QString sql = all ? QStringLiteral("select * from PresetPointTable order by id")
                            : QStringLiteral("select * from PresetPointTable where myDevice = ? and waynum = ? order by id");
    SqlStatement::select(m_db, "getPresetPoints", sql, all ? QVariantList() : QVariantList{myDevice, waynum},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 out.append(readPreset(q));
                             return true;
                         });
}

bool SqlPresetDatabase::deletePresetPoint(int presetPointId)
{
    return execute("deletePresetPoint", "delete from PresetPointTable where presetPointId = ?", {presetPointId});
}

void SqlPresetDatabase::deletePresetPointsByDevice(int myDevice)
{
    execute("deletePresetPointsByDevice", "delete from PresetPointTable where myDevice = ?", {myDevice});
}

int SqlPresetDatabase::getMaxCruisePathId()
{
    return maxOfColumn("getMaxCruisePathId", "select max(pathId) from CruisePathTable");
}

bool SqlPresetDatabase::addCruisePath(const CruisePathRecord& r)
{
    return execute("addCruisePath",
            "insert into CruisePathTable (pathId, name, myDevice, waynum, channelId, demo) values (?, ?, ?, ?, ?, ?)",
            {r.pathId, r.name, r.myDevice, r.waynum, r.channelId, r.demo});
}

bool SqlPresetDatabase::getCruisePath(CruisePathRecord& out, const QString& name, int myDevice, int waynum)
{
    return SqlStatement::select(
        m_db, "getCruisePath",
        "select * from CruisePathTable where name = ? and myDevice = ? and waynum = ? order by id limit 1",
        {name, myDevice, waynum}, [&](QSqlQuery& q) { return readFirst(q, out, readPath); });
}

bool SqlPresetDatabase::getCruisePathOfChannel(CruisePathRecord& out, const QString& name, int channelId)
{
    return SqlStatement::select(m_db, "getCruisePathOfChannel",
                                "select * from CruisePathTable where name = ? and channelId = ? order by id limit 1",
                                {name, channelId}, [&](QSqlQuery& q) { return readFirst(q, out, readPath); });
}

void SqlPresetDatabase::deleteCruisePathsByDevice(int myDevice)
{
    execute("deleteCruisePathsByDevice", "delete from CruisePathTable where myDevice = ?", {myDevice});
}

int SqlPresetDatabase::getMaxPresetPointBindId()
{
    return maxOfColumn("getMaxPresetPointBindId", "select max(presetPointId) from PresetPointBindTable");
}

bool SqlPresetDatabase::addPresetPointBind(const PRESETPOINTBIND& r)
{
    return execute("addPresetPointBind",
            "insert into PresetPointBindTable (presetPointId, name, myDevice, waynum, myPath, myTime, mySpeed, "
            "myPresetPointId, demo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {r.presetPointId, r.name, r.myDevice, r.waynum, r.myPath, r.myTime, r.mySpeed, r.myPresetPointId, r.demo});
}

void SqlPresetDatabase::getPresetPointBind(int presetPointId, PRESETPOINTBIND& out)
{
    SqlStatement::select(m_db, "getPresetPointBind",
                         "select * from PresetPointBindTable where presetPointId = ? order by id limit 1",
                         {presetPointId}, [&](QSqlQuery& q) { return readFirst(q, out, readPoint); });
}

void SqlPresetDatabase::getPresetPointBindsByPath(QList<PRESETPOINTBIND>& out, int myPath)
{
    SqlStatement::select(m_db, "getPresetPointBindsByPath",
                         "select * from PresetPointBindTable where myPath = ? order by id", {myPath},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 out.append(readPoint(q));
                             return true;
                         });
}

bool SqlPresetDatabase::modifyPresetPointBind(int presetPointId, const PRESETPOINTBIND& r)
{
    if (!m_db.usable("modifyPresetPointBind"))
        return false;
    QSqlQuery q(m_db.handle());
    const bool prepared = q.prepare("update PresetPointBindTable set name = ?, myDevice = ?, waynum = ?, myPath = ?, "
                                    "myTime = ?, mySpeed = ?, myPresetPointId = ?, demo = ? where presetPointId = ?");
    SqlDebug::line(QString("presetPointBind = %1 success = %2").arg(r.myPath).arg(prepared ? "true" : "false"));
    for (const QVariant& v : QVariantList{r.name, r.myDevice, r.waynum, r.myPath, r.myTime, r.mySpeed,
                                          r.myPresetPointId, r.demo, presetPointId})
        q.addBindValue(v);
    return prepared && q.exec();
}

bool SqlPresetDatabase::hasPresetPointBind(int presetNumber)
{
    return SqlStatement::select(m_db, "hasPresetPointBind",
                                "select id from PresetPointBindTable where myPresetPointId = ? limit 1", {presetNumber},
                                [](QSqlQuery& q) { return q.next(); });
}

bool SqlPresetDatabase::deletePresetPointBindsById(int presetPointId)
{
    return execute("deletePresetPointBindsById", "delete from PresetPointBindTable where presetPointId = ?", {presetPointId});
}

bool SqlPresetDatabase::deletePresetPointBindsByPresetPoint(int presetNumber)
{
    return execute("deletePresetPointBindsByPresetPoint", "delete from PresetPointBindTable where myPresetPointId = ?",
            {presetNumber});
}

void SqlPresetDatabase::deletePresetPointBindsByDevice(int myDevice)
{
    execute("deletePresetPointBindsByDevice", "delete from PresetPointBindTable where myDevice = ?", {myDevice});
}
