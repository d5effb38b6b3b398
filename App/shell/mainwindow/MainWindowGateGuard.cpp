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
    gateGuard = new GateGuardWidget(m_stack);
    gateGuard->setGeometry(0, 0, 1220, 670);
    gateGuard->hide();
    addPage(PageRights::GateGuard, gateGuard, true);
    connect(m_title, &TitleWidget::turnGateGuard, this, &MainWindow::returnGateGuard);
    connect(m_title, &TitleWidget::closeGateGuard, this, &MainWindow::closeGateGuardSlot);
    connect(m_title, &TitleWidget::GateGuardDragout, this, &MainWindow::showGateGuard_widget);
    connect(gateGuard, &GateGuardWidget::returnToWidget, this, &MainWindow::returnGateGuard);
    connect(gateGuard, &GateGuardWidget::closeWindow, this, &MainWindow::closeGateGuard_widget);
}

void MainWindow::onSlotShowGateGuardDialog() { openPageByCode(PageRights::GateGuard); }

void MainWindow::showGateGuard_widget()
{
    const int code = PageRights::GateGuard;
    if (!gateGuard || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(gateGuard);
    gateGuard->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    gateGuard->resize(1024, 768);
    gateGuard->setStandalone(true);
    gateGuard->showNormal();
    CCommon::CenterOnCursorScreen(gateGuard);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockGateGuardPage()
{
    const int code = PageRights::GateGuard;
    if (!isDetached(code) || !gateGuard || !m_stack)
        return;
    gateGuard->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    gateGuard->setStandalone(false);
    m_stack->addWidget(gateGuard);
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

void MainWindow::closeGateGuardSlot() { closeGateGuard_widget(); }
