#include "planview/PlanViewDatabase.h"

#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlStatement.h"
#include "planview/PlanViewSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace {

const char kConnectionName[] = "planview_connect_2";
const char kFile[] = "db_viewplan.db";
const QString kBanner(68, QLatin1Char('!'));

PlanViewRecord readPlanView(const QSqlQuery& q)
{
    PlanViewRecord r;
    r.id = q.value(0).toInt();
    r.planviewId = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.wndNum = q.value(3).toInt();
    r.switchValue = q.value(4).toInt();
    r.demo = q.value(5).toString();
    r.cuspid = q.value(6).toInt();
    r.tvSN = q.value(7).toInt();
    return r;
}

ChannelBindRecord readChannelBind(const QSqlQuery& q)
{
    ChannelBindRecord r;
    r.id = q.value(0).toInt();
    r.wndIndex = q.value(1).toInt();
    r.deviceId = q.value(2).toInt();
    r.groupid = q.value(3).toInt();
    r.waynum = q.value(4).toInt();
    r.planViewId = q.value(5).toInt();
    r.frameType = q.value(6).toInt();
    r.playTime = q.value(7).toInt();
    r.tvSN = q.value(8).toInt();
    r.screenId = q.value(9).toInt();
    return r;
}

PlanViewScreenRecord readScreen(const QSqlQuery& q)
{
    PlanViewScreenRecord r;
    r.id = q.value(0).toInt();
    r.planViewId = q.value(1).toInt();
    r.tvSN = q.value(2).toInt();
    r.vscreenId = q.value(3).toInt();
    r.wndNum = q.value(4).toInt();
    r.row = q.value(5).toInt();
    r.col = q.value(6).toInt();
    r.cuspid = q.value(7).toInt();
    return r;
}

// Rows of one screen layout: tvSN and vscreenId count only together with a plan view.
SqlFilter screenFilter(const PlanViewScreenRecord& f)
{
    SqlFilter w;
    if (f.id > 0)
        w.opening("id = ?", f.id);
    if (f.planViewId > 0) {
        w.opening("planViewId = ?", f.planViewId);
        if (f.tvSN > 0)
            w.opening("tvSN = ?", f.tvSN);
        if (f.vscreenId > 0)
            w.opening("vscreenId = ?", f.vscreenId);
    }
    return w;
}

void logFailure(const char* label, const QSqlQuery& q)
{
    SqlDebug::line(QString::fromLatin1(label) + q.lastError().text());
}

} // namespace

PlanViewDatabase* PlanViewDatabase::s_instance = nullptr;

PlanViewDatabase::PlanViewDatabase() : m_db(kConnectionName, kFile)
{
    SqlDebug::line(kBanner + "The Database is created");
    if (!m_db.open(kFile))
        SqlDebug::line("PlanViewDatabase: the file cannot be opened");
    SqlDebug::line(kBanner + "The Database is opening");
}

PlanViewDatabase::~PlanViewDatabase()
{
    if (m_db.isOpen()) {
        m_db.close();
        SqlDebug::line(kBanner + "The Database is already closed");
    }
    m_db.remove();
}

PlanViewDatabase* PlanViewDatabase::instance()
{
    if (!s_instance)
        s_instance = new PlanViewDatabase;
    return s_instance;
}

void PlanViewDatabase::release()
{
    delete s_instance;
    s_instance = nullptr;
}

void PlanViewDatabase::createTables()
{
    for (const TableNames::TableText& table : PlanViewSchema::kCreateTables) {
        QSqlQuery q(m_db.handle());
        if (!q.exec(TableNames::createStatement(table)))
            SqlDebug::line(q.lastError().text());
    }
}

bool PlanViewDatabase::execute(const char* label, const QString& sql, const QVariantList& values)
{
    return SqlStatement::exec(m_db, label, sql, values);
}

void PlanViewDatabase::addPlanView(const PlanViewRecord& r)
{
    if (!m_db.usable("addPlanView"))
        return;
    QSqlQuery q(m_db.handle());
    q.prepare("INSERT INTO PlanViewTable (id, planviewId, name, wndNum, switch, demo, cuspid, tvSN) "
              "VALUES (:id, :planviewId, :name, :wndNum, :switch, :demo, :cuspid, :tvSN)");
    q.bindValue(":id", QVariant(QVariant::Int)); // NULL: SQLite assigns the row id
    q.bindValue(":planviewId", r.planviewId);
    q.bindValue(":name", r.name);
    q.bindValue(":wndNum", r.wndNum);
    q.bindValue(":switch", r.switchValue);
    q.bindValue(":demo", r.demo);
    q.bindValue(":cuspid", r.cuspid);
    q.bindValue(":tvSN", r.tvSN);
    q.exec();
}

