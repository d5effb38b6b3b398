// The main window's part in plan-view tours: every tour of the four Monitor pages is
// started, stopped and restarted here; the schedule itself runs in the core facade.
#include "MainWindow.h"

#include "CCommon.h"
#include "LiveScreenManager.h"
#include "LiveVideoWindow.h"
#include "MonitorPage.h"
#include "PageRights.h"
#include "PlanViewDragText.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"

#include <QDebug>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStackedWidget>

namespace {

const char kPlanViewFormat[] = "PlanView-text";
const char kDeviceFormat[] = "Drag-text";

// Monitor page n (1 to 4) is monitor index n - 1 of the facade.
int monitorIndex(int n)
{
    return n - 1;
}

} // namespace

void MainWindow::wirePlanViewTours()
{
    // Plan views dropped onto the window play on Monitor 1 (see dragEnterEvent).
    setAcceptDrops(true);
    CCommon* common = CCommon::GetInstance();
    connect(common, &CCommon::delPlanViewSignal, this, &MainWindow::delPlanViewSlot);
    connect(common, &CCommon::modifyPlanviewSuccessSignal, this, &MainWindow::modifyPlanviewSuccessSlot);
    connect(common, &CCommon::planviewCheckStateSignal, this, &MainWindow::planviewCheckStateSet);
    connect(common, &CCommon::signalDragPlayPlanView, this, &MainWindow::onSlotPlayPlanViewFunc);
}

void MainWindow::setPlanViewTourCalls(PlanViewTourCall start, PlanViewTourCall stop)
{
    m_startTour = std::move(start);
    m_stopTour = std::move(stop);
}

void MainWindow::startTour(int planViewId, int n)
{
    if (m_startTour)
        m_startTour(planViewId, monitorIndex(n));
    else
        CCommon::GetInstance()->StartPlanView(planViewId, monitorIndex(n));
}

void MainWindow::stopTour(int planViewId, int n)
{
    if (m_stopTour)
        m_stopTour(planViewId, monitorIndex(n));
    else
        CCommon::GetInstance()->StopPlanView(planViewId, monitorIndex(n));
}

void MainWindow::bindMonitorPage(int n, MonitorPage* page)
{
    if (n < 1 || n > kMonitorPageCount)
        return;
    const int i = n - 1;
    for (const QMetaObject::Connection& c : m_monitorConnections[i])
        disconnect(c);
    m_monitorConnections[i].clear();
    m_monitorPages[i] = page;
    m_monitorObjects[i] = page ? page->monitorObject() : nullptr;
    // The live view's page also serves the facade's tours and the live-screen registry.
    auto* livePage = dynamic_cast<ILiveMonitorPage*>(page);
    CCommon::GetInstance()->SetMonitorPage(i, livePage);
    if (livePage)
        LiveScreenManager::getInstance()->bindMonitor(n, livePage);
    QObject* object = m_monitorObjects[i];
    if (!object)
        return;

    static const char* const playSlots[kMonitorPageCount] = {
        SLOT(playPlanView1Slot(QString)), SLOT(playPlanView2Slot(QString)),
        SLOT(playPlanView3Slot(QString)), SLOT(playPlanView4Slot(QString))};
    static const char* const pollingSlots[kMonitorPageCount] = {
        SLOT(pollingReal1Slot(bool)), SLOT(pollingReal2Slot(bool)),
        SLOT(pollingReal3Slot(bool)), SLOT(pollingReal4Slot(bool))};
    m_monitorConnections[i] << connect(object, SIGNAL(planviewDoubleClicked(QString)), this, playSlots[i])
                            << connect(object, SIGNAL(pollingSignal(bool)), this, pollingSlots[i])
                            << connect(object, SIGNAL(closeWindow()), this, SLOT(onMonitorPageClosed()));
}

MonitorPage* MainWindow::monitorPage(int n) const
{
    if (n < 1 || n > kMonitorPageCount || !m_monitorObjects[n - 1])
        return nullptr;
    return m_monitorPages[n - 1];
}

void MainWindow::applyPlanViewLayout(MonitorPage* page, int planViewId)
{
    // No stored record leaves the defaults: no custom split, window count -1.
    PlanViewRecord record;
    PlanViewDatabase::instance()->getPlanView(record, planViewId);
    if (record.cuspid > 0)
        page->applyCustomSplitFromDb(planViewId, record.cuspid);
    else
        page->splitScreen(record.wndNum);
}

