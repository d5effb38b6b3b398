// The editor's saves: the checks, then one transaction per plan view in the plan-view
// database, then the facade's cache, the operation log and the announcement. A refused or
// failed save leaves the editor as it was, so the operator can correct it and save again.
#include "PlanViewSetWidget.h"

#include "CCommon.h"
#include "PlanViewLog.h"
#include "PlanViewSetLeft.h"
#include "PlanViewSetRight.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"
#include "split/SqlWndSplitDatabase.h"

#include <QDebug>
#include <QHash>

namespace {

constexpr int kMaxNameLength = 21;
constexpr int kDefaultSeconds = 20;

// Rows and columns of a TV-wall screen showing n windows.
int screenGridSide(int n)
{
    switch (n) {
    case 4: return 2;
    case 6:
    case 9: return 3;
    case 8:
    case 16: return 4;
    case 25: return 5;
    case 36: return 6;
    case 49: return 7;
    case 64: return 8;
    default: return 1;
    }
}

// Moves the custom splits stored under one grid owner page to another.
bool moveSplits(int fromPage, int toPage)
{
    SqlWndSplitDatabase* db = SqlWndSplitDatabase::instance();
    WndSplit key;
    key.page = fromPage; // pid 0: every split of the page, each with its cells
    WndSplit* found = nullptr;
    int count = 0;
    db->queryWndSplits(key, &found, &count);
    QList<WndSplit> splits;
    for (int i = 0; i < count; ++i) {
        WndSplit s = found[i];
        s.page = toPage;
        for (WndSplitDetail& d : s.details)
            d.page = toPage;
        splits << s;
    }
    db->freeWndSplits(found, count);
    if (splits.isEmpty())
        return true;
    return db->replacePageSplits(toPage, splits) && db->deleteWndSplit(key) && db->deleteWndSplitDetails(key);
}

// The rows of the bindings of windows 1 to n, window after window in list order, each with
// its window's interval. A screen id below 0 keeps the one each binding was loaded with.
QList<ChannelBindRecord> bindingRows(const QMap<int, QList<PLAYDATA>>& bindings, int n, const QList<int>& intervals,
                                     int planViewId, int tvSN, int screenId, int channelOffset = 0)
{
    QList<ChannelBindRecord> rows;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const int w = it.key();
        if (w < 1 || w > n)
            continue;
        for (const PLAYDATA& p : it.value()) {
            ChannelBindRecord b;
            b.wndIndex = w;
            b.deviceId = p.deviceId;
            b.planViewId = planViewId;
            b.groupid = p.groupId;
            b.waynum = p.wayNum - channelOffset;
            b.frameType = p.bitType;
            b.playTime = intervals.value(w - 1, kDefaultSeconds);
            b.tvSN = tvSN;
            b.screenId = screenId >= 0 ? screenId : p.vscreenId;
            rows << b;
        }
    }
    return rows;
}

} // namespace

void PlanViewSetWidget::refuse(const QString& title, const QString& text)
{
    ZMessageBox::showMessage(text, ZMessageBox::Ok, title);
}

void PlanViewSetWidget::refuseStore()
{
    refuse(tr("Save planview"), tr("The planview could not be stored,\n please try again !"));
}

bool PlanViewSetWidget::checkName(const QString& name, const QString& ownName)
{
    if (name.isEmpty() || name.length() > kMaxNameLength) {
        refuse(tr("Empty planview name"),
               tr("the length of the name for the planview(1~21)\n    is incorrect,\n    please input again !"));
        return false;
    }
    PlanViewRecord other;
    if ((ownName.isNull() || name != ownName) && CCommon::GetInstance()->GetPlanViewByName(name, other)) {
        refuse(tr("Repeat planview name"), tr("The planview name already exists,\n please input again !"));
        return false;
    }
    return true;
}

bool PlanViewSetWidget::checkBound(int n, const QMap<int, QList<PLAYDATA>>& bindings)
{
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        if (it.key() >= 1 && it.key() <= n && !it.value().isEmpty())
            return true;
    }
    refuse(tr("Empty bind data"), tr("The planview does not bind any data !"));
    return false;
}

int PlanViewSetWidget::claimNewPlanViewId()
{
    CCommon* common = CCommon::GetInstance();
    if (m_openedId < 1)
        return common->GetMaxPlanViewId() + 1;
    PlanViewRecord taken;
    common->GetPlanViewById(m_openedId, taken);
    if (taken.planviewId != m_openedId)
        return m_openedId;
    // Another window (a TV wall) stored a plan view under this id meanwhile: the next
    // free id, and the custom splits drawn for this one follow it.
    const int id = common->GetMaxPlanViewId() + 1;
    if (!moveSplits(m_openedId + 10000, id + 10000))
        qWarning() << "The custom splits of plan view" << m_openedId << "could not follow it to id" << id;
    return id;
}

