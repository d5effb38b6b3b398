#include "MainWindow.h"
#include "videopages/EventVideoPages.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "ClearLogs.h"
#include "SlaveManage.h"
#include "preset/SqlPresetDatabase.h"
#include "LogRecords.h"
#include "PageRights.h"
#include "SearchDeviceCount.h"
#include "ScreenLock.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "TitleWidget.h"
#include "cloud/p2pLoginWindow.h"
#include "VersionWidget.h"
#include "WorkspaceJobs.h"
#include "StorageFolders.h"
#include "ProgramDir.h"
#include <QDesktopServices>
#include <QUrl>
#include "GlobalDataCenter.h"
#include "DatabaseFolder.h"
#include <QDebug>
#include "basedata/BaseDataDatabase.h"
#include "planview/PlanViewDatabase.h"
#include "dialogs/ZMessageBox.h"
#include "screens/ZSplashscreen.h"
#include "home/HomeWidget.h"
#include "QueryRecordWidget.h"
#include "login/LoginConfig.h"
#include "MainWindowAccess.h"
#include "RealMonitorWidget.h"
#include "LiveMonitorPage.h"
#include "QueryRecordWidget.h"
#include "LiveScreenManager.h"
#include "window/ResourceManege.h"
#include "history/EventDealwithMainWidget.h"
#include "FacadeAlarmNotifier.h"
#include "archive/ExportRight.h"
#include "services/ProgramServices.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QPointer>
#include <QVBoxLayout>

#include <cstring>

MainWindow* MainWindow::instance = nullptr;

namespace {

#ifdef ORVANE_TEST_HOOKS
MainWindow::Prompt& promptHook()
{
    static MainWindow::Prompt prompt;
    return prompt;
}

MainWindow::StartupStep& startupObserver()
{
    static MainWindow::StartupStep observer;
    return observer;
}
#endif

} // namespace

#ifdef ORVANE_TEST_HOOKS
void MainWindow::setStartupObserver(StartupStep observer)
{
    startupObserver() = std::move(observer);
}

void MainWindow::setPrompt(Prompt prompt)
{
    promptHook() = std::move(prompt);
}
#endif

int MainWindow::ask(const QString& text, int buttons, const QString& title)
{
#ifdef ORVANE_TEST_HOOKS
    if (promptHook())
        return promptHook()(text, buttons);
#endif
    return ZMessageBox::showMessage(text, buttons, title);
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    // The first user of the core facade: the data-logic library starts here, before the login.
    CCommon::GetInstance();
    ScreenLock::installLoginCheck();
    // Every video playing dialog (downloads, saved records) carries the event centre's
    // live and alarm-record players as its pages 0 and 1.
    EventVideoPages::install();
    noRightText = tr("Has no enough right!");
    setWindowTitle(Theme::instance()->mainTitle().isEmpty() ? QStringLiteral("Orvane") : Theme::instance()->mainTitle());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(1024, 576);
    m_rightsSource = [] { return CCommon::GetInstance()->GetUserRights(); };
    connect(this, &MainWindow::signalExitApp, CCommon::GetInstance(), &CCommon::signalExitApp);
    connect(this, &MainWindow::signalAppInitFinished, CCommon::GetInstance(), &CCommon::signalAppInitFinished);
    connect(CCommon::GetInstance(), &CCommon::signalAppReboot, this, &MainWindow::onAppReboot);
    connect(CCommon::GetInstance(), &CCommon::fullScreenSignal, this, &MainWindow::fullScreenSlot);
    // A new skin is painted at once.
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, qOverload<>(&QWidget::update));
    wirePlanViewTours();
    // Sub-stations are known (and their stored passwords sealed) from the start.
    SlaveManage::getInstance();
}

#ifdef ORVANE_TEST_HOOKS
void MainWindow::setRightsSource(std::function<int()> source)
{
    m_rightsSource = source;
    m_ownsArchiveRights = true;
    ConfigArchive::setRightsSource(std::move(source));
}
#endif

