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
    m_planConfig = new PlanConfigWidget(m_stack);
    m_planConfig->resize(1024, 670);
    m_planConfig->hide();
    addPage(PageRights::PlanConfig, m_planConfig, true);
    connect(m_title, &TitleWidget::turnConfigSet, this, &MainWindow::returnPlanConfig);
    connect(m_title, &TitleWidget::closeConfigSet, this, &MainWindow::closePlanConfig);
    connect(m_title, &TitleWidget::configSetDragout, this, &MainWindow::showPlanConfig_widget);
    connect(m_planConfig, &PlanConfigWidget::returnToWidget, this, &MainWindow::returnPlanConfig);
    connect(m_planConfig, &PlanConfigWidget::closeWindow, this, &MainWindow::closePlanConfig_widget);
}

void MainWindow::showPlanConfig_widget()
{
    const int code = PageRights::PlanConfig;
    if (!m_planConfig || !m_stack || isDetached(code) || m_stack->indexOf(m_planConfig) < 0)
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_planConfig);
    m_planConfig->setDragOutOn();
    m_planConfig->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_planConfig->resize(1024, 670);
    m_planConfig->showNormal();
    CCommon::CenterOnCursorScreen(m_planConfig);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockPlanConfig()
{
    const int code = PageRights::PlanConfig;
    if (!m_planConfig || !m_stack || !isDetached(code))
        return;
    m_planConfig->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_planConfig->setDragOutOff();
    m_stack->addWidget(m_planConfig);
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
    if (m_planConfig)
        m_planConfig->showNormal();
}

void MainWindow::closePlanConfig()
{
    closePage(PageRights::PlanConfig);
    if (m_planConfig) {
        m_planConfig->resetEditor();
        m_planConfig->cancelPlanViewSlot();
    }
}

void MainWindow::closePlanConfig_widget()
{
    redockPlanConfig();
    closePage(PageRights::PlanConfig);
    if (!m_planConfig)
        return;
    m_planConfig->resetEditor();
    m_planConfig->cancelPlanViewSlot();
    m_planConfig->hide();
    m_planConfig->resetEditor();
    m_planConfig->cancelPlanViewSlot();
    m_planConfig->reshowCurrentPage();
}
