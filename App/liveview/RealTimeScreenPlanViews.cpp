// Plan views in the grid: the editor's bindings, saving the windows as a plan view, and
// the resume worker that reopens saved windows as their devices log in.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CustomThread.h"
#include "SingleScreen.h"
#include "planview/PlanViewDatabase.h"
#include "split/SqlWndSplitDatabase.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

namespace {
// Wakes a resume worker that waits for its next pass when the grid stops it.
QWaitCondition& resumeWake()
{
    static QWaitCondition wake;
    return wake;
}
} // namespace

void RealTimeScreen::initViewMonitorData(const QMap<int, QList<PLAYDATA>>& map)
{
    m_viewMonitorData = map;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (SingleScreen* w = getSingleScreen(it.key())) {
            if (it.key() < 1 || it.key() > 64)
                continue;
            w->clearPlayDataList();
            w->appendPlayDataList(it.value());
        }
    }
}

void RealTimeScreen::changeTvScreenId(int vscreenId)
{
    for (auto it = m_viewMonitorData.cbegin(); it != m_viewMonitorData.cend(); ++it) {
        // The grid answers an index outside 1..64 with window 1; a stored binding of such a
        // window must not replace window 1's list.
        if (it.key() < 1 || it.key() > 64)
            continue;
        QList<PLAYDATA> chosen;
        for (const PLAYDATA& d : it.value()) {
            if (d.vscreenId == vscreenId)
                chosen.append(d);
        }
        if (SingleScreen* w = getSingleScreen(it.key())) {
            w->clearPlayDataList();
            w->appendPlayDataList(chosen);
        }
    }
}

int RealTimeScreen::saveCurrentView(const QString& name)
{
    CCommon* common = CCommon::GetInstance();
    const int id = common->GetMaxPlanViewId() + 1;
    PlanViewRecord view;
    view.id = 0;
    view.planviewId = id;
    view.name = name;
    view.wndNum = m_screenNum;
    view.switchValue = 0;
    view.cuspid = m_customSplit.pid;
    view.tvSN = 0;
    common->AddPlanView(view);
    PlanViewDatabase* db = PlanViewDatabase::instance();
    db->addPlanView(view);
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        if (!w->isPlaying())
            continue;
        const PLAYDATA pd = w->getPlayData();
        ChannelBindRecord bind;
        bind.wndIndex = pd.winIndex;
        bind.deviceId = pd.deviceId;
        bind.groupid = pd.groupId;
        bind.waynum = pd.wayNum;
        bind.planViewId = id;
        bind.frameType = pd.bitType;
        bind.playTime = 20;
        db->addChannelBind(bind);
    }
    if (m_customSplit.pid >= 1) {
        SqlWndSplitDatabase* splits = SqlWndSplitDatabase::instance();
        WndSplit target;
        target.page = id + 10000;
        splits->deleteWndSplit(target);
        splits->deleteWndSplitDetails(target);
        WndSplit source;
        source.page = m_monitorId;
        WndSplit* found = nullptr;
        int count = 0;
        splits->queryWndSplits(source, &found, &count);
        QList<WndSplit> copies;
        QList<WndSplitDetail> cells;
        for (int i = 0; found && i < count; ++i) {
            WndSplit copy = found[i];
            copy.page = target.page;
            for (WndSplitDetail& d : copy.details) {
                d.page = target.page;
                cells.append(d);
            }
            copies.append(copy);
        }
        splits->addWndSplit(copies);
        splits->addWndSplitDetail(cells);
        splits->freeWndSplits(found, count);
        SqlWndSplitDatabase::release();
    }
    emit addNewViewSuccessSignal(id);
    return id;
}

// ---- resume ----

void RealTimeScreen::startResume(int count, const QMap<int, PLAYDATA>& map)
{
    splitScreen(count);
    // A worker that has finished but is not yet taken down makes way for a new one.
    if (m_resumeThread && !m_resumeRunning)
        stopResumeWorker();
    {
        QMutexLocker lock(&m_resumeLock);
        m_resumeMap = map;
    }
    if (!m_resumeThread) {
        m_resumeThread = new CustomThread(this);
        m_resumeThread->setFunction(&RealTimeScreen::resumeThreadProc, this);
        m_resumeRunning = true;
        m_resumeThread->startThread();
    }
}

bool RealTimeScreen::isResumeRunning() const
{
    return m_resumeThread != nullptr;
}

int RealTimeScreen::resumePending() const
{
    QMutexLocker lock(&m_resumeLock);
    return m_resumeMap.size();
}

void RealTimeScreen::resumeThreadProc(void* grid)
{
    static_cast<RealTimeScreen*>(grid)->resumePass();
}

void RealTimeScreen::resumePass()
{
    while (m_resumeRunning) {
        QList<QPair<int, PLAYDATA>> due;
        bool empty = false;
        {
            QMutexLocker lock(&m_resumeLock);
            for (auto it = m_resumeMap.begin(); it != m_resumeMap.end();) {
                if (it.value().deviceId < 1) {
                    it = m_resumeMap.erase(it);
                } else if (!CDevManager::GetInstance()->IsDeviceOnline(it.value().deviceId)) {
                    ++it;
                } else {
                    due.append(qMakePair(it.key(), it.value()));
                    it = m_resumeMap.erase(it);
                }
            }
            empty = m_resumeMap.isEmpty();
        }
        // The windows belong to the GUI thread: each due entry is handed over, queued.
        for (const auto& entry : due)
            emit resumeEntryDue(entry.first, entry.second);
        if (empty) {
            m_resumeRunning = false;
            emit signalStopResumeThread();
            return;
        }
        QMutexLocker lock(&m_resumeLock);
        if (m_resumeRunning)
            resumeWake().wait(&m_resumeLock, 1000);
    }
}

void RealTimeScreen::openResumeEntry(int index, PLAYDATA record)
{
    SingleScreen* w = getSingleScreen(index);
    if (!w || index < 1 || index > 64)
        return;
    const PLAYDATA shown = w->getPlayData();
    const bool idle = shown.deviceId == 0;
    const bool same = shown.wayNum == record.wayNum && shown.deviceId == record.deviceId && shown.bitType == record.bitType;
    if (!idle && !same)
        return;
    if (same && w->isPlaying())
        return;
    record.winIndex = index;
    onSlotPlaydata(record, true);
}

void RealTimeScreen::stopResumeWorker()
{
    if (!m_resumeThread)
        return;
    {
        QMutexLocker lock(&m_resumeLock);
        m_resumeRunning = false;
        resumeWake().wakeAll();
    }
    // Bounded: the worker leaves at once or after the pass it is in.
    m_resumeThread->stopThread();
    delete m_resumeThread;
    m_resumeThread = nullptr;
}

void RealTimeScreen::onSloStopResumeThread()
{
    // Only a worker that ended by itself is taken down here; a newer one keeps running.
    if (!m_resumeRunning)
        stopResumeWorker();
}
