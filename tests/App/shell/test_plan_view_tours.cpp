// Plan-view play and tours: the main window starts, stops and restarts the tours of the
// four Monitor pages (fake pages that record what they are told), reads the layouts from
// the plan-view database and calls the facade's tour start and stop.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "LiveVideoWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MonitorPage.h"
#include "mainwindow/PlanViewDragText.h"
#include "mainwindow/VqEventObject.h"
#include "planview/PlanViewDatabase.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A Monitor page that keeps the tour state it is given and logs every command.
class FakeMonitorPage : public QWidget, public MonitorPage
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // MonitorPage is a plain interface beside QWidget, so the signals declared below can be
    // reached only through this QObject pointer.
    QObject* monitorObject() override { return this; }
    bool isPolling() const override { return polling; }
    // Keeps the value for later queries and logs the call even when nothing changes, so a
    // redundant or misplaced command shows up in the log comparisons. The bool prints as a digit:
    // setPolling(true) gives "polling(1)".
    void setPolling(bool on) override
    {
        polling = on;
        log << QStringLiteral("polling(%1)").arg(on);
    }
    // Changes the button without emitting pollingSignal. The window can therefore correct the
    // button from inside its own pollingSignal handler without starting a second round.
    void setPollingStatus(bool on) override
    {
        button = on;
        log << QStringLiteral("status(%1)").arg(on);
    }
    // The button flips and "click" is logged before the signal goes out. The handler runs inside
    // the emit and may call setPollingStatus, so its correction must come last, and "click" must
    // be the first log entry.
    void clickPollingButton() override
    {
        // As the control bar's button: it toggles and reports its new state.
        button = !button;
        log << QStringLiteral("click");
        emit pollingSignal(button);
    }
    int getRunningPlanViewId() const override { return running; }
    void setRunningPlanViewId(int id) override
    {
        running = id;
        log << QStringLiteral("running(%1)").arg(id);
    }
    // Set directly by the tests through selected. No command from the window changes it, so it
    // stays apart from running, the plan view being toured.
    int getCurrentPlanViewId() const override { return selected; }
    void removePlanViewItem(int id) override { log << QStringLiteral("remove(%1)").arg(id); }
    void updatePlanViewItem(int id) override { log << QStringLiteral("update(%1)").arg(id); }
    void syncPlanViewItem(int id, bool add) override { log << QStringLiteral("sync(%1,%2)").arg(id).arg(add ? 1 : 0); }
    void onSlotDoubleClickedRunPlanviewFunc(int id) override { log << QStringLiteral("tvwall(%1)").arg(id); }
    bool isTvWallVisible() const override { return tvWall; }
    void applyCustomSplitFromDb(int planViewId, int customSplitId) override
    {
        log << QStringLiteral("customSplit(%1,%2)").arg(planViewId).arg(customSplitId);
    }
    void splitScreen(int windowCount) override { log << QStringLiteral("split(%1)").arg(windowCount); }
    void closeAllVideo() override { log << QStringLiteral("closeAllVideo"); }
    // The two drop coordinates are left out of the log, so the tests check which page gets which
    // text, not the position.
    void handleDropText(const QString& text, int, int) override { log << QStringLiteral("drop(%1)").arg(text); }
    void monitorFullScreeSet() override { log << QStringLiteral("fullScreen"); }
    void captureSelectedWnd() override { log << QStringLiteral("capture"); }
    void recordSelectedWnd() override { log << QStringLiteral("record"); }

    bool polling = false;
    bool button = false;
    int running = 0;
    int selected = 0;
    bool tvWall = false;
    QStringList log;

signals:
    void planviewDoubleClicked(QString text);
    void pollingSignal(bool on);
    void closeWindow();
};

// One window of a live page: keeps the binding list a tour hands it.
class FakeTourWindow : public ILiveVideoWindow
{
public:
    intptr_t getWndHandle() const override { return 0x7100; }
    bool isPlaying() const override { return false; }
    bool isLivePlaying() const override { return false; }
    PLAYDATA getPlayData() const override { return PLAYDATA{}; }
    void setPlayData(const PLAYDATA&) override {}
    void setPlayState(int) override {}
    void setLivePlaying(bool) override {}
    void setPlanViewFlag(bool on) override { driven = on; }
    // Replaces the earlier list instead of appending, so the size seen by a test is that of the
    // last list handed over.
    void setPlanViewData(const QList<ChannelBindRecord>& list) override { bindings = list; }
    void startPlanViewTimer() override { switching = true; }
    // Leaves driven alone on purpose of the checks: a test that sees driven go back to false knows
    // setPlanViewFlag(false) was called as well as stopPlanView().
    void stopPlanView() override
    {
        bindings.clear();
        switching = false;
    }
    bool isPlanViewListEmpty() const override { return bindings.isEmpty(); }
    void repaintWindow() override {}

    bool driven = false;
    bool switching = false;
    QList<ChannelBindRecord> bindings;
};

// The live view's Monitor page serves the main window and the facade's tours alike.
class FakeLiveMonitorPage : public FakeMonitorPage, public ILiveMonitorPage
{
    Q_OBJECT

public:
    using FakeMonitorPage::FakeMonitorPage;
    bool isClosed() const override { return false; }
    int getScreenNum() const override { return 1; }
    // Whatever index is asked for, the page's one window is returned, in line with getScreenNum()
    // being 1. The method is const but must hand out a mutable window, hence the const_cast.
    ILiveVideoWindow* getSingleScreen(int) const override { return const_cast<FakeTourWindow*>(&window); }