void MainWindow::startTourOnPage(MonitorPage* page, int planViewId, int n)
{
    page->setPollingStatus(true);
    page->setPolling(true);
    applyPlanViewLayout(page, planViewId);
    page->setRunningPlanViewId(planViewId);
    startTour(planViewId, n);
}

void MainWindow::playPlanView(int n, const QString& text)
{
    const int planViewId = PlanViewDragText::planViewId(text);
    MonitorPage* page = monitorPage(n);
    if (planViewId < 1 || !page)
        return;
    if (n == 1 && page->isTvWallVisible()) {
        qDebug() << "Monitor 1 shows the TV wall: plan view" << planViewId << "goes to the decoder wall";
        page->onSlotDoubleClickedRunPlanviewFunc(planViewId);
        return;
    }
    const int running = page->getRunningPlanViewId();
    qDebug() << "Monitor" << n << "plays plan view" << planViewId << "; running before:" << running;
    if (running > 0) {
        // The facade adds bindings to a running tour; the old one must end first.
        stopTour(running, n);
        page->closeAllVideo();
        page->setPollingStatus(false);
        page->setPolling(false);
    }
    startTourOnPage(page, planViewId, n);
}

void MainWindow::playPlanView1Slot(const QString& text) { playPlanView(1, text); }
void MainWindow::playPlanView2Slot(const QString& text) { playPlanView(2, text); }
void MainWindow::playPlanView3Slot(const QString& text) { playPlanView(3, text); }
void MainWindow::playPlanView4Slot(const QString& text) { playPlanView(4, text); }

void MainWindow::onSlotPlayPlanViewFunc(int monitor, const QString& text)
{
    if (monitor >= 1 && monitor <= kMonitorPageCount)
        playPlanView(monitor, text);
}

void MainWindow::pollingReal(int n, bool on)
{
    MonitorPage* page = monitorPage(n);
    if (!page)
        return;
    // Turned off, the running tour ends and the button stays as the page set it. Turned on,
    // a tour still running ends too before the selected one starts, so the two plan views'
    // channels never mix on one monitor.
    const int running = page->getRunningPlanViewId();
    if (running > 0) {
        page->setRunningPlanViewId(0);
        stopTour(running, n);
        page->setPolling(false);
    }
    if (!on)
        return;
    page->closeAllVideo();
    const int planViewId = page->getCurrentPlanViewId();
    if (planViewId < 1) {
        qDebug() << "Monitor" << n << "tour button on without a selected plan view";
        page->setPollingStatus(false);
        ask(tr("Please select a planview!"), ZMessageBox::Ok, tr("No selected view!"));
        return;
    }
    qDebug() << "Monitor" << n << "tours plan view" << planViewId;
    applyPlanViewLayout(page, planViewId);
    page->setRunningPlanViewId(planViewId);
    startTour(planViewId, n);
    page->setPolling(true);
    page->setPollingStatus(true);
}

void MainWindow::pollingReal1Slot(bool on) { pollingReal(1, on); }
void MainWindow::pollingReal2Slot(bool on) { pollingReal(2, on); }
void MainWindow::pollingReal3Slot(bool on) { pollingReal(3, on); }
void MainWindow::pollingReal4Slot(bool on) { pollingReal(4, on); }

void MainWindow::delPlanViewSlot(int planViewId)
{
    // Every touring page stops, whichever plan view it tours.
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        MonitorPage* page = monitorPage(n);
        if (!page || !page->isPolling())
            continue;
        stopTour(page->getRunningPlanViewId(), n);
        page->setPolling(false);
        page->setPollingStatus(false);
        page->closeAllVideo();
        page->setRunningPlanViewId(0);
    }
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (MonitorPage* page = monitorPage(n))
            page->removePlanViewItem(planViewId);
    }
}

void MainWindow::modifyPlanviewSuccessSlot(int planViewId)
{
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (MonitorPage* page = monitorPage(n))
            page->updatePlanViewItem(planViewId);
    }
    // Pages touring the changed plan view restart it with the new layout and channels.
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        MonitorPage* page = monitorPage(n);
        if (!page || !page->isPolling() || page->getRunningPlanViewId() != planViewId)
            continue;
        stopTour(planViewId, n);
        page->setPollingStatus(false);
        page->closeAllVideo();
        page->setPolling(false);
        startTourOnPage(page, planViewId, n);
    }
}