void PlanViewDatabase::modifyPlanView(int planviewId, const PlanViewRecord& r)
{
    execute("modifyPlanView",
            "update PlanViewTable set planviewId = ?, name = ?, wndNum = ?, switch = ?, demo = ?, cuspid = ?, "
            "tvSN = ? where planviewId = ?",
            {r.planviewId, r.name, r.wndNum, r.switchValue, r.demo, r.cuspid, r.tvSN, planviewId});
}

void PlanViewDatabase::deletePlanView(int planviewId)
{
    execute("deletePlanView", "delete from PlanViewTable where planviewId = ?", {planviewId});
}

void PlanViewDatabase::getPlanView(PlanViewRecord& out, int planviewId)
{
    SqlStatement::select(m_db, "getPlanView", "select * from PlanViewTable where planviewId = ? order by id limit 1",
                         {planviewId}, [&](QSqlQuery& q) {
                             if (q.next())
                                 out = readPlanView(q);
                             return true;
                         });
}

void PlanViewDatabase::getPlanViews(int planviewId, QList<PlanViewRecord>& out)
{
    const bool all = planviewId < 1;
    const QString sql = all ? QStringLiteral("select * from PlanViewTable order by id")
                            : QStringLiteral("select * from PlanViewTable where planviewId = ? order by id");
    SqlStatement::select(m_db, "getPlanViews", sql, all ? QVariantList() : QVariantList{planviewId},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 out.append(readPlanView(q));
                             return true;
                         });
}

void PlanViewDatabase::addChannelBind(const ChannelBindRecord& r)
{
    if (!m_db.usable("addChannelBind"))
        return;
    QSqlQuery q(m_db.handle());
    q.prepare("INSERT INTO ChannelBindTable (id,wndIndex,deviceId,groupid,waynum,planViewId,frameType,playTime,tvSN,"
              "screenId) VALUES (:id,:wndIndex,:deviceId,:groupid,:waynum,:planViewId,:frameType,:playTime,:tvSN,"
              ":screenId)");
    q.bindValue(":id", QVariant(QVariant::Int)); // NULL: SQLite assigns the row id
    q.bindValue(":wndIndex", r.wndIndex);
    q.bindValue(":deviceId", r.deviceId);
    q.bindValue(":groupid", r.groupid);
    q.bindValue(":waynum", r.waynum);
    q.bindValue(":planViewId", r.planViewId);
    q.bindValue(":frameType", r.frameType);
    q.bindValue(":playTime", r.playTime);
    q.bindValue(":tvSN", r.tvSN);
    q.bindValue(":screenId", r.screenId);
    q.exec();
}

void PlanViewDatabase::deleteChannelBindsByPlanView(int planViewId)
{
    execute("deleteChannelBindsByPlanView", "delete from ChannelBindTable where planViewId = ?", {planViewId});
}

void PlanViewDatabase::deleteChannelBindsByDevice(int deviceId)
{
    execute("deleteChannelBindsByDevice", "delete from ChannelBindTable where deviceId = ?", {deviceId});
}

bool PlanViewDatabase::isDeviceBound(int deviceId)
{
    return SqlStatement::select(m_db, "isDeviceBound", "select id from ChannelBindTable where deviceId = ? limit 1",
                                {deviceId}, [](QSqlQuery& q) { return q.next(); });
}

void PlanViewDatabase::getChannelBinds(int planViewId, QList<ChannelBindRecord>& out)
{
    const bool all = planViewId < 1;
    const QString sql = all ? QStringLiteral("SELECT * FROM ChannelBindTable order by wndIndex asc")
                            : QStringLiteral("SELECT * FROM ChannelBindTable where planViewId = ? order by wndIndex asc");
    SqlStatement::select(m_db, "getChannelBinds", sql, all ? QVariantList() : QVariantList{planViewId},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 out.append(readChannelBind(q));
                             return true;
                         });
}