MainWindow::~MainWindow()
{
#ifdef ORVANE_TEST_HOOKS
    if (m_ownsArchiveRights)
        ConfigArchive::setRightsSource({});
#endif
    // A signed-in cloud account is signed out before the core facade goes.
    if (m_title && m_title->loginWindow())
        m_title->loginWindow()->logoutCloudAccount();
    // The jobs end their pass and their threads are joined before anything they use goes.
    if (m_jobs)
        m_jobs->stop();
    // Pages first (they listen to the managers), then the widgets' views of the core.
    // The Monitor pages go before the stack (a page in a window of its own is not in it):
    // their grids stop every player while the facade still exists, and nothing keeps a
    // pointer to them afterwards.
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        CCommon::GetInstance()->SetMonitorPage(n - 1, nullptr);
        delete realMonitorRef(n);
        realMonitorRef(n) = nullptr;
    }
    LiveScreenManager::destroyInstance();
    // The plan-config page may be a window of its own: back in the stack, it goes with the
    // stack while the facade that plays its preview still exists.
    redockPlanConfig();
    // The visitor and profile pages go with the stack, also when they are windows of their own.
    redockPersonPage(PageRights::VisitorSystem);
    redockPersonPage(PageRights::PersonProfiles);
    delete m_stack;
    m_stack = nullptr;
    if (m_services)
        m_services->uninstall();
    releaseServices();
    if (instance == this)
        orvane::setMainWindow(nullptr);
}

QSet<int> MainWindow::availablePages() const
{
    const QList<int> codes = m_pages.keys();
    return QSet<int>(codes.begin(), codes.end());
}

int MainWindow::userRights() const
{
    return m_rightsSource ? m_rightsSource() : 0;
}