void MainWindow::planviewCheckStateSet(int planviewId, int state)
{
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (MonitorPage* page = monitorPage(n))
            page->syncPlanViewItem(planviewId, state != 0);
    }
    if (state != 0)
        return;
    // A disabled plan view stops where it tours; other tours go on.
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        MonitorPage* page = monitorPage(n);
        if (!page || !page->isPolling() || page->getRunningPlanViewId() != planviewId)
            continue;
        stopTour(planviewId, n);
        page->setPolling(false);
        page->setRunningPlanViewId(0);
        page->setPollingStatus(false);
        page->closeAllVideo();
    }
}

void MainWindow::onMonitorPageClosed()
{
    QObject* closed = sender();
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (closed && m_monitorObjects[n - 1] == closed)
            stopTourOfClosedMonitor(n);
    }
}

void MainWindow::stopTourOfClosedMonitor(int n)
{
    MonitorPage* page = monitorPage(n);
    if (!page)
        return;
    if (page->isPolling()) {
        stopTour(page->getRunningPlanViewId(), n);
        page->setPollingStatus(false);
    }
    page->closeAllVideo();
    page->setPolling(false);
    page->setRunningPlanViewId(0);
}

void MainWindow::clickPollingButtonOfCurrentPage()
{
    // A page in a window of its own is never the stack's current page, so it is left alone.
    QWidget* current = m_stack ? m_stack->currentWidget() : nullptr;
    if (!current)
        return;
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        MonitorPage* page = monitorPage(n);
        if (page && m_monitorObjects[n - 1] == current) {
            page->clickPollingButton();
            return;
        }
    }
}

bool MainWindow::monitorGridKeyOperation(int operation)
{
    QWidget* current = m_stack ? m_stack->currentWidget() : nullptr;
    if (!current)
        return false;
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        MonitorPage* page = monitorPage(n);
        if (!page || m_monitorObjects[n - 1] != current)
            continue;
        if (operation == 0)
            page->monitorFullScreeSet();
        else if (operation == 6)
            page->captureSelectedWnd();
        else if (operation == 10)
            page->recordSelectedWnd();
        return true;
    }
    return false;
}

bool MainWindow::monitorPageDetached(int n) const
{
    if (isDetached(PageRights::Monitor1 + n - 1))
        return true;
    // The page's own state: a Monitor page shown as a window of its own.
    const auto* widget = qobject_cast<const QWidget*>(m_monitorObjects[n - 1].data());
    return widget && widget->isWindow();
}

bool MainWindow::anyMonitorPageDetached() const
{
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (monitorPageDetached(n))
            return true;
    }
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Drops onto the main window serve the Monitor pages shown in windows of their own.
    const QMimeData* data = event->mimeData();
    if (data && anyMonitorPageDetached() &&
        (data->hasFormat(QLatin1String(kDeviceFormat)) || data->hasFormat(QLatin1String(kPlanViewFormat))))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasFormat(QLatin1String(kDeviceFormat))) {
        // A device goes to the detached Monitor page that is the active window, if any.
        const QString text = QString::fromUtf8(data->data(QLatin1String(kDeviceFormat)));
        const QPoint global = mapToGlobal(event->pos());
        QWidget* active = QApplication::activeWindow();
        for (int n = 1; n <= kMonitorPageCount; ++n) {
            MonitorPage* page = monitorPage(n);
            const auto* widget = qobject_cast<const QWidget*>(m_monitorObjects[n - 1].data());
            if (page && widget && monitorPageDetached(n) && widget->window() == active) {
                page->handleDropText(text, global.x(), global.y());
                event->acceptProposedAction();
                return;
            }
        }
        event->ignore();
        return;
    }
    if (!data || !data->hasFormat(QLatin1String(kPlanViewFormat))) {
        event->ignore();
        return;
    }
    const QString text = QString::fromUtf8(data->data(QLatin1String(kPlanViewFormat)));
    qDebug() << "-----MainWindow::dropEvent-----" << text;
    if (PlanViewDragText::planViewId(text) < 1) {
        event->ignore();
        return;
    }
    playPlanView1Slot(text);
    event->acceptProposedAction();
}
