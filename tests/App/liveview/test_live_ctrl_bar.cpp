// The grid's control bar in its live layout: the aspect codes its selector sends and the
// windows take, the polling button's two faces, the plan-view list with its filter and its
// upkeep by id (also when two entries share one), and the bar's place in full screen.
#include "support/LiveViewFixture.h"

#include "MainWindowAccess.h"
#include "RealCtrlBar.h"

#include <QComboBox>
#include <QLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

#include <functional>

namespace {

class LiveCtrlBar : public LiveViewFixture
{
protected:
    static void storeAspect(const QString& folder, int index)
    {
        QSettings settings(folder + QStringLiteral("/config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/aspect"), index);
    }
    static PlanViewRecord view(int id, const char* name, int switchValue)
    {
        PlanViewRecord v;
        v.id = id;
        v.planviewId = id;
        v.name = QString::fromUtf8(name);
        v.wndNum = 4;
        v.switchValue = switchValue;
        return v;
    }
    // The selector's entries as "name=id".
    static QStringList entries(const RealCtrlBar& bar)
    {
        QStringList out;
        const QComboBox* box = bar.planViewSelector();
        for (int i = 0; i < box->count(); ++i)
            out << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
        return out;
    }
    static QImage look(QWidget* w) { return w->grab().toImage(); }
};

} // namespace

TEST_F(LiveCtrlBar, EachAspectEntrySendsItsCode)
{
    RealCtrlBar bar;
    QComboBox* box = bar.aspectSelector();
    ASSERT_EQ(4, box->count());
    struct Case { int index; const char* text; const char* code; };
    // From the last entry back, so that every step changes the current entry.
    const Case cases[] = {
        {3, "4:3", "04:03"}, {2, "16:9", "16:09"}, {1, "Original size", "00:00"}, {0, "Full window", "01:01"}};
    QSignalSpy sent(&bar, &RealCtrlBar::changeAllImgScal);
    for (const Case& c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.text), box->itemText(c.index));
        box->setCurrentIndex(c.index);
        ASSERT_EQ(1, sent.count()) << c.text;
        EXPECT_EQ(QString::fromLatin1(c.code), sent.takeFirst().at(0).toString()) << c.text;
    }
    // An index outside the list has no code.
    for (int index : {-1, 4}) {
        bar.imagAllScalSetSlot(index);
        ASSERT_EQ(1, sent.count()) << index;
        EXPECT_TRUE(sent.takeFirst().at(0).toString().isEmpty()) << index;
    }
}

TEST_F(LiveCtrlBar, TheStoredAspectIsShownSilentlyAndALaterChangeIsSent)
{
    for (int stored : {0, 1, 2, 3}) {
        storeAspect(programDir.path(), stored);
        RealCtrlBar bar;
        EXPECT_EQ(stored, bar.aspectSelector()->currentIndex());
        QSignalSpy sent(&bar, &RealCtrlBar::changeAllImgScal);
        bar.setAspectIndex(stored);
        EXPECT_EQ(0, sent.count()) << "the entry shown already: nothing changes";
        bar.setAspectIndex((stored + 1) % 4);
        EXPECT_EQ(1, sent.count()) << stored;
    }
}

// Through the grid control: the stored aspect reaches every window when the page applies
// it, and a choice in the bar later reaches the playing windows of the split.
TEST_F(LiveCtrlBar, TheWindowsTakeTheAspectTheBarShows)
{
    storeAspect(programDir.path(), 2);
    RealTimeMonitor monitor;
    monitor.setMonitorId(1);
    monitor.setPageIndex(1);
    monitor.splitScreen(4);
    monitor.show();
    RealTimeScreen* screen = monitor.screen();
    PLAYDATA d = channel(3, 1);
    d.winIndex = 2;
    screen->onSlotPlaydata(d, true);
    monitor.applyImageScale();
    EXPECT_EQ(2, monitor.ctrlBar()->aspectSelector()->currentIndex());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(QStringLiteral("16:09"), monitor.getSingleScreen(i)->aspectMode()) << i;
    monitor.ctrlBar()->aspectSelector()->setCurrentIndex(1);
    EXPECT_EQ(QStringLiteral("00:00"), monitor.getSingleScreen(2)->aspectMode()) << "the playing window";
    EXPECT_EQ(QStringLiteral("16:09"), monitor.getSingleScreen(1)->aspectMode()) << "an empty window keeps its own";
}

