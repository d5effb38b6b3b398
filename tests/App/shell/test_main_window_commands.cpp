// The commands that end a run: logout (restart request), exit, lock, and the operation log.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "SecretBox.h"
#include "SqlLogDatabase.h"
#include "login/LoginConfig.h"
#include "mainwindow/MainWindow.h"
#include "RealMonitorWidget.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/VersionWidget.h"
#include "home/HomeWidget.h"
#include "VideoDownloadWidget.h"
#include "mainwindow/ScreenLock.h"
#include "screens/lockscreen.h"
#include "mainwindow/TitleWidget.h"
#include "buttons/ToolButton.h"
#include "devicetree/TreeNodeData.h"
#include "eventplan/EventPlanWidget.h"
#include "picturebuttons/PushButton.h"
#include <QPushButton>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Commands : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
        startup.clear(); // the steps of this window's start only
        window = new MainWindow;
        MainWindow::setStartupObserver([](const QString& message, int progress) {
            if (!message.isEmpty())
                startup.append(qMakePair(message, progress));
        });
        window->showMainWidget();
        MainWindow::setStartupObserver(nullptr);
    }
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        delete folder;
        folder = nullptr;
    }
    void answer(int code)
    {
        asked.clear();
        MainWindow::setPrompt([this, code](const QString& text, int) {
            asked << text;
            return code;
        });
    }
    void TearDown() override { MainWindow::setPrompt(nullptr); }
    static int logCount(int type)
    {
        OpLogRecord filter;
        filter.type = type;
        OpLogRecord* logs = nullptr;
        int count = 0;
        SqlLogDatabase::instance()->queryLogs(filter, &logs, &count);
        int matching = 0;
        for (int i = 0; i < count; ++i)
            matching += logs[i].type == type ? 1 : 0;
        SqlLogDatabase::freeLogs(logs, count);
        return matching;
    }

    static QTemporaryDir* folder;
    static MainWindow* window;
    static QList<QPair<QString, int>> startup;
    QStringList asked;
};
QTemporaryDir* Commands::folder = nullptr;
MainWindow* Commands::window = nullptr;
QList<QPair<QString, int>> Commands::startup;

TEST_F(Commands, WindowShrinksToTheSmallest16To9Size)
{
    EXPECT_EQ(window->minimumSize(), QSize(1024, 576));
}

