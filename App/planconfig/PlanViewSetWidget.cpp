/*
 * Holds the editor's two sides together and opens, resets and cancels an editing session. Opening
 * sets the facade to editing, fills both sides and has the facade load the plan view; for a stored
 * one, its bindings are also converted into one map for the table and one for the grid. Save
 * signals from the right side go to the save slots, which call resetEditor after a successful
 * save, as cancelling does. resetEditor must undo whatever the two open methods set, because the
 * same widgets serve the next session.
 */
#include "PlanViewSetWidget.h"

#include "CCommon.h"
#include "PlanViewSetLeft.h"
#include "PlanViewSetRight.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"

#include <QHBoxLayout>
#include <QPainter>

PlanViewSetWidget::PlanViewSetWidget(QWidget* parent) : QWidget(parent)
{
    m_left = new PlanViewSetLeft(this);
    m_right = new PlanViewSetRight(this);
    m_right->setFixedWidth(190);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(25, 10, 10, 10);
    m_layout->setSpacing(15);
    m_layout->addWidget(m_left, 1);
    m_layout->addWidget(m_right);

    CCommon* common = CCommon::GetInstance();
    connect(m_right, &PlanViewSetRight::ClickSavePlanviewSignal, this, &PlanViewSetWidget::saveAddNewPlanviewSlot);
    connect(m_right, &PlanViewSetRight::cancel, this, &PlanViewSetWidget::cancelSlot);
    connect(m_right, &PlanViewSetRight::ClickSavePlanviewSignalEx, this, &PlanViewSetWidget::saveModifyPlanviewSlot);
    // Successful saves are repeated as signals of the facade, so listeners can connect there
    // without knowing this editor.
    connect(this, &PlanViewSetWidget::addNewViewSuccessSignal, common, &CCommon::addNewViewSuccessSignal);
    connect(this, &PlanViewSetWidget::modifyPlanviewSuccessSignal, common, &CCommon::modifyPlanviewSuccessSignal);
    connect(m_right, &PlanViewSetRight::play, this, &PlanViewSetWidget::playChannelVedioSlot);
    // Direct because the map travels by reference and must be filled before the tree's call
    // returns.
    connect(m_right, &PlanViewSetRight::signalGetPlayState, m_left, &PlanViewSetLeft::signalGetPlayState,
            Qt::DirectConnection);
}

void PlanViewSetWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor());
}

// ---- operations the page calls ------------------------------------------------------------

void PlanViewSetWidget::setPlanView(const QString& name, int id) { m_left->setPlanView(name, id); }
void PlanViewSetWidget::setOriginalName(const QString& name) { m_left->setEditName(name); }

// Both sides need the id: the left puts it into new bindings, the right sends it with a modifying
// save.
void PlanViewSetWidget::setPlanViewId(int id)
{
    m_left->setPlanViewId(id);
    m_right->setPlanViewId(id);
}

void PlanViewSetWidget::setModifyMode(bool modify) { m_right->setModifyMode(modify); }
void PlanViewSetWidget::setMemo(const QString& memo) { m_right->setMemo(memo); }
void PlanViewSetWidget::splitScreen(int n) { m_left->splitScreen(n); }
void PlanViewSetWidget::applyCustomSplit(int customSplitId) { m_left->applyCustomSplit(customSplitId); }
void PlanViewSetWidget::setWndNum(int n) { m_left->setWndNum(n); }
void PlanViewSetWidget::setPlayDataMap(const QMap<int, QList<PLAYDATA>>& map) { m_left->initViewMonitorData(map); }
void PlanViewSetWidget::setBindMap(const QMap<int, QList<ChannelBindRecord>>& map) { m_left->initTable(map); }
void PlanViewSetWidget::startPolling() { m_left->setPolling(true); }
void PlanViewSetWidget::setImageScaleMode(int) { m_left->setImageScaleMode(6); }
void PlanViewSetWidget::removeDevice(int deviceId) { m_left->removeDevice(deviceId); }

