// The system setup window (page 19): built once with the other pages (which starts an
// enabled registration server), opened by its tile, tab, key and the resource page's
// registration request, taken out into a window of its own and put back.
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "MainWindowAccess.h"
#include "TitleWidget.h"
#include "eventplan/NotificationWidget.h"
#include "system/EmailConfigPage.h"
#include "system/ExportConfigWidget.h"
#include "system/SetAcceleratorkeyWidget.h"
#include "system/SystemSetupTabWidget.h"

#include <QStackedWidget>

void MainWindow::buildSystemSetupPage()
{
    m_systemSetup = new SystemSetupTabWidget(m_stack);
    m_systemSetup->hide();
    addPage(PageRights::SystemSetup, m_systemSetup, true);
    connect(m_title, &TitleWidget::turnBasicManage, this, &MainWindow::returnBasicManage);
    connect(m_title, &TitleWidget::closeBasicManage, this, &MainWindow::closeSystemConfig);
    connect(m_title, &TitleWidget::basicManageDragout, this, &MainWindow::showBasicSetup_widget);
    connect(m_systemSetup, &SystemSetupTabWidget::returnToWidget, this, &MainWindow::returnBasicManage);
    connect(m_systemSetup, &SystemSetupTabWidget::closeWindow, this, &MainWindow::closeSystemConfig);
    // The hot-key page reaches the application's key filter through the window's relays.
    SetAcceleratorkeyWidget* keys = m_systemSetup->hotKeyPage();
    connect(keys, &SetAcceleratorkeyWidget::signalSetMode, this, &MainWindow::signalSetMode);
    connect(keys, &SetAcceleratorkeyWidget::signalRefreshKeyMap, this, &MainWindow::signalRefreshKeyMap);
    connect(keys, &SetAcceleratorkeyWidget::signalAcceleratorKeyEnableChanged, this,
            &MainWindow::signalAcceleratorKeyEnableChanged);
    ExportConfigWidget::setImportGate([this] { return mayImportConfiguration(); });
    // An export carries every operator's password hash: it asks the import's right.
    ExportConfigWidget::setExportGate([this] { return mayImportConfiguration(); });
    // An event plan that sends e-mail while none are set up asks for them first.
    NotificationWidget::setMailSettingsDialog([] {
        EmailConfigPage dialog(orvane::mainWindow());
        return dialog.exec();
    });
}

void MainWindow::showBasicSetupDlg()
{
    if (openPageByCode(PageRights::SystemSetup) && m_systemSetup && !isDetached(PageRights::SystemSetup))
        m_systemSetup->refreshSettings();
}

void MainWindow::showRegisterBasicSetupDlg()
{
    if (!openPageByCode(PageRights::SystemSetup) || !m_systemSetup || isDetached(PageRights::SystemSetup))
        return;
    m_systemSetup->showRegisterPage();
    m_systemSetup->refreshSettings();
}

void MainWindow::showBasicSetup_widget()
{
    const int code = PageRights::SystemSetup;
    if (!m_systemSetup || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(m_systemSetup);
    m_systemSetup->enterStandalone();
    m_systemSetup->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_systemSetup->resize(1024, 768);
    m_systemSetup->refreshTitle();
    m_systemSetup->showNormal();
    CCommon::CenterOnCursorScreen(m_systemSetup);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockSystemSetup()
{
    const int code = PageRights::SystemSetup;
    if (!isDetached(code) || !m_systemSetup || !m_stack)
        return;
    m_systemSetup->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_systemSetup->leaveStandalone();
    m_stack->addWidget(m_systemSetup);
    m_detached.insert(code, false);
}

void MainWindow::returnBasicManage()
{
    const int code = PageRights::SystemSetup;
    if (isDetached(code)) {
        redockSystemSetup();
        m_title->openPageTab(code);
    }
    bringForward(code);
}

void MainWindow::closeSystemConfig()
{
    redockSystemSetup();
    closePage(PageRights::SystemSetup);
}
