// The visitor and person profile pages in the main window: pages 13 and 14 reopened by the
// workspace restore with their tabs, the visitor page dragged out into its own 1220 x 768
// window with its title band and back, and its bottom bar opening the event centre.
#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "MessageCenter.h"
#include "personsupport/PersonPagesSupport.h"
#include "ProFileWidget.h"
#include "VisitorSystemWidget.h"
#include "bars/BottomWidget.h"
#include "basedata/BaseDataDatabase.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/TitleWidget.h"
#include "picturebuttons/PushButton.h"
#include "support/ShellTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test of the suite works in the one main window.
class FacePagesInWindow : public shelltest::MainWindowSuite
{
};

TEST_F(FacePagesInWindow, TheWorkspaceRestoreReopensBothPagesWithTheirTabs)
{
    EXPECT_TRUE(window->availablePages().contains(PageRights::VisitorSystem));
    EXPECT_TRUE(window->availablePages().contains(PageRights::PersonProfiles));
    {
        // The block ends the QSettings object, which writes the value out to the ini file before
        // restoreWorkspace runs.
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/initialpage"), 2);
    }
    // The array goes to setOpenModules with its length as a separate argument, so the 2 there must
    // follow any change to this list.
    const int open[] = {PageRights::VisitorSystem, PageRights::PersonProfiles};
    BaseDataDatabase::instance()->setOpenModules(open, 2);
    // The last page decides which of the reopened pages is in front. Here it is the profile page,
    // so the visitor page has to come back as a tab without being the current one.
    BaseDataDatabase::instance()->setLastPage(PageRights::PersonProfiles);
    window->restoreWorkspace();
    const QList<int> codes = window->titleWidget()->openCodes();
    EXPECT_TRUE(codes.contains(PageRights::VisitorSystem));
    EXPECT_TRUE(codes.contains(PageRights::PersonProfiles));
    EXPECT_EQ(window->currentPageCode(), PageRights::PersonProfiles);
    // The restored page must be visible inside the main window, not reopened as a window of its
    // own.
    EXPECT_TRUE(window->profilePage()->isVisible());
    EXPECT_FALSE(window->profilePage()->isStandalone());
}

TEST_F(FacePagesInWindow, TheVisitorPageLeavesIntoItsOwnWindowAndReturns)
{
    ASSERT_TRUE(window->openPageByCode(PageRights::VisitorSystem));
    // The pointer is kept through both moves: it is the same widget that leaves the main window
    // and later returns to it.
    VisitorSystemWidget* page = window->visitorPage();
    window->showVisitorSys_widget();
    // The move may finish only after events have been processed, so the test waits for the state
    // instead of reading it at once.
    ASSERT_TRUE(shelltest::waitFor([&] { return page->isWindow() && page->isVisible(); }));
    EXPECT_TRUE(page->isStandalone());
    EXPECT_EQ(page->size(), QSize(1220, 768));
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::VisitorSystem));
    // The samples sit at x = 610, the middle of the 1220 wide page. Rows 20 and 39 must have the
    // band's colour and row 41 must not, which pins the band's lower edge to the rows between.
    const QImage shot = page->grab().toImage();
    EXPECT_EQ(shot.pixelColor(610, 20), QColor(7, 130, 237));
    EXPECT_EQ(shot.pixelColor(610, 39), QColor(7, 130, 237));
    EXPECT_NE(shot.pixelColor(610, 41), QColor(7, 130, 237));
    EXPECT_TRUE(facetest::titleButton(page, QStringLiteral("Return"))->isVisible());
    // Return puts the tab back and makes the page current again. The button itself then
    // disappears, as it belongs only to the separate window.
    facetest::titleButton(page, QStringLiteral("Return"))->click();
    ASSERT_TRUE(shelltest::waitFor([&] { return !page->isWindow(); }));
    EXPECT_FALSE(page->isStandalone());
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::VisitorSystem));
    EXPECT_EQ(window->currentPageCode(), PageRights::VisitorSystem);
    EXPECT_FALSE(facetest::titleButton(page, QStringLiteral("Return"))->isVisible());
}

TEST_F(FacePagesInWindow, TheProfilePageClosesFromItsOwnWindow)
{
    ASSERT_TRUE(window->openPageByCode(PageRights::PersonProfiles));
    ProFileWidget* page = window->profilePage();
    window->showProfileSys_widget();
    ASSERT_TRUE(shelltest::waitFor([&] { return page->isWindow() && page->isVisible(); }));
    EXPECT_EQ(page->size(), QSize(1220, 768));
    // Unlike Return, Close does not restore the tab: the page leaves its window, its code is no
    // longer open, and the main window shows Home.
    facetest::titleButton(page, QStringLiteral("Close"))->click();
    ASSERT_TRUE(shelltest::waitFor([&] { return !page->isWindow(); }));
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::PersonProfiles));
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
}

TEST_F(FacePagesInWindow, APageLeftInItsOwnWindowGoesWithTheMainWindow)
{
    ASSERT_TRUE(window->openPageByCode(PageRights::PersonProfiles));
    window->showProfileSys_widget();
    ASSERT_TRUE(shelltest::waitFor([&] { return window->profilePage()->isWindow(); }));
    // QPointer turns null by itself when the page is destroyed, so it can be asked after the
    // window is gone, where a plain pointer would dangle.
    const QPointer<ProFileWidget> page = window->profilePage();
    // It goes while the services it listens to are still there.
    bool servicesAtItsEnd = false;
    // The lambda runs directly inside the page's destruction and notes whether MessageCenter still
    // exists at that moment. Checking after the delete would not tell the order of the two.
    QObject::connect(page.data(), &QObject::destroyed, [&servicesAtItsEnd] {
        servicesAtItsEnd = MessageCenter::hasInstance();
    });
    // The window is shared by the suite, so the pointer is cleared at once and given a new window
    // at the end. Without that the next test would work on a deleted object.
    delete window;
    window = nullptr;
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(servicesAtItsEnd);
    // Also looks for a profile page that stayed behind as a top-level window of its own.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ProFileWidget*>(top), nullptr);
    // The remaining tests get a main window of their own.
    window = new MainWindow;
    window->showMainWidget();
}

TEST_F(FacePagesInWindow, TheVisitorBarsTotalOpensTheEventCentre)
{
    ASSERT_TRUE(window->openPageByCode(PageRights::VisitorSystem));
    // Emits the bar's signal in place of a click on its total.
    emit window->visitorPage()->bottomBar()->onClickedTotal();
    // Queued: nothing happens within the emission.
    EXPECT_EQ(window->currentPageCode(), PageRights::VisitorSystem);
    EXPECT_TRUE(shelltest::waitFor([&] { return window->currentPageCode() == PageRights::EventCenter; }));
}

} // namespace

// The program has its own entry point and hands gtest's arguments to the shared runner, whose
// result becomes the exit status.
int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
