// The gate-guard page (page 17): built hidden with the other pages, so that its live tab
// receives the terminals' events from the start; opened by its code (the workspace restore,
// its tab once open), taken out into a window of its own and put back.
#include "MainWindow.h"

#include "CCommon.h"
#include "GateGuardWidget.h"
#include "PageRights.h"
#include "TitleWidget.h"

#include <QStackedWidget>

void MainWindow::buildGateGuardPage()
{
    m_gateGuard = new GateGuardWidget(m_stack);
    m_gateGuard->setGeometry(0, 0, 1220, 670);
    m_gateGuard->hide();
    addPage(PageRights::GateGuard, m_gateGuard, true);
    connect(m_title, &TitleWidget::turnGateGuard, this, &MainWindow::returnGateGuard);
    connect(m_title, &TitleWidget::closeGateGuard, this, &MainWindow::closeGateGuard_widget);
    connect(m_title, &TitleWidget::GateGuardDragout, this, &MainWindow::showGateGuard_widget);
    connect(m_gateGuard, &GateGuardWidget::returnToWidget, this, &MainWindow::returnGateGuard);
    connect(m_gateGuard, &GateGuardWidget::closeWindow, this, &MainWindow::closeGateGuard_widget);
}

void MainWindow::onSlotShowGateGuardDialog() { openPageByCode(PageRights::GateGuard); }

void MainWindow::showGateGuard_widget()
{
    const int code = PageRights::GateGuard;
    if (!m_gateGuard || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_gateGuard);
    m_gateGuard->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_gateGuard->resize(1024, 768);
    m_gateGuard->setStandalone(true);
    m_gateGuard->showNormal();
    CCommon::CenterOnCursorScreen(m_gateGuard);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockGateGuardPage()
{
    const int code = PageRights::GateGuard;
    if (!isDetached(code) || !m_gateGuard || !m_stack)
        return;
    m_gateGuard->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_gateGuard->setStandalone(false);
    m_stack->addWidget(m_gateGuard);
    m_detached.insert(code, false);
}

void MainWindow::returnGateGuard()
{
    const int code = PageRights::GateGuard;
    if (isDetached(code)) {
        redockGateGuardPage();
        m_title->openPageTab(code);
    }
    bringForward(code);
}

void MainWindow::closeGateGuard_widget()
{
    redockGateGuardPage();
    closePage(PageRights::GateGuard);
}
