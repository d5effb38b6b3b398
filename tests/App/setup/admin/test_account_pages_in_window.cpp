// Pages 18 and 22 in the real main window: opened through the rights gate, taken out into
// windows of their own, brought back and closed; the bottom bar's shortcuts.
#include "support/AdminTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "UserManagerTabWidget.h"
#include "bars/BottomWidget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/TitleWidget.h"
#include "opLogListWidget.h"
#include "opLogMainWidget.h"

#include <QDate>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using admintest::sqlite;

namespace {

// One main window and one program folder serve the whole suite, so pages and tabs left open by one
// test are still there for the next. The login and the recorded notices are renewed for each test.
class AccountPagesInWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = admintest::prepareProgram(QStringLiteral("admin"), 0x3FFF);
        window = new MainWindow;
        window->showMainWidget();
    }
    // The window goes first, because releaseProgram takes away the database layer and the core
    // facade that its pages work on.
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        admintest::releaseProgram(folder);
    }
    void SetUp() override
    {
        // A test may have reduced the rights in the running facade, so the full set is put back
        // here.
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("admin"), QString(), 0x3FFF);
        asked.clear();
        // The hook keeps the text of the notice and returns a fixed answer, so a test can compare
        // what was asked without a box waiting for a click.
        MainWindow::setPrompt([this](const QString& text, int) {
            asked << text;
            return 0x400;
        });
    }
    // The hook captures this test object, which is destroyed after the test while the window lives
    // on, so it must not stay installed.
    void TearDown() override { MainWindow::setPrompt(nullptr); }
    static bool tabOpen(int code) { return window->titleWidget()->openCodes().contains(code); }

    static QTemporaryDir* folder;
    static MainWindow* window;
    QStringList asked;
};
QTemporaryDir* AccountPagesInWindow::folder = nullptr;
MainWindow* AccountPagesInWindow::window = nullptr;

// The same page object is followed through all four states. Detaching removes its tab and sends
// the main window to Home; returning brings the tab back as the current page.
TEST_F(AccountPagesInWindow, UserManagementOpensDetachesReturnsAndCloses)
{
    UserManagerTabWidget* page = window->userManagePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(window->availablePages().contains(PageRights::UserManage));
    window->showUserManageDlg();
    EXPECT_EQ(window->currentPageCode(), PageRights::UserManage);
    EXPECT_TRUE(tabOpen(PageRights::UserManage));
    EXPECT_FALSE(page->isStandalone());

    window->showUserManage_widget();
    EXPECT_TRUE(page->isWindow());
    EXPECT_TRUE(page->isStandalone());
    EXPECT_EQ(page->size(), QSize(1024, 768));
    EXPECT_FALSE(tabOpen(PageRights::UserManage));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);

    emit page->returnToWidget();
    EXPECT_FALSE(page->isWindow());
    EXPECT_FALSE(page->isStandalone());
    EXPECT_TRUE(tabOpen(PageRights::UserManage));
    EXPECT_EQ(window->currentPageCode(), PageRights::UserManage);

    window->showUserManage_widget();
    // Closed while it stands alone, the page stops being a window but does not come back as a tab,
    // unlike after returnToWidget.
    emit page->closeWindow();
    EXPECT_FALSE(page->isWindow());
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(tabOpen(PageRights::UserManage));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
}

TEST_F(AccountPagesInWindow, RightsAreCheckedWhenThePageOpens)
{
    window->showUserManageDlg();
    ASSERT_EQ(window->currentPageCode(), PageRights::UserManage);
    window->showHome();
    // Without UserManage the page does not open again; the open one keeps its tab.
    CCommon::GetInstance()->UpdateCurrentUserRights(QStringLiteral("admin"), 0x3FFF & ~0x800);
    window->showUserManageDlg();
    // Comparing the whole list shows that the refusal asked exactly once, with the rights notice
    // and nothing else.
    EXPECT_EQ(asked, QStringList{window->rightsNotice()});
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    EXPECT_TRUE(tabOpen(PageRights::UserManage));
    // Switching to a tab that is already open works without the right, since the check belongs to
    // opening the page.
    emit window->titleWidget()->turnUserManage();
    EXPECT_EQ(window->currentPageCode(), PageRights::UserManage);
    // The window is shared, so the tab is closed here and not left to the next test.
    window->closeUserManager();
    // The operation log needs no right.
    CCommon::GetInstance()->UpdateCurrentUserRights(QStringLiteral("admin"), 0);
    window->showopLogDlg();
    EXPECT_EQ(window->currentPageCode(), PageRights::OperationLog);
    window->closeopLog();
}

TEST_F(AccountPagesInWindow, OperationLogShowsTodayAndForgetsOnClose)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The table is emptied first so that entries logged earlier cannot change the count. Both
    // places marked %1 receive today's date, which makes two rows of today and one of 2020; the
    // page is expected to show 2.
    sqlite(QStringLiteral("delete from table_log; insert into table_log (devid,chanid,type,alarmtime,user,log,favorite) "
                          "values (0,0,1001,'%1 08:00:00','admin','in',0),(0,0,1002,'%1 09:00:00','admin','out',0),"
                          "(0,0,1001,'2020-01-01 08:00:00','admin','old',0);")
               .arg(today));
    opLogMainWidget* page = window->opLogPage();
    ASSERT_NE(page, nullptr);
    window->showopLogDlg();
    EXPECT_EQ(window->currentPageCode(), PageRights::OperationLog);
    EXPECT_EQ(page->listWidget()->total(), 2);

    window->showopLog_widget();
    EXPECT_TRUE(page->isWindow());
    EXPECT_TRUE(page->isStandalone());
    EXPECT_FALSE(tabOpen(PageRights::OperationLog));
    // Opening it again while it stands alone leaves it as it is.
    window->showopLogDlg();
    EXPECT_TRUE(page->isStandalone());
    emit page->returnToWidget();
    EXPECT_FALSE(page->isStandalone());
    EXPECT_EQ(window->currentPageCode(), PageRights::OperationLog);

    // Here the page is closed while it sits in the main window, not as a window of its own. The
    // tab goes and the list is emptied, so its rows do not wait for the next opening.
    emit page->closeWindow();
    EXPECT_FALSE(tabOpen(PageRights::OperationLog));
    EXPECT_EQ(page->listWidget()->table()->rowCount(), 0);
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
}

TEST_F(AccountPagesInWindow, BottomBarLeadsToTheEventCentre)
{
    window->showUserManageDlg();
    // The signal is emitted from the user page's own bottom bar, which shows that the bar of an
    // embedded page is wired to the main window.
    emit window->userManagePage()->bottomBar()->onClickedAlarm();
    EXPECT_EQ(window->currentPageCode(), PageRights::EventCenter);
    EXPECT_TRUE(tabOpen(PageRights::EventCenter));
    window->closeUserManager();
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