    // Held by value, so it dies with the page. Inside this class the name means the fake video
    // window, while in the tests it means the main window.
    FakeTourWindow window;
};

// Stored plan views: 12 with a custom split, 7 and 20 plain; 99 has no record.
constexpr int kCustom = 12;
// A nonzero split id stored with plan view 12. The expected layout call carries both numbers:
// customSplit(12,5).
constexpr int kCustomSplit = 5;
constexpr int kPlain = 7;
constexpr int kPlainWindows = 9;
constexpr int kEdited = 20;
// Never stored by the suite, so a lookup for it finds no record; its tour still starts, with
// split(-1) as the layout command.
constexpr int kMissing = 99;

// Builds the text a page's list or a drag carries: the id padded to six digits, then the type
// digit 3. Id 7 gives "0000073" and id 12 gives "0000123". An id above 999999 would make the text
// longer than seven characters.
QString dragText(int planViewId)
{
    return QString::asprintf("%06d3", planViewId);
}

// What a page is told when a plan view starts on it from idle.
QStringList startedFromIdle(int planViewId, const QString& layout)
{
    // The order is part of the expectation, as the logs are compared as whole lists. It holds for
    // plan views that are chosen or dropped; a start by the tour button sends the same kinds of
    // command in another order, spelled out in TheTourButton.
    return {QStringLiteral("status(1)"), QStringLiteral("polling(1)"), layout,
            QStringLiteral("running(%1)").arg(planViewId)};
}

// Plan view 12 is stored with 4 windows and a custom split. Expecting customSplit(12,5) and no
// split(4) shows that the custom split takes precedence over the window count.
QString customLayout()
{
    return QStringLiteral("customSplit(%1,%2)").arg(kCustom).arg(kCustomSplit);
}

QString plainLayout()
{
    return QStringLiteral("split(%1)").arg(kPlainWindows);
}

// The index counts from 0 while monitors count from 1, so a tour of plan view 7 on Monitor 2 is
// recorded as "start 7@1". Starts and stops share one list, which lets a test check their relative
// order.
QString start(int id, int index)
{
    return QStringLiteral("start %1@%2").arg(id).arg(index);
}

QString stop(int id, int index)
{
    return QStringLiteral("stop %1@%2").arg(id).arg(index);
}

// The main window and the plan-view database last for the whole suite, while the pages, recorders
// and logs are new for each test. A test that changes stored records must put them back, or later
// tests read the wrong layout.
class PlanViewTours : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        openMainWindow();
        PlanViewDatabase* db = PlanViewDatabase::instance();
        db->createTables();
        // Window counts and split ids decide the expected layouts: 12 has 4 windows and split 5, 7
        // has 9 windows, 20 has 4 windows. A split id of 0 means a plain layout.
        db->addPlanView(record(kCustom, 4, kCustomSplit));
        db->addPlanView(record(kPlain, kPlainWindows, 0));
        db->addPlanView(record(kEdited, 4, 0));
    }
    static void TearDownTestSuite() { closeMainWindow([] { PlanViewDatabase::release(); }); }
    static PlanViewRecord record(int planviewId, int windows, int customSplit)
    {
        PlanViewRecord r;
        r.planviewId = planviewId;
        r.name = QStringLiteral("plan %1").arg(planviewId);
        r.wndNum = windows;
        r.switchValue = 0;
        r.cuspid = customSplit;
        return r;
    }

    void SetUp() override
    {
        bindFreshPages();
        // Recorders take the place of the facade's tour calls, so a test sees exactly which starts
        // and stops the window asks for. They capture this fixture and must be taken out again in
        // TearDown, because the window outlives it.
        window->setPlanViewTourCalls([this](int id, int index) { tours << start(id, index); },
                                     [this](int id, int index) { tours << stop(id, index); });
        // Replaces the message box, which would otherwise wait for a click. It keeps the text and
        // the offered buttons, and answers at once.
        MainWindow::setPrompt([this](const QString& text, int buttons) {
            asked << text;
            askedButtons << buttons;
            return 0x400;
        });
    }
    void TearDown() override
    {
        // The prompt is static and the window is shared, so both would keep lambdas pointing at a
        // destroyed fixture if they were not reset here.
        MainWindow::setPrompt(nullptr);
        window->setPlanViewTourCalls(nullptr, nullptr);
        dropPages();
        // Key tests make a Monitor page the current one; going home gives the next test the same
        // starting point.
        window->showHome();
    }
    void bindFreshPages()
    {
        holder = std::make_unique<QWidget>();
        for (int n = 1; n <= 4; ++n) {
            // The holder owns the pages as their parent and is never shown. A test may move a page
            // out of it, to a window of its own or into the stack, and the holder then no longer
            // deletes that page.
            pages[n - 1] = new FakeMonitorPage(holder.get());
            window->bindMonitorPage(n, pages[n - 1]);
        }
        // Whatever binding itself tells a page is dropped, so the logs start with what the test
        // triggers.
        clearLogs();
    }
    void dropPages()
    {
        // Unbinding comes before deleting, so the window lets go of the pages while they still
        // exist.
        for (int n = 1; n <= 4; ++n)
            window->bindMonitorPage(n, nullptr);
        // Each page is deleted by hand because resetting the holder would miss one that was moved
        // out of it. A page the test already destroyed reads as null here, and deleting null does
        // nothing.
        for (QPointer<FakeMonitorPage>& page : pages)
            delete page.data();
        holder.reset();
    }

    // Takes the monitor number 1 to 4, not the array index, and returns null once the page has
    // been destroyed.
    FakeMonitorPage* page(int n) { return pages[n - 1]; }
    // Puts page n into a tour of the plan view through its own list, then forgets the logs.
    void tour(int n, int planViewId)
    {
        // The window handles the signal before emit returns, so the page's state can be checked on
        // the next line. A failed ASSERT here leaves only this helper; the calling test carries
        // on.
        emit page(n)->planviewDoubleClicked(dragText(planViewId));
        ASSERT_EQ(page(n)->running, planViewId);
        ASSERT_TRUE(page(n)->polling);
        clearLogs();
    }
    void clearLogs()
    {
        tours.clear();
        asked.clear();
        askedButtons.clear();
        // Entries can be null after a test deletes a page. Only the logs are emptied: running,
        // polling and button keep their values, so a tour goes on across this call.
        for (QPointer<FakeMonitorPage>& p : pages) {
            if (p)
                p->log.clear();
        }
    }

    std::unique_ptr<QWidget> holder;
    // QPointer turns null by itself when the page is destroyed, whoever deletes it.
    QPointer<FakeMonitorPage> pages[4];
    QStringList tours;
    QStringList asked;
    QList<int> askedButtons;
};

