// The home page: counts, tiles and tools, and what the main window does with them.
#include "support/ShellTestSupport.h"

#include "CDevManager.h"
#include "SearchDeviceCount.h"
#include "home/HomeWidget.h"
#include "home/SkinButtons.h"
#include "mainwindow/PageRights.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests the home page at three levels: single tiles and tools fed with made-up mouse events, the
// page's signals and enabled states, and the device counts that arrive from the shared counter.
// The mouse helper hands an event straight to one widget and returns when it has been handled, so
// signal counts can be read on the next line. Because it skips the search for the widget under the
// pointer, the layout test asks childAt for that separately. The HomePage tests share one folder
// and the counter and registry singletons, so the test that registers devices destroys both at its
// end.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // carries its own button.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(HomeTiles, AClickIsAPressAndReleaseAtOnePoint)
{
    struct Case
    {
        QPoint press;
        QPoint release;
        Qt::MouseButton button;
        bool pressFirst;
        int clicks;
    };
    // The second row moves a single pixel, from 5 to 6, and that is enough to lose the click.
    const Case cases[] = {
        {{5, 5}, {5, 5}, Qt::LeftButton, true, 1},
        {{5, 5}, {6, 5}, Qt::LeftButton, true, 0},
        {{5, 5}, {5, 5}, Qt::RightButton, true, 0},
        {{5, 5}, {5, 5}, Qt::LeftButton, false, 0}, // release without a press on the tile
    };
    for (const Case& c : cases) {
        SkinButtonWidget tile;
        QSignalSpy spy(&tile, &SkinButtonWidget::clicked);
        if (c.pressFirst)
            mouse(&tile, QEvent::MouseButtonPress, c.press, c.button);
        mouse(&tile, QEvent::MouseButtonRelease, c.release, c.button);
        EXPECT_EQ(spy.count(), c.clicks) << c.release.x() << " button " << int(c.button);
    }
    SkinToolButton tool;
    QSignalSpy toolSpy(&tool, &SkinToolButton::clicked);
    mouse(&tool, QEvent::MouseButtonPress, {2, 2});
    EXPECT_EQ(toolSpy.count(), 1) << "a tool acts on the press";
    mouse(&tool, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton);
    EXPECT_EQ(toolSpy.count(), 1);
}

class HomePage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        shelltest::useFolder(folder->path());
    }
    static void TearDownTestSuite()
    {
        // The counter goes before the folder is removed, so it cannot outlive the place it was set
        // up with.
        SearchDeviceCount::destroyInstance();
        delete folder;
    }
    static QTemporaryDir* folder;
};
QTemporaryDir* HomePage::folder = nullptr;

TEST_F(HomePage, CountsShowTotalOnlineAndOffline)
{
    HomeWidget home;
    ContentWidget* content = home.content();
    EXPECT_EQ(content->countText(0), QStringLiteral("0"));
    // The page asked for counts when it started; an empty registry answers 0 and 0.
    content->onSlotSetDeviceCount(5, 3);
    EXPECT_EQ(content->countText(0), QStringLiteral("5"));
    EXPECT_EQ(content->countText(1), QStringLiteral("3"));
    // Offline is worked out as total less online: 5 - 3 = 2 here, and 7 - 7 = 0 below.
    EXPECT_EQ(content->countText(2), QStringLiteral("2"));
    emit SearchDeviceCount::getInstance()->signalCountRes(7, 7);
    // Waited for instead of read at once, so the check holds even if the counts reach the page
    // through the event loop.
    EXPECT_TRUE(shelltest::waitFor([&] { return content->countText(0) == QLatin1String("7"); }));
    EXPECT_EQ(content->countText(2), QStringLiteral("0"));
}