void PlanViewDatabase::addPlanViewTvScreen(PlanViewScreenRecord record)
{
    if (!m_db.usable("addPlanViewTvScreen"))
        return;
    PlanViewScreenRecord* found = nullptr;
    int count = 0;
    getPlanViewTvScreen(record, &found, &count);
    delete[] found;
    if (count > 0) {
        modifyPlanViewTvScreen(record, record);
        return;
    }
    QSqlQuery q(m_db.handle());
    q.prepare("insert into PlanViewScreenTable (planViewId,tvSN,vscreenId,wndNum,row,col,cuspid) "
              "values (:planViewId,:tvSN,:vscreenId,:wndNum,:row,:col,:cuspid)");
    q.bindValue(":planViewId", record.planViewId);
    q.bindValue(":tvSN", record.tvSN);
    q.bindValue(":vscreenId", record.vscreenId);
    q.bindValue(":wndNum", record.wndNum);
    q.bindValue(":row", record.row);
    q.bindValue(":col", record.col);
    q.bindValue(":cuspid", record.cuspid);
    if (!q.exec())
        logFailure("PlanViewDatabase::addPlanViewTvScreen----", q);
}

void PlanViewDatabase::getPlanViewTvScreen(PlanViewScreenRecord filter, PlanViewScreenRecord** out, int* count)
{
    if (!out || !count || !m_db.usable("getPlanViewTvScreen"))
        return;
    const SqlFilter w = screenFilter(filter);
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    const QString sql = "select * from PlanViewScreenTable" + w.whereClause() + " order by id";
    SqlDebug::line(sql);
    q.prepare(sql);
    w.bind(q);
    if (!q.exec()) {
        logFailure("PlanViewDatabase::getPlanViewTvScreen----", q);
        return;
    }
    QVector<PlanViewScreenRecord> rows;
    while (q.next())
        rows.append(readScreen(q));
    *count = rows.size();
    if (rows.isEmpty())
        return;
    auto* array = new PlanViewScreenRecord[size_t(rows.size())];
    std::copy(rows.begin(), rows.end(), array);
    *out = array;
}

void PlanViewDatabase::getPlanViewTvScreen(PlanViewScreenRecord& out, int planviewId, int tvSN, int vscreenId)
{
    if (!m_db.usable("getPlanViewTvScreen"))
        return;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select * from PlanViewScreenTable where planViewId = ? and tvSN = ? and vscreenId = ? order by id limit 1");
    q.addBindValue(planviewId);
    q.addBindValue(tvSN);
    q.addBindValue(vscreenId);
    if (!q.exec()) {
        logFailure("PlanViewDatabase::getPlanViewTvScreen----", q);
        return;
    }
    if (q.next())
        out = readScreen(q);
}

void PlanViewDatabase::modifyPlanViewTvScreen(PlanViewScreenRecord filter, PlanViewScreenRecord values)
{
    if (!m_db.usable("modifyPlanViewTvScreen"))
        return;
    const SqlFilter w = screenFilter(filter);
    QSqlQuery q(m_db.handle());
    q.prepare("update PlanViewScreenTable set wndNum = ?, row = ?, col = ?, cuspid = ?" + w.whereClause());
    q.addBindValue(values.wndNum);
    q.addBindValue(values.row);
    q.addBindValue(values.col);
    q.addBindValue(values.cuspid);
    w.bind(q);
    if (!q.exec())
        logFailure("PlanViewDatabase::modifyPlanViewTvScreen----", q);
}

void PlanViewDatabase::deletePlanViewTvScreen(PlanViewScreenRecord record)
{
    if (!m_db.usable("deletePlanViewTvScreen"))
        return;
    SqlFilter w;
    if (record.id > 0)
        w.opening("id = ?", record.id);
    if (record.planViewId > 0)
        w.opening("planViewId = ?", record.planViewId);
    if (record.tvSN > 0)
        w.opening("tvSN = ?", record.tvSN);
    QSqlQuery q(m_db.handle());
    q.prepare("delete from PlanViewScreenTable" + w.whereClause());
    w.bind(q);
    if (!q.exec())
        logFailure("PlanViewDatabase::deletePlanViewTvScreen----", q);
}

void PlanViewDatabase::delPlanViewTvScreenByPlanviewId(int planViewId)
{
    if (!m_db.usable("delPlanViewTvScreenByPlanviewId"))
        return;
    QSqlQuery q(m_db.handle());
    q.prepare("delete from PlanViewScreenTable where planViewId = ?");
    q.addBindValue(planViewId);
    if (!q.exec())
        logFailure("PlanViewDatabase::delPlanViewTvScreenByPlanviewId----", q);
}
