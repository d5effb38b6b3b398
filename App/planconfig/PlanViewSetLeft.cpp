/*
 * Keeps the name bar, the preview grid and the binding table in step. Selecting a window marks its
 * table row and the reverse, and a change of the grid's window count resizes the table. A channel
 * dropped or double-clicked into the grid arrives at tableDragData, which records it in the
 * facade's edited plan view and in the table; cancelBindSlot takes it out of both. setPlanView has
 * to run before applyCustomSplit, because it sets the owner id under which stored splits are
 * looked up.
 */
#include "PlanViewSetLeft.h"

#include "CCommon.h"
#include "LiveViewResources.h"
#include "PlanViewBar.h"
#include "PlanViewTable.h"
#include "PlanViewTableWidget.h"
#include "PreviewGridPage.h"
#include "RealCtrlBar.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "StoredSplit.h"

#include <QThread>
#include <QVBoxLayout>

PlanViewSetLeft::PlanViewSetLeft(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    liveview::ensureResources();
    m_bar = new PlanViewBar(this);
    m_grid = new RealTimeMonitor(this);
    m_table = new PlanViewTableWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_table);
    m_bar->setFixedHeight(30);
    m_table->setFixedHeight(150);

    m_grid->screen()->setPlanViewEditMode(true);
    m_grid->ctrlBar()->setPlanViewEditMode();
    // Four windows with the first one selected, the same state the editor's reset returns to.
    m_grid->splitScreen(4);
    m_grid->setSelectedWnd(1);

    m_previewPage = std::make_unique<PreviewGridPage>(m_grid);
    // The facade gets a plain pointer while m_previewPage keeps the ownership, so the destructor
    // has to withdraw it.
    CCommon::GetInstance()->SetPreviewPage(m_previewPage.get());

    connect(m_grid, &RealTimeMonitor::wasSelected, m_table, &PlanViewTableWidget::selectRow);
    connect(m_table, &PlanViewTableWidget::selectCurIndex, this, &PlanViewSetLeft::selectCurIndexSlot);
    connect(m_grid, &RealTimeMonitor::signalScreenNumChanged, this, &PlanViewSetLeft::slotScreenNumChanged);
    // Dragging and double-clicking share one slot, so both make the same binding.
    connect(m_grid, &RealTimeMonitor::dragPlaySignal, this, &PlanViewSetLeft::tableDragData);
    connect(m_grid, &RealTimeMonitor::doublePlaySignal, this, &PlanViewSetLeft::tableDragData);
    connect(m_grid, &RealTimeMonitor::cancelBindSignal, this, &PlanViewSetLeft::cancelBindSlot);
    connect(m_bar, &PlanViewBar::closePlanviewVideo, this, &PlanViewSetLeft::closePlanviewVideoSlot);
    connect(m_bar, &PlanViewBar::startPlanviewPreView, this, &PlanViewSetLeft::startPlanviewPreViewSlot);
    // The question carries a map the grid fills before the emission returns: it is asked
    // and answered on the GUI thread, never queued.
    connect(
        this, &PlanViewSetLeft::signalGetPlayState, m_grid,
        [this](int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& states) {
            Q_ASSERT(QThread::currentThread() == thread());
            emit m_grid->signalGetPlayState(deviceId, channel, states);
        },
        Qt::DirectConnection);
}

// The preview stops while its page still exists, then the facade's pointer is cleared.
// m_previewPage itself is destroyed only after this body, so the facade is not left with a
// dangling pointer.
PlanViewSetLeft::~PlanViewSetLeft()
{
    CCommon* common = CCommon::GetInstance();
    common->StopPlanViewPreview();
    common->SetPreviewPage(nullptr);
}

void PlanViewSetLeft::clearPreviewPlayLists() { m_grid->clearAllPlayDataLists(); }
void PlanViewSetLeft::clearPlanName() { m_bar->clearPlanName(); }
void PlanViewSetLeft::clearTable() { m_table->clearTable(); }

// Goes further than closePlanviewVideoSlot, which stops only the facade's preview: the grid's own
// videos are closed here too.
void PlanViewSetLeft::stopPreview()
{
    CCommon::GetInstance()->StopPlanViewPreview();
    m_grid->closeAllVideo();
}