TEST_F(Commands, StartupNamesEachBuildStepWithItsProgress)
{
    // Each message once, in order, with the per cent it ends on.
    QList<QPair<QString, int>> steps;
    QList<int> monitorProgress;
    for (const auto& s : startup) {
        if (s.first == QLatin1String("Create RealMonitorWidget"))
            monitorProgress << s.second;
        if (!steps.isEmpty() && steps.last().first == s.first)
            steps.last().second = s.second;
        else
            steps << s;
    }
    const QList<QPair<QString, int>> expected = {
        {QStringLiteral("Loading Database..."), 0},      {QStringLiteral("Create RealMonitorWidget"), 40},
        {QStringLiteral("Create event center"), 55},     {QStringLiteral("Create query record"), 65},
        {QStringLiteral("Create event deal"), 70},       {QStringLiteral("Create resource manege"), 75},
        {QStringLiteral("Create event plan"), 75},       {QStringLiteral("Create eMap"), 80},
        {QStringLiteral("Create user manager"), 90},     {QStringLiteral("Show main window"), 95},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(monitorProgress.contains(10) && monitorProgress.contains(20) && monitorProgress.contains(30))
        << monitorProgress.size();
}

TEST_F(Commands, LogoutAsksThenTurnsAutoLoginOffLogsAndRequestsTheRestart)
{
    SecretBox box(folder->filePath(QStringLiteral("key")));
    ASSERT_TRUE(LoginConfig::write(QStringLiteral("loginconfig.txt"), true, true, QStringLiteral("oper"),
                                   QStringLiteral("pw"), box));
    QSignalSpy restart(window, &MainWindow::MainWidgetLogout);
    // Other tests of the suite log out too: this one owns the entries it causes.
    const int logoutsBefore = logCount(OpLogUserLogout);

    answer(0x10000); // No
    window->logout();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Logout current user?")});
    EXPECT_EQ(restart.count(), 0);
    EXPECT_TRUE(LoginConfig::read(QStringLiteral("loginconfig.txt"), box).autoLogin);

    answer(0x400); // the box closed without a button: no
    window->logout();
    EXPECT_EQ(restart.count(), 0);

    answer(0x4000); // Yes
    window->logout();
    EXPECT_EQ(restart.count(), 1);
    const LoginConfigData data = LoginConfig::read(QStringLiteral("loginconfig.txt"), box);
    EXPECT_FALSE(data.autoLogin);
    EXPECT_TRUE(data.keepPassword);
    EXPECT_EQ(data.password, QStringLiteral("pw"));
    EXPECT_EQ(logCount(OpLogUserLogout) - logoutsBefore, 1);
    window->show();
}

TEST_F(Commands, ExitAsksAndEndsTheLoopWithoutRestart)
{
    const int shutdownsBefore = logCount(OpLogShutdown);
    answer(0x10000);
    window->closeApp();
    EXPECT_EQ(logCount(OpLogShutdown) - shutdownsBefore, 0);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Exit the program?")});

    // Monitor 2 still waits to reopen a channel of the last run (its device is not online):
    // the exit ends that too, with every other stream of the Monitor pages.
    RealMonitorWidget* monitor = window->realMonitor(2);
    ASSERT_NE(monitor, nullptr);
    PLAYDATA waiting;
    waiting.deviceId = 77;
    waiting.wayNum = 1;
    waiting.groupId = 1;
    monitor->startResume(4, {{1, waiting}});
    RealTimeScreen* grid = monitor->gridControl()->screen();
    ASSERT_TRUE(shelltest::waitFor([&] { return grid->isResumeRunning() && grid->resumePending() == 1; }));

    answer(0x4000);
    QSignalSpy exitSignal(window, &MainWindow::signalExitApp);
    // The application's own loop, as the program runs it: the exit ends it. A nested
    // QEventLoop would leave the thread marked as quitting, and every later loop of the
    // process (a modal box, the next run of this test) would return at once.
    QTimer::singleShot(0, window, [&] { window->closeApp(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    giveUp.start(10000);
    const int loopResult = QCoreApplication::exec();
    giveUp.stop();
    EXPECT_EQ(loopResult, 0);
    EXPECT_EQ(exitSignal.count(), 1);
    EXPECT_EQ(logCount(OpLogShutdown) - shutdownsBefore, 1);
    EXPECT_FALSE(grid->isResumeRunning());
}

// With unsaved event-plan edits, logout and a requested restart stop only on an explicit No
// to the first question; a question closed without an answer lets them go on.
TEST_F(Commands, UnsavedEventPlanStopsLogoutAndRestartOnlyOnNo)
{
    struct Case
    {
        const char* name;
        bool logout;       // else the restart a settings page asks for
        int firstAnswer;   // to "Make sure to close without save alarm data?"
        bool restarts;
        int questions;     // asked in all
    };
    const Case cases[] = {
        {"logout, No", true, 0x10000, false, 1},
        {"logout, closed", true, 0x400, true, 2},
        {"logout, Yes", true, 0x4000, true, 2},
        {"restart, No", false, 0x10000, false, 1},
        {"restart, closed", false, 0x400, true, 1},
        {"restart, Yes", false, 0x4000, true, 1},
    };
    EventPlanWidget* plan = window->eventPlanPage();
    ASSERT_NE(plan, nullptr);
    for (const Case& c : cases) {
        TreeNodeData node;
        node.nodeType = 1;
        node.deviceId = 1;
        node.channel = 1;
        plan->onSlotItemSelected(node);
        ASSERT_FALSE(plan->isSaved()) << c.name;

        asked.clear();
        const int first = c.firstAnswer;
        MainWindow::setPrompt([this, first](const QString& text, int) {
            asked << text;
            return asked.size() == 1 ? first : 0x4000; // Yes to the logout question
        });
        QSignalSpy restart(window, &MainWindow::MainWidgetLogout);
        if (c.logout)
            window->logout();
        else
            window->onAppReboot();
        ASSERT_FALSE(asked.isEmpty()) << c.name;
        EXPECT_EQ(asked.first(), QStringLiteral("Make sure to close without save alarm data?")) << c.name;
        EXPECT_EQ(asked.size(), c.questions) << c.name;
        EXPECT_EQ(restart.count(), c.restarts ? 1 : 0) << c.name;
        window->show();
        plan->discardChanges();
    }
}

TEST_F(Commands, ClosingTheUnsavedEventPlanWithoutYesReportsMinusOne)
{
    EventPlanWidget* plan = window->eventPlanPage();
    ASSERT_NE(plan, nullptr);
    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 1;
    node.channel = 1;
    for (int answerCode : {0x10000, 0x400}) {
        plan->onSlotItemSelected(node);
        ASSERT_FALSE(plan->isSaved());
        answer(answerCode);
        int ret = 0;
        window->closeEventPlan(ret);
        EXPECT_EQ(ret, -1) << answerCode;
        EXPECT_FALSE(plan->isSaved()) << answerCode;
    }
    plan->discardChanges();
}

TEST_F(Commands, OnlyTheOperatorsPasswordUnlocks)
{
    UserRecord user;
    std::strcpy(user.name, "oper");
    std::strcpy(user.password, "L0ck-pw");
    user.role = 1;
    user.right = 16383;
    ASSERT_TRUE(SqlLogDatabase::instance()->addUser(&user));
    QPointer<QWidget> shown(ScreenLock::show());
    auto* lock = qobject_cast<lockscreen*>(shown.data());
    ASSERT_NE(lock, nullptr);
    struct Case
    {
        const char* name;
        const char* password;
    };
    const Case wrong[] = {{"oper", ""}, {"oper", "l0ck-pw"}, {"oper", "L0ck-pw "}, {"Oper", "L0ck-pw"}, {"oper", "$2b$"}};
    for (const Case& c : wrong) {
        shelltest::ModalCloser closer;
        lock->userEdit()->setText(QString::fromUtf8(c.name));
        lock->passwordEdit()->setText(QString::fromUtf8(c.password));
        EXPECT_FALSE(lock->close()) << c.name << "/" << c.password;
    }
    EXPECT_TRUE(ScreenLock::isUp());
    lock->userEdit()->setText(QStringLiteral("oper"));
    lock->passwordEdit()->setText(QStringLiteral("L0ck-pw"));
    EXPECT_TRUE(lock->close());
    EXPECT_TRUE(shelltest::waitFor([&] { return shown.isNull(); }));
    EXPECT_FALSE(ScreenLock::isUp());
}

TEST_F(Commands, TheVersionPageDetachesAndDocksAgain)
{
    answer(0x400);
    window->setRightsSource([] { return 0; });
    ASSERT_TRUE(window->openPageByCode(PageRights::Version));
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::Version));

    window->showVersionSetup_widget();
    ASSERT_TRUE(window->isDetached(PageRights::Version));
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::Version));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    QWidget* page = nullptr;
    for (QWidget* w : window->findChildren<VersionWidget*>())
        page = w;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isWindow());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(static_cast<VersionWidget*>(page)->isStandalone());

    // Opening it again (tile, key or restore) leaves it in its window.
    EXPECT_TRUE(window->openPageByCode(PageRights::Version));
    EXPECT_TRUE(page->isWindow());

    // Its return button docks it back as the current page with its tab.
    emit static_cast<VersionWidget*>(page)->returnToWidget();
    EXPECT_FALSE(window->isDetached(PageRights::Version));
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(window->currentPageCode(), PageRights::Version);
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::Version));

    // Closed from its own window: docked, tab gone, home current.
    window->showVersionSetup_widget();
    emit static_cast<VersionWidget*>(page)->closeWindow();
    EXPECT_FALSE(window->isDetached(PageRights::Version));
    EXPECT_FALSE(page->isWindow());
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::Version));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
}

