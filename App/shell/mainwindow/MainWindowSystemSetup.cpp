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
    systemSetup = new SystemSetupTabWidget(m_stack);
    systemSetup->hide();
    addPage(PageRights::SystemSetup, systemSetup, true);
    connect(m_title, &TitleWidget::turnBasicManage, this, &MainWindow::returnBasicManage);
    connect(m_title, &TitleWidget::closeBasicManage, this, &MainWindow::closeSystemConfig);
    connect(m_title, &TitleWidget::basicManageDragout, this, &MainWindow::showBasicSetup_widget);
    connect(systemSetup, &SystemSetupTabWidget::returnToWidget, this, &MainWindow::returnBasicManage);
    connect(systemSetup, &SystemSetupTabWidget::closeWindow, this, &MainWindow::closeSystemConfig);
    // The hot-key page reaches the application's key filter through the window's relays.
    SetAcceleratorkeyWidget* keys = systemSetup->hotKeyPage();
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
    if (openPageByCode(PageRights::SystemSetup) && systemSetup && !isDetached(PageRights::SystemSetup))
        systemSetup->refreshSettings();
}

void MainWindow::showRegisterBasicSetupDlg()
{
    if (!openPageByCode(PageRights::SystemSetup) || !systemSetup || isDetached(PageRights::SystemSetup))
        return;
    systemSetup->showRegisterPage();
    systemSetup->refreshSettings();
}

void MainWindow::showBasicSetup_widget()
{
    const int code = PageRights::SystemSetup;
    if (!systemSetup || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    m_stack->removeWidget(systemSetup);
    systemSetup->enterStandalone();
    systemSetup->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    systemSetup->resize(1024, 768);
    systemSetup->refreshTitle();
    systemSetup->showNormal();
    CCommon::CenterOnCursorScreen(systemSetup);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockSystemSetup()
{
    const int code = PageRights::SystemSetup;
    if (!isDetached(code) || !systemSetup || !m_stack)
        return;
    systemSetup->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    systemSetup->leaveStandalone();
    m_stack->addWidget(systemSetup);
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
