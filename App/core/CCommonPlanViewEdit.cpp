// The plan view being edited: its bindings grouped by window, and the preview that plays
// them on the editor's own monitor, switching each window on after its binding's play time.
#include "CCommon.h"

#include "CoreClock.h"
#include "LiveScreenManager.h"
#include "LiveVideoWindow.h"
#include "PlanViewReads.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kPreviewPeriodMs = 1000;
}  // namespace

void CCommon::LoadPlanViewForEdit(int planviewId, int loadFlag)
{
    QMutexLocker lock(&editLock);
    if (loadFlag == 1) {
        PlanViewReads::readPlanView(planviewId, editPlanView);
        // A TV-wall plan view stores its channels counted from 0.
        const bool tvWall = editPlanView.tvSN > 0;
        for (ChannelBindRecord binding : PlanViewReads::readBindings(planviewId)) {
            if (tvWall) {
                binding.waynum += 1;
            }
            editBindings[binding.wndIndex].append(binding);
        }
    }
    previewPlanViewId = planviewId;
}

void CCommon::SetPlanViewBinding(int wndIndex, const ChannelBindRecord& binding)
{
    QMutexLocker lock(&editLock);
    editBindings[wndIndex].append(binding);
}

void CCommon::RemovePlanViewBinding(int wndIndex)
{
    QMutexLocker lock(&editLock);
    if (wndIndex <= 0) {
        for (QList<ChannelBindRecord>& list : editBindings) {
            list.clear();
        }
        switchTimes.clear();
    } else {
        editBindings[wndIndex].clear();
    }
}

void CCommon::ClearPlanViewBindings()
{
    QMutexLocker lock(&editLock);
    editBindings.clear();
}

void CCommon::ResetPlanViewEdit()
{
    QMutexLocker lock(&editLock);
    for (QList<ChannelBindRecord>& list : editBindings) {
        list.clear();
    }
    switchTimes.clear();
    previewPlanViewId = -1;
    editPlanView.id = -1;
    editPlanView.planviewId = -1;
    editPlanView.name.clear();
    editPlanView.wndNum = 4;
    editPlanView.demo.clear();
}

void CCommon::RemovePlanViewBindingsOfDevice(int deviceId)
{
    QMutexLocker lock(&editLock);
    for (QList<ChannelBindRecord>& list : editBindings) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [deviceId](const ChannelBindRecord& b) { return b.deviceId == deviceId; }),
                   list.end());
    }
}

void CCommon::SetPlanViewBindingFrameType(int wndIndex, int frameType)
{
    QMutexLocker lock(&editLock);
    for (QList<ChannelBindRecord>& list : editBindings) {
        for (ChannelBindRecord& binding : list) {
            if (binding.wndIndex == wndIndex) {
                binding.frameType = frameType;
            }
        }
    }
}

void CCommon::SetPlanViewBindingPlayTime(int wndIndex, int seconds)
{
    QMutexLocker lock(&editLock);
    for (QList<ChannelBindRecord>& list : editBindings) {
        for (ChannelBindRecord& binding : list) {
            if (binding.wndIndex == wndIndex) {
                binding.playTime = seconds;
            }
        }
    }
}

void CCommon::GetPlanViewBindings(QMap<int, QList<ChannelBindRecord>>& out)
{
    // The device registry removes bindings from its own thread.
    QMutexLocker lock(&editLock);
    out = editBindings;
}

void CCommon::StartPlanViewPreview()
{
    QMutexLocker lock(&editLock);
    previewTimer->start(kPreviewPeriodMs);
}

void CCommon::StopPlanViewPreview()
{
    QMutexLocker lock(&editLock);
    previewTimer->stop();
}

void CCommon::SetPlanViewEditing(bool editing)
{
    planViewEditing = editing;
}

bool CCommon::IsPlanViewEditing() const
{
    return planViewEditing;
}

void CCommon::SetPreviewPage(ILiveMonitorPage* page)
{
    previewPage = page;
}

void CCommon::onPreviewTimer()
{
    QMutexLocker lock(&editLock);
    if (previewPlanViewId < 1 || !previewPage) {
        return;
    }
    for (auto it = editBindings.begin(); it != editBindings.end(); ++it) {
        QList<ChannelBindRecord>& list = it.value();
        if (list.isEmpty()) {
            continue;
        }
        const ChannelBindRecord first = list.front();
        // The operator is busy in this window.
        if (first.windowState == 1) {
            continue;
        }
        ILiveVideoWindow* window = previewPage->getSingleScreen(it.key());
        if (!window) {
            continue;
        }
        const int64_t now = CoreClock::nowSeconds();
        const intptr_t handle = window->getWndHandle();
        const int64_t last = switchTimes.value(handle, 0);
        if (now - last < first.playTime) {
            continue;
        }

        if (window->isPlaying()) {
            const PLAYDATA shown = window->getPlayData();
            if (shown.deviceId == first.deviceId && shown.wayNum == first.waynum &&
                shown.bitType == first.frameType && shown.hwd == handle) {
                int live = 0, playback = 0, recording = 0, talk = 0;
                GetChannelState(first.deviceId, first.waynum, first.frameType, &live, &playback, &recording, &talk);
                if (live > 0 && window->isLivePlaying()) {
                    // Already streaming this binding: nothing to restart.
                    list.move(0, list.size() - 1);
                    continue;
                }
            }
            StopRealPlay(shown.hwd, shown.bitType, shown.wayNum, shown.deviceId, true);
            // The live-screen registry keeps what a window shows under the window's handle.
            LiveScreenManager::getInstance()->removePlayRecord(handle);
        }

        PLAYDATA next;
        next.hwd = handle;
        next.bitType = first.frameType;
        next.wayNum = first.waynum;
        next.deviceId = first.deviceId;
        next.winIndex = it.key();
        next.vscreenId = 0;
        next.groupId = first.groupid;
        window->setPlayData(next);
        window->setPlayState(1);
        window->setLivePlaying(true);
        StartRealPlay(handle, first.frameType, first.waynum, first.deviceId, 0, first.groupid);

        switchTimes[handle] = now;
        list.move(0, list.size() - 1);
    }
}