TEST(PlanViewDragTextTest, OnlySixDigitsAndTheTypeDigitThreeNameAPlanView)
{
    struct Case
    {
        QString text;
        int id;
    };
    // A valid text has exactly seven characters. The rows with a sign, a space or full-width
    // digits guard against leaving the check to a number parser: "+00012" would convert to 12, yet
    // "+000123" must give 0. The eight-character "00001203" fails on length alone.
    const Case cases[] = {
        {QStringLiteral("0000123"), 12},
        {QStringLiteral("0000073"), 7},
        {QStringLiteral("9999993"), 999999},
        {QStringLiteral("0000124"), 0},             // another type digit
        {QStringLiteral("0000120"), 0},             // a group of the device tree
        {QStringLiteral("0000003"), 0},             // no plan view has id 0
        {QStringLiteral("0000010000020000033"), 0}, // a video output of the device tree
        {QStringLiteral("00001203"), 0},
        {QStringLiteral("000123"), 0},
        {QStringLiteral("3"), 0},
        {QString(), 0},
        {QStringLiteral("+000123"), 0},
        {QStringLiteral("-000123"), 0},
        {QStringLiteral(" 000123"), 0},
        {QStringLiteral("00a0123"), 0},
        {QString::fromUtf8("００００１２3"), 0}, // full-width digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanViewDragText::planViewId(c.text), c.id) << c.text.toStdString();
}

TEST_F(PlanViewTours, APlanViewChosenInAPagesListToursOnThatMonitorWithItsStoredLayout)
{
    struct Case
    {
        int monitor;
        int planViewId;
        QString layout;
    };
    const Case cases[] = {
        {1, kCustom, customLayout()},
        {2, kPlain, plainLayout()},
        {3, kCustom, customLayout()},
        {4, kMissing, QStringLiteral("split(-1)")}, // no record: window count -1
    };
    for (const Case& c : cases) {
        // Only the logs are reset between cases; the tours started earlier keep running. The loop
        // over the other pages thus also shows that a start on one monitor leaves a running tour
        // elsewhere alone.
        clearLogs();
        emit page(c.monitor)->planviewDoubleClicked(dragText(c.planViewId));
        EXPECT_EQ(page(c.monitor)->log, startedFromIdle(c.planViewId, c.layout)) << c.monitor;
        // Comparing with a one-element list also proves there was no stop call, as the page was
        // idle.
        EXPECT_EQ(tours, QStringList{start(c.planViewId, c.monitor - 1)}) << c.monitor;
        EXPECT_TRUE(page(c.monitor)->polling);
        EXPECT_TRUE(page(c.monitor)->button);
        for (int other = 1; other <= 4; ++other) {
            if (other != c.monitor) {
                EXPECT_TRUE(page(other)->log.isEmpty()) << c.monitor << " touched " << other;
            }
        }
    }
}

TEST_F(PlanViewTours, TextsThatAreNoPlanViewAndUnknownMonitorsChangeNothing)
{
    // Without a running tour, a text that wrongly stopped one would go unnoticed.
    tour(2, kPlain);
    const QString notPlanViews[] = {QStringLiteral("0000124"), QStringLiteral("0000010000020000033"), QString(),
                                    QStringLiteral("0000003")};
    for (const QString& text : notPlanViews) {
        for (int n = 1; n <= 4; ++n)
            emit page(n)->planviewDoubleClicked(text);
        // The same texts also go through the video-window drop, which takes another way into the
        // window than the page's list.
        emit CCommon::GetInstance()->signalDragPlayPlanView(2, text);
    }
    // The text is valid here, so only the monitor number, outside 1 to 4, can be the reason for
    // ignoring it.
    for (int monitor : {0, 5, -1})
        window->onSlotPlayPlanViewFunc(monitor, dragText(kCustom));
    EXPECT_TRUE(tours.isEmpty());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    }
    EXPECT_EQ(page(2)->running, kPlain) << "the running tour goes on";
    EXPECT_TRUE(asked.isEmpty()) << "ignored without a message";
}