TEST_F(LiveCtrlBar, ThePollingButtonTogglesAndTheTourStatusIsShownSilently)
{
    RealCtrlBar bar;
    bar.resize(1200, 40);
    bar.show();
    QPushButton* button = bar.pollingButton();
    QSignalSpy clicked(&bar, &RealCtrlBar::pollingClicked);
    const QImage off = look(button);
    EXPECT_EQ(QStringLiteral("Open Polling"), button->toolTip());

    button->click();
    EXPECT_TRUE(bar.isPolling());
    EXPECT_EQ(QStringLiteral("Stop Polling"), button->toolTip());
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral(":/realCtrlBar/seqstop")));
    const QImage on = look(button);
    EXPECT_NE(off, on) << "the button shows the stop picture";
    button->click();
    EXPECT_FALSE(bar.isPolling());
    EXPECT_EQ(QStringLiteral("Open Polling"), button->toolTip());
    EXPECT_EQ(off, look(button));
    ASSERT_EQ(2, clicked.count());
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(clicked.at(1).at(0).toBool());

    // The tour's status shown from outside: the face changes, nothing is sent.
    bar.setPollingStatus(true);
    EXPECT_EQ(QStringLiteral("Stop Polling"), button->toolTip());
    EXPECT_EQ(on, look(button));
    EXPECT_EQ(2, clicked.count());
    // The next click stops the tour that runs.
    button->click();
    ASSERT_EQ(3, clicked.count());
    EXPECT_FALSE(clicked.at(2).at(0).toBool());
}

// The grid control relays a click as the page's polling request and shows the end of a tour
// the grid reports (Stop All Play) without asking anything.
TEST_F(LiveCtrlBar, TheGridControlRelaysTheClickAndShowsTheTourStopped)
{
    RealTimeMonitor monitor;
    monitor.setMonitorId(1);
    monitor.setPageIndex(1);
    monitor.show();
    RealCtrlBar* bar = monitor.ctrlBar();
    QSignalSpy asked(&monitor, &RealTimeMonitor::pollingSignal);
    QSignalSpy clicked(bar, &RealCtrlBar::pollingClicked);
    bar->pollingButton()->click();
    ASSERT_EQ(1, asked.count());
    EXPECT_TRUE(asked.takeFirst().at(0).toBool());
    monitor.screen()->closeAllVideoSlot();
    EXPECT_FALSE(bar->isPolling());
    EXPECT_EQ(QStringLiteral("Open Polling"), bar->pollingButton()->toolTip());
    EXPECT_EQ(1, clicked.count()) << "the status shown is no click";
}

TEST_F(LiveCtrlBar, ThePlanViewListShowsOnlyTheSwitchedOnViewsInTheCoresOrder)
{
    CCommon* core = CCommon::GetInstance();
    RealCtrlBar bar;
    EXPECT_EQ(0, bar.planViewSelector()->count());
    EXPECT_EQ(0, bar.getCurrentPlanViewId()) << "no plan view to tour";

    core->AddPlanView(view(4, "Lobby", 0));
    core->AddPlanView(view(2, "Gate", 1));
    core->AddPlanView(view(9, "Car park", 0));
    core->AddPlanView(view(3, "Unset", -1));
    core->AddPlanView(view(1, "Stairs", 0));
    emit core->addNewViewSuccessSignal(77);  // the id carried is not used
    EXPECT_EQ((QStringList{"Lobby=4", "Car park=9", "Stairs=1"}), entries(bar));
    EXPECT_EQ(4, bar.getCurrentPlanViewId());

    // A reload lists the core's list afresh, without the entries of the last one again.
    core->RemovePlanView(9);
    core->AddPlanView(view(5, "Yard", 0));
    bar.addNewPlanViewSuccessSlot(0);
    EXPECT_EQ((QStringList{"Lobby=4", "Stairs=1", "Yard=5"}), entries(bar));
    bar.planViewSelector()->setCurrentIndex(2);
    EXPECT_EQ(5, bar.getCurrentPlanViewId());

    // A new bar lists them from the start.
    RealCtrlBar fresh;
    EXPECT_EQ((QStringList{"Lobby=4", "Stairs=1", "Yard=5"}), entries(fresh));
}

