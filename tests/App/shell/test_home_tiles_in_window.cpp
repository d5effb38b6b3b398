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

class HomeTilesInWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), PageRights::kAdministratorRights);
        window = new MainWindow;
        window->setRightsSource([] { return PageRights::kAdministratorRights; });
        window->showMainWidget();
    }
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        delete folder;
        folder = nullptr;
    }

    static QTemporaryDir* folder;
    static MainWindow* window;
};
QTemporaryDir* HomeTilesInWindow::folder = nullptr;
MainWindow* HomeTilesInWindow::window = nullptr;

TEST_F(HomeTilesInWindow, EachTileOpensItsPage)
{
    HomeWidget* home = window->homeWidget();
    ASSERT_NE(home, nullptr);
    struct Case
    {
        const char* tile;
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
    window->closeVisitorSys_widget();
    window->closeProfile_widget();
}

// Last in the suite: the restart ends this window's run.
TEST_F(HomeTilesInWindow, ARestartTakesDetachedPagesBackUnderTheWindow)
{
    QWidget* page = window->eventCenter();
    ASSERT_NE(page, nullptr);
    window->showEventCenter();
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
