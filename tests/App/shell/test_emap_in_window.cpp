// The e-map page in the main window: built at start-up, opened by the two tiles in their
// modes, taken out into a window of its own and docked again, and handled alarms relayed
// to its map.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EMapGraphicsScene.h"
#include "EMapGraphicsView.h"
#include "EMapMainWidget.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/TitleWidget.h"
#include "picturebuttons/ZPressButton.h"
#include "wqMoveItem.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs one main window against a prepared map database and checks that its e-map page follows the
// window's state. The set-up stores a map and a device icon first, then opens the window with the
// e-map right alone, so the page has something to show from the start. The tests share that window
// and page: they switch modes through the window's slots, undock and dock the page through its
// signals, and look up the icon by device and channel. Each test therefore opens the page in the
// mode it needs instead of relying on the one before.
class EmapInWindow : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        Opening opening;
        opening.rightsSource = [] { return PageRights::RightEmap; };
        // The map has to be stored before the window is built, because the first test expects the
        // page to show it without loading anything itself.
        opening.beforeWindow = leaveAMapWithOneIcon;
        openMainWindow(opening);
    }
    // A map with one icon, as an earlier run left it.
    static void leaveAMapWithOneIcon()
    {
        QDir().mkpath(SqlEmapDatabase::mapFolder());
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(SqlEmapDatabase::mapFolder() + QStringLiteral("/hall.png"));
        MapDBInfo map;
        SqlRecordText::copy(map.name, QByteArray("Hall"));
        SqlRecordText::copy(map.url, QByteArray("mapimg/hall.png"));
        map.parent = 0;
        SqlEmapDatabase::instance()->addMap(&map);
        MapDevDBInfo icon;
        SqlRecordText::copy(icon.name, QByteArray("Door"));
        icon.devid = 3;
        icon.chanid = 2;
        // The icon takes its map's id from the record handed to addMap, so the map must be added
        // first.
        icon.mapid = map.id;
        icon.posx = 40;
        icon.posy = 40;
        SqlEmapDatabase::instance()->addMapDevice(&icon);
    }
};

TEST_F(EmapInWindow, TheTilesOpenThePageInTheirModes)
{
    EMapMainWidget* page = window->emapPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(window->availablePages().contains(PageRights::Emap)) << "both tiles enable";
    ASSERT_EQ(QByteArray(page->view()->currentMap().url), QByteArray("mapimg/hall.png"));

    // Mode 0 is editing and mode 1 is viewing; in viewing mode both mode buttons are hidden, not
    // just one.
    window->onSlotShowEmap(0);
    EXPECT_EQ(window->currentPageCode(), PageRights::Emap);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->editModelButton()->isVisible());
    EXPECT_TRUE(page->view()->mapScene()->isEditMode());

    window->onSlotShowEmap(1);
    EXPECT_FALSE(page->viewModelButton()->isVisible());
    EXPECT_FALSE(page->editModelButton()->isVisible());
    EXPECT_FALSE(page->view()->mapScene()->isEditMode());
}

TEST_F(EmapInWindow, DraggedOutItIsAWindowOfItsOwnAndReturns)
{
    EMapMainWidget* page = window->emapPage();
    window->onSlotShowEmap(1);
    // The page's layout takes the hidden buttons out of its minimum width.
    ASSERT_TRUE(shelltest::waitFor([page] { return page->minimumSizeHint().width() <= 1024; }, 5000));
    // A window cannot be smaller than its layout's minimum, so the 1024 by 768 checked next
    // depends on the wait above.
    window->showEmap_widget();
    ASSERT_TRUE(window->isDetached(PageRights::Emap));
    EXPECT_TRUE(page->isWindow());
    EXPECT_EQ(page->size(), QSize(1024, 768));
    EXPECT_TRUE(page->isDragOut());
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::Emap));

    // Returning docks the page and makes it current, while closeWindow below docks it hidden and
    // leads to the home page.
    emit page->returnToWidget();
    EXPECT_FALSE(window->isDetached(PageRights::Emap));
    EXPECT_FALSE(page->isWindow());
    EXPECT_FALSE(page->isDragOut());
    EXPECT_EQ(window->currentPageCode(), PageRights::Emap);
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::Emap));

    window->showEmap_widget();
    emit page->closeWindow();
    EXPECT_FALSE(window->isDetached(PageRights::Emap));
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
}

TEST_F(EmapInWindow, AHandledAlarmReachesTheMap)
{
    wqMoveItem* icon = window->emapPage()->view()->mapScene()->findDeviceItem(3, 2);
    ASSERT_NE(icon, nullptr);
    icon->setAlarm(true);
    // Alarmed and hidden beforehand, so both checks at the end need a real change.
    icon->setVisible(false);
    emit window->SetEmapItemDealAlarm(3, 2);
    // Looked up again, so the check does not depend on the old pointer outliving the relay.
    icon = window->emapPage()->view()->mapScene()->findDeviceItem(3, 2);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isAlarm());
    EXPECT_TRUE(icon->isVisible());
}

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