void MainWindow::showMainWidget()
{
    if (m_initialised)
        return;
    m_initialised = true;
    Theme* theme = Theme::instance();
    // On the heap: the splash deletes itself once closed, at the next event loop, which may
    // be a message box's before this function returns.
    QPointer<ZSplashscreen> splash(new ZSplashscreen(GlobalDataCenter::getInstance()->getSysLang() == 1
                                                         ? theme->progressMainZhCN()
                                                         : theme->progressMainEn()));
    const bool withSplash = !splash->pixmap().isNull();
    auto step = [&](const QString& message, int progress) {
#ifdef ORVANE_TEST_HOOKS
        if (startupObserver())
            startupObserver()(message, progress);
#endif
        if (!withSplash || !splash)
            return;
        splash->showMessage(message, Qt::AlignLeft | Qt::AlignBottom, Qt::white);
        splash->setProgress(progress);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (withSplash)
        splash->show();
    prepareServices();
    step(tr("Loading Database..."), 0);
    // Old operation-log rows go once per start; old alarm pictures every four hours.
    ClearLogs::getInstance()->clearOldLogs();
    // The configuration database holds the workspace; a failure to open it only loses that.
    if (BaseDataDatabase::instance()->open(DatabaseFolder::resolve(QStringLiteral("basedata.db"))) != 0)
        qWarning() << "The configuration database basedata.db cannot be opened.";
    PlanViewDatabase::instance()->createTables();
    {
        // The preset tables exist before the PTZ panel and the preset cache read them.
        SqlPresetDatabase presets;
        if (presets.open()) {
            presets.createTables();
            presets.close();
        }
    }
    CCommon::GetInstance()->StartNoticeTimer();
    CCommon::GetInstance()->LoadPlanViews();
    CCommon::GetInstance()->LoadPresetPoints();

    // The frame and the stack come first: every page is built into the stack. The splash
    // then names the pages as they are built, in the order the operator is used to.
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    m_title = new TitleWidget(this);
    m_title->setFixedHeight(50);
    m_stack = new QStackedWidget(this);
    mainLayout->addWidget(m_title);
    mainLayout->addWidget(m_stack);
    // Pages live in the stack only while open; until then they are hidden children.
    m_home = new HomeWidget(m_stack);
    addPage(PageRights::Home, m_home, false);

    const QString monitors = tr("Create RealMonitorWidget");
    step(monitors, 0);
    createMonitorPages([&](int n) {
        if (n < kMonitorPageCount)
            step(monitors, n * 10);
    });
    step(monitors, 40);
    step(tr("Create event center"), 40);
    buildPersonPages();
    buildEventPages();
    step(tr("Create event center"), 45);
    createFacePages();
    step(tr("Create event center"), 50);
    buildGateGuardPage();
    step(tr("Create event center"), 55);
    step(tr("Create query record"), 55);
    createPlaybackPage();
    step(tr("Create query record"), 60);
    buildSubStationPage();
    step(tr("Create query record"), 65);
    step(tr("Create event deal"), 65);
    buildPlanConfigPage();
    step(tr("Create event deal"), 70);
    step(tr("Create resource manege"), 70);
    m_resourceManage = new ResourceManege(m_stack);
    m_resourceManage->hide();
    addPage(PageRights::ResourceManage, m_resourceManage, true);
    step(tr("Create resource manege"), 75);
    step(tr("Create event plan"), 75);
    buildEventPlanPage();
    step(tr("Create event plan"), 75);
    step(tr("Create eMap"), 75);
    buildEmapPage();
    step(tr("Create eMap"), 80);
    step(tr("Create user manager"), 80);
    buildAccountPages();
    buildSystemSetupPage();
    versionWidget = new VersionWidget(m_stack);
    versionWidget->hide();
    addPage(PageRights::Version, versionWidget, true);
    step(tr("Create user manager"), 90);

    step(tr("Show main window"), 95);
    m_home->content()->setAvailablePages(availablePages());

    wireSignals();

    showPage(PageRights::Home);

    step(QString(), 99);
    // The splash closes before the window shows (waiting for the window to appear first
    // would hold both on screen for a second).
    if (withSplash && splash)
        splash->close();
    if (QScreen* screen = QApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    show();
    restoreWorkspace();
    m_jobs = new WorkspaceJobs(
        [this] {
            WorkspaceJobs::Workspace now;
            for (int code : m_title->openCodes()) {
                if (code != PageRights::Home)
                    now.openPages.append(code);
            }
            now.currentPage = currentPageCode();
            for (int n = 1; n <= kMonitorPageCount; ++n) {
                RealMonitorWidget* page = realMonitor(n);
                if (!page || !isMonitorOpen(n))
                    continue;
                QMap<int, PLAYDATA> windows;
                page->getPlayingWndMap(windows);
                now.playingWindows.insert(PageRights::Monitor1 + n - 1, windows);
                if (now.currentPage == PageRights::Monitor1 + n - 1)
                    now.monitorSplit = page->getScreenNum();
            }
            return now;
        },
        GlobalDataCenter::settingsFile(), this);
    m_jobs->start(GlobalDataCenter::getInstance()->getAutoSyncDeviceTime());
    emit signalAppInitFinished();
    delete splash.data();
}

void MainWindow::wireSignals()
{
    // The title bar reports; the window checks rights and moves the pages.
    connect(m_title, &TitleWidget::turnHome, this, &MainWindow::showHome);
    connect(m_title, &TitleWidget::turnVersionManage, this, &MainWindow::returnVersionManage);
    connect(m_title, &TitleWidget::closeVersionManage, this, &MainWindow::closeVersionInfo);
    connect(m_title, &TitleWidget::versionManageDragout, this, &MainWindow::showVersionSetup_widget);
    connect(m_title, &TitleWidget::logout, this, &MainWindow::logout);
    connect(m_title, &TitleWidget::lockScreen, this, &MainWindow::lockScreen);
    connect(m_title, &TitleWidget::help, this, &MainWindow::help);
    connect(m_title, &TitleWidget::showMinWindow, this, &MainWindow::showMinimized);
    connect(m_title, &TitleWidget::showFullScreenWindow, this, &MainWindow::maximizeWindow);
    connect(m_title, &TitleWidget::showNormalWindow, this, &MainWindow::normalizeWindow);
    connect(m_title, &TitleWidget::closeWidget, this, &MainWindow::closeApp);
    connect(m_home, &HomeWidget::showRealMonitorDlg, this, &MainWindow::showReal);
    connect(m_home, &HomeWidget::showEventCenterDlg, this, &MainWindow::showEventCenter);
    connect(m_home, &HomeWidget::showRecordPlaybackDlg, this, &MainWindow::showPlayback);
    connect(m_home, &HomeWidget::showPlanningConfigDlg, this, &MainWindow::showPlanConfig);
    connect(m_home, &HomeWidget::showResourseConfigDlg, this, &MainWindow::showResourceManage);
    connect(m_home, &HomeWidget::showEventPlanConfigDlg, this, &MainWindow::showEventPlanConfig);
    connect(m_home, &HomeWidget::showUserManageDlg, this, &MainWindow::showUserManageDlg);
    connect(m_home, &HomeWidget::showDownloadDlg, this, &MainWindow::showDownloadDlg);
    connect(m_home, &HomeWidget::showBasicSetupDlg, this, &MainWindow::showBasicSetupDlg);
    connect(m_home, &HomeWidget::showVersionSetupDlg, this, &MainWindow::showVersionSetupDlg);
    connect(m_home, &HomeWidget::showopLogDlg, this, &MainWindow::showopLogDlg);
    connect(m_home, &HomeWidget::showEmap, this, &MainWindow::onSlotShowEmap);
    connect(m_home, &HomeWidget::showEventDealwithDlg, this, &MainWindow::showEventDeal);
    connect(m_home, &HomeWidget::showVistorDlg, this, &MainWindow::showVistorDlgSlot);
    connect(m_home, &HomeWidget::showProfileDlg, this, &MainWindow::showProfileDlgSlot);
    connect(m_home, &HomeWidget::showRealtimeFaceVerifyDialog, this, &MainWindow::onSlotShowRealtimeVerifyDialog);
    connect(m_home, &HomeWidget::showSearchFaceVerifyDialog, this, &MainWindow::onSlotShowSearchVerifyDialog);
    connect(m_home, &HomeWidget::showGateGuardDialog, this, &MainWindow::onSlotShowGateGuardDialog);
    connect(m_home, &HomeWidget::showSlaveSetup, this, &MainWindow::showSlaveSetup);
    connect(m_title, &TitleWidget::turnResManage, this, &MainWindow::returnResManage);
    connect(m_title, &TitleWidget::closeResManage, this, &MainWindow::closeResourceManage);
    connect(m_title, &TitleWidget::resManageDragout, this, &MainWindow::showResourceManage_widget);
    connect(m_resourceManage, &ResourceManege::closeWindow, this, &MainWindow::closeResManage_widget);
    connect(m_resourceManage, &ResourceManege::returnToWidget, this, &MainWindow::returnResManage);
    connect(m_resourceManage, &ResourceManege::signalRegisterEnableResource, this,
            &MainWindow::showRegisterBasicSetupDlg);
    connect(versionWidget, &VersionWidget::closeWindow, this, &MainWindow::closeVersionInfo);
    connect(versionWidget, &VersionWidget::returnToWidget, this, &MainWindow::returnVersionManage);
    connect(this, &MainWindow::signalTranslateLanguage, m_home->content(), &ContentWidget::translateLanguage);
    connect(this, &MainWindow::signalTranslateLanguage, versionWidget, &VersionWidget::translateLanguage);
    if (CDevManager* devices = CDevManager::ExistingInstance())
        connect(devices, &CDevManager::signalDeviceChange, this, &MainWindow::deviceChangeSlot);
}

void MainWindow::dockAllPages()
{
    for (auto it = m_detached.cbegin(); it != m_detached.cend(); ++it) {
        QWidget* page = it.value() ? m_pages.value(it.key()) : nullptr;
        if (page)
            page->setWindowFlags(Qt::SubWindow);
    }
}

void MainWindow::changeLanguage(int)
{
    emit signalTranslateLanguage();
}

void MainWindow::restoreWorkspace()
{
    GlobalDataCenter* settings = GlobalDataCenter::getInstance();
    if (settings->getIvsEnable())
        CCommon::GetInstance()->SetIvsEnable(1);
    BaseDataDatabase* db = BaseDataDatabase::instance();
    if (!db)
        return;
    QList<int> open;
    int count = 0;
    db->getOpenModules(open, count);
    const int initial = settings->getInitialPage();
    int resumePage = 0;
    if (initial == 1) {
        // The Monitor pages of the last run, the one shown last in front.
        const int lastMonitor = db->getLastMonitorPage();
        if (lastMonitor >= PageRights::Monitor1 && lastMonitor <= PageRights::Monitor4) {
            for (int code : open) {
                if (code >= PageRights::Monitor1 && code <= PageRights::Monitor4 && code != lastMonitor)
                    openPageByCode(code);
            }
            openPageByCode(lastMonitor);
            resumePage = lastMonitor;
        }
    } else {
        // A page this user may not open (the last run's user may have had more rights) is
        // left closed without a word each: one notice for them all, once start-up is over.
        // A box in the middle of the restore would run its event loop inside the start-up.
        bool refused = false;
        for (int code : WorkspaceJobs::pagesToRestore(initial, open, db->getLastPage())) {
            if (mayRestorePage(code))
                openPageByCode(code);
            else
                refused = true;
        }
        if (initial == 2)
            resumePage = db->getLastPage();
        if (refused)
            QTimer::singleShot(0, this, [this] { ask(noRightText, ZMessageBox::Ok); });
    }
    resumeLiveVideo(resumePage);
}

bool MainWindow::mayRestorePage(int code) const
{
    // The Monitor pages reopen without a right, as openPageByCode has it; codes that name no
    // page are left to openPageByCode, which does nothing for them.
    if (code < PageRights::Emap || code > PageRights::OperationLog)
        return true;
    if (code >= PageRights::Monitor1 && code <= PageRights::Monitor4)
        return true;
    return PageRights::allowed(code, userRights());
}

void MainWindow::addPage(int code, QWidget* page, bool closable)
{
    // A page built as a window of its own becomes an ordinary child of the stack.
    if (page->isWindow())
        page->setWindowFlags(page->windowFlags() & ~Qt::WindowType_Mask);
    m_pages.insert(code, page);
    m_closable.insert(code, closable);
}

bool MainWindow::checkPageRight(int code)
{
    if (PageRights::allowed(code, userRights()))
        return true;
    ask(noRightText, ZMessageBox::Ok);
    return false;
}

bool MainWindow::mayImportConfiguration()
{
    if (PageRights::mayImportConfiguration(userRights()))
        return true;
    ask(noRightText, ZMessageBox::Ok);
    return false;
}

bool MainWindow::openPageByCode(int code)
{
    // The home page is no page to open; the Monitor pages of the last run are reopened
    // without a rights check.
    if (code < PageRights::Emap || code > PageRights::OperationLog)
        return false;
    const bool monitor = code >= PageRights::Monitor1 && code <= PageRights::Monitor4;
    if (!monitor && !checkPageRight(code))
        return false;
    if (isDetached(code)) {
        // A page in its own window stays there and is not raised; the event history still
        // shows today's events afresh, as it does when it opens in the stack.
        if (code == PageRights::EventHistory && eventDeal)
            eventDeal->searchTodayEvents();
        return true;
    }
    if (!m_pages.contains(code) || !m_stack)
        return false; // the page is not part of this build
    if (code >= PageRights::Monitor1 && code <= PageRights::Monitor4) {
        openMonitor(code - PageRights::Monitor1 + 1);
        return true;
    }
    showPage(code);
    return true;
}

void MainWindow::showPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack)
        return;
    if (code == PageRights::Home)
        m_title->markHomeTab();
    else
        m_title->openPageTab(code);
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showOnlyPage(page);
    afterPageShown(code);
}

