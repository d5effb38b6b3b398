// The visitor page (page 13) and the person profile page (page 14): built once with the
// other pages, opened by their codes (so the workspace restore reopens them), taken out
// into frameless windows of their own and put back; the visitor page's bottom bar opens
// the event centre with its filter (queued, through the bottom bars' slots).
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "ProFileWidget.h"
#include "TitleWidget.h"
#include "VisitorSystemWidget.h"
#include "bars/BottomWidget.h"

#include <QStackedWidget>

void MainWindow::buildPersonPages()
{
    visitorSystem = new VisitorSystemWidget(m_stack);
    visitorSystem->setGeometry(0, 0, 1220, 670);
    visitorSystem->installEventFilter(this);
    visitorSystem->hide();
    addPage(PageRights::VisitorSystem, visitorSystem, true);
    m_profile = new ProFileWidget(m_stack);
    m_profile->setGeometry(0, 0, 1220, 670);
    m_profile->hide();
    addPage(PageRights::PersonProfiles, m_profile, true);

    connect(m_title, &TitleWidget::turnVistorSys, this, &MainWindow::returnVisitorSys);
    connect(m_title, &TitleWidget::turnProfile, this, &MainWindow::returnProfile);
    connect(m_title, &TitleWidget::closeVistorSys, this, &MainWindow::closeVistorSlot);
    connect(m_title, &TitleWidget::closeProfile, this, &MainWindow::closeProfileSlot);
    connect(m_title, &TitleWidget::visitorSysDragout, this, &MainWindow::showVisitorSys_widget);
    connect(m_title, &TitleWidget::profileDragout, this, &MainWindow::showProfileSys_widget);
    connect(visitorSystem, &VisitorSystemWidget::closeWindow, this, &MainWindow::closeVisitorSys_widget);
    connect(visitorSystem, &VisitorSystemWidget::returnToWidget, this, &MainWindow::returnVisitorSys);
    connect(m_profile, &ProFileWidget::closeWindow, this, &MainWindow::closeProfile_widget);
    connect(m_profile, &ProFileWidget::returnToWidget, this, &MainWindow::returnProfile);

    BottomWidget* bar = visitorSystem->bottomBar();
    connect(bar, &BottomWidget::onClickedTotal, this, &MainWindow::onSlotClickedTotal, Qt::QueuedConnection);
    connect(bar, &BottomWidget::onClickedAlarm, this, &MainWindow::onSlotClickedAlarm, Qt::QueuedConnection);
    connect(bar, &BottomWidget::onClickedImportant, this, &MainWindow::onSlotClickedImportant, Qt::QueuedConnection);
    connect(bar, &BottomWidget::onClickedNormal, this, &MainWindow::onSlotClickedNormal, Qt::QueuedConnection);
    connect(bar, &BottomWidget::onClickedNotice, this, &MainWindow::onSlotClickedNotice, Qt::QueuedConnection);
    connect(bar, &BottomWidget::onClickedShutPopup, this, &MainWindow::onSlotClickedShutPopup, Qt::QueuedConnection);
}

void MainWindow::showVistorDlgSlot() { openPageByCode(PageRights::VisitorSystem); }
void MainWindow::showProfileDlgSlot() { openPageByCode(PageRights::PersonProfiles); }

void MainWindow::dragOutPersonPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(page);
    if (code == PageRights::VisitorSystem)
        visitorSystem->enterStandalone();
    else
        m_profile->setStandalone(true);
    page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    page->resize(1220, 768);
    page->showNormal();
    CCommon::CenterOnCursorScreen(page);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockPersonPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || !isDetached(code))
        return;
    page->setWindowFlags(Qt::SubWindow);
    if (code == PageRights::VisitorSystem)
        visitorSystem->leaveStandalone();
    else
        m_profile->setStandalone(false);
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_detached.insert(code, false);
}

void MainWindow::showVisitorSys_widget() { dragOutPersonPage(PageRights::VisitorSystem); }
void MainWindow::showProfileSys_widget() { dragOutPersonPage(PageRights::PersonProfiles); }

void MainWindow::returnVisitorSys() { returnPersonPage(PageRights::VisitorSystem); }
void MainWindow::returnProfile() { returnPersonPage(PageRights::PersonProfiles); }

void MainWindow::returnPersonPage(int code)
{
    if (isDetached(code)) {
        redockPersonPage(code);
        m_title->openPageTab(code);
    }
    bringForward(code);
}

void MainWindow::closeVisitorSys_widget()
{
    redockPersonPage(PageRights::VisitorSystem);
    closePage(PageRights::VisitorSystem);
}

void MainWindow::closeProfile_widget()
{
    redockPersonPage(PageRights::PersonProfiles);
    closePage(PageRights::PersonProfiles);
}

void MainWindow::closeVistorSlot() { closeVisitorSys_widget(); }
void MainWindow::closeProfileSlot() { closeProfile_widget(); }
