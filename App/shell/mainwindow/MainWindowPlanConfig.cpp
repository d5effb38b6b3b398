// The plan-config page (page 10): built once at start-up, opened by its tile, key operation
// 4 and its tab, taken out into a window of its own and put back; closing it discards
// whatever the editor holds.
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "PlanConfigWidget.h"
#include "TitleWidget.h"

#include <QStackedWidget>

void MainWindow::buildPlanConfigPage()
{
    planConfig = new PlanConfigWidget(m_stack);
    planConfig->resize(1024, 670);
    planConfig->hide();
    addPage(PageRights::PlanConfig, planConfig, true);
    connect(m_title, &TitleWidget::turnConfigSet, this, &MainWindow::returnPlanConfig);
    connect(m_title, &TitleWidget::closeConfigSet, this, &MainWindow::closePlanConfig);
    connect(m_title, &TitleWidget::configSetDragout, this, &MainWindow::showPlanConfig_widget);
    connect(planConfig, &PlanConfigWidget::returnToWidget, this, &MainWindow::returnPlanConfig);
    connect(planConfig, &PlanConfigWidget::closeWindow, this, &MainWindow::closePlanConfig_widget);
}

void MainWindow::showPlanConfig_widget()
{
    const int code = PageRights::PlanConfig;
    if (!planConfig || !m_stack || isDetached(code) || m_stack->indexOf(planConfig) < 0)
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(planConfig);
    planConfig->setDragOutOn();
    planConfig->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    planConfig->resize(1024, 670);
    planConfig->showNormal();
    CCommon::CenterOnCursorScreen(planConfig);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockPlanConfig()
{
    const int code = PageRights::PlanConfig;
    if (!planConfig || !m_stack || !isDetached(code))
        return;
    planConfig->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    planConfig->setDragOutOff();
    m_stack->addWidget(planConfig);
    m_detached.insert(code, false);
}

void MainWindow::returnPlanConfig()
{
    const int code = PageRights::PlanConfig;
    if (isDetached(code)) {
        redockPlanConfig();
        m_title->openPageTab(code);
    }
    bringForward(code);
    if (planConfig)
        planConfig->showNormal();
}

void MainWindow::closePlanConfig()
{
    closePage(PageRights::PlanConfig);
    if (planConfig) {
        planConfig->resetEditor();
        planConfig->cancelPlanViewSlot();
    }
}

void MainWindow::closePlanConfig_widget()
{
    redockPlanConfig();
    closePage(PageRights::PlanConfig);
    if (!planConfig)
        return;
    planConfig->resetEditor();
    planConfig->cancelPlanViewSlot();
    planConfig->hide();
    planConfig->resetEditor();
    planConfig->cancelPlanViewSlot();
    planConfig->reshowCurrentPage();
}
