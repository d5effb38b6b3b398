// The workspace save and restore, and the daily device-time synchronisation.
#include "support/ShellTestSupport.h"

#include "CDevManager.h"
#include "GlobalDataCenter.h"
#include "basedata/BaseDataDatabase.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/StorageFolders.h"
#include "mainwindow/WorkspaceJobs.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <QProcess>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The last page is taken out of the open list wherever it occurs and then appended: {21, 22, 21}
// with last page 21 leaves {22} and becomes {22, 21}. The other pages keep their order. With a
// first argument of 1 or 0 these cases restore nothing.
TEST(WorkspaceRestore, PagesOfTheLastRun)
{
    struct Case
    {
        int initialPage;
        QList<int> open;
        int last;
        QList<int> expected;
    };
    const Case cases[] = {
        {2, {7, 3}, 8, {7, 3, 8}},
        {2, {21, 22, 21}, 21, {22, 21}}, // the last page comes last, once
        {2, {1, 21}, 1, {21, 1}},        // home is never an open page
        {2, {}, 0, {}},
        {1, {7, 3}, 8, {}},              // monitors only: none exist here
        {0, {7}, 7, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceJobs::pagesToRestore(c.initialPage, c.open, c.last), c.expected) << c.initialPage;
}

// All rows run in order against one WorkspaceJobs object, which remembers its last send.
// Reordering the rows or building a new object for each would change the expected results.
TEST(DeviceTimeSync, OncePerDayAtTheConfiguredMinute)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    {
        // The inner block destroys the QSettings object, which writes its values to the file
        // before the jobs object is given the path.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/autosynchour"), 3);
        settings.setValue(QStringLiteral("system/autosyncminute"), 0);
    }
    WorkspaceJobs jobs(nullptr, ini);
    QList<qint64> sent;
    // Takes the place of the real sending, so each time sent is recorded in the list.
    jobs.setTimeSender([&](qint64 t) { sent << t; });
    struct Case
    {
        QDateTime now;
        bool sends;
    };
    // Any second within 03:00 matches, so 3:00:30 sends while 2:59:59 and 3:01:00 do not. 1
    // February and 1 March share a day number but both send, so comparing the day of the month
    // alone would fail the sixth row.
    const Case cases[] = {
        {QDateTime(QDate(2026, 1, 31), QTime(2, 59, 59)), false},
        {QDateTime(QDate(2026, 1, 31), QTime(3, 0, 30)), true},
        {QDateTime(QDate(2026, 1, 31), QTime(3, 0, 35)), false}, // same day
        {QDateTime(QDate(2026, 1, 31), QTime(3, 1, 0)), false},
        {QDateTime(QDate(2026, 2, 1), QTime(3, 0, 0)), true},    // first of the next month
        {QDateTime(QDate(2026, 3, 1), QTime(3, 0, 59)), true},   // the same day number a month later
        {QDateTime(QDate(2026, 3, 1), QTime(3, 0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jobs.deviceTimeSyncJob(c.now), c.sends) << c.now.toString().toStdString();
    // Three rows expect true, so three recorded sends show that the return value and the call to
    // the sender go together. Fatal because sent[0] is read next.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], QDateTime(QDate(2026, 1, 31), QTime(3, 0, 30)).toSecsSinceEpoch());
}

TEST(WorkspaceJobsRun, TheTimeJobRunsOnlyWhenSwitchedOnAndStopEndsBoth)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    // Each pass builds a new object, so both jobs start out stopped. The workspace job runs in
    // both passes; only the time job depends on the flag.
    for (const bool timeSync : {false, true}) {
        WorkspaceJobs jobs(nullptr, ini);
        EXPECT_FALSE(jobs.workspaceJobRunning());
        EXPECT_FALSE(jobs.timeSyncJobRunning());
        jobs.start(timeSync);
        EXPECT_TRUE(jobs.workspaceJobRunning());
        EXPECT_EQ(jobs.timeSyncJobRunning(), timeSync);
        jobs.stop();
        EXPECT_FALSE(jobs.workspaceJobRunning());
        EXPECT_FALSE(jobs.timeSyncJobRunning());
    }
}

TEST(StorageFolderSettings, EmptyKeysTakeDefaultsAndEveryFolderExists)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    const QString own = dir.filePath(QStringLiteral("mine/snapshots"));
    // Only the parent is created here. The "snapshots" folder itself is left for prepare() to
    // make, which the existence check below relies on.
    QDir().mkpath(dir.filePath(QStringLiteral("mine")));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("FilePath/capturefile"), own);
        // This key is present but empty, while downfile and configfile are absent altogether; both
        // situations must end in a default below the base folder.
        settings.setValue(QStringLiteral("FilePath/videofile"), QString());
    }
    EXPECT_EQ(StorageFolders::prepare(ini, dir.path()), 4);
    QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("FilePath/capturefile")).toString(), own);
    EXPECT_EQ(settings.value(QStringLiteral("FilePath/videofile")).toString(), dir.path() + QStringLiteral("/video"));
    EXPECT_EQ(settings.value(QStringLiteral("FilePath/downfile")).toString(), dir.path() + QStringLiteral("/download"));
    EXPECT_EQ(settings.value(QStringLiteral("FilePath/configfile")).toString(), dir.path() + QStringLiteral("/config"));
    for (const char* name : {"mine/snapshots", "video", "download", "config"})
        EXPECT_TRUE(QDir(dir.filePath(QString::fromLatin1(name))).exists()) << name;

    // The first argument picks the manual's language variant: 0 gives the plain name, 3 the zh_CN
    // one, and 4 has no manual and gives an empty string.
    EXPECT_TRUE(StorageFolders::manualFor(0, QStringLiteral("/p")).endsWith(QLatin1String("/user's manual.pdf")));
    EXPECT_TRUE(StorageFolders::manualFor(3, QStringLiteral("/p")).endsWith(QLatin1String("/user's manual_zh_CN.pdf")));
    EXPECT_TRUE(StorageFolders::manualFor(4, QStringLiteral("/p")).isEmpty());
}

