// The title bar: tab row and overflow menu, opening, removing, closing and dragging tabs,
// the system buttons, skins, keys and the open-page report.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "Theme.h"
#include "buttons/ToolButton.h"
#include "mainwindow/TitleWidget.h"
#include "picturebuttons/PicButton.h"
#include "picturebuttons/PushButton.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Signal = void (TitleWidget::*)();
// The signal that reports each tab, indexed by tab code: entry 7 is turnEventCenter, entry 21
// turnVersionManage. Codes start at 1, so entry 0 is a null filler. The order must follow the
// codes, as the tests look signals up by number.
const Signal kTurnSignals[TitleWidget::kTabCount + 1] = {
    nullptr,
    &TitleWidget::turnHome,
    &TitleWidget::turnEmap,
    &TitleWidget::turnReal1,
    &TitleWidget::turnReal2,
    &TitleWidget::turnReal3,
    &TitleWidget::turnReal4,
    &TitleWidget::turnEventCenter,
    &TitleWidget::turnPlayBack,
    &TitleWidget::turnEventPro,
    &TitleWidget::turnConfigSet,
    &TitleWidget::turnResManage,
    &TitleWidget::turnEventPlan,
    &TitleWidget::turnVistorSys,
    &TitleWidget::turnProfile,
    &TitleWidget::turnVerifyRealtime,
    &TitleWidget::turnVerifySystem,
    &TitleWidget::turnGateGuard,
    &TitleWidget::turnUserManage,
    &TitleWidget::turnBasicManage,
    &TitleWidget::turnSlaveManage,
    &TitleWidget::turnVersionManage,
    &TitleWidget::turnopLog,
};

// The folder with the logo and theme settings is shared by the whole suite, while each test gets a
// new bar in a new host. Tests that loop over cases either call SetUp again for a clean bar or
// undo their changes at the end of a round.
class TitleBar : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        shelltest::useFolder(folder->path());
        CDevManager::setShutdownWaitMs(0);
        // A logo as wide as the logo label, the gap after it and the layout's spacing, so
        // that the room the bar computes is exactly the space the tabs have.
        QDir(folder->path()).mkpath(QStringLiteral("Theme"));
        // 154 is the 138 pixels of the logo label plus 16 for the gap and the spacing. A change to
        // the label's size has to be followed here.
        QImage logo(154, 38, QImage::Format_ARGB32);
        logo.fill(QColor(200, 200, 200));
        logo.save(folder->filePath(QStringLiteral("logo.png")));
        QFile ini(folder->filePath(QStringLiteral("Theme/tc.ini")));
        ini.open(QIODevice::WriteOnly);
        // The logo is named by its full path, so it is found whatever the current folder is.
        ini.write("[img]\nlogo=" + folder->filePath(QStringLiteral("logo.png")).toUtf8() + "\n");
        ini.close();
        QDir::setCurrent(folder->path());
    }
    static void TearDownTestSuite()
    {
        // The singletons go first, while the folder still exists; deleting the QTemporaryDir
        // removes it from disk.
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        delete folder;
        folder = nullptr;
    }
    // Also called from inside tests, so it has to dispose of an earlier pair. The bar goes before
    // the host because the host, as its parent, would delete it too and leave the unique_ptr with
    // a dangling pointer.
    void SetUp() override
    {
        // A child, as in the main window: a window would not shrink below its row.
        bar.reset();
        host.reset(new QWidget);
        host->resize(kWideWidth + 200, 120);
        bar.reset(new TitleWidget(host.get()));
        bar->resize(kWideWidth, 50);
        host->show();
        // The layout has to be worked out before the room means anything, so it is polled until it
        // reaches a plausible size for the wide bar.
        ASSERT_TRUE(shelltest::waitFor([this] { return bar->tabRoom() > 1000; }));
        wideRoom = bar->tabRoom();
    }
    void TearDown() override
    {
        // The child before the parent, as in SetUp, so that the bar is deleted once.
        bar.reset();
        host.reset();
    }

    // Resizes the bar so that the room for tabs is `room` pixels.
    void setRoom(int room)
    {
        // What the bar uses beside the tabs stays the same at any width, so width and room change
        // by the same amount. If the wide bar had a room of 2000, a room of 560 would need 2400 +
        // 560 - 2000 = 960 pixels.
        bar->resize(kWideWidth + room - wideRoom, 50);
        QCoreApplication::processEvents();
        // Confirms that the arithmetic held. A fatal check in a helper ends the helper, not the
        // test that called it.
        ASSERT_EQ(bar->tabRoom(), room);
    }
    // Opens the tabs so that the row reads home, then `codes` in this order.
    void openInOrder(const QList<int>& codes)
    {
        // Each opened tab lands right after home and pushes the others along, so the codes are
        // opened from last to first. For 2, 8, 21 the calls are 21, 8, 2 and the row reads 1, 2,
        // 8, 21.
        for (int i = codes.size() - 1; i >= 0; --i)
            bar->openPageTab(codes[i]);
        QList<int> expected{1};
        expected << codes;
        ASSERT_EQ(bar->openCodes(), expected);
    }
    // Asks whether the tab would show if the bar did, so the answer does not depend on the host
    // being on screen.
    bool shown(int code) const { return bar->tab(code)->isVisibleTo(bar.get()); }

    static constexpr int kWideWidth = 2400;
    static QTemporaryDir* folder;
    // Declared before the bar, so that member destruction also takes the bar first.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TitleWidget> bar;
    // The room measured at kWideWidth, the reference for setRoom.
    int wideRoom = 0;
};
QTemporaryDir* TitleBar::folder = nullptr;