void MainWindow::showOnlyPage(QWidget* page)
{
    if (!page || !m_stack || m_stack->count() == 0)
        return;
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget* w = m_stack->widget(i);
        w->setVisible(w == page);
    }
}

void MainWindow::closePage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || code == PageRights::Home || !m_stack)
        return;
    beforePageLeaves(code);
    m_stack->removeWidget(page);
    page->hide();
    m_title->removePageTab(code);
    showPage(PageRights::Home);
}

void MainWindow::bringForward(int code)
{
    // A tab of an open page was chosen (its right was checked when it opened): the title
    // bar has selected it already and keeps its place in the row.
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack)
        return;
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showOnlyPage(page);
}

int MainWindow::currentPageCode() const
{
    if (!m_stack)
        return 0;
    return m_pages.key(m_stack->currentWidget(), 0);
}

void MainWindow::showHome() { showPage(PageRights::Home); }
void MainWindow::showVersionSetupDlg() { openPageByCode(PageRights::Version); }
void MainWindow::closeVersionInfo()
{
    redock(PageRights::Version);
    closePage(PageRights::Version);
}

void MainWindow::returnVersionManage()
{
    redock(PageRights::Version);
    bringForward(PageRights::Version);
}

void MainWindow::showVersionSetup_widget()
{
    if (!versionWidget || !m_stack || isDetached(PageRights::Version))
        return;
    m_title->removePageTab(PageRights::Version);
    m_stack->removeWidget(versionWidget);
    versionWidget->enterStandalone();
    versionWidget->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    versionWidget->resize(1024, 768);
    versionWidget->showNormal();
    CCommon::CenterOnCursorScreen(versionWidget);
    m_detached.insert(PageRights::Version, true);
    showPage(PageRights::Home);
}