TEST_F(Commands, TheTitleBarTabsDriveThePages)
{
    answer(0x400);
    window->setRightsSource([] { return 0; });
    TitleWidget* bar = window->titleWidget();
    ASSERT_TRUE(window->openPageByCode(PageRights::Version));
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, PageRights::Version}));
    EXPECT_EQ(bar->selectedCode(), PageRights::Version);

    // A tab click brings its page forward; the row keeps its order.
    QTest::mousePress(bar->tab(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(bar->tab(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    EXPECT_EQ(bar->selectedCode(), 1);
    QTest::mousePress(bar->tab(PageRights::Version), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(bar->tab(PageRights::Version), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(window->currentPageCode(), PageRights::Version);
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, PageRights::Version}));

    // Dragged out of the bar: the page gets a window of its own, home comes forward.
    QTest::mousePress(bar->tab(PageRights::Version), Qt::LeftButton, Qt::NoModifier, QPoint(70, 25));
    QTest::mouseRelease(bar->tab(PageRights::Version), Qt::LeftButton, Qt::NoModifier, QPoint(70, 200));
    ASSERT_TRUE(window->isDetached(PageRights::Version));
    EXPECT_EQ(bar->openCodes(), QList<int>{1});
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    EXPECT_EQ(bar->selectedCode(), 1);

    // Opening it again through the gate leaves it in its window and adds no tab.
    EXPECT_TRUE(window->openPageByCode(PageRights::Version));
    EXPECT_EQ(bar->openCodes(), QList<int>{1});

    // Docked again by its return button, with its tab selected.
    VersionWidget* page = window->findChild<VersionWidget*>();
    ASSERT_NE(page, nullptr);
    emit page->returnToWidget();
    EXPECT_FALSE(window->isDetached(PageRights::Version));
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, PageRights::Version}));
    EXPECT_EQ(window->currentPageCode(), PageRights::Version);

    // Closed from its tab.
    bar->tab(PageRights::Version)->closeButton()->click();
    EXPECT_TRUE(shelltest::waitFor([&] { return !bar->openCodes().contains(PageRights::Version); }));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    EXPECT_EQ(bar->selectedCode(), 1);
    EXPECT_FALSE(page->isVisible());
}