// The number of tabs shown is the room divided by the tab width of 140, rounded down; the rest of
// the row moves to the menu in the same order.
TEST_F(TitleBar, TheRoomDecidesWhichTabsShowAndWhichBecomeMenuEntries)
{
    struct Case
    {
        const char* name;
        int room;
        QList<int> open; // after home
        int fit;         // -1: all tabs shown, no menu
    };
    // Home counts as a tab in these sums. 610 and 560 both hold the four open tabs; 660 holds four
    // of five; 350 holds two of five; 100 holds none, so even home becomes an entry.
    const Case cases[] = {
        {"room for all", 4 * 140 + 50, {2, 8, 21}, -1},
        {"exactly room for all", 4 * 140, {2, 8, 21}, -1},
        {"one too many", 4 * 140 + 100, {2, 8, 21, 19}, 4},
        {"several too many", 2 * 140 + 70, {3, 7, 12, 22}, 2},
        {"not even one", 100, {2, 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case, or the tabs of the case before would still be in the row.
        SetUp();
        openInOrder(c.open);
        setRoom(c.room);
        const QList<int> all = bar->openCodes();
        if (c.fit < 0) {
            EXPECT_EQ(bar->shownCodes(), all);
            EXPECT_FALSE(bar->spacerInRow());
            EXPECT_FALSE(bar->moreButton()->isVisibleTo(bar.get()));
            EXPECT_TRUE(bar->overflowActions().isEmpty());
            for (int code : all) {
                EXPECT_TRUE(shown(code)) << code;
                EXPECT_EQ(bar->tab(code)->font().pixelSize(), 14);
                EXPECT_EQ(bar->tab(code)->font().weight(), 75);
            }
            continue;
        }
        EXPECT_EQ(bar->shownCodes(), all.mid(0, c.fit));
        EXPECT_TRUE(bar->spacerInRow());
        EXPECT_TRUE(bar->moreButton()->isVisibleTo(bar.get()));
        EXPECT_EQ(bar->moreButton()->menu(), bar->overflowMenu());
        const QList<QAction*> actions = bar->overflowActions();
        ASSERT_EQ(actions.size(), all.size() - c.fit);
        EXPECT_EQ(bar->overflowMenu()->actions(), actions);
        for (int i = 0; i < actions.size(); ++i) {
            // Menu entries continue where the shown tabs stop. In the row 1, 3, 7, 12, 22 with two
            // shown, entry 0 stands for 7 and entry 2 for 22.
            const int code = all[c.fit + i];
            EXPECT_FALSE(shown(code)) << code;
            EXPECT_EQ(actions[i]->text(), bar->tab(code)->text()) << code;
            EXPECT_FALSE(actions[i]->text().isEmpty()) << code;
            EXPECT_FALSE(actions[i]->icon().isNull()) << code;
            EXPECT_EQ(actions[i]->font().pixelSize(), 13);
            EXPECT_EQ(actions[i]->font().weight(), 75);
        }
    }
}

// Puts every open tab into the menu and compares each entry's icon, pixel by pixel, with the
// picture expected for its page.
TEST_F(TitleBar, MenuEntriesCarryTheMenuIconsOfTheirPages)
{
    struct Case
    {
        int code;
        const char* icon;
    };
    const Case cases[] = {{3, ":/toolWidget/monitor"},   {7, ":/toolWidget/center"},
                          {8, ":/toolWidget/playback"},  {10, ":/toolWidget/ressetup"},
                          {15, ":/toolWidget/visitor"},  {20, ":/toolWidget/ressetup"},
                          {22, ":/toolWidget/opLog"},    {1, ":/toolWidget/home"}};
    QList<int> open;
    for (const Case& c : cases) {
        // Home is in the row from the start and openInOrder adds it to its expectation, so it must
        // not be listed again.
        if (c.code != 1)
            open << c.code;
    }
    openInOrder(open);
    setRoom(60); // nothing fits: every tab is an entry, home first
    const QList<QAction*> actions = bar->overflowActions();
    ASSERT_EQ(actions.size(), open.size() + 1);
    for (const Case& c : cases) {
        // With no tab shown, an entry's index in the menu equals the tab's position in the row.
        const int index = bar->openCodes().indexOf(c.code);
        ASSERT_GE(index, 0);
        const QImage expected = QPixmap(QString::fromLatin1(c.icon)).toImage();
        ASSERT_FALSE(expected.isNull()) << c.icon;
        // The icon is asked for at the picture's own size, to avoid scaling, and converted to its
        // format, because images of different formats do not compare equal.
        const QImage got = actions[index]->icon().pixmap(expected.size()).toImage().convertToFormat(expected.format());
        EXPECT_EQ(got, expected) << c.code;
    }
    // The home entry leads home like the home tab.
    QSignalSpy home(bar.get(), &TitleWidget::turnHome);
    actions[0]->trigger();
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(bar->selectedCode(), 1);
}

// Follows the row through opening, reopening and removing. Opening selects the tab without
// emitting its turn signal; removing changes the row alone.
TEST_F(TitleBar, OpeningMovesTheTabToPositionOneAndRemovingLeavesTheSelection)
{
    // Watches turnEmap, which covers both calls of openEmapTab below.
    QSignalSpy anySignal(bar.get(), &TitleWidget::turnEmap);
    bar->openEmapTab();
    bar->openReal1Tab();
    bar->openEventCenterTab();
    // The latest opened stands nearest to home: 2 went in first and was pushed right by 3 and then
    // by 7.
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, 7, 3, 2}));
    EXPECT_EQ(bar->selectedCode(), 7);
    bar->openEmapTab(); // already open: moves, not added twice
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, 2, 7, 3}));
    EXPECT_EQ(bar->selectedCode(), 2);
    // Counts over every tab, open or not, so a former selection that was not cleared would show up
    // as a second one.
    int selected = 0;
    for (int code = 1; code <= TitleWidget::kTabCount; ++code)
        selected += bar->tab(code)->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(anySignal.count(), 0); // opening reports nothing

    bar->removeEmapTab();
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, 7, 3}));
    EXPECT_EQ(bar->selectedCode(), 2); // the selection is the main window's business
    // Removing a tab that is not in the row changes nothing. Other tests rely on this when they
    // clear up without checking what is open.
    bar->removeEmapTab();
    EXPECT_EQ(bar->openCodes(), (QList<int>{1, 7, 3}));
    // The tab object outlives its removal from the row; it is hidden and can still be reached by
    // its code.
    EXPECT_FALSE(shown(2));
    bar->markHomeTab();
    EXPECT_EQ(bar->selectedCode(), 1);
    EXPECT_EQ(bar->shownCodes(), (QList<int>{1, 7, 3}));
}