TEST_F(LiveCtrlBar, EntriesThatShareAnIdAreKeptFromTheFrontOrTheBack)
{
    CCommon* core = CCommon::GetInstance();
    core->AddPlanView(view(5, "North", 0));
    core->AddPlanView(view(7, "East", 0));
    core->AddPlanView(view(5, "South", 0));
    core->AddPlanView(view(8, "West", 1));
    struct Case { const char* what; std::function<void(RealCtrlBar&)> act; QStringList expected; };
    const Case cases[] = {
        {"remove takes the first", [](RealCtrlBar& b) { b.removePlanViewItem(5); }, {"East=7", "South=5"}},
        {"sync without add takes the last", [](RealCtrlBar& b) { b.syncPlanViewItem(5, false); },
         {"North=5", "East=7"}},
        {"sync with add keeps what is listed", [](RealCtrlBar& b) { b.syncPlanViewItem(5, true); },
         {"North=5", "East=7", "South=5"}},
        {"sync with add appends a view not listed", [](RealCtrlBar& b) { b.syncPlanViewItem(8, true); },
         {"North=5", "East=7", "South=5", "West=8"}},
        {"sync with add of an unknown id adds nothing", [](RealCtrlBar& b) { b.syncPlanViewItem(42, true); },
         {"North=5", "East=7", "South=5"}},
        {"update renames the last by the core's name", [](RealCtrlBar& b) { b.updatePlanViewItem(5); },
         {"North=5", "East=7", "North=5"}},
        {"update of an unknown id changes nothing", [](RealCtrlBar& b) { b.updatePlanViewItem(42); },
         {"North=5", "East=7", "South=5"}},
        {"remove of an unknown id changes nothing", [](RealCtrlBar& b) { b.removePlanViewItem(42); },
         {"North=5", "East=7", "South=5"}},
        // Last: the core forgets East while the bar still lists it.
        {"update of a view the core no longer holds keeps its name",
         [](RealCtrlBar& b) {
             CCommon::GetInstance()->RemovePlanView(7);
             b.updatePlanViewItem(7);
         },
         {"North=5", "East=7", "South=5"}},
    };
    for (const Case& c : cases) {
        RealCtrlBar bar;
        ASSERT_EQ((QStringList{"North=5", "East=7", "South=5"}), entries(bar));
        c.act(bar);
        EXPECT_EQ(c.expected, entries(bar)) << c.what;
    }
}

// Full screen: the bar leaves the grid control and waits, hidden, as an 800 x 40 window
// centred at the foot of the screen under the pointer; the grid shows it when the pointer
// comes near the foot. Back in the control it takes its old place.
TEST_F(LiveCtrlBar, InFullScreenTheBarLiesCentredAtTheFootOfTheScreen)
{
    RealTimeMonitor monitor;
    monitor.setMonitorId(1);
    monitor.setPageIndex(1);
    monitor.resize(1000, 700);
    monitor.show();
    RealCtrlBar* bar = monitor.ctrlBar();
    const QRect before = bar->geometry();
    ASSERT_TRUE(bar->isVisible());
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    ASSERT_NE(nullptr, screen);
    const QRect s = screen->geometry();

    bar->fullScreenButton()->click();
    EXPECT_TRUE(monitor.isGridFullScreen());
    EXPECT_TRUE(bar->isFullScreenForm());
    EXPECT_FALSE(bar->isVisible()) << "the bar waits for the pointer";
    EXPECT_EQ(QStringLiteral("Quit Fullscreen"), bar->fullScreenButton()->toolTip());
    EXPECT_EQ(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, bar->windowFlags());
    emit monitor.screen()->showRealCtrlBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect shown = bar->frameGeometry();
    EXPECT_EQ(QSize(800, 40), shown.size());
    EXPECT_EQ(s.center().x(), shown.center().x()) << "centred on the screen";
    EXPECT_EQ(s.bottom() - 20, shown.bottom()) << "20 pixels above the foot";
    EXPECT_TRUE(s.contains(shown));
    if (s == QRect(0, 0, 800, 600)) {  // the test screen
        EXPECT_EQ(QRect(0, 540, 800, 40), shown);
    }

    bar->fullScreenButton()->click();
    EXPECT_FALSE(monitor.isGridFullScreen());
    EXPECT_FALSE(bar->isFullScreenForm());
    EXPECT_EQ(QStringLiteral("Fullscreen"), bar->fullScreenButton()->toolTip());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isWindow());
    monitor.layout()->activate();
    EXPECT_EQ(before, bar->geometry());
}

// Escape pressed on the main window (or a split button) while the grid is full screen brings
// the grid back into its page; outside full screen it does nothing there.
TEST_F(LiveCtrlBar, EscapeOnTheMainWindowBringsTheFullScreenGridBack)
{
    QWidget mainWindow;
    orvane::setMainWindow(&mainWindow);
    {
        RealTimeMonitor monitor;
        monitor.setMonitorId(1);
        monitor.setPageIndex(1);
        monitor.show();
        RealCtrlBar* bar = monitor.ctrlBar();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&mainWindow, &escape);
        EXPECT_FALSE(monitor.isGridFullScreen()) << "Escape outside full screen enters nothing";
        struct Case { const char* what; QObject* target; };
        const Case cases[] = {{"the main window", &mainWindow}, {"the 16-window button", bar->splitButton(16)}};
        for (const Case& c : cases) {
            monitor.monitorFullScreeSet();
            ASSERT_TRUE(monitor.isGridFullScreen()) << c.what;
            QCoreApplication::sendEvent(c.target, &escape);
            EXPECT_FALSE(monitor.isGridFullScreen()) << c.what;
            EXPECT_FALSE(bar->isFullScreenForm()) << c.what;
            EXPECT_TRUE(bar->isVisible()) << c.what;
        }
    }
    orvane::setMainWindow(nullptr);
}