// The database and the data centre are process-wide singletons, so these tests drop them around
// each run and open a database file in a folder of their own.
class WorkspaceAtTheWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shelltest::useFolder(dir.path());
        CDevManager::setShutdownWaitMs(0);
        GlobalDataCenter::destroyInstance();
    }
    // gtest destroys the fixture's members after TearDown, so the database is released before
    // QTemporaryDir deletes the folder that holds its file.
    void TearDown() override
    {
        BaseDataDatabase::release();
        GlobalDataCenter::destroyInstance();
    }
    QTemporaryDir dir;
};

// The save job rewrites a Monitor page's rows only when its windows changed: the rows of 64
// unchanged windows are not written again every five seconds (a row edited outside stays as
// it is), while a changed window rewrites its page.
TEST_F(WorkspaceAtTheWindow, OnlyChangedPagesAreWrittenAgain)
{
    const QString file = dir.filePath(QStringLiteral("basedata.db"));
    BaseDataDatabase* db = BaseDataDatabase::instance();
    ASSERT_EQ(db->open(file), 0);
    WorkspaceJobs::Workspace workspace;
    workspace.openPages = {3};
    workspace.currentPage = 3;
    workspace.monitorSplit = 64;
    // Channel numbers are the window index plus one, so window 5 holds channel 6 and window 7
    // holds channel 8 before the edits below.
    for (int i = 0; i < 64; ++i) {
        PLAYDATA window;
        window.hwd = 1000 + i;
        window.wayNum = i + 1;
        window.deviceId = 1;
        window.winIndex = i;
        window.groupId = 1;
        workspace.playingWindows[3][i] = window;
    }
    // The lambda holds the workspace by reference and returns a copy at each call, so a later
    // change to the local variable is seen by the next save.
    WorkspaceJobs jobs([&] { return workspace; }, dir.filePath(QStringLiteral("config.ini")));
    // A separate sqlite3 process sees only what has been committed to the file, and can edit rows
    // without the job knowing. The tool must be on the path; if it cannot start, the output is
    // empty and the comparisons fail.
    auto sql = [&](const QString& statement) {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {file, statement});
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    };
    auto channelOf = [&](int index) {
        return sql(QStringLiteral("select wayNum from realplayinfo where realplayWidget = 3 and winIndex = %1").arg(index));
    };

    jobs.saveWorkspaceJob();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from realplayinfo where realplayWidget = 3")), QStringLiteral("64"));
    EXPECT_EQ(channelOf(5), QStringLiteral("6"));

    // 99 is a channel the workspace never holds, so finding it after the next save proves the row
    // was left alone.
    sql(QStringLiteral("update realplayinfo set wayNum = 99 where realplayWidget = 3 and winIndex = 5"));
    jobs.saveWorkspaceJob();
    EXPECT_EQ(channelOf(5), QStringLiteral("99")) << "an unchanged page is not written again";

    // Changing window 7 alone also brings row 5 back from 99 to 6, since the page is written from
    // memory. The count staying at 64 shows that old rows are replaced, not added to.
    workspace.playingWindows[3][7].wayNum = 30;
    jobs.saveWorkspaceJob();
    EXPECT_EQ(channelOf(7), QStringLiteral("30"));
    EXPECT_EQ(channelOf(5), QStringLiteral("6")) << "a changed page is written whole";
    EXPECT_EQ(sql(QStringLiteral("select count(*) from realplayinfo where realplayWidget = 3")), QStringLiteral("64"));
}