// Choosing an entry brings its tab from the menu into the visible part of the row, selects it and
// emits its turn signal, once or twice depending on the page.
TEST_F(TitleBar, AnOverflowEntryMovesItsTabToPositionThreeSelectsAndReports)
{
    struct Case
    {
        int code;
        int emissions;
    };
    // Playback reports once; the others (plain, Monitor, toolkit tabs) twice.
    const Case cases[] = {{2, 2}, {8, 1}, {4, 2}, {21, 2}, {17, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        // home, a1, b2, c3, d4, e5, the chosen tab at 6, g7
        QList<int> order{11, 10, 9, 7, 6, c.code, 22};
        order.removeAll(c.code);
        // Index 5 of this list is position 6 in the row, because home stands at 0.
        order.insert(5, c.code);
        openInOrder(order);
        setRoom(5 * 140 + 100); // five tabs shown, six count as visible
        // Measured up to the user button, the space counts as six tabs, although the room of 800
        // pixels holds 800 / 140 = 5. The expected order below rests on the six, which makes
        // position 5 the last visible one.
        const int visible = (bar->userButton()->x() - bar->tab(1)->x() - 30) / TitleWidget::kTabWidth;
        ASSERT_EQ(visible, 6);
        const QList<int> before = bar->openCodes();
        ASSERT_EQ(before.indexOf(c.code), 6);
        // The five shown tabs take positions 0 to 4, so the menu holds positions 5, 6 and 7 and
        // the chosen tab is its entry 1.
        const int entry = 6 - 5;
        ASSERT_EQ(bar->overflowActions().size(), 3);

        QSignalSpy turned(bar.get(), kTurnSignals[c.code]);
        int selectedAtFirst = -1;
        QObject::connect(bar.get(), kTurnSignals[c.code], bar.get(), [&] {
            if (selectedAtFirst < 0)
                selectedAtFirst = bar->selectedCode();
        });
        bar->overflowActions()[entry]->trigger();
        EXPECT_EQ(turned.count(), c.emissions);
        EXPECT_EQ(bar->selectedCode(), c.code);
        // Positions 0 to 2 stay; the chosen tab stands at 3; the ones from 3 moved right up
        // to the last visible position, whose tab took the chosen tab's old place.
        const QList<int> expected{before[0], before[1], before[2], c.code, before[3], before[4], before[5], before[7]};
        // For code 8 the row goes from 1, 11, 10, 9, 7, 6, 8, 22 to 1, 11, 10, 8, 9, 7, 6, 22. The
        // tab at position 7 does not move.
        EXPECT_EQ(bar->openCodes(), expected);
        // Position 3 lies within the five that fit, so the tab has left the menu.
        EXPECT_TRUE(shown(c.code));
    }
}

// With three tabs in the row there is no position 3 to move to, so the order stays, yet the choice
// is still reported twice, as in a longer row.
TEST_F(TitleBar, FewTabsStayInPlaceWhenAnEntryIsChosen)
{
    openInOrder({2, 8});
    setRoom(100);
    const QList<int> before = bar->openCodes();
    QSignalSpy turned(bar.get(), &TitleWidget::turnEmap);
    // At a room of 100 nothing fits, so entry 0 is home and entry 1 is code 2.
    bar->overflowActions()[1]->trigger();
    EXPECT_EQ(bar->openCodes(), before);
    EXPECT_EQ(turned.count(), 2);
}

// Clicks tabs directly and records the selection at the moment the signal arrives. Codes 18 to 22
// emit first and select afterwards; the other pages tried here are already selected when they
// report.
TEST_F(TitleBar, AToolkitTabReportsBeforeItIsSelected)
{
    struct Case
    {
        int code;
        bool selectedBefore; // the tab is selected when its signal arrives
    };
    const Case cases[] = {{18, false}, {19, false}, {20, false}, {21, false}, {22, false},
                          {7, true},   {2, true},   {17, true},  {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bar->openPageTab(c.code);
        // Takes the selection off the tab under test, which opening had just selected.
        bar->markHomeTab();
        int atSignal = -1;
        const QMetaObject::Connection link =
            QObject::connect(bar.get(), kTurnSignals[c.code], bar.get(),
                             [&] { atSignal = bar->selectedCode(); });
        QSignalSpy turned(bar.get(), kTurnSignals[c.code]);
        QTest::mousePress(bar->tab(c.code), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(bar->tab(c.code), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // A click on the tab itself reports once, unlike an overflow entry, which reports most of
        // these pages twice.
        EXPECT_EQ(turned.count(), 1);
        // 0 means that no tab is selected: home has already lost the selection while the toolkit
        // tab has not yet gained it.
        EXPECT_EQ(atSignal, c.selectedBefore ? c.code : 0);
        EXPECT_EQ(bar->selectedCode(), c.code);
        // The bar serves all cases, and the lambda refers to a local of this round, so the link
        // must not outlast it.
        QObject::disconnect(link);
    }
}

// These two pages can refuse to close. The bar emits a signal with an int passed by reference and
// takes the tab out only if the receiver has set it to 1; with 0 or -1 the tab stays.
TEST_F(TitleBar, PlaybackAndEventPlanTabsCloseOnlyWhenThePageAgrees)
{
    struct Case
    {
        int code;
        int answer; // what the receiver writes into ret; 0: leaves it
        bool closes;
    };
    const Case cases[] = {{8, 0, false}, {8, -1, false}, {8, 1, true},
                          {12, 0, false}, {12, -1, false}, {12, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " answers " + std::to_string(c.answer));
        bar->openPageTab(c.code);
        bar->markHomeTab();
        int calls = 0;
        // A value that no case uses, so that the 0 expected below must have come from the bar.
        int seen = -99;
        // Takes ret by reference. Bar and receiver share a thread, so the connection is direct and
        // the written answer is there as soon as the emit returns.
        auto receiver = [&](int& ret) {
            ++calls;
            seen = ret;
            if (c.answer != 0)
                ret = c.answer;
        };
        const QMetaObject::Connection link =
            c.code == 8 ? QObject::connect(bar.get(), &TitleWidget::closePlayBack, bar.get(), receiver)
                        : QObject::connect(bar.get(), &TitleWidget::closeEventPlanConfig, bar.get(), receiver);
        bar->tab(c.code)->closeButton()->click();
        ASSERT_TRUE(shelltest::waitFor([&] { return calls == 1; }));
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(bar->openCodes().contains(c.code), !c.closes);
        EXPECT_EQ(shown(c.code), !c.closes);
        // Home was marked before the click, and neither a refused nor an accepted close moves the
        // selection.
        EXPECT_EQ(bar->selectedCode(), 1);
        QObject::disconnect(link);
        // Takes out a tab that was refused closing, so the next case starts from the same row;
        // after an accepted close it has no effect.
        bar->removePageTab(c.code);
    }
}

// Sends a drag-out and then a close to the same tab. The drag-out is passed on with the row
// untouched; the close removes the tab first and reports it afterwards. Codes 8 and 12 are left to
// the test above, because their close signals ask for an answer.
TEST_F(TitleBar, ACloseButtonTakesTheTabOutBeforeReportingAndDragOutOnlyReports)
{
    struct Case
    {
        int code;
        Signal closeSignal;
        Signal dragSignal;
    };
    const Case cases[] = {
        {2, &TitleWidget::closeEmap, &TitleWidget::emapDragout},
        {5, &TitleWidget::closeReal3, &TitleWidget::real3Dragout},
        {9, &TitleWidget::closeEventPro, &TitleWidget::eventProDragout},
        {13, &TitleWidget::closeVistorSys, &TitleWidget::visitorSysDragout},
        {17, &TitleWidget::closeGateGuard, &TitleWidget::GateGuardDragout},
        {18, &TitleWidget::closeUserManage, &TitleWidget::userManageDragout},
        {20, &TitleWidget::closeSlaveManage, &TitleWidget::slaveManageDragout},
        {21, &TitleWidget::closeVersionManage, &TitleWidget::versionManageDragout},
        {22, &TitleWidget::closeopLogManage, &TitleWidget::oplogDragout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bar->openPageTab(c.code);
        QSignalSpy dragged(bar.get(), c.dragSignal);
        // Emitted by hand on the tab, so no real drag is needed to see how the bar passes it on.
        emit bar->tab(c.code)->dragOut();
        EXPECT_EQ(dragged.count(), 1);
        EXPECT_TRUE(bar->openCodes().contains(c.code)); // the main window decides

        // Starts as true, so the check below fails unless the receiver ran and found the tab gone.
        bool inRowAtSignal = true;
        const QMetaObject::Connection link = QObject::connect(
            bar.get(), c.closeSignal, bar.get(),
            [&] { inRowAtSignal = bar->openCodes().contains(c.code); });
        QSignalSpy closed(bar.get(), c.closeSignal);
        bar->tab(c.code)->closeButton()->click();
        // wait succeeds only for a signal that arrives while it is waiting. The close report must
        // therefore come from the event loop, after click has returned.
        ASSERT_TRUE(closed.wait(2000));
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(inRowAtSignal);
        EXPECT_EQ(bar->selectedCode(), c.code); // closing leaves the selection alone
        QObject::disconnect(link);
    }
    // The home tab has no close button.
    EXPECT_TRUE(bar->tab(1)->closeButton()->isHidden());
}

// Basic Config (19) and Sub-station (20) go together: a cancel signal of either kind removes both
// tabs and emits both close signals, even when one of the two was not open.
TEST_F(TitleBar, EitherCancelOfTheConfigurationPagesClosesBothOfTheirTabs)
{
    struct Case
    {
        const char* name;
        QList<int> open;
        bool fileConfig; // which of the two cancel signals
    };
    const Case cases[] = {
        {"both open, basic cancel", {19, 20}, false},
        {"both open, file cancel", {19, 20}, true},
        {"only basic open", {19}, false},
        {"only sub-station open", {20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int code : c.open)
            bar->openPageTab(code);
        // A page unrelated to the cancel, which must still be in the row afterwards.
        bar->openPageTab(7);
        QSignalSpy basic(bar.get(), &TitleWidget::closeBasicManage);
        QSignalSpy slave(bar.get(), &TitleWidget::closeSlaveManage);
        // Emitted on the shared CCommon object, not on the bar, which has to be connected to it.
        if (c.fileConfig)
            emit CCommon::GetInstance()->signal_fileconfigCancle();
        else
            emit CCommon::GetInstance()->signal_basicdeviceCancel();
        // Both reports are awaited, including the one for a tab that this case never opened.
        ASSERT_TRUE(shelltest::waitFor([&] { return basic.count() == 1 && slave.count() == 1; }));
        EXPECT_EQ(bar->openCodes(), (QList<int>{1, 7}));
        bar->removePageTab(7);
    }
}

// One button serves both directions. Each click emits either the full-screen or the normal signal,
// swaps picture and tooltip to offer the opposite step, and passes the new state in
// winFullStatusNow.
TEST_F(TitleBar, TheMaximiseButtonTogglesAndReportsTheNewState)
{
    QSignalSpy full(bar.get(), &TitleWidget::showFullScreenWindow);
    QSignalSpy normal(bar.get(), &TitleWidget::showNormalWindow);
    QSignalSpy status(bar.get(), &TitleWidget::winFullStatusNow);
    PushButton* max = bar->maxButton();
    EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/max"));
    EXPECT_EQ(max->toolTip(), QStringLiteral("maximize"));

    QTest::mouseClick(max, Qt::LeftButton);
    EXPECT_EQ(full.count(), 1);
    EXPECT_EQ(normal.count(), 0);
    EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/restore"));
    EXPECT_EQ(max->toolTip(), QStringLiteral("Restore"));
    ASSERT_EQ(status.count(), 1);
    // The first index picks the emission, the second its argument.
    EXPECT_TRUE(status.at(0).at(0).toBool());
    EXPECT_TRUE(bar->isFullScreenFlag());

    QTest::mouseClick(max, Qt::LeftButton);
    EXPECT_EQ(full.count(), 1);
    EXPECT_EQ(normal.count(), 1);
    EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/max"));
    EXPECT_EQ(max->toolTip(), QStringLiteral("maximize"));
    ASSERT_EQ(status.count(), 2);
    EXPECT_FALSE(status.at(1).at(0).toBool());

    // Every picture the bar names is compiled in.
    for (PushButton* b : {bar->skinButton(), bar->userButton(), bar->lockButton(), bar->helpButton(),
                          bar->minButton(), max, bar->closeButton()})
        EXPECT_FALSE(QPixmap(b->picName()).isNull()) << b->picName().toStdString();
    // The button is back to its max picture here, so the two restore pictures are not covered by
    // the loop and are checked by path.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/sysButton/restore")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/skin_sysButton/restore")).isNull());
    // These two buttons exist and carry pictures, but the bar keeps them hidden.
    EXPECT_TRUE(bar->skinButton()->isHidden());
    EXPECT_TRUE(bar->helpButton()->isHidden());
}

// Switches to a picture skin and back. The Theme object is shared and outlives the bar, so
// returning to the default also leaves it as the later tests expect.
TEST_F(TitleBar, TheDefaultSkinBringsBackTheDefaultPictures)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(90, 30, 30));
    const QString path = folder->filePath(QStringLiteral("skin.png"));
    ASSERT_TRUE(picture.save(path));
    Theme* theme = Theme::instance();
    theme->setSkin(path);
    ASSERT_FALSE(theme->isDefaultSkin());
    // A custom skin switches these buttons to the skin_sysButton set; the close button keeps its
    // usual picture.
    EXPECT_EQ(bar->userButton()->picName(), QStringLiteral(":/skin_sysButton/user"));
    EXPECT_EQ(bar->lockButton()->picName(), QStringLiteral(":/skin_sysButton/lock"));
    EXPECT_EQ(bar->minButton()->picName(), QStringLiteral(":/skin_sysButton/min"));
    EXPECT_EQ(bar->closeButton()->picName(), QStringLiteral(":/sysButton/close"));

    // Puts the maximise button into its other state first, so that the skin's restore picture is
    // seen as well.
    bar->fullScreen();
    EXPECT_EQ(bar->maxButton()->picName(), QStringLiteral(":/skin_sysButton/restore"));
    theme->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath));
    ASSERT_TRUE(theme->isDefaultSkin());
    struct Case
    {
        PushButton* button;
        const char* picture;
    };
    const Case cases[] = {{bar->skinButton(), ":/sysButton/skin"}, {bar->userButton(), ":/sysButton/user"},
                          {bar->lockButton(), ":/sysButton/lock"}, {bar->helpButton(), ":/sysButton/help"},
                          {bar->minButton(), ":/sysButton/min"},   {bar->maxButton(), ":/sysButton/max"},
                          {bar->closeButton(), ":/sysButton/close"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.button->picName(), QString::fromLatin1(c.picture));
    // Equal cache keys mean that the label holds the very pixmap the theme hands out, a stricter
    // test than a similar look.
    EXPECT_EQ(bar->logoLabel()->pixmap(Qt::ReturnByValue).cacheKey(), theme->logoPixmap(true).cacheKey());
    EXPECT_TRUE(bar->isFullScreenFlag()); // the skin does not change the window state
}

// The bar filters the events of its buttons and swallows Return and Enter on these two, so a key
// press there neither logs out nor locks the screen.
TEST_F(TitleBar, ReturnOrEnterOnTheUserAndLockButtonsDoesNothing)
{
    QSignalSpy logout(bar.get(), &TitleWidget::logout);
    QSignalSpy lock(bar.get(), &TitleWidget::lockScreen);
    struct Case
    {
        PushButton* button;
        int key;
        bool consumed;
    };
    // The last three rows mark the limits of the filter: other keys on the same buttons pass, and
    // so does Return on the minimise button.
    const Case cases[] = {{bar->userButton(), Qt::Key_Return, true}, {bar->userButton(), Qt::Key_Enter, true},
                          {bar->lockButton(), Qt::Key_Return, true}, {bar->lockButton(), Qt::Key_Enter, true},
                          {bar->userButton(), Qt::Key_Space, false}, {bar->lockButton(), Qt::Key_A, false},
                          {bar->minButton(), Qt::Key_Return, false}};
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Called through QObject, where eventFilter is public, whatever access the override has.
        // This checks the filter's answer; the keyClick below sends the same key along the normal
        // route.
        EXPECT_EQ(static_cast<QObject*>(bar.get())->eventFilter(c.button, &press), c.consumed) << c.key;
        c.button->setFocus();
        QTest::keyClick(c.button, static_cast<Qt::Key>(c.key));
    }
    // Counted over all rows, including the keys that the filter let through.
    EXPECT_EQ(logout.count(), 0);
    EXPECT_EQ(lock.count(), 0);
    // The mouse still works them.
    QTest::mouseClick(bar->userButton(), Qt::LeftButton);
    QTest::mouseClick(bar->lockButton(), Qt::LeftButton);
    EXPECT_EQ(logout.count(), 1);
    EXPECT_EQ(lock.count(), 1);
}

// getAllOpenMoudle writes the open codes in row order, without home, along with their number and
// one flag for each monitor page.
TEST_F(TitleBar, TheOpenPagesReportLeavesHomeOutAndFlagsTheMonitors)
{
    struct Case
    {
        const char* name;
        QList<int> open;
        QList<int> codes;
        bool flags[4];
    };
    // Flags 0 to 3 belong to codes 3 to 6. An open monitor sets its flag to true, and a closed one
    // leaves the caller's value: with all four open, flags 1 and 3 change from false to true,
    // while in the mixed case 4 and 6 are closed and both stay false.
    const Case cases[] = {
        {"home only", {}, {}, {true, false, true, false}}, // flags passed through untouched
        {"mixed", {5, 2, 3, 21}, {5, 2, 3, 21}, {true, false, true, false}},
        {"all monitors", {6, 4, 3, 5}, {6, 4, 3, 5}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 2 to keep home; codes that are not open pass without effect.
        for (int code = 2; code <= TitleWidget::kTabCount; ++code)
            bar->removePageTab(code);
        if (!c.open.isEmpty())
            openInOrder(c.open);
        // The caller supplies the space: 21 places for the codes 2 to 22.
        int pages[21];
        bool real[4] = {true, false, true, false};
        // Not 0, so that the count of the home-only case has to be written by the call.
        int n = -1;
        EXPECT_TRUE(bar->getAllOpenMoudle(pages, real, n));
        ASSERT_EQ(n, c.codes.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(pages[i], c.codes[i]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(real[i], c.flags[i]) << i;
    }
}

// Pins down the state of a new bar before any tab is opened or marked, with its sizes, texts and
// tooltips.
TEST_F(TitleBar, TheBarIsBuiltAsDescribed)
{
    EXPECT_EQ(bar->openCodes(), QList<int>{1});
    // Home is in the row but not yet selected; 0 stands for no selection until a tab is opened,
    // marked or clicked.
    EXPECT_EQ(bar->selectedCode(), 0);
    EXPECT_EQ(bar->height(), 98); // the background strip; the main window fixes 50
    EXPECT_EQ(bar->statusButton()->text(), QStringLiteral("Unlogin"));
    EXPECT_EQ(bar->statusButton()->size(), QSize(110, 25));
    EXPECT_EQ(bar->logoLabel()->size(), QSize(138, 38));
    EXPECT_EQ(bar->moreButton()->size(), QSize(30, 30));
    // The rooms in the tests above are written as multiples of 140, so a different tab width would
    // mean reworking those tables.
    EXPECT_EQ(bar->tab(1)->size(), QSize(140, 50));
    struct Case
    {
        int code;
        const char* text;
    };
    const Case cases[] = {{1, "Home"},          {3, "Monitor1"},   {10, "Tour&Task"},  {12, "Event Plan"},
                          {13, "Vistor"},       {15, "Face Match"}, {19, "Basic Config"}, {20, "Sub-station"},
                          {22, "Operation Log"}};
    for (const Case& c : cases) {
        EXPECT_EQ(bar->tab(c.code)->text(), QString::fromUtf8(c.text));
        // Each tab carries its own code as user data.
        EXPECT_EQ(bar->tab(c.code)->userData().toInt(), c.code);
        EXPECT_FALSE(bar->tab(c.code)->icon().isNull()) << c.code;
        EXPECT_EQ(bar->tab(c.code)->width(), 140);
        // Home is the one tab that cannot be dragged out, just as it has no close button.
        EXPECT_EQ(bar->tab(c.code)->dragOutEnabled(), c.code != 1);
    }
    for (int code = 2; code <= TitleWidget::kTabCount; ++code)
        EXPECT_FALSE(bar->tab(code)->closeButton()->isHidden()) << code;
    EXPECT_EQ(bar->userButton()->toolTip(), QStringLiteral("change user"));
    EXPECT_EQ(bar->statusButton()->toolTip(), QStringLiteral("P2P Login"));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
