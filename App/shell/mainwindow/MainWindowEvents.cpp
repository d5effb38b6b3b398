// The event centre (page 7), the history page (page 9) and the alarm handling window.
#include "MainWindow.h"

#include "screens/ScreenPlacement.h"

#include "EventCenterModule/EventCenterWidget.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "alarm/EventDBInfo.h"
#include "CCommon.h"
#include "dealwith/DealwithTabWidget.h"
#include "history/EventDealwithMainWidget.h"

#include <QStackedWidget>

// Builds the event centre, the history page and the alarm handling window, and routes event
// records from both pages into that window. The two pages share one set of drag-out, redock and
// close functions that take the page code, with small slots supplying it because the signals carry
// none. afterPageShown and beforePageLeaves are the hooks for work tied to showing or leaving a
// page, and they also serve the event plan and the operation log.
void MainWindow::buildEventPages()
{
    // Has to exist before buildEmapPage runs, because that function connects the event view to the
    // map only if m_eventCenter is already set.
    m_eventCenter = new EventCenterWidget(m_stack);
    // Events sent to the event centre pass through MainWindow::eventFilter before the widget
    // itself gets them.
    m_eventCenter->installEventFilter(this);
    m_eventCenter->hide();
    addPage(PageRights::EventCenter, m_eventCenter, true);
    eventDeal = new EventDealwithMainWidget(m_stack);
    eventDeal->hide();
    addPage(PageRights::EventHistory, eventDeal, true);

    // Parented to the main window and not registered with addPage, so it has no page code, no tab
    // and no place in the stack.
    dealwithTab = new DealwithTabWidget(this);
    dealwithTab->resize(800, 500);
    dealwithTab->hide();
    // Signal to signal: the main window emits its own SetEmapItemDealAlarm, which buildEmapPage
    // connects to the map.
    connect(dealwithTab, &DealwithTabWidget::SetEmapItemDealAlarm, this, &MainWindow::SetEmapItemDealAlarm);

    // Cards, pop-up subscriptions and history rows all reach the handling window here.
    connect(m_eventCenter, &EventCenterWidget::signalTurntoHandlePage, this, &MainWindow::onSlotGotoHandleEvent,
            Qt::QueuedConnection);
    // Queued, so the record is copied and the slot runs from the event loop, after the sender has
    // finished its own handling. This needs EventDBInfo to be a type Qt's meta-object system can
    // copy.
    connect(eventDeal, &EventDealwithMainWidget::signalTurntoHandlePage, this, &MainWindow::onSlotGotoHandleEvent,
            Qt::QueuedConnection);
    connect(m_eventCenter, &EventCenterWidget::signalShowEventSearch, this, &MainWindow::showEventDeal);
    connect(m_eventCenter, &EventCenterWidget::closeWindow, this, &MainWindow::closeEventCenter_widget);
    connect(eventDeal, &EventDealwithMainWidget::closeWindow, this, &MainWindow::closeEventPro_widget);
    connect(m_eventCenter, &EventCenterWidget::returnToWidget, this, &MainWindow::returnEventCenter);
    connect(eventDeal, &EventDealwithMainWidget::returnToWidget, this, &MainWindow::returnEventDeal);
    connect(m_title, &TitleWidget::eventCenterDragout, this, &MainWindow::showEventCenter_widget);
    connect(m_title, &TitleWidget::eventProDragout, this, &MainWindow::showEventDealwith_widget);

    connect(m_title, &TitleWidget::turnEventCenter, this, &MainWindow::returnEventCenter);
    connect(m_title, &TitleWidget::closeEventCenter, this, &MainWindow::closeEventCenter);
    connect(m_title, &TitleWidget::turnEventPro, this, &MainWindow::returnEventDeal);
    connect(m_title, &TitleWidget::closeEventPro, this, &MainWindow::closeEventDeal);
}

