// The system setup window as page 19 of the real main window: opened by its slot, by the
// registration request and by key operation 3, taken out into a window of its own, brought
// back and closed, and its hot-key page relayed to the key filter's signals.
#include "support/ShellTestSupport.h"

#include "keyedit/KeyLineEdit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "system/SetAcceleratorkeyWidget.h"
#include "system/SystemSetupTabWidget.h"
#include "tabwidget/TabWidget.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests share one window, opened once for the suite, so each starts from the page and the
// detached state that the test before it left behind.
class SetupInMainWindow : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        Opening opening;
        opening.logIn = false;
        openMainWindow(opening);
    }
    void SetUp() override
    {
        // A fixed answer returned at once, so that no question box waits for a click; the lambda
        // captures nothing and can be called at any time until TearDown takes it out.
        MainWindow::setPrompt([](const QString&, int) { return 0x10000; });
    }
    void TearDown() override { MainWindow::setPrompt(nullptr); }

};

TEST_F(SetupInMainWindow, OpensDetachesReturnsAndCloses)
{
    SystemSetupTabWidget* page = window->systemSetupPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(window->availablePages().contains(PageRights::SystemSetup));

    window->showRegisterBasicSetupDlg();
    EXPECT_EQ(window->currentPageCode(), int(PageRights::SystemSetup));
    // Tabs count from 0, so 5 is the sixth page, the registration server.
    EXPECT_EQ(page->tabs()->currentIndex(), 5);
    // Without going home first, the page would still be current from the request above, and a key
    // operation that did nothing would pass.
    window->showHome();
    window->onKeyOperation(3);
    EXPECT_EQ(window->currentPageCode(), int(PageRights::SystemSetup));

    window->showBasicSetup_widget();
    EXPECT_TRUE(window->isDetached(PageRights::SystemSetup));
    EXPECT_TRUE(page->isStandalone());
    EXPECT_TRUE(page->isWindow());
    EXPECT_EQ(page->size(), QSize(1024, 768));
    // A detached page no longer fills the main window, which falls back to its home page.
    EXPECT_EQ(window->currentPageCode(), int(PageRights::Home));
    // While detached, opening it again leaves it in its window.
    window->showBasicSetupDlg();
    EXPECT_TRUE(page->isWindow());

    emit page->returnToWidget();
    EXPECT_FALSE(window->isDetached(PageRights::SystemSetup));
    EXPECT_FALSE(page->isStandalone());
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(window->currentPageCode(), int(PageRights::SystemSetup));

    // Closing is tried from the detached state too: returning makes the page current again, while
    // closing ends at home with the page hidden.
    window->showBasicSetup_widget();
    page->closeClicked();
    EXPECT_FALSE(window->isDetached(PageRights::SystemSetup));
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(window->currentPageCode(), int(PageRights::Home));
    EXPECT_FALSE(page->isVisible());
}

TEST_F(SetupInMainWindow, HotKeysReachTheKeyFilterThroughTheWindow)
{
    SetAcceleratorkeyWidget* keys = window->systemSetupPage()->hotKeyPage();
    QList<QMap<int, int>> maps;
    QObject::connect(window, &MainWindow::signalRefreshKeyMap, keys, [&](QMap<int, int> m) { maps << m; });
    QSignalSpy mode(window, &MainWindow::signalSetMode);
    QSignalSpy enabled(window, &MainWindow::signalAcceleratorKeyEnableChanged);
    // A reset fills the table with the default keys and announces it once; the window must pass on
    // that one map, with F5 in row 3.
    keys->ResetSlot();
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps.front().value(3), int(Qt::Key_F5));
    // The signal starts at a single row's editor, so it has to pass through the hot-key page
    // before the window can emit its own.
    emit keys->rowEditor(2)->signalSetMode(true);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_TRUE(mode.at(0).at(0).toBool());
    emit keys->signalAcceleratorKeyEnableChanged(false);
    ASSERT_EQ(enabled.count(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