void MainWindow::redock(int code)
{
    if (code != PageRights::Version || !isDetached(code) || !versionWidget || !m_stack)
        return;
    versionWidget->setWindowFlags(Qt::SubWindow);
    m_title->openPageTab(code);
    versionWidget->leaveStandalone();
    m_stack->addWidget(versionWidget);
    m_detached.insert(code, false);
}
void MainWindow::showPlayback()
{
    if (openPageByCode(PageRights::Playback) && queryRecord && !isDetached(PageRights::Playback))
        queryRecord->resetRealControlBar();
}
void MainWindow::showEventCenter() { openPageByCode(PageRights::EventCenter); }
void MainWindow::showPlanConfig() { openPageByCode(PageRights::PlanConfig); }
void MainWindow::showResourceManage() { openPageByCode(PageRights::ResourceManage); }

void MainWindow::showResourceManage_widget()
{
    if (!m_resourceManage || !m_stack || isDetached(PageRights::ResourceManage))
        return;
    m_title->removePageTab(PageRights::ResourceManage);
    m_stack->removeWidget(m_resourceManage);
    m_resourceManage->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_resourceManage->showMaxState();
    m_resourceManage->resize(1024, 768);
    m_resourceManage->showNormal();
    CCommon::CenterOnCursorScreen(m_resourceManage);
    m_detached.insert(PageRights::ResourceManage, true);
    showPage(PageRights::Home);
}

