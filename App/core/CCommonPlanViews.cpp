// The facade's cache of plan views and of the bindings of all plan views, read by the
// plan-view pages, the monitor pages and the TV-wall manager.
#include "CCommon.h"

#include "PlanViewReads.h"

#include <QMutexLocker>

#include <algorithm>

bool CCommon::LoadPlanViews()
{
    const QList<PlanViewRecord> stored = PlanViewReads::readPlanViews();
    QMutexLocker lock(&planViewLock);
    planViews = stored;
    return true;
}

void CCommon::AddPlanView(const PlanViewRecord& record)
{
    QMutexLocker lock(&planViewLock);
    planViews.append(record);
}

void CCommon::ModifyPlanView(const int& planviewId, const PlanViewRecord& record)
{
    QMutexLocker lock(&planViewLock);
    for (PlanViewRecord& entry : planViews) {
        if (entry.planviewId == planviewId) {
            entry = record;
            return;
        }
    }
}

void CCommon::RemovePlanView(int planviewId)
{
    QMutexLocker lock(&planViewLock);
    planViews.erase(std::remove_if(planViews.begin(), planViews.end(),
                                   [planviewId](const PlanViewRecord& r) { return r.planviewId == planviewId; }),
                    planViews.end());
}

void CCommon::GetPlanViewById(const int& planviewId, PlanViewRecord& out)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        if (entry.planviewId == planviewId) {
            out = entry;
            return;
        }
    }
}

bool CCommon::GetPlanViewByName(const QString& name, PlanViewRecord& out)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        if (entry.name == name) {
            out = entry;
            return true;
        }
    }
    return false;
}

void CCommon::GetPlanViewList(QList<PlanViewRecord*>& out)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        out.append(new PlanViewRecord(entry));
    }
}

int CCommon::GetMaxPlanViewId()
{
    QMutexLocker lock(&planViewLock);
    int largest = 0;
    for (const PlanViewRecord& entry : planViews) {
        largest = std::max(largest, entry.planviewId);
    }
    return largest;
}

bool CCommon::HasPlanViewWndNum(int wndNum)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        if (entry.wndNum == wndNum) {
            return true;
        }
    }
    return false;
}

QString CCommon::GetPlanViewName(int planviewId)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        if (entry.planviewId == planviewId) {
            return entry.name;
        }
    }
    return QString();
}

int CCommon::GetPlanViewWndNum(int planviewId)
{
    QMutexLocker lock(&planViewLock);
    for (const PlanViewRecord& entry : planViews) {
        if (entry.planviewId == planviewId) {
            return entry.wndNum;
        }
    }
    return -1;
}

bool CCommon::LoadChannelBinds()
{
    // Records read back carry their run-time fields as 0.
    const QList<ChannelBindRecord> stored = PlanViewReads::readAllBindings();
    QMutexLocker lock(&channelBindLock);
    channelBinds = stored;
    return true;
}

void CCommon::GetChannelBind(int planViewId, QList<ChannelBindRecord>& out)
{
    QMutexLocker lock(&channelBindLock);
    for (const ChannelBindRecord& binding : channelBinds) {
        if (binding.planViewId == planViewId) {
            out.append(binding);
        }
    }
}

bool CCommon::GetPlanViewChannelBinds(int planViewId, QMap<int, QList<ChannelBindRecord>>& out)
{
    for (const ChannelBindRecord& binding : PlanViewReads::readBindings(planViewId)) {
        out[binding.wndIndex].append(binding);
    }
    return true;
}
