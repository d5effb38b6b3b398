#include "PlanViewReads.h"

#include "planview/PlanViewDatabase.h"

namespace PlanViewReads {

QList<PlanViewRecord> readPlanViews()
{
    QList<PlanViewRecord> records;
    PlanViewDatabase::instance()->getPlanViews(0, records);
    return records;
}

bool readPlanView(int planviewId, PlanViewRecord& out)
{
    if (planviewId < 1) {
        return false;
    }
    QList<PlanViewRecord> records;
    PlanViewDatabase::instance()->getPlanViews(planviewId, records);
    if (records.isEmpty()) {
        return false;
    }
    out = records.front();
    return true;
}

QList<ChannelBindRecord> readBindings(int planViewId)
{
    QList<ChannelBindRecord> bindings;
    if (planViewId >= 1) {
        PlanViewDatabase::instance()->getChannelBinds(planViewId, bindings);
    }
    return bindings;
}

QList<ChannelBindRecord> readAllBindings()
{
    QList<ChannelBindRecord> bindings;
    PlanViewDatabase::instance()->getChannelBinds(0, bindings);
    return bindings;
}

}  // namespace PlanViewReads