TEST_F(WorkspaceAtTheWindow, SavedPagesReopenThroughTheGate)
{
    {
        QSettings settings(dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        // Must be stored before the window is built. In the pagesToRestore cases above, 2 is the
        // value that brings the open pages back.
        settings.setValue(QStringLiteral("system/initialpage"), 2);
    }
    BaseDataDatabase* db = BaseDataDatabase::instance();
    ASSERT_EQ(db->open(dir.filePath(QStringLiteral("basedata.db"))), 0);
    // By the pagesToRestore rule these become UserManage, then Version, so the permitted page is
    // opened last and ends up current.
    const int saved[] = {PageRights::Version, PageRights::UserManage};
    db->setOpenModules(saved, 2);
    db->setLastPage(PageRights::Version);

    QStringList notices;
    // The prompt is static and captures a local list by reference, so it is cleared at the end of
    // the test, after the window is gone.
    MainWindow::setPrompt([&](const QString& text, int) {
        notices << text;
        return 0x400;
    });
    {
        MainWindow window;
        // Set before showMainWidget(), because the gate needs the user's rights when the saved
        // pages reopen.
        window.setRightsSource([] { return PageRights::RightPreview; });
        window.showMainWidget();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.currentPageCode(), PageRights::Version);
        // User management needs its right, which this user lacks: refused by the gate.
        EXPECT_EQ(notices, QStringList{window.rightsNotice()});

        // The save job stores the open tabs without home and the current page.
        window.showHome();
        // Called directly instead of waiting for the timer. It overwrites the two pages planted
        // above, so the refused UserManage is no longer stored as open.
        window.workspaceJobs()->saveWorkspaceJob();
        QList<int> open;
        int count = 0;
        ASSERT_TRUE(db->getOpenModules(open, count));
        EXPECT_EQ(open, QList<int>{PageRights::Version});
        EXPECT_EQ(db->getLastPage(), PageRights::Home);
    }
    MainWindow::setPrompt(nullptr);
}

// Every page of the last run stored as open: a user with only the Preview right gets back
// the pages he may open and one notice for the others, once the window shows and the
// start-up is over; a user with every right gets every page back and no notice. The notice
// runs an event loop of its own, as the message box does.
TEST_F(WorkspaceAtTheWindow, RefusedPagesAreToldOnceAfterTheStart)
{
    {
        QSettings settings(dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/initialpage"), 2);
    }
    QVector<int> every;
    // Relies on the page codes from Emap to OperationLog being consecutive; the rising order also
    // matters for the comparison at the end.
    for (int code = PageRights::Emap; code <= PageRights::OperationLog; ++code)
        every << code;
    struct Case
    {
        int rights;
        int notices;
    };
    const Case cases[] = {{PageRights::RightPreview, 1}, {PageRights::kAdministratorRights, 0}};
    for (const Case& c : cases) {
        // Fetched anew in each pass, because the instance is released at the end of the previous
        // one.
        BaseDataDatabase* db = BaseDataDatabase::instance();
        ASSERT_EQ(db->open(dir.filePath(QStringLiteral("basedata.db"))), 0);
        db->setOpenModules(every.constData(), every.size());
        db->setLastPage(PageRights::UserManage);
        QStringList notices;
        bool started = false;
        // Starts true and can only be cleared, so the administrator's pass, which expects no
        // notice, leaves it true.
        bool shownWhenTold = true;
        MainWindow* asking = nullptr;
        MainWindow::setPrompt([&](const QString& text, int) {
            notices << text;
            shownWhenTold = shownWhenTold && started && asking && asking->isVisible();
            // Events already waiting are handled inside this nested loop, as under an open message
            // box. A further notice raised meanwhile would be counted too.
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            return 0x400;
        });
        {
            MainWindow window;
            asking = &window;
            window.setRightsSource([&] { return c.rights; });
            window.showMainWidget();
            // Set only after showMainWidget() has returned, so a notice raised within that call
            // clears shownWhenTold.
            started = true;
            // The second round handles work that was queued while the first one ran.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(notices.size(), c.notices) << c.rights;
            for (const QString& text : notices)
                EXPECT_EQ(text, window.rightsNotice());
            EXPECT_TRUE(shownWhenTold) << "told during the start-up";

            window.workspaceJobs()->saveWorkspaceJob();
            QList<int> open;
            int count = 0;
            ASSERT_TRUE(db->getOpenModules(open, count));
            QList<int> expected;
            for (int code : every) {
                // The four monitor pages are expected back whatever the rights; every other page
                // must pass PageRights::allowed().
                if (PageRights::allowed(code, c.rights) || (code >= PageRights::Monitor1 && code <= PageRights::Monitor4))
                    expected << code;
            }
            // Restoring moves the last page, UserManage, to the end, so the stored order may
            // differ from the code order. Sorting compares the set of pages only.
            std::sort(open.begin(), open.end());
            EXPECT_EQ(open, expected) << c.rights;
        }
        // Cleared before the captured locals go out of scope at the end of the pass; releasing the
        // database lets the next pass open it again.
        MainWindow::setPrompt(nullptr);
        BaseDataDatabase::release();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
