// The sub-station page (page 20): built once with the other pages (which starts the
// sub-station manager's sign-in round), opened by its code, taken out into a window of its
// own and put back.
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "substation/SlaveUi.h"

#include <QStackedWidget>

void MainWindow::buildSubStationPage()
{
    slaveUi = new SlaveUi(m_stack);
    slaveUi->setGeometry(0, 0, 1220, 670);
    slaveUi->hide();
    addPage(PageRights::SubStations, slaveUi, true);
    connect(m_title, &TitleWidget::turnSlaveManage, this, &MainWindow::returnSlaveManage);
    connect(m_title, &TitleWidget::closeSlaveManage, this, &MainWindow::closeSlaveConfig);
    connect(m_title, &TitleWidget::slaveManageDragout, this, &MainWindow::showSlaveSetup_widget);
    connect(slaveUi, &SlaveUi::returnToWidget, this, &MainWindow::returnSlaveManage);
    connect(slaveUi, &SlaveUi::closeWindow, this, &MainWindow::closeSlaveConfig);
}

void MainWindow::showSlaveSetup() { openPageByCode(PageRights::SubStations); }

void MainWindow::showSlaveSetup_widget()
{
    const int code = PageRights::SubStations;
    if (!slaveUi || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(slaveUi);
    slaveUi->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    slaveUi->resize(1024, 768);
    slaveUi->showMaxState();
    slaveUi->showNormal();
    CCommon::CenterOnCursorScreen(slaveUi);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockSubStationPage()
{
    const int code = PageRights::SubStations;
    if (!isDetached(code) || !slaveUi || !m_stack)
        return;
    slaveUi->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    slaveUi->showNormalState();
    m_stack->addWidget(slaveUi);
    m_detached.insert(code, false);
}

void MainWindow::returnSlaveManage()
{
    const int code = PageRights::SubStations;
    if (isDetached(code)) {
        redockSubStationPage();
        m_title->openPageTab(code);
    }
    bringForward(code);
}

void MainWindow::closeSlaveConfig()
{
    redockSubStationPage();
    closePage(PageRights::SubStations);
}