TEST_F(Commands, TheMaximiseButtonSwitchesTheWindowState)
{
    TitleWidget* bar = window->titleWidget();
    QSignalSpy full(window, &MainWindow::winFullStatusNow);
    QSignalSpy resized(window, &MainWindow::signalWindowResized);
    bar->fullScreen();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    bar->fullScreen();
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    ASSERT_GE(full.count(), 2);
    EXPECT_FALSE(full.at(0).at(0).toBool());
    EXPECT_GE(resized.count(), 2);
    EXPECT_EQ(bar->height(), 50);
}

TEST_F(Commands, TheTitleBarTakesANewLanguageFromTheEventLoop)
{
    TitleWidget* bar = window->titleWidget();
    bar->tab(PageRights::Version)->setText(QStringLiteral("stale"));
    bar->maxButton()->setToolTip(QStringLiteral("stale"));
    emit window->signalTranslateLanguage();
    EXPECT_EQ(bar->tab(PageRights::Version)->text(), QStringLiteral("stale")); // queued
    EXPECT_TRUE(shelltest::waitFor([&] { return bar->tab(PageRights::Version)->text() == QStringLiteral("Version"); }));
    EXPECT_EQ(bar->maxButton()->toolTip(), QStringLiteral("maximize"));
}

TEST_F(Commands, LockAsksFirstAndTheTitleBarShowsTheUser)
{
    answer(0x10000);
    window->lockScreen();
    EXPECT_FALSE(ScreenLock::isUp());
    answer(0x4000);
    window->lockScreen();
    EXPECT_TRUE(ScreenLock::isUp());
    // A second lock request while locked asks nothing.
    asked.clear();
    window->lockScreen();
    EXPECT_TRUE(asked.isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* lock = qobject_cast<lockscreen*>(w))
            delete lock;
    }
    EXPECT_EQ(window->titleWidget()->openCodes().value(0), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

namespace {
VideoDownloadWidget* downloadWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VideoDownloadWidget*>(w))
            return d;
    }
    return nullptr;
}
} // namespace

TEST_F(Commands, TheRecordDownloadToolShowsTheDownloadWindowWithoutChangingPage)
{
    window->setRightsSource([] { return 0; });
    const int page = window->currentPageCode();
    const QList<int> tabs = window->titleWidget()->openCodes();
    HomeWidget* home = window->findChild<HomeWidget*>();
    ASSERT_NE(home, nullptr);
    emit home->showDownloadDlg();
    VideoDownloadWidget* downloads = downloadWindow();
    ASSERT_NE(downloads, nullptr);
    EXPECT_TRUE(downloads->isVisible()) << "no right is needed to see it";
    EXPECT_EQ(window->currentPageCode(), page);
    EXPECT_EQ(window->titleWidget()->openCodes(), tabs);
    emit home->showDownloadDlg();
    EXPECT_FALSE(downloads->isVisible()) << "the tool toggles it";
}
