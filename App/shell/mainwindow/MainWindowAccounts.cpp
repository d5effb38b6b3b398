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

// Builds the user management and operation log pages and moves each between the main window's
// stack and a window of its own. Title bar signals and the pages' own signals end in the same
// slots, and m_detached records which of the two places a page is in. Dragging out removes the tab
// and the stack entry before reparenting, and redocking undoes this. Return and close both redock
// first, so what follows works on a page that is back in the stack. The last part turns clicks on
// the bottom bar and the home page into a filter number for the event centre.
void MainWindow::buildAccountPages()
{
    userManager = new UserManagerTabWidget(m_stack);
    userManager->hide();
    addPage(PageRights::UserManage, userManager, true);
    opLog = new opLogMainWidget(m_stack);
    opLog->hide();
    addPage(PageRights::OperationLog, opLog, true);

    connect(m_title, &TitleWidget::turnUserManage, this, &MainWindow::returnUserManage);
    connect(m_title, &TitleWidget::closeUserManage, this, &MainWindow::closeUserManager);
    connect(m_title, &TitleWidget::userManageDragout, this, &MainWindow::showUserManage_widget);
    connect(userManager, &UserManagerTabWidget::closeWindow, this, &MainWindow::closeUserManager);
    connect(userManager, &UserManagerTabWidget::returnToWidget, this, &MainWindow::returnUserManage);
    connect(this, &MainWindow::signalTranslateLanguage, userManager, &UserManagerTabWidget::translateLanguage);
    // The user page's bottom bar and the home page feed the same five filter slots, so the same
    // click in either place gives the same view of the event centre.
    BottomWidget* bar = userManager->bottomBar();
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
    connect(opLog, &opLogMainWidget::closeWindow, this, &MainWindow::closeopLog);
    connect(opLog, &opLogMainWidget::returnToWidget, this, &MainWindow::returnopLog);
    connect(this, &MainWindow::signalTranslateLanguage, opLog, &opLogMainWidget::translateLanguage);
}

// Reached through afterPageShown. A panel standing in its own window is passed over, so the search
// time chosen there is kept.
void MainWindow::afterOpLogShown()
{
    // Every opening shows the entries of the current day, whatever the panel still holds.
    if (opLog && !opLog->isStandalone())
        opLog->resetSearchTime();
}

// ---- user management ----

void MainWindow::showUserManage_widget()
{
    const int code = PageRights::UserManage;
    // The isDetached test makes a second drag-out do nothing, so the page is not taken from the
    // stack twice.
    if (!userManager || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    // removeWidget only takes the page out of the stack's layout and does not delete it. The
    // setParent call below then makes it a top-level window still owned by the main window.
    m_stack->removeWidget(userManager);
    userManager->enterStandalone();
    userManager->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    userManager->resize(1024, 768);
    // setParent hides a widget, so it has to be shown again explicitly, here and when it is put
    // back.
    userManager->showNormal();
    CCommon::CenterOnCursorScreen(userManager);
    // Recorded before the home page is shown, so code that asks isDetached during the switch
    // already sees the page as out.
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

// Does nothing for a page that is still docked, which lets the return and close slots call it
// without checking first.
void MainWindow::redockUserManage()
{
    const int code = PageRights::UserManage;
    if (!isDetached(code) || !userManager || !m_stack)
        return;
    userManager->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    userManager->leaveStandalone();
    // addWidget appends, so the page may come back at another index than it had before. Find it by
    // its pointer, not by a remembered index.
    m_stack->addWidget(userManager);
    m_title->openPageTab(code);
    userManager->showNormal();
    m_detached.insert(code, false);
}

// Redocking adds the page to the stack but does not select it, so bringForward is needed in both
// cases.
void MainWindow::returnUserManage()
{
    redockUserManage();
    bringForward(PageRights::UserManage);
}

void MainWindow::closeUserManager()
{
    // Must come before closePage, otherwise the page would still be a separate window when it is
    // closed.
    redockUserManage();
    closePage(PageRights::UserManage);
}

// ---- operation log ----

void MainWindow::showopLog_widget()
{
    const int code = PageRights::OperationLog;
    if (!opLog || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    // Same order as for user management: out of the stack first, then reparented, shown and marked
    // as detached.
    m_stack->removeWidget(opLog);
    opLog->enterStandalone();
    opLog->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    opLog->resize(1024, 768);
    opLog->showNormal();
    CCommon::CenterOnCursorScreen(opLog);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockOpLog()
{
    const int code = PageRights::OperationLog;
    if (!isDetached(code) || !opLog || !m_stack)
        return;
    opLog->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    opLog->leaveStandalone();
    m_stack->addWidget(opLog);
    m_title->openPageTab(code);
    opLog->showNormal();
    // Cleared last, once the panel is in the stack and has its tab again.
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
    // The list is emptied only after the page is closed; the next docked opening resets the search
    // time in afterOpLogShown.
    if (opLog)
        opLog->clearLogList();
}

// ---- the bottom bars' shortcuts into the event centre (no right is checked) ----

void MainWindow::showEventCenterFiltered(int filter)
{
    if (!m_eventCenter || !m_stack)
        return;
    const int code = PageRights::EventCenter;
    // While the event centre is in its own window, it gets no tab and is not pulled back; only its
    // filter changes.
    if (!isDetached(code)) {
        m_title->openPageTab(code);
        if (m_stack->indexOf(m_eventCenter) < 0)
            m_stack->addWidget(m_eventCenter);
    }
    m_eventCenter->setCurrentFilter(filter);
    // Tested again because a detached event centre is not in the stack, and setCurrentWidget needs
    // a widget the stack contains.
    if (m_stack->indexOf(m_eventCenter) >= 0) {
        m_stack->setCurrentWidget(m_eventCenter);
        showOnlyPage(m_eventCenter);
    }
}

// The number is the filter handed to setCurrentFilter: onClickedAlarm, for instance, arrives at
// onSlotClickedAlarm, which passes 1.
void MainWindow::onSlotClickedTotal() { showEventCenterFiltered(0); }
void MainWindow::onSlotClickedAlarm() { showEventCenterFiltered(1); }
void MainWindow::onSlotClickedImportant() { showEventCenterFiltered(2); }
void MainWindow::onSlotClickedNormal() { showEventCenterFiltered(3); }
void MainWindow::onSlotClickedNotice() { showEventCenterFiltered(4); }
void MainWindow::onSlotClickedShutSound() {}
void MainWindow::onSlotClickedShutPopup() {}
