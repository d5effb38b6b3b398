// The event plan page (page 12): built once, loaded from the alarm subscriptions each time
// it is shown, and never left with unsaved edits without the operator's consent.
#include "MainWindow.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "dialogs/ZMessageBox.h"
#include "eventplan/EventPlanWidget.h"

#include <QStackedWidget>

// Builds the event plan page, decides whether it may be left with unsaved edits, and moves it
// between the stack and its own window. Closing from the title bar and from the page itself both
// run through closeEventPlan, which asks first, then drops the edit copy, redocks if needed and
// closes. The answer goes back through an int reference. Each showing reloads the editor through
// afterEventPlanShown.
void MainWindow::buildEventPlanPage()
{
    eventPlan = new EventPlanWidget(m_stack);
    eventPlan->resize(1420, 670);
    eventPlan->hide();
    addPage(PageRights::EventPlan, eventPlan, true);

    connect(m_title, &TitleWidget::turnEventPlan, this, &MainWindow::returnEventPlan);
    // The slot writes its answer into the emitter's int, so it has to run before the emit returns;
    // a queued call could not do that.
    connect(m_title, &TitleWidget::closeEventPlanConfig, this, &MainWindow::closeEventPlan, Qt::DirectConnection);
    connect(m_title, &TitleWidget::eventPlanDragout, this, &MainWindow::showEventPlan_widget);
    // A full save ends the page's work: the (now committed) edit copy is dropped.
    connect(eventPlan, &EventPlanWidget::closeWindow, this, &MainWindow::closeEventPlan_widget);
    connect(eventPlan, &EventPlanWidget::returnToWidget, this, &MainWindow::returnEventPlan);
}

bool MainWindow::mayLeaveEventPlan()
{
    if (!eventPlan || eventPlan->isSaved()) {
        return true;
    }
    // Only Yes leaves the page; any other result keeps it open with its edits.
    if (ask(tr("Make sure to close without save alarm data?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return false;
    eventPlan->discardChanges();
    return true;
}

// Unlike mayLeaveEventPlan, this discards nothing, and only an explicit No holds up the end of the
// run.
bool MainWindow::mayEndRunWithEventPlan()
{
    if (!eventPlan || eventPlan->isSaved())
        return true;
    return ask(tr("Make sure to close without save alarm data?"), ZMessageBox::Yes | ZMessageBox::No) !=
           ZMessageBox::No;
}

// ret becomes -1 when the operator stays and 1 when the page closes.
void MainWindow::closeEventPlan(int& ret)
{
    ret = 0;
    if (!mayLeaveEventPlan()) {
        ret = -1;
        return;
    }
    // Needed for a saved page too, since mayLeaveEventPlan returns early there without dropping
    // the edit copy.
    if (eventPlan)
        eventPlan->discardChanges();
    ret = 1;
    if (isDetached(PageRights::EventPlan))
        redockEventPlan();
    closePage(PageRights::EventPlan);
}

void MainWindow::afterEventPlanShown()
{
    AlarmSubscribeManage::getInstance()->publishToEditor();
}

void MainWindow::showEventPlan_widget()
{
    const int code = PageRights::EventPlan;
    // A page that is not in the stack cannot be dragged out.
    if (!eventPlan || !m_stack || isDetached(code) || m_stack->indexOf(eventPlan) < 0)
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(eventPlan);
    eventPlan->setDragOutOn();
    eventPlan->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    eventPlan->resize(1024, 768);
    eventPlan->showNormal();
    CCommon::CenterOnCursorScreen(eventPlan);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockEventPlan()
{
    const int code = PageRights::EventPlan;
    if (!eventPlan || !m_stack || !isDetached(code))
        return;
    // Changing the window flags hides the widget; the showPage call at the end makes it appear
    // again.
    eventPlan->setWindowFlags(Qt::SubWindow);
    eventPlan->setDragOutOff();
    m_detached.insert(code, false);
    showPage(code);
}

void MainWindow::closeEventPlan_widget()
{
    // The page's own close signal has no use for the answer, so it is dropped.
    int ret = 0;
    closeEventPlan(ret);
}

void MainWindow::returnEventPlan()
{
    // redockEventPlan already ends by showing the page, so bringForward is left to the docked
    // case.
    if (isDetached(PageRights::EventPlan))
        redockEventPlan();
    else
        bringForward(PageRights::EventPlan);
}