void MainWindow::redockResourceManage()
{
    if (!isDetached(PageRights::ResourceManage) || !m_resourceManage || !m_stack)
        return;
    m_resourceManage->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_resourceManage->showNormalState();
    m_stack->addWidget(m_resourceManage);
    m_detached.insert(PageRights::ResourceManage, false);
}

void MainWindow::closeResManage_widget()
{
    redockResourceManage();
    closeResourceManage();
}

void MainWindow::returnResManage()
{
    if (isDetached(PageRights::ResourceManage)) {
        redockResourceManage();
        m_title->openPageTab(PageRights::ResourceManage);
    }
    bringForward(PageRights::ResourceManage);
}

void MainWindow::closeResourceManage()
{
    if (!m_resourceManage)
        return;
    m_resourceManage->refreshPages();
    closePage(PageRights::ResourceManage);
}

void MainWindow::showEventPlanConfig() { openPageByCode(PageRights::EventPlan); }
void MainWindow::showUserManageDlg() { openPageByCode(PageRights::UserManage); }
void MainWindow::showopLogDlg() { openPageByCode(PageRights::OperationLog); }
// The download window shows over whatever page is open; no right is needed to see it.
void MainWindow::showDownloadDlg()
{
    if (queryRecord)
        queryRecord->showDownloadDlg();
}