int PlanViewSetLeft::getScreenNum() const { return m_grid->getScreenNum(); }
int PlanViewSetLeft::getCustomSplitId() const { return m_grid->getCustomSplitId(); }
void PlanViewSetLeft::getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& out) const { m_grid->getWndPlayDataMap(out); }
QString PlanViewSetLeft::getPlanName() const { return m_bar->planName(); }
void PlanViewSetLeft::getPlayTimes(QList<int>& out) const { m_table->getPlayTimes(out); }
int PlanViewSetLeft::getSelectedWnd() const { return m_grid->getSelectedWnd(); }
int PlanViewSetLeft::getCurrentVScreenId() const { return m_bar->currentVScreenId(); }
void PlanViewSetLeft::initTable(const QMap<int, QList<ChannelBindRecord>>& b) { m_table->initTable(b); }
void PlanViewSetLeft::initViewMonitorData(const QMap<int, QList<PLAYDATA>>& map) { m_grid->screen()->initViewMonitorData(map); }
void PlanViewSetLeft::removeDevice(int deviceId) { m_table->removeDevice(deviceId); }
void PlanViewSetLeft::playVedio(const PLAYDATA& data) { m_grid->playVedio(data); }
void PlanViewSetLeft::selectRow(int index) { m_table->selectRow(index); }
void PlanViewSetLeft::setPolling(bool on) { m_grid->setPolling(on); }
void PlanViewSetLeft::setPreviewChecked(bool checked) { m_bar->setPreviewChecked(checked); }
void PlanViewSetLeft::setImageScaleMode(int) {}
void PlanViewSetLeft::setWndNum(int n) { m_table->setWndNum(n); }
void PlanViewSetLeft::splitScreen(int n) { m_grid->splitScreen(n); }
// The table follows the grid's window count here; setWndNum can still give it another count
// afterwards.
void PlanViewSetLeft::slotScreenNumChanged(int n) { m_table->setWndNum(n); }
void PlanViewSetLeft::selectCurIndexSlot(int index) { m_grid->setSelectedWnd(index); }
void PlanViewSetLeft::closePlanviewVideoSlot() { CCommon::GetInstance()->StopPlanViewPreview(); }
void PlanViewSetLeft::startPlanviewPreViewSlot() { CCommon::GetInstance()->StartPlanViewPreview(); }

// Gives the grid an owner id of its own for each plan view: plan view 7 becomes owner 10007. The
// save uses the same offset when it moves custom splits to another id, so the two must change
// together.
void PlanViewSetLeft::setPlanView(const QString& name, int id)
{
    m_ownerId = id + 10000;
    m_grid->setMonitorId(m_ownerId);
    m_bar->setPlanName(name);
}

// Looks the split up under m_ownerId, which is 0 until setPlanView has run and otherwise still
// names the plan view opened last.
void PlanViewSetLeft::applyCustomSplit(int splitId)
{
    WndSplit split;
    planconfig::readStoredSplit(m_ownerId, splitId, split);
    // The grid checks the split and keeps a standard layout for a damaged one.
    m_grid->onSlotApplyCustomWndSplitFunc(split);
}

void PlanViewSetLeft::tableDragData(PLAYDATA data)
{
    // Window numbers start at 1 and the list at 0: with four rows, window 3 takes times[2], while
    // window 6 is outside the list and takes the default.
    QList<int> times;
    m_table->getPlayTimes(times);
    // The grid may show more windows than the split asked for (6 for 5): such a window
    // has no row and plays for the default time.
    const int seconds = data.winIndex >= 1 && data.winIndex <= times.size() ? times[data.winIndex - 1]
                                                                             : PlanViewTable::kDefaultSeconds;
    ChannelBindRecord binding;
    binding.wndIndex = data.winIndex;
    binding.deviceId = data.deviceId;
    // openNewPlanView sets no plan view id, so this can still be -1 for a new plan view. The
    // stored rows do not depend on it: the save builds them from the grid's play lists with the id
    // it claims.
    binding.planViewId = m_planViewId;
    binding.groupid = data.groupId;
    binding.waynum = data.wayNum;
    binding.frameType = data.bitType;
    binding.playTime = seconds;
    CCommon::GetInstance()->SetPlanViewBinding(data.winIndex, binding);
    m_table->appendBinding(data.winIndex, data.deviceId, data.wayNum);
}

// The counterpart of tableDragData: the window's binding leaves the facade and its text leaves the
// table, so the two agree again.
void PlanViewSetLeft::cancelBindSlot(int window)
{
    CCommon::GetInstance()->RemovePlanViewBinding(window);
    m_table->clearBoundText(window);
}
