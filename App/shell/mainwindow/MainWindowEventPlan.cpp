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

void MainWindow::buildEventPlanPage()
{
    m_eventPlan = new EventPlanWidget(m_stack);
    m_eventPlan->resize(1420, 670);
    m_eventPlan->hide();
    addPage(PageRights::EventPlan, m_eventPlan, true);

    connect(m_title, &TitleWidget::turnEventPlan, this, [this] { bringForward(PageRights::EventPlan); });
    connect(m_title, &TitleWidget::closeEventPlanConfig, this, &MainWindow::closeEventPlanConfig, Qt::DirectConnection);
    connect(m_title, &TitleWidget::eventPlanDragout, this, &MainWindow::dragOutEventPlan);
    // A full save ends the page's work: the (now committed) edit copy is dropped.
    connect(m_eventPlan, &EventPlanWidget::closeWindow, this, [this] {
        int ret = 0;
        closeEventPlanConfig(ret);
    });
    connect(m_eventPlan, &EventPlanWidget::returnToWidget, this, &MainWindow::redockEventPlan);
}

bool MainWindow::mayLeaveEventPlan()
{
    if (!m_eventPlan || m_eventPlan->isSaved()) {
        return true;
    }
    if (ask(tr("Make sure to close without save alarm data?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return false;
    m_eventPlan->discardChanges();
    return true;
}

bool MainWindow::mayEndRunWithEventPlan()
{
    if (!m_eventPlan || m_eventPlan->isSaved())
        return true;
    return ask(tr("Make sure to close without save alarm data?"), ZMessageBox::Yes | ZMessageBox::No) !=
           ZMessageBox::No;
}

void MainWindow::closeEventPlanConfig(int& ret)
{
    ret = 0;
    if (!mayLeaveEventPlan()) {
        ret = -1;
        return;
    }
    if (m_eventPlan)
        m_eventPlan->discardChanges();
    ret = 1;
    if (isDetached(PageRights::EventPlan))
        redockEventPlan();
    closePage(PageRights::EventPlan);
}

void MainWindow::afterEventPlanShown()
{
    AlarmSubscribeManage::getInstance()->publishToEditor();
}

void MainWindow::dragOutEventPlan()
{
    const int code = PageRights::EventPlan;
    if (!m_eventPlan || !m_stack || isDetached(code) || m_stack->indexOf(m_eventPlan) < 0)
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_eventPlan);
    m_eventPlan->setDragOutOn();
    m_eventPlan->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_eventPlan->resize(1024, 768);
    m_eventPlan->showNormal();
    CCommon::CenterOnCursorScreen(m_eventPlan);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockEventPlan()
{
    const int code = PageRights::EventPlan;
    if (!m_eventPlan || !m_stack || !isDetached(code))
        return;
    m_eventPlan->setWindowFlags(Qt::SubWindow);
    m_eventPlan->setDragOutOff();
    m_detached.insert(code, false);
    showPage(code);
}