void MainWindow::showEventCenter_widget() { dragOutEventPage(PageRights::EventCenter); }
void MainWindow::showEventDealwith_widget() { dragOutEventPage(PageRights::EventHistory); }
void MainWindow::closeEventCenter_widget() { closeEventPage(PageRights::EventCenter); }
void MainWindow::closeEventPro_widget() { closeEventPage(PageRights::EventHistory); }
// The title bar's close goes straight to closePage. A dragged-out page has had its tab removed, so
// its own window closes through closeEventPage, which redocks first.
void MainWindow::closeEventCenter() { closePage(PageRights::EventCenter); }
void MainWindow::closeEventDeal() { closePage(PageRights::EventHistory); }

void MainWindow::returnEventCenter()
{
    // A page in a window of its own comes back into the stack; an open one comes forward.
    if (isDetached(PageRights::EventCenter))
        redockEventPage(PageRights::EventCenter);
    else
        bringForward(PageRights::EventCenter);
}

void MainWindow::returnEventDeal()
{
    if (isDetached(PageRights::EventHistory))
        redockEventPage(PageRights::EventHistory);
    else
        bringForward(PageRights::EventHistory);
}

// Meant for the event centre and history codes only: any code other than EventCenter takes the
// else branch and switches eventDeal.
void MainWindow::dragOutEventPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || isDetached(code) || m_stack->indexOf(page) < 0)
        return;
    // With afterPageShown below, this gives the history window a fresh start: resetSearch runs
    // here, then searchTodayEvents once the window is up. For the event centre both hooks do
    // nothing.
    beforePageLeaves(code);
    m_title->removePageTab(code);
    m_stack->removeWidget(page);
    if (code == PageRights::EventCenter)
        m_eventCenter->setDragOutOn();
    else
        eventDeal->setDragOutOn();
    page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    page->resize(1024, 768);
    page->showNormal();
    CCommon::CenterOnCursorScreen(page);
    // Set before the hook and the switch to home, so both see the page as detached.
    m_detached.insert(code, true);
    afterPageShown(code);
    showPage(PageRights::Home);
}

void MainWindow::redockEventPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || !isDetached(code))
        return;
    // Makes the window a child widget again and hides it, so showPage has to follow.
    page->setWindowFlags(Qt::SubWindow);
    if (code == PageRights::EventCenter)
        m_eventCenter->setDragOutOff();
    else
        eventDeal->setDragOutOff();
    // Cleared before showPage, which should find the page marked as docked.
    m_detached.insert(code, false);
    showPage(code);
}

void MainWindow::closeEventPage(int code)
{
    // A docked page skips this step, so the function serves both states.
    if (isDetached(code)) {
        redockEventPage(code);
    }
    closePage(code);
}

void MainWindow::showEventDeal()
{
    openPageByCode(PageRights::EventHistory);
}

// Put work that must happen on showing a page here, keyed by its code; a code without a branch,
// such as EventCenter, needs none.
void MainWindow::afterPageShown(int code)
{
    if (code == PageRights::EventHistory && eventDeal)
        eventDeal->searchTodayEvents();
    if (code == PageRights::EventPlan)
        afterEventPlanShown();
    if (code == PageRights::OperationLog)
        afterOpLogShown();
}

void MainWindow::beforePageLeaves(int code)
{
    if (code == PageRights::EventHistory && eventDeal)
        eventDeal->resetSearch();
}

// The bool sent with the signal is not used. Later records join the same window instead of opening
// another.
void MainWindow::onSlotGotoHandleEvent(const EventDBInfo& record, bool)
{
    if (!dealwithTab)
        return;
    dealwithTab->addEvent(&record);
    // Placed only while hidden, so a window the operator has moved stays where it is. Subtracting
    // the dialog's own centre gives its top-left corner: with a main window of 1920 by 1080 at 0,0
    // and a dialog of 800 by 500, (959,539) minus (399,249) is (560,290).
    if (!dealwithTab->isVisible())
        ScreenPlacement::place(dealwithTab, frameGeometry().center() - dealwithTab->rect().center(), this);
    dealwithTab->show();
    // show does nothing for a window already visible, so raise is what brings it above the others.
    dealwithTab->raise();
}