bool PlanViewSetWidget::isPlanviewRepeated(int n, const QMap<int, QList<PLAYDATA>>& bindings,
                                           const QList<int>& intervals, int excludedId)
{
    CCommon* common = CCommon::GetInstance();
    if (!common->HasPlanViewWndNum(n))
        return false;
    // Every stored binding in one read, grouped by plan view and window in stored order: one
    // query per candidate would scan the bindings table once for each plan view.
    QList<ChannelBindRecord> all;
    PlanViewDatabase::instance()->getChannelBinds(0, all);
    QHash<int, QMap<int, QList<ChannelBindRecord>>> byPlanView;
    for (const ChannelBindRecord& b : all)
        byPlanView[b.planViewId][b.wndIndex].append(b);
    const int maxId = common->GetMaxPlanViewId();
    for (int id = 1; id <= maxId; ++id) {
        QMap<int, QList<ChannelBindRecord>> stored = byPlanView.value(id);
        for (int w = 1; w <= n; ++w) {
            if (!stored.contains(w))
                stored.insert(w, {});
        }
        if (bindings.size() != stored.size())
            continue;
        bool same = true;
        for (int w = 1; w <= bindings.size(); ++w) {
            const QList<PLAYDATA> mine = bindings.value(w);
            const QList<ChannelBindRecord> theirs = stored.value(w);
            if (mine.size() != theirs.size()) {
                same = false;
                continue;
            }
            for (int i = 0; i < mine.size(); ++i) {
                if (mine[i].deviceId != theirs[i].deviceId || mine[i].wayNum != theirs[i].waynum)
                    same = false;
            }
        }
        for (int i = 0; i < n; ++i) {
            const QList<ChannelBindRecord> theirs = stored.value(i + 1);
            const int theirSeconds = theirs.isEmpty() ? kDefaultSeconds : theirs.first().playTime;
            if (intervals.value(i, kDefaultSeconds) != theirSeconds)
                same = false;
        }
        if (same && id != excludedId)
            return true;
    }
    return false;
}

void PlanViewSetWidget::saveAddNewPlanviewSlot()
{
    const QString name = m_left->getPlanName();
    if (!checkName(name, QString()))
        return;
    QList<int> intervals;
    m_left->getPlayTimes(intervals);
    QMap<int, QList<PLAYDATA>> bindings;
    m_left->getWndPlayDataMap(bindings);
    const int n = m_left->getScreenNum();
    if (!checkBound(n, bindings))
        return;
    if (isPlanviewRepeated(n, bindings, intervals, 0)) {
        refuse(tr("Planview repeat"), tr("This planview is repeated !"));
        return;
    }

    const int id = claimNewPlanViewId();
    PlanViewRecord record;
    record.id = 0;
    record.planviewId = id;
    record.name = name;
    record.wndNum = n;
    record.switchValue = 0;
    record.demo = m_right->getMemo();
    record.cuspid = m_left->getCustomSplitId();
    record.tvSN = 0;
    const QList<ChannelBindRecord> rows = bindingRows(bindings, n, intervals, id, 0, 0);
    if (!PlanViewDatabase::instance()->storeNewPlanView(record, rows)) {
        refuseStore();
        return;
    }
    CCommon* common = CCommon::GetInstance();
    common->AddPlanView(record);
    planconfig::writePlanViewLog(tr("User %1 add new planview config(%2)!").arg(common->GetCurrentUserName(), name));
    hide();
    resetEditor();
    emit addNewViewSuccessSignal(id);
}

void PlanViewSetWidget::saveModifyPlanviewSlot(int id)
{
    const QString name = m_left->getPlanName();
    if (!checkName(name, m_left->getEditName()))
        return;
    QList<int> intervals;
    m_left->getPlayTimes(intervals);
    QMap<int, QList<PLAYDATA>> bindings;
    m_left->getWndPlayDataMap(bindings);
    const int n = m_left->getScreenNum();
    if (!checkBound(n, bindings))
        return;

    CCommon* common = CCommon::GetInstance();
    PlanViewRecord record;
    common->GetPlanViewById(id, record);
    if (record.planviewId != id) {
        // Deleted meanwhile: there is no row left to modify.
        refuseStore();
        return;
    }
    const int customSplit = m_left->getCustomSplitId();
    record.name = name;
    record.wndNum = n;
    record.demo = m_right->getMemo();
    record.cuspid = customSplit;
    const int vs = m_left->getCurrentVScreenId();
    // A TV-wall plan view keeps its channels one lower in the database than it shows them,
    // and stays on its wall while no other virtual screen is chosen.
    const bool tvWall = record.tvSN > 0;
    PlanViewScreenChange screens;
    if (vs > 0) {
        screens.kind = PlanViewScreenChange::Modify;
        screens.filter.planViewId = id;
        screens.filter.tvSN = record.tvSN;
        screens.values.vscreenId = vs;
        screens.values.wndNum = n;
        screens.values.row = screens.values.col = screenGridSide(n);
        screens.values.cuspid = customSplit;
    } else if (!tvWall) {
        screens.kind = PlanViewScreenChange::DeleteAll;
    }
    // The channels go back one lower exactly when the load showed them one higher.
    const QList<ChannelBindRecord> rows = bindingRows(bindings, n, intervals, id, record.tvSN, vs > 0 ? vs : -1,
                                                        tvWall ? 1 : 0);
    if (!PlanViewDatabase::instance()->storeModifiedPlanView(id, record, screens, rows)) {
        refuseStore();
        return;
    }
    common->ModifyPlanView(id, record);
    planconfig::writePlanViewLog(tr("User %1 modify the planview config(%2)!").arg(common->GetCurrentUserName(), name));
    hide();
    resetEditor();
    emit modifyPlanviewSuccessSignal(id);
}
