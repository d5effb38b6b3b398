// Plan views running on the four live monitors: the facade hands each window a copy of
// its binding list, and the windows switch through them by themselves.
#include "CCommon.h"

#include "CoreServices.h"
#include "LiveVideoWindow.h"
#include "PlanViewReads.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace {

bool validMonitor(int index, int count)
{
    return index >= 0 && index < count;
}

void removeDevice(QMap<int, QList<ChannelBindRecord>>& bindings, int deviceId)
{
    // Empty window lists stay: a window keeps its place in the layout.
    for (QList<ChannelBindRecord>& list : bindings) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [deviceId](const ChannelBindRecord& b) { return b.deviceId == deviceId; }),
                   list.end());
    }
}

}  // namespace

void CCommon::SetMonitorPage(int index, ILiveMonitorPage* page)
{
    if (validMonitor(index, kMonitorCount)) {
        monitorPages[index] = page;
    }
}

void CCommon::StartPlanView(int planViewId, int monitorIndex)
{
    if (!validMonitor(monitorIndex, kMonitorCount)) {
        return;
    }
    PlanViewRecord record = monitorPlanViews[monitorIndex];
    PlanViewReads::readPlanView(planViewId, record);
    const QList<ChannelBindRecord> bindings = PlanViewReads::readBindings(planViewId);
    if (bindings.isEmpty()) {
        const QString text = tr("View Plan is empty!");
        if (coreServices().showMessage) {
            coreServices().showMessage(text);
        } else {
            qWarning().noquote() << text;
        }
        return;
    }
    monitorPlanViews[monitorIndex] = record;
    {
        QMutexLocker lock(&monitorLocks[monitorIndex]);
        for (const ChannelBindRecord& binding : bindings) {
            monitorBindings[monitorIndex][binding.wndIndex].append(binding);
        }
    }
    monitorPlanViewIds[monitorIndex] = planViewId;
    ApplyMonitorPlanView(monitorIndex, true);
}

void CCommon::StopPlanView(int /*planViewId*/, int monitorIndex)
{
    if (!validMonitor(monitorIndex, kMonitorCount)) {
        return;
    }
    ApplyMonitorPlanView(monitorIndex, false);
    {
        QMutexLocker lock(&monitorLocks[monitorIndex]);
        monitorBindings[monitorIndex].clear();
    }
    monitorPlanViewIds[monitorIndex] = -1;
}

void CCommon::ApplyMonitorPlanView(int monitorIndex, bool start)
{
    if (!validMonitor(monitorIndex, kMonitorCount) || monitorPlanViewIds[monitorIndex] < 0) {
        return;
    }
    ILiveMonitorPage* page = monitorPages[monitorIndex];
    if (!page) {
        return;
    }
    // The windows get a copy taken under the lock and are called without it, so that a
    // window reporting its state back (UpdateLiveWindowState) cannot lock itself out.
    QMap<int, QList<ChannelBindRecord>> bindings;
    {
        QMutexLocker lock(&monitorLocks[monitorIndex]);
        bindings = monitorBindings[monitorIndex];
    }
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        ILiveVideoWindow* window = page->getSingleScreen(it.key());
        if (!window) {
            continue;
        }
        window->setPlanViewFlag(start);
        if (start) {
            window->setPlanViewData(it.value());
            window->startPlanViewTimer();
        } else {
            window->stopPlanView();
        }
    }
    // Windows without bindings show their idle face again.
    const int count = page->getScreenNum();
    for (int number = 1; number <= count; ++number) {
        ILiveVideoWindow* window = page->getSingleScreen(number);
        if (window && window->isPlanViewListEmpty()) {
            window->repaintWindow();
        }
    }
}

void CCommon::UpdateLiveWindowState(int monitor, int wndIndex, int state)
{
    const int index = monitor - 1;
    if (!validMonitor(index, kMonitorCount)) {
        return;
    }
    QMutexLocker lock(&monitorLocks[index]);
    for (QList<ChannelBindRecord>& list : monitorBindings[index]) {
        for (ChannelBindRecord& binding : list) {
            if (binding.wndIndex == wndIndex) {
                binding.windowState = state;
            }
        }
    }
}

void CCommon::RemoveDeviceFromAllBindings(int deviceId)
{
    // One lock at a time, never two: the GUI thread takes them in other orders.
    for (int index = 0; index < kMonitorCount; ++index) {
        QMutexLocker lock(&monitorLocks[index]);
        removeDevice(monitorBindings[index], deviceId);
    }
    QMutexLocker lock(&editLock);
    removeDevice(editBindings, deviceId);
}
