// The home page's tiles in the main window: each tile opens its page, and a restart takes
// the pages that are windows of their own back under the main window.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "ProFileWidget.h"
#include "VisitorSystemWidget.h"
#include "home/HomeWidget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Opens the main window with administrator rights and emits the home page's signals directly,
// checking that the window answers each with the right page. Some pages become the window's
// current page and are recognised by their code, while the visitor and profile pages are only
// checked for being visible. Tests in the suite share one window, so each leaves it in a state the
// others can start from. The restart test derives its own suite, since it uses the window up.
class HomeTilesInWindow : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        Opening opening;
        opening.loginRights = PageRights::kAdministratorRights;
        opening.rightsSource = [] { return PageRights::kAdministratorRights; };
        openMainWindow(opening);
    }
};

// A restart ends the window's run, so it has a window of its own, whatever order the tests
// run in.
class HomeTilesRestart : public HomeTilesInWindow
{
};

TEST_F(HomeTilesInWindow, EachTileOpensItsPage)
{
    HomeWidget* home = window->homeWidget();
    ASSERT_NE(home, nullptr);
    struct Case
    {
        const char* tile;
        // A Qt signal is an ordinary member function, so its address can sit in a table and be
        // called through home->* below. That works here because all five signals take no
        // arguments.
        void (HomeWidget::*signal)();
        int page;
    };
    const Case cases[] = {
        {"event history", &HomeWidget::showEventDealwithDlg, PageRights::EventHistory},
        {"face match", &HomeWidget::showRealtimeFaceVerifyDialog, PageRights::RealtimeFaceMatch},
        {"face search", &HomeWidget::showSearchFaceVerifyDialog, PageRights::FaceSearch},
        {"gate guard", &HomeWidget::showGateGuardDialog, PageRights::GateGuard},
        {"sub-stations", &HomeWidget::showSlaveSetup, PageRights::SubStations},
    };
    for (const Case& c : cases) {
        // Going home first means the page left by the previous row cannot satisfy the check by
        // itself.
        window->showHome();
        ASSERT_EQ(window->currentPageCode(), PageRights::Home) << c.tile;
        emit(home->*c.signal)();
        EXPECT_EQ(window->currentPageCode(), c.page) << c.tile;
    }
    window->showHome();
}

TEST_F(HomeTilesInWindow, TheVisitorAndProfileTilesShowTheirPages)
{
    HomeWidget* home = window->homeWidget();
    ASSERT_NE(window->visitorPage(), nullptr);
    ASSERT_NE(window->profilePage(), nullptr);
    EXPECT_FALSE(window->visitorPage()->isVisible());
    emit home->showVistorDlg();
    EXPECT_TRUE(window->visitorPage()->isVisible());
    emit home->showProfileDlg();
    EXPECT_TRUE(window->profilePage()->isVisible());
    // Both pages are closed again because the window is shared with the other tests.
    window->closeVisitorSys_widget();
    window->closeProfile_widget();
}

TEST_F(HomeTilesRestart, ARestartTakesDetachedPagesBackUnderTheWindow)
{
    QWidget* page = window->eventCenter();
    ASSERT_NE(page, nullptr);
    window->showEventCenter();
    // The page is opened in the window first and then taken out; the two asserts make sure it
    // really is detached, or the restart would have nothing to bring back.
    window->showEventCenter_widget();
    ASSERT_TRUE(window->isDetached(PageRights::EventCenter));
    ASSERT_TRUE(page->isWindow());
    QSignalSpy restarted(window, &MainWindow::MainWidgetLogout);
    window->onAppReboot();
    EXPECT_EQ(restarted.count(), 1);
    EXPECT_FALSE(page->isWindow()) << "a page left as a window of its own stays on screen";
}

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