TEST_F(HomePage, TilesEmitTheirSignalsAndPagesThatDoNotExistAreDisabled)
{
    HomeWidget home;
    ContentWidget* content = home.content();
    QSignalSpy emap(&home, &HomeWidget::showEmap);
    QSignalSpy version(&home, &HomeWidget::showVersionSetupDlg);
    QSignalSpy playback(&home, &HomeWidget::showRecordPlaybackDlg);
    // Tiles 3 and 8 end in the same signal, and only its argument tells them apart: 1 to show the
    // map, 0 to configure it.
    emit content->tile(3)->clicked();
    emit content->tile(8)->clicked();
    ASSERT_EQ(emap.count(), 2);
    EXPECT_EQ(emap.at(0).at(0).toInt(), 1) << "Emap Show";
    EXPECT_EQ(emap.at(1).at(0).toInt(), 0) << "Emap Config";
    emit content->tile(2)->clicked();
    EXPECT_EQ(playback.count(), 1);

    // With just these two pages no tile has a page to open, and a tool stays enabled only if its
    // page is Version.
    content->setAvailablePages({PageRights::Home, PageRights::Version});
    for (int i = 0; i < ContentWidget::kTileCount; ++i)
        EXPECT_FALSE(content->tile(i)->isEnabled()) << content->tile(i)->title().toStdString();
    for (int i = 0; i < ContentWidget::kToolCount; ++i)
        EXPECT_EQ(content->tool(i)->isEnabled(), ContentWidget::toolPage(i) == PageRights::Version) << i;
    // A disabled tile takes no click.
    SkinButtonWidget* tile = content->tile(2);
    home.show();
    mouse(tile, QEvent::MouseButtonPress, {5, 5});
    mouse(tile, QEvent::MouseButtonRelease, {5, 5});
    QCoreApplication::processEvents();
    // Still the one from the direct emit above: sendEvent delivers to a disabled widget too, so it
    // is the widget that has to drop the click.
    EXPECT_EQ(playback.count(), 1);
    // Enabled by hand, so the click below does not depend on which page tool 2 belongs to.
    content->tool(2)->setEnabled(true);
    mouse(content->tool(2), QEvent::MouseButtonPress, {2, 2});
    EXPECT_EQ(version.count(), 1);
}

TEST_F(HomePage, TheBusinessBoxReachesTheLastRowBehindTheAppConfigTiles)
{
    HomeWidget home;
    home.resize(1400, 900);
    home.show();
    // Lets the pending show and layout events run; before that the geometries read below would not
    // be final.
    QCoreApplication::processEvents();
    ContentWidget* content = home.content();
    QWidget* businessBox = content->tile(0)->parentWidget();
    QWidget* tileArea = businessBox->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(tileArea->layout());
    ASSERT_NE(grid, nullptr);
    // Starting values that fail the checks: if the box were not in the grid, getItemPosition would
    // leave them as they are.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(businessBox), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(rowSpan, 5) << "a row span of 0 reaches down to the last row";
    EXPECT_EQ(columnSpan, 10);
    // The box lies under the App Config rows; their tiles still take the mouse.
    for (int i = 4; i < ContentWidget::kTileCount; ++i) {
        SkinButtonWidget* tile = content->tile(i);
        // Without an overlap the hit test below would prove nothing, so a layout that no longer
        // overlaps stops the test.
        ASSERT_TRUE(businessBox->geometry().intersects(tile->geometry())) << i;
        QWidget* hit = tileArea->childAt(tile->geometry().center());
        // childAt returns the innermost child, which may be a label inside the tile, so a
        // descendant counts as a hit as well.
        EXPECT_TRUE(hit == tile || tile->isAncestorOf(hit)) << i;
    }
}

TEST_F(HomePage, TheCountsComeWithoutAnotherPageAskingForThem)
{
    // A short cycle keeps the waits brief; the value is put back to 2000 at the end for whatever
    // runs later in the process.
    SearchDeviceCount::setCycleMs(50);
    CDevManager* registry = CDevManager::GetInstance();
    for (int id : {71, 72}) {
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("Home %1").arg(id);
        registry->AddDevice(d, true);
    }
    {
        // The inner block ends the page's life before the counter and the registry are destroyed.
        HomeWidget home;
        ContentWidget* content = home.content();
        // Devices registered before the page was made are counted at once.
        EXPECT_TRUE(shelltest::waitFor([&] { return content->countText(0) == QLatin1String("2"); }))
            << content->countText(0).toStdString();
        EXPECT_EQ(content->countText(1), QStringLiteral("0"));
        // Registering a device does not bring it online, so both count as offline: 2 - 0 = 2.
        EXPECT_EQ(content->countText(2), QStringLiteral("2"));
        // A device added later is counted without the device page being open.
        DeviceRecord d;
        d.deviceId = 73;
        d.name = QStringLiteral("Home 73");
        registry->AddDevice(d, true);
        EXPECT_TRUE(shelltest::waitFor([&] { return content->countText(0) == QLatin1String("3"); }))
            << content->countText(0).toStdString();
        EXPECT_EQ(content->countText(2), QStringLiteral("3"));
    }
    // The counter goes first, since it counts the devices held by the registry destroyed below.
    SearchDeviceCount::destroyInstance();
    SearchDeviceCount::setCycleMs(2000);
    CDevManager::DestroyInstance();
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