void MainWindow::onKeyOperation(int operation)
{
    switch (operation) {
    case 1: showPlayback(); break;
    case 2: showEventCenter(); break;
    case 3: showBasicSetupDlg(); break;
    case 4: showPlanConfig(); break;
    case 5: clickPollingButtonOfCurrentPage(); break;
    case 7: lockScreen(); break;
    case 8: logout(); break;
    case 0:
    case 6:
    case 10:
        // The grid of the stack's current page: a page in a window of its own is never it.
        if (!monitorGridKeyOperation(operation))
            playbackKeyOperation(operation);
        break;
    default: break; // 9 does nothing by design
    }
    emit keyOperationDone(operation);
}

void MainWindow::writeOpLog(int type, const QString& text)
{
    OpLogRecord log;
    log.type = type;
    SqlRecordText::copy(log.alarmtime,
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    SqlRecordText::copy(log.user, CCommon::GetInstance()->GetCurrentUserName());
    SqlRecordText::copy(log.log, text);
    SqlLogDatabase::instance()->addLog(&log);
}

void MainWindow::closeApp()
{
    if (!mayEndRunWithEventPlan())
        return;
    if (ask(tr("Exit the program?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    if (m_jobs) {
        m_jobs->stop();
        m_jobs->saveWorkspaceJob();
    }
    writeOpLog(OpLogShutdown, tr("user %1 succeed to shutdown the app!").arg(CCommon::GetInstance()->GetCurrentUserName()));
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    emit signalExitApp();
    // The workspace is saved above; now every stream of the run ends before the window
    // goes: each Monitor page's windows, then the playback windows.
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        if (RealMonitorWidget* page = realMonitor(n))
            page->closeAllVideo();
    }
    stopPlaybackWindows();
    dockAllPages();
    close();
    QCoreApplication::exit(0);
}

void MainWindow::logout()
{
    if (!mayEndRunWithEventPlan())
        return;
    if (ask(tr("Logout current user?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    LoginConfig::markLoggedOut(LoginConfig::defaultPath());
    writeOpLog(OpLogUserLogout, tr("user %1 succeed to logout system!").arg(CCommon::GetInstance()->GetCurrentUserName()));
    dockAllPages();
    hide();
    emit MainWidgetLogout();
}

void MainWindow::onAppReboot()
{
    if (!mayEndRunWithEventPlan())
        return;
    dockAllPages();
    hide();
    emit MainWidgetLogout();
}

void MainWindow::lockScreen()
{
    if (ScreenLock::isUp())
        return;
    if (ask(tr("Are you sure you want to lock the screen?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    ScreenLock::show();
}

void MainWindow::help()
{
    const QString manual = StorageFolders::manualFor(GlobalDataCenter::getInstance()->getSysLang(), ProgramDir::path());
    if (!manual.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(manual)); // a missing viewer is not reported
}

void MainWindow::normalizeWindow()
{
    emit winFullStatusNow(false);
    showNormal();
    emit signalWindowResized();
}

void MainWindow::maximizeWindow()
{
    emit winFullStatusNow(false);
    showMaximized();
    emit signalWindowResized();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        emit signalTranslateLanguage();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit signalWindowResized();
}

