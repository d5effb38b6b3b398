// The plan-view editor's stores: a new plan view, a modification and a deletion, each as
// one transaction, so a failure part-way never leaves a plan view without its bindings or
// with the bindings of its earlier version.
#include "planview/PlanViewDatabase.h"

#include "SqlStatement.h"

#include <QVariant>

template <typename Write>
bool PlanViewDatabase::inTransaction(const Write& write)
{
    if (!m_db.beginTransaction())
        return false;
    if (!write()) {
        m_db.rollback();
        return false;
    }
    if (!m_db.commit()) {
        m_db.rollback();
        return false;
    }
    return true;
}

bool PlanViewDatabase::insertPlanViewRow(const PlanViewRecord& r)
{
    return execute("storePlanView",
                   "insert into PlanViewTable (planviewId, name, wndNum, switch, demo, cuspid, tvSN) "
                   "values (?, ?, ?, ?, ?, ?, ?)",
                   {r.planviewId, r.name, r.wndNum, r.switchValue, r.demo, r.cuspid, r.tvSN});
}

bool PlanViewDatabase::insertChannelBinds(const QList<ChannelBindRecord>& bindings)
{
    for (const ChannelBindRecord& b : bindings) {
        if (!execute("storeChannelBind",
                     "insert into ChannelBindTable (wndIndex, deviceId, groupid, waynum, planViewId, frameType, "
                     "playTime, tvSN, screenId) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {b.wndIndex, b.deviceId, b.groupid, b.waynum, b.planViewId, b.frameType, b.playTime, b.tvSN,
                      b.screenId}))
            return false;
    }
    return true;
}

bool PlanViewDatabase::storeNewPlanView(const PlanViewRecord& record, const QList<ChannelBindRecord>& bindings)
{
    return inTransaction([&] { return insertPlanViewRow(record) && insertChannelBinds(bindings); });
}

bool PlanViewDatabase::storeModifiedPlanView(int planviewId, const PlanViewRecord& r,
                                             const PlanViewScreenChange& screens,
                                             const QList<ChannelBindRecord>& bindings)
{
    return inTransaction([&] {
        if (!execute("storeModifiedPlanView",
                     "update PlanViewTable set planviewId = ?, name = ?, wndNum = ?, switch = ?, demo = ?, "
                     "cuspid = ?, tvSN = ? where planviewId = ?",
                     {r.planviewId, r.name, r.wndNum, r.switchValue, r.demo, r.cuspid, r.tvSN, planviewId}))
            return false;
        if (screens.kind == PlanViewScreenChange::DeleteAll &&
            !execute("storeModifiedPlanView", "delete from PlanViewScreenTable where planViewId = ?", {planviewId}))
            return false;
        if (screens.kind == PlanViewScreenChange::Modify) {
            const PlanViewScreenRecord& f = screens.filter;
            const PlanViewScreenRecord& v = screens.values;
            QString sql = QStringLiteral("update PlanViewScreenTable set wndNum = ?, row = ?, col = ?, cuspid = ? "
                                         "where planViewId = ?");
            QVariantList values{v.wndNum, v.row, v.col, v.cuspid, f.planViewId};
            if (f.tvSN > 0) {
                sql += QStringLiteral(" and tvSN = ?");
                values << f.tvSN;
            }
            if (!execute("storeModifiedPlanView", sql, values))
                return false;
        }
        return execute("storeModifiedPlanView", "delete from ChannelBindTable where planViewId = ?", {planviewId}) &&
               insertChannelBinds(bindings);
    });
}

bool PlanViewDatabase::deletePlanViewRows(int planviewId)
{
    return inTransaction([&] {
        return execute("deletePlanViewRows", "delete from ChannelBindTable where planViewId = ?", {planviewId}) &&
               execute("deletePlanViewRows", "delete from PlanViewTable where planviewId = ?", {planviewId}) &&
               execute("deletePlanViewRows", "delete from PlanViewScreenTable where planViewId = ?", {planviewId});
    });
}