TEST_F(PlanViewTours, AVideoWindowDropReachesTheMonitorItNames)
{
    // Each page is visited once and is idle at that moment, so the start sequence has no stop
    // commands in front of it.
    for (int n = 1; n <= 4; ++n) {
        clearLogs();
        emit CCommon::GetInstance()->signalDragPlayPlanView(n, dragText(kPlain));
        EXPECT_EQ(tours, QStringList{start(kPlain, n - 1)});
        EXPECT_EQ(page(n)->log, startedFromIdle(kPlain, plainLayout()));
    }
}

TEST_F(PlanViewTours, Monitor1ShowingTheTvWallHandsThePlanViewToThePage)
{
    // The running tour of plan view 7 makes the check meaningful: running must still be 7 after
    // plan view 12 has gone to the wall.
    tour(1, kPlain);
    page(1)->tvWall = true;
    page(2)->tvWall = true; // only Monitor 1 plays on the decoder wall
    emit page(1)->planviewDoubleClicked(dragText(kCustom));
    EXPECT_EQ(page(1)->log, QStringList{QStringLiteral("tvwall(%1)").arg(kCustom)});
    EXPECT_TRUE(tours.isEmpty()) << "no tour starts or stops";
    EXPECT_EQ(page(1)->running, kPlain);

    emit page(2)->planviewDoubleClicked(dragText(kCustom));
    EXPECT_EQ(page(2)->log, startedFromIdle(kCustom, customLayout()));
    EXPECT_EQ(tours, QStringList{start(kCustom, 1)});
}

TEST_F(PlanViewTours, PlayingWhileAnotherTourRunsStopsTheOldTourFirst)
{
    tour(3, kPlain);
    emit page(3)->planviewDoubleClicked(dragText(kCustom));
    EXPECT_EQ(tours, (QStringList{stop(kPlain, 2), start(kCustom, 2)}));
    // The commands that end the old tour come first, then the full start sequence. There is no
    // running(0) between them: running goes straight from 7 to 12.
    const QStringList expected = QStringList{QStringLiteral("closeAllVideo"), QStringLiteral("status(0)"),
                                             QStringLiteral("polling(0)")} +
                                 startedFromIdle(kCustom, customLayout());
    EXPECT_EQ(page(3)->log, expected);
    EXPECT_EQ(page(3)->running, kCustom);

    // The same plan view again restarts it (the facade must not add its bindings twice).
    clearLogs();
    // Plan view 12 is already running on Monitor 3, and the request arrives as a drop this time.
    // Expected are stop 12@2 and then start 12@2, not silence.
    emit CCommon::GetInstance()->signalDragPlayPlanView(3, dragText(kCustom));
    EXPECT_EQ(tours, (QStringList{stop(kCustom, 2), start(kCustom, 2)}));
}