// Nothing is stored yet, so the id is provisional: with 41 as the highest id this opens 42, named
// with the suffix 00042 and using grid owner 10042. If 42 is taken by the time of saving,
// claimNewPlanViewId picks the next free id and moves the custom splits. Modify mode is not
// touched here; resetEditor has switched it off after an earlier session.
void PlanViewSetWidget::openNewPlanView()
{
    CCommon* common = CCommon::GetInstance();
    common->SetPlanViewEditing(true);
    startPolling();
    m_idle = false;
    const int id = common->GetMaxPlanViewId() + 1;
    m_openedId = id;
    setPlanView(tr("View Plan_") + QString::asprintf("%05d", id), id);
    common->LoadPlanViewForEdit(id, 2);
}

void PlanViewSetWidget::openStoredPlanView(int id)
{
    CCommon* common = CCommon::GetInstance();
    common->SetPlanViewEditing(true);
    PlanViewRecord record;
    PlanViewDatabase::instance()->getPlanView(record, id);
    QList<ChannelBindRecord> binds;
    PlanViewDatabase::instance()->getChannelBinds(id, binds);

    setModifyMode(true);
    m_idle = false;
    // An id is claimed only for new plan views, so none is remembered here.
    m_openedId = -1;
    setMemo(record.demo);
    // Must come before applyCustomSplit, which reads the split under the owner id set here.
    setPlanView(record.name, record.planviewId);
    if (record.cuspid < 1)
        splitScreen(record.wndNum);
    else
        applyCustomSplit(record.cuspid);
    // Set after the split so that the table ends with the stored count: for 5 windows the grid may
    // show 6, and the sixth then has no row.
    setWndNum(record.wndNum);

    QMap<int, QList<ChannelBindRecord>> bindMap;
    QMap<int, QList<PLAYDATA>> playMap;
    // Each binding goes into both maps under its window, in the order read; a window without
    // bindings gets no entry.
    for (const ChannelBindRecord& b : binds) {
        ChannelBindRecord c = b;
        c.id = 0;
        c.runtimeValue = 0;
        c.windowState = 0;
        // A TV-wall plan view stores its channels one lower than it shows them.
        if (record.tvSN > 0)
            c.waynum = b.waynum + 1;
        PLAYDATA p;
        p.hwd = 0;
        p.bitType = b.frameType;
        // Taken from the adjusted copy so that grid and table agree. On a TV wall a stored 0 is
        // shown as 1, and saving takes the one off again.
        p.wayNum = c.waynum;
        p.deviceId = b.deviceId;
        p.winIndex = b.wndIndex;
        // Keeps the stored screen id with the channel, so a save with no virtual screen chosen can
        // write it back.
        p.vscreenId = b.screenId;
        p.groupId = b.groupid;
        bindMap[b.wndIndex].append(c);
        playMap[b.wndIndex].append(p);
    }
    // Lets the save accept the unchanged name, which would otherwise count as already existing.
    setOriginalName(record.name);
    setPlayDataMap(playMap);
    setBindMap(bindMap);
    setPlanViewId(id);
    startPolling();
    common->LoadPlanViewForEdit(id, 1);
}

void PlanViewSetWidget::playChannelVedioSlot(PLAYDATA data)
{
    m_left->playVedio(data);
    // The selection is read after the play call, so the row marked is that of the window the grid
    // has selected by then.
    m_left->selectRow(m_left->getSelectedWnd());
}

void PlanViewSetWidget::cancelSlot()
{
    hide();
    resetEditor();
    emit cancel();
}

// Shared by cancelling and both successful saves. A refused or failed save returns before reaching
// it, which is what keeps the operator's input.
void PlanViewSetWidget::resetEditor()
{
    m_left->setPolling(false);
    m_left->stopPreview();
    m_left->clearPreviewPlayLists();
    m_left->clearPlanName();
    m_left->splitScreen(4);
    m_left->clearTable();
    // Gives the emptied table the same four windows as the grid.
    m_left->setWndNum(4);
    m_left->selectCurIndexSlot(1);
    m_left->selectRow(1);
    m_left->setPlanViewId(-1);
    m_right->clearMemo();
    m_left->setEditName(QString());
    m_right->setModifyMode(false);
    CCommon* common = CCommon::GetInstance();
    common->RemovePlanViewBinding(0);
    common->ClearPlanViewBindings();
    common->SetPlanViewEditing(false);
    m_left->setPreviewChecked(false);
    // With no id remembered, claimNewPlanViewId simply takes the highest id plus one.
    m_openedId = -1;
    m_idle = true;
}
