// The user management window (page 18) and the operation log (page 22): built once with
// the other pages, opened through the rights gate, taken out into windows of their own and
// put back; and the bottom bars' shortcuts into the event centre.
#include "MainWindow.h"

#include "CCommon.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "UserManagerTabWidget.h"
#include "bars/BottomWidget.h"
#include "home/HomeWidget.h"
#include "opLogMainWidget.h"

#include <QStackedWidget>

void MainWindow::buildAccountPages()
{
    m_userManage = new UserManagerTabWidget(m_stack);
    m_userManage->hide();
    addPage(PageRights::UserManage, m_userManage, true);
    m_opLog = new opLogMainWidget(m_stack);
    m_opLog->hide();
    addPage(PageRights::OperationLog, m_opLog, true);

    connect(m_title, &TitleWidget::turnUserManage, this, &MainWindow::returnUserManage);
    connect(m_title, &TitleWidget::closeUserManage, this, &MainWindow::closeUserManager);
    connect(m_title, &TitleWidget::userManageDragout, this, &MainWindow::showUserManage_widget);
    connect(m_userManage, &UserManagerTabWidget::closeWindow, this, &MainWindow::closeUserManager);
    connect(m_userManage, &UserManagerTabWidget::returnToWidget, this, &MainWindow::returnUserManage);
    connect(this, &MainWindow::signalTranslateLanguage, m_userManage, &UserManagerTabWidget::translateLanguage);
    BottomWidget* bar = m_userManage->bottomBar();
    connect(bar, &BottomWidget::onClickedTotal, this, &MainWindow::onSlotClickedTotal);
    connect(bar, &BottomWidget::onClickedAlarm, this, &MainWindow::onSlotClickedAlarm);
    connect(bar, &BottomWidget::onClickedImportant, this, &MainWindow::onSlotClickedImportant);
    connect(bar, &BottomWidget::onClickedNormal, this, &MainWindow::onSlotClickedNormal);
    connect(bar, &BottomWidget::onClickedNotice, this, &MainWindow::onSlotClickedNotice);
    connect(bar, &BottomWidget::onClickedShutSound, this, &MainWindow::onSlotClickedShutSound);
    connect(bar, &BottomWidget::onClickedShutPopup, this, &MainWindow::onSlotClickedShutPopup);
    connect(m_home, &HomeWidget::onClickedTotal, this, &MainWindow::onSlotClickedTotal);
    connect(m_home, &HomeWidget::onClickedAlarm, this, &MainWindow::onSlotClickedAlarm);
    connect(m_home, &HomeWidget::onClickedImportant, this, &MainWindow::onSlotClickedImportant);
    connect(m_home, &HomeWidget::onClickedNormal, this, &MainWindow::onSlotClickedNormal);
    connect(m_home, &HomeWidget::onClickedNotice, this, &MainWindow::onSlotClickedNotice);

    connect(m_title, &TitleWidget::turnopLog, this, &MainWindow::returnopLog);
    connect(m_title, &TitleWidget::closeopLogManage, this, &MainWindow::closeopLog);
    connect(m_title, &TitleWidget::oplogDragout, this, &MainWindow::showopLog_widget);
    connect(m_opLog, &opLogMainWidget::closeWindow, this, &MainWindow::closeopLog);
    connect(m_opLog, &opLogMainWidget::returnToWidget, this, &MainWindow::returnopLog);
    connect(this, &MainWindow::signalTranslateLanguage, m_opLog, &opLogMainWidget::translateLanguage);
}

void MainWindow::afterOpLogShown()
{
    // Every opening shows the entries of the current day, whatever the panel still holds.
    if (m_opLog && !m_opLog->isStandalone())
        m_opLog->resetSearchTime();
}

// ---- user management ----

void MainWindow::showUserManage_widget()
{
    const int code = PageRights::UserManage;
    if (!m_userManage || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_userManage);
    m_userManage->enterStandalone();
    m_userManage->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_userManage->resize(1024, 768);
    m_userManage->showNormal();
    CCommon::CenterOnCursorScreen(m_userManage);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockUserManage()
{
    const int code = PageRights::UserManage;
    if (!isDetached(code) || !m_userManage || !m_stack)
        return;
    m_userManage->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_userManage->leaveStandalone();
    m_stack->addWidget(m_userManage);
    m_title->openPageTab(code);
    m_userManage->showNormal();
    m_detached.insert(code, false);
}

void MainWindow::returnUserManage()
{
    redockUserManage();
    bringForward(PageRights::UserManage);
}

void MainWindow::closeUserManager()
{
    redockUserManage();
    closePage(PageRights::UserManage);
}

// ---- operation log ----

void MainWindow::showopLog_widget()
{
    const int code = PageRights::OperationLog;
    if (!m_opLog || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_opLog);
    m_opLog->enterStandalone();
    m_opLog->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_opLog->resize(1024, 768);
    m_opLog->showNormal();
    CCommon::CenterOnCursorScreen(m_opLog);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockOpLog()
{
    const int code = PageRights::OperationLog;
    if (!isDetached(code) || !m_opLog || !m_stack)
        return;
    m_opLog->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_opLog->leaveStandalone();
    m_stack->addWidget(m_opLog);
    m_title->openPageTab(code);
    m_opLog->showNormal();
    m_detached.insert(code, false);
}

void MainWindow::returnopLog()
{
    redockOpLog();
    bringForward(PageRights::OperationLog);
}

void MainWindow::closeopLog()
{
    redockOpLog();
    closePage(PageRights::OperationLog);
    if (m_opLog)
        m_opLog->clearLogList();
}

// ---- the bottom bars' shortcuts into the event centre (no right is checked) ----

void MainWindow::showEventCenterFiltered(int filter)
{
    if (!m_eventCenter || !m_stack)
        return;
    const int code = PageRights::EventCenter;
    if (!isDetached(code)) {
        m_title->openPageTab(code);
        if (m_stack->indexOf(m_eventCenter) < 0)
            m_stack->addWidget(m_eventCenter);
    }
    m_eventCenter->setCurrentFilter(filter);
    if (m_stack->indexOf(m_eventCenter) >= 0) {
        m_stack->setCurrentWidget(m_eventCenter);
        showOnlyPage(m_eventCenter);
    }
}

void MainWindow::onSlotClickedTotal() { showEventCenterFiltered(0); }
void MainWindow::onSlotClickedAlarm() { showEventCenterFiltered(1); }
void MainWindow::onSlotClickedImportant() { showEventCenterFiltered(2); }
void MainWindow::onSlotClickedNormal() { showEventCenterFiltered(3); }
void MainWindow::onSlotClickedNotice() { showEventCenterFiltered(4); }
void MainWindow::onSlotClickedShutSound() {}
void MainWindow::onSlotClickedShutPopup() {}