TEST_F(PlanViewTours, TheTourButton)
{
    struct Case
    {
        const char* name;
        int runningBefore; // a tour started first (0: idle)
        int selected;      // the plan view chosen in the page's box
        bool on;
        QStringList pageLog;
        QStringList tourCalls;
        bool polling;
        bool asks;
    };
    const QString sel = QStringLiteral("Please select a planview!");
    // Each row gives the exact command order for one button press. Without a valid selection (0 or
    // negative) the button is switched back off and the notice is shown. With a running tour,
    // switching on first sends running(0) and polling(0) with the stop of plan view 12, then
    // continues just like the idle case with plan view 7. Switching off while idle sends nothing.
    const Case cases[] = {
        {"on without a selection", 0, 0, true,
         {QStringLiteral("closeAllVideo"), QStringLiteral("status(0)")}, {}, false, true},
        {"on with a negative selection", 0, -1, true,
         {QStringLiteral("closeAllVideo"), QStringLiteral("status(0)")}, {}, false, true},
        {"on with a selection", 0, kPlain, true,
         {QStringLiteral("closeAllVideo"), plainLayout(), QStringLiteral("running(7)"), QStringLiteral("polling(1)"),
          QStringLiteral("status(1)")},
         {start(kPlain, 0)}, true, false},
        {"off while idle", 0, kPlain, false, {}, {}, false, false},
        {"off while touring", kCustom, kPlain, false,
         {QStringLiteral("running(0)"), QStringLiteral("polling(0)")}, {stop(kCustom, 0)}, false, false},
        {"on while another tour runs", kCustom, kPlain, true,
         {QStringLiteral("running(0)"), QStringLiteral("polling(0)"), QStringLiteral("closeAllVideo"), plainLayout(),
          QStringLiteral("running(7)"), QStringLiteral("polling(1)"), QStringLiteral("status(1)")},
         {stop(kCustom, 0), start(kPlain, 0)}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New pages for each row, since running, selected and button would otherwise carry over
        // from the row before. The old pages must go first, while the pointers to them are still
        // held.
        dropPages();
        bindFreshPages();
        if (c.runningBefore > 0)
            tour(1, c.runningBefore);
        // Taken after tour(), which has switched the button on. The signal is emitted directly and
        // not through clickPollingButton(), so any later change of button can only come from the
        // window.
        const bool buttonBefore = page(1)->button;
        page(1)->selected = c.selected;
        emit page(1)->pollingSignal(c.on);
        EXPECT_EQ(page(1)->log, c.pageLog);
        EXPECT_EQ(tours, c.tourCalls);
        EXPECT_EQ(page(1)->polling, c.polling);
        if (c.asks) {
            EXPECT_EQ(asked, QStringList{sel});
            EXPECT_EQ(askedButtons, QList<int>{0x400});
            EXPECT_FALSE(page(1)->button);
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
        if (!c.on) {
            EXPECT_EQ(page(1)->button, buttonBefore) << "the button stays as the page set it";
        }
        for (int n = 2; n <= 4; ++n) {
            EXPECT_TRUE(page(n)->log.isEmpty()) << n;
        }
    }
}

TEST_F(PlanViewTours, TheNoSelectionNoticeReachesTheOperatorWithItsTitle)
{
    MainWindow::setPrompt(nullptr); // the real message box
    // Must exist before the emit: the handler opens the box and gets through it before the emit
    // returns, and the texts are read right afterwards.
    shelltest::ModalCloser closer;
    emit page(2)->pollingSignal(true);
    ASSERT_EQ(closer.texts().size(), 1);
    // The title and the message are looked for in the same captured text, so the closer has to
    // report both for the box.
    EXPECT_TRUE(closer.texts().at(0).contains(QStringLiteral("No selected view!"))) << closer.texts().at(0).toStdString();
    EXPECT_TRUE(closer.texts().at(0).contains(QStringLiteral("Please select a planview!")));
    EXPECT_FALSE(page(2)->button);
    EXPECT_TRUE(tours.isEmpty());
}

TEST_F(PlanViewTours, EachMonitorsTourButtonActsOnItsOwnMonitor)
{
    // The press off uses no selection of its own: it stops what runs on that page. Monitor 3, for
    // example, gives "start 12@2" and then "stop 12@2".
    for (int n = 1; n <= 4; ++n) {
        clearLogs();
        page(n)->selected = kCustom;
        emit page(n)->pollingSignal(true);
        EXPECT_EQ(tours, QStringList{start(kCustom, n - 1)});
        clearLogs();
        emit page(n)->pollingSignal(false);
        EXPECT_EQ(tours, QStringList{stop(kCustom, n - 1)});
    }
}

TEST_F(PlanViewTours, DeletingAnyPlanViewStopsEveryTourAndRemovesItFromAllBoxes)
{
    // Monitors 1 and 4 tour another plan view than the deleted one and Monitor 3 stays idle. This
    // tells "stop every tour" apart from "stop the tours of plan view 7".
    tour(1, kCustom);
    tour(2, kPlain);
    tour(4, kCustom);
    clearLogs();
    emit CCommon::GetInstance()->delPlanViewSignal(kPlain);
    EXPECT_EQ(tours, (QStringList{stop(kCustom, 0), stop(kPlain, 1), stop(kCustom, 3)}));
    // The tour is wound down before the entry leaves the box, so remove(7) comes last on the
    // touring pages. The idle page gets remove(7) alone.
    const QStringList stopped{QStringLiteral("polling(0)"), QStringLiteral("status(0)"), QStringLiteral("closeAllVideo"),
                              QStringLiteral("running(0)"), QStringLiteral("remove(7)")};
    for (int n : {1, 2, 4}) {
        EXPECT_EQ(page(n)->log, stopped) << n;
        EXPECT_FALSE(page(n)->polling);
        EXPECT_EQ(page(n)->running, 0);
    }
    EXPECT_EQ(page(3)->log, QStringList{QStringLiteral("remove(7)")});
}

TEST_F(PlanViewTours, ModifyingAPlanViewRestartsItsToursWithTheNewLayoutOnTheirOwnMonitors)
{
    // Monitor 1 tours a plan view that is not modified and must keep running; 2 and 4 tour the
    // modified one; 3 is idle.
    tour(1, kPlain);
    tour(2, kEdited);
    tour(4, kEdited);
    // The configuration page stores the change before it announces it.
    PlanViewDatabase::instance()->modifyPlanView(kEdited, record(kEdited, 16, 0));
    // The restart reads the database during this emit, so the stored change must come before it
    // and can be undone straight after it. The undo matters because the whole suite shares the
    // database.
    emit CCommon::GetInstance()->modifyPlanviewSuccessSignal(kEdited);
    PlanViewDatabase::instance()->modifyPlanView(kEdited, record(kEdited, 4, 0));

    // Stop and start come in pairs per monitor: Monitor 2 is stopped and started again before
    // Monitor 4 is touched.
    EXPECT_EQ(tours, (QStringList{stop(kEdited, 1), start(kEdited, 1), stop(kEdited, 3), start(kEdited, 3)}));
    // split(16) carries the newly stored window count; split(4) here would mean that the old
    // record was used. The box is updated before the tour restarts.
    const QStringList restarted{QStringLiteral("update(20)"), QStringLiteral("status(0)"), QStringLiteral("closeAllVideo"),
                                QStringLiteral("polling(0)"), QStringLiteral("status(1)"), QStringLiteral("polling(1)"),
                                QStringLiteral("split(16)"), QStringLiteral("running(20)")};
    for (int n : {2, 4}) {
        EXPECT_EQ(page(n)->log, restarted) << n;
        EXPECT_TRUE(page(n)->polling);
    }
    for (int n : {1, 3}) {
        EXPECT_EQ(page(n)->log, QStringList{QStringLiteral("update(20)")}) << n;
    }
    EXPECT_EQ(page(1)->running, kPlain);
}

TEST_F(PlanViewTours, EnablingAndDisablingPlanViews)
{
    tour(1, kCustom);
    tour(3, kPlain);

    // Disabling a plan view that no page tours only updates the boxes.
    emit CCommon::GetInstance()->planviewCheckStateSignal(kEdited, 0);
    EXPECT_TRUE(tours.isEmpty());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(page(n)->log, QStringList{QStringLiteral("sync(20,0)")}) << n;
    }

    // Enabling never touches a tour.
    clearLogs();
    // Plan view 12 is running on Monitor 1 at this point, so an unwanted restart would show up as
    // tour calls.
    emit CCommon::GetInstance()->planviewCheckStateSignal(kCustom, 1);
    EXPECT_TRUE(tours.isEmpty());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(page(n)->log, QStringList{QStringLiteral("sync(12,1)")}) << n;
    }

    // Disabling a toured plan view stops it there only.
    clearLogs();
    emit CCommon::GetInstance()->planviewCheckStateSignal(kCustom, 0);
    EXPECT_EQ(tours, QStringList{stop(kCustom, 0)});
    // The box is updated first, then the tour ends. On Monitor 3, which tours plan view 7, only
    // the box update arrives.
    EXPECT_EQ(page(1)->log, (QStringList{QStringLiteral("sync(12,0)"), QStringLiteral("polling(0)"),
                                         QStringLiteral("running(0)"), QStringLiteral("status(0)"),
                                         QStringLiteral("closeAllVideo")}));
    EXPECT_EQ(page(3)->log, QStringList{QStringLiteral("sync(12,0)")});
    EXPECT_EQ(page(3)->running, kPlain);
}

TEST_F(PlanViewTours, ClosingAMonitorPageEndsItsTour)
{
    tour(2, kPlain);
    emit page(2)->closeWindow();
    EXPECT_EQ(tours, QStringList{stop(kPlain, 1)});
    // A touring page also gets status(0), which the idle page below does not. Both end with
    // polling(0) and running(0).
    EXPECT_EQ(page(2)->log, (QStringList{QStringLiteral("status(0)"), QStringLiteral("closeAllVideo"),
                                         QStringLiteral("polling(0)"), QStringLiteral("running(0)")}));

    clearLogs();
    emit page(3)->closeWindow(); // idle: its videos close, no tour call
    EXPECT_TRUE(tours.isEmpty());
    EXPECT_EQ(page(3)->log, (QStringList{QStringLiteral("closeAllVideo"), QStringLiteral("polling(0)"),
                                         QStringLiteral("running(0)")}));
    for (int n : {1, 4}) {
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    }
}

TEST_F(PlanViewTours, AbsentReplacedAndDestroyedPagesAreSkipped)
{
    // A page that is gone (the live view destroyed it) counts as absent.
    delete page(4);
    EXPECT_EQ(window->monitorPage(4), nullptr);
    // A page replaced by another no longer reaches the window.
    FakeMonitorPage* old = page(3);
    auto* replacement = new FakeMonitorPage(holder.get());
    window->bindMonitorPage(3, replacement);
    EXPECT_EQ(window->monitorPage(3), replacement);
    // The old page is still alive, so emitting from it is valid; the signals simply must not reach
    // the window any more.
    emit old->planviewDoubleClicked(dragText(kPlain));
    emit old->pollingSignal(true);
    emit old->closeWindow();
    EXPECT_TRUE(tours.isEmpty());
    EXPECT_TRUE(old->log.isEmpty());
    // Unbound pages and out-of-range numbers.
    window->bindMonitorPage(1, nullptr);
    // Numbers outside 1 to 4 are ignored, and the replacement stays bound as Monitor 3, as the
    // list updates further down show.
    window->bindMonitorPage(0, replacement);
    window->bindMonitorPage(5, replacement);
    EXPECT_EQ(window->monitorPage(1), nullptr);
    EXPECT_EQ(window->monitorPage(0), nullptr);
    EXPECT_EQ(window->monitorPage(5), nullptr);

    for (int n : {1, 4}) {
        window->onSlotPlayPlanViewFunc(n, dragText(kPlain));
    }
    // Monitors 1 and 4 have no page left to emit from, so their slots are called directly. The
    // starts, the button slots and the list updates must all cope with the absent page.
    window->playPlanView1Slot(dragText(kPlain));
    window->playPlanView4Slot(dragText(kPlain));
    window->pollingReal1Slot(true);
    window->pollingReal4Slot(true);
    window->pollingReal1Slot(false);
    window->delPlanViewSlot(kPlain);
    window->modifyPlanviewSuccessSlot(kPlain);
    window->planviewCheckStateSet(kPlain, 0);
    EXPECT_TRUE(tours.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    // The bound pages still get the list updates.
    EXPECT_EQ(page(2)->log, (QStringList{QStringLiteral("remove(7)"), QStringLiteral("update(7)"),
                                         QStringLiteral("sync(7,0)")}));
    EXPECT_EQ(replacement->log, page(2)->log);
    // Deleted here because the fixture's array does not know it. It is still bound at this moment,
    // which the window tolerates as it did for page 4.
    delete replacement;
}

// The caller owns the result and must keep it until the events are delivered, as a drag event
// stores only a pointer to it. A temporary passed straight to enterAndDrop() lives until that call
// ends.
std::unique_ptr<QMimeData> mime(const QString& format, const QByteArray& data)
{
    auto m = std::make_unique<QMimeData>();
    m->setData(format, data);
    return m;
}

// A drag entering the window; true when the window takes it. The drag leaves again.
bool enterAccepted(QWidget* window, const QMimeData* data)
{
    QDragEnterEvent enter(QPoint(20, 80), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the window's answer is already in the event when
    // isAccepted() is read below. The leave event in between ends the drag, so each check starts
    // afresh.
    QApplication::sendEvent(window, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(window, &leave);
    return enter.isAccepted();
}

// A drag entering the window and dropped there; Qt hands the drop only to a widget that
// took the drag.
void enterAndDrop(QWidget* window, const QMimeData* data)
{
    QDragEnterEvent enter(QPoint(20, 80), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(20, 80), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

TEST_F(PlanViewTours, DragsOntoTheWindowAreRefusedUntilAMonitorPageIsDetached)
{
    // The window is registered for drops all the time; whether it takes one is decided on each
    // entering drag.
    EXPECT_TRUE(window->acceptDrops());
    const auto planView = mime(QStringLiteral("PlanView-text"), dragText(kPlain).toLatin1());
    const auto device = mime(QStringLiteral("Drag-text"), QByteArrayLiteral("0000010000020000031"));
    // A valid plan-view text in a format the window does not take: it stays refused even with a
    // detached page, so the format counts and not only the text.
    const auto other = mime(QStringLiteral("text/plain"), dragText(kPlain).toLatin1());
    EXPECT_FALSE(enterAccepted(window, planView.get()));
    EXPECT_FALSE(enterAccepted(window, device.get()));

    // Monitor 2 in a window of its own.
    page(2)->setParent(nullptr);
    page(2)->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(enterAccepted(window, planView.get()));
    EXPECT_TRUE(enterAccepted(window, device.get()));
    EXPECT_FALSE(enterAccepted(window, other.get()));
}

TEST_F(PlanViewTours, ADeviceDroppedOntoTheWindowGoesToTheActiveDetachedMonitorPage)
{
    const auto device = mime(QStringLiteral("Drag-text"), QByteArrayLiteral("0000010000020000031"));
    // Monitor 2 and 4 in windows of their own; only the active one takes the device.
    for (int n : {2, 4}) {
        // Without a parent the page becomes a top-level window, which is what makes it count as
        // detached.
        page(n)->setParent(nullptr);
        page(n)->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        page(n)->show();
    }
    QApplication::setActiveWindow(page(4));
    // An ASSERT, because the rest of the test means nothing if Monitor 4 did not become the active
    // window.
    ASSERT_EQ(QApplication::activeWindow(), page(4));
    enterAndDrop(window, device.get());
    // The page receives the device text unchanged.
    EXPECT_EQ(page(4)->log, QStringList{QStringLiteral("drop(0000010000020000031)")});
    EXPECT_TRUE(page(2)->log.isEmpty());
    EXPECT_TRUE(tours.isEmpty());

    // The main window itself active: no page takes it.
    page(4)->log.clear();
    QApplication::setActiveWindow(window);
    enterAndDrop(window, device.get());
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    // Puts the pages back under the holder, which also ends their life as separate windows.
    for (int n : {2, 4})
        page(n)->setParent(holder.get());
}

TEST_F(PlanViewTours, APlanViewDroppedOntoTheWindowToursOnMonitor1)
{
    // Monitor 3 is detached (a drop onto the window is taken only then); Monitor 1 tours.
    page(3)->setParent(nullptr);
    // Monitor 1 tours beforehand, so the drop must replace a running tour: stop 12@0, then start
    // 7@0.
    tour(1, kCustom);
    enterAndDrop(window, mime(QStringLiteral("PlanView-text"), dragText(kPlain).toLatin1()).get());
    EXPECT_EQ(tours, (QStringList{stop(kCustom, 0), start(kPlain, 0)}));
    EXPECT_EQ(page(1)->running, kPlain);
    for (int n = 2; n <= 4; ++n) {
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    }

    // While Monitor 1 shows the TV wall the plan view goes to the decoder wall.
    clearLogs();
    page(1)->tvWall = true;
    enterAndDrop(window, mime(QStringLiteral("PlanView-text"), dragText(kCustom).toLatin1()).get());
    EXPECT_EQ(page(1)->log, QStringList{QStringLiteral("tvwall(12)")});
    EXPECT_TRUE(tours.isEmpty());

    // Device texts, other formats and texts that are no plan view start nothing.
    page(1)->tvWall = false;
    // Monitor 1 still tours plan view 7, so a text taken by mistake would show up as a stop as
    // well as a start.
    clearLogs();
    enterAndDrop(window, mime(QStringLiteral("Drag-text"), QByteArrayLiteral("0000010000020000031")).get());
    enterAndDrop(window, mime(QStringLiteral("PlanView-text"), QByteArrayLiteral("0000124")).get());
    enterAndDrop(window, mime(QStringLiteral("text/plain"), dragText(kPlain).toLatin1()).get());
    EXPECT_TRUE(tours.isEmpty());
    EXPECT_TRUE(page(1)->log.isEmpty());

    // Without a detached Monitor page the drop is refused.
    page(3)->setParent(holder.get());
    // The text is valid and Monitor 1 is bound, so the missing detached page is the only reason
    // left for refusing.
    enterAndDrop(window, mime(QStringLiteral("PlanView-text"), dragText(kPlain).toLatin1()).get());
    EXPECT_TRUE(tours.isEmpty());
}

TEST_F(PlanViewTours, TheStartPlanViewKeyClicksTheTourButtonOfTheCurrentMonitorPage)
{
    VqEventObject filter(folder->filePath(QStringLiteral("config.ini")));
    QMap<int, int> keys;
    keys.insert(5, Qt::Key_F5); // start plan view
    filter.setKeyMap(keys);
    QObject::connect(&filter, &VqEventObject::signalKeyOperation, window, &MainWindow::onKeyOperation);
    // Installed on the application, the filter sees key events before the window they are sent to.
    qApp->installEventFilter(&filter);
    QSignalSpy done(window, &MainWindow::keyOperationDone);
    // The lambda captures nothing and can still use window, because that is a static member of the
    // suite.
    auto pressF5 = [] {
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &f5);
    };

    // The home page is current: the key is taken and nothing happens.
    pressF5();
    // The operation is reported as done even when no Monitor page is current; the three presses in
    // this test give a count of 3.
    EXPECT_EQ(done.count(), 1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    }

    // Monitor 2 is the current page of the stack.
    auto* stack = window->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(stack, nullptr);
    // The stack becomes the page's parent here, so the holder no longer owns it; dropPages() still
    // deletes it through its own pointer.
    stack->addWidget(page(2));
    stack->setCurrentWidget(page(2));
    // Without a selection the click would lead to the notice and no tour would start.
    page(2)->selected = kPlain;
    pressF5();
    // value(0) gives an empty string for an empty log, so a missing click fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(page(2)->log.value(0), QStringLiteral("click"));
    EXPECT_EQ(tours, QStringList{start(kPlain, 1)});
    EXPECT_TRUE(page(2)->polling);
    pressF5(); // the button goes off again: the tour stops
    EXPECT_EQ(tours, (QStringList{start(kPlain, 1), stop(kPlain, 1)}));
    EXPECT_FALSE(page(2)->polling);
    EXPECT_EQ(done.count(), 3);
    for (int n : {1, 3, 4}) {
        EXPECT_TRUE(page(n)->log.isEmpty()) << n;
    }
    qApp->removeEventFilter(&filter);
}

// Full screen (0), snapshot (6) and recording (10) act on the current Monitor page's grid
// only: not while another page is current, and not on a page in a window of its own.
TEST_F(PlanViewTours, TheGridKeysActOnTheCurrentMonitorPageOnly)
{
    struct Case
    {
        int operation;
        const char* command;
    };
    const Case cases[] = {{0, "fullScreen"}, {6, "capture"}, {10, "record"}};
    auto* stack = window->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(stack, nullptr);
    for (const Case& c : cases) {
        // The home page is current: the operation does nothing.
        window->showHome();
        clearLogs();
        // Calls the slot with the operation number directly; the key mapping and the event filter
        // are not involved here.
        window->onKeyOperation(c.operation);
        for (int n = 1; n <= 4; ++n)
            EXPECT_TRUE(page(n)->log.isEmpty()) << c.command << " " << n;

        // Monitor 3 is the current page of the stack.
        stack->addWidget(page(3));
        // setCurrentWidget() works only for a widget already in the stack, so the page is added
        // first.
        stack->setCurrentWidget(page(3));
        window->onKeyOperation(c.operation);
        EXPECT_EQ(page(3)->log, QStringList{QString::fromLatin1(c.command)}) << c.command;
        for (int n : {1, 2, 4})
            EXPECT_TRUE(page(n)->log.isEmpty()) << c.command << " " << n;

        // Monitor 3 in a window of its own: no longer the stack's page, the key does nothing.
        stack->removeWidget(page(3));
        page(3)->setParent(nullptr, Qt::Window);
        // Page 3 still holds the command from the step before; without this the empty-log check
        // would fail.
        clearLogs();
        window->onKeyOperation(c.operation);
        EXPECT_TRUE(page(3)->log.isEmpty()) << c.command;
        page(3)->setParent(holder.get());
    }
}

TEST_F(PlanViewTours, ALiveMonitorPageIsBoundToTheFacadesToursToo)
{
    // Plan view 7 binds two channels to window 1; the facade's own tour start and stop run.
    ChannelBindRecord bind;
    bind.planViewId = kPlain;
    bind.wndIndex = 1;
    bind.deviceId = 3;
    bind.waynum = 1;
    bind.playTime = 10;
    PlanViewDatabase::instance()->addChannelBind(bind);
    // The second record differs from the first only in waynum, which is how the test later tells
    // the two bindings apart and checks their order.
    bind.waynum = 2;
    PlanViewDatabase::instance()->addChannelBind(bind);
    // Null callbacks take out the recorders from SetUp, so the facade's real start and stop run;
    // tours therefore stays unused in this test.
    window->setPlanViewTourCalls(nullptr, nullptr);
    auto* live = new FakeLiveMonitorPage(holder.get());
    window->bindMonitorPage(2, live);

    emit live->planviewDoubleClicked(dragText(kPlain));
    // An ASSERT, because the next line reads element 1.
    ASSERT_EQ(live->window.bindings.size(), 2);
    EXPECT_EQ(live->window.bindings[1].waynum, 2);
    EXPECT_TRUE(live->window.driven);
    EXPECT_TRUE(live->window.switching);

    emit live->pollingSignal(false);
    // Stopping must undo all three things the start did. The window's stopPlanView() clears the
    // list and the switching; driven needs its own call.
    EXPECT_TRUE(live->window.bindings.isEmpty());
    EXPECT_FALSE(live->window.switching);
    EXPECT_FALSE(live->window.driven);
    // Unbound while it still exists, so nobody is left with a pointer into the page or its video
    // window when it is deleted.
    window->bindMonitorPage(2, nullptr);
    delete live;
    // The stored bindings would otherwise stay with plan view 7 for the rest of the suite.
    PlanViewDatabase::instance()->deleteChannelBindsByPlanView(kPlain);
}

} // namespace

// The moc include after this function supplies the meta-object code for the Q_OBJECT classes
// declared in this .cpp; without it their signals would not link.
int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

#include "test_plan_view_tours.moc"
