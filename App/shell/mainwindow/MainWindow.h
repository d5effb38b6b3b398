#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class DealwithTabWidget;
class EventCenterWidget;
class EventPlanWidget;
class EMapMainWidget;
class EventDealwithMainWidget;
class FacadeAlarmNotifier;
class GateGuardWidget;
struct EventDBInfo;
class HomeWidget;
class LiveMonitorPage;
class MonitorPage;
class PlanConfigWidget;
class ResourceManege;
class SlaveUi;
class SystemSetupTabWidget;
class ProgramServices;
class ProFileWidget;
class VisitorSystemWidget;
class QueryRecordWidget;
class FacePageFrame;
class RealtimeFacematch;
class VerifySystemWidget;
class RealMonitorWidget;
class QStackedWidget;
class TitleWidget;
class UserManagerTabWidget;
class opLogMainWidget;
class VersionWidget;
class WorkspaceJobs;

// The operator's one main window: title bar, page stack with the home page and the pages
// that exist in this build, the rights gate, the accelerator-key operations and the
// commands that end a run (exit, logout, restart, lock).
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // The process-wide main window; set by the program as soon as the window exists.
    static MainWindow* instance;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds the pages and managers, shows the window and announces the end of start-up.
    void showMainWidget();
    // The first step of start-up: the core managers and databases, the storage folders of
    // the FilePath settings, then the pages' language. Each service is made only once.
    void prepareServices();
    // The end of a run: the managers and databases go in a fixed order, each thread joined,
    // the core facade last. Skips what was never made.
    static void releaseServices();

    // Opens the page of a code through the rights gate; false when refused or absent.
    bool openPageByCode(int code);
    void showOnlyPage(QWidget* page);

    // The gate every way of opening a page passes: false (and the notice) when the
    // logged-in user's rights do not allow the page.
    bool checkPageRight(int code);
    // Configuration import replaces the user table: administrators only.
    bool mayImportConfiguration();
    // Reopens the pages of the last run (system/initialpage 2) through the rights gate.
    void restoreWorkspace();
    // Whether the workspace restore reopens this page for the logged-in user.
    bool mayRestorePage(int code) const;
    WorkspaceJobs* workspaceJobs() const { return m_jobs; }

    // Pages built in this program (codes).
    QSet<int> availablePages() const;

    // How questions and notices reach the operator: the program's message box, unless a
    // test answers them itself.
    using Prompt = std::function<int(const QString& text, int buttons)>;
#ifdef ORVANE_TEST_HOOKS
    // Replaces the message box (tests); an empty prompt restores it.
    static void setPrompt(Prompt prompt);
#endif
    static int ask(const QString& text, int buttons, const QString& title = QString());

    // Each start-up step as the splash shows it (message, per cent); tests follow the
    // start-up through it, also where no splash picture is installed.
    using StartupStep = std::function<void(const QString& message, int progress)>;
#ifdef ORVANE_TEST_HOOKS
    static void setStartupObserver(StartupStep observer);
#endif

    // The code of the page the stack shows.
    int currentPageCode() const;
#ifdef ORVANE_TEST_HOOKS
    TitleWidget* titleWidget() const { return m_title; }
    HomeWidget* homeWidget() const { return m_home; }
    ResourceManege* resourceManage() const { return m_resourceManage; }
    QString rightsNotice() const { return noRightText; }
    // The user's rights as the gate reads them (tests; else the core facade's); the
    // configuration archive's writer reads the same while the window is there.
    void setRightsSource(std::function<int()> source);
#endif

signals:
    void signalTranslateLanguage();
    // Offered for relaying a record to the alarm list; nothing in the window emits it.
    void gotoDealwithListInfo(EventDBInfo& info);
    // Declared for the pages' use; the window itself never emits them.
    void loadDateFinish();
    void groupTreeChanged();
    void signalExitApp();
    void MainWidgetLogout();
    void signalWindowResized();
    void winFullStatusNow(bool full);
    void signalAppInitFinished();
    void signalSetMode(bool edit);
    void signalRefreshKeyMap(QMap<int, int> keys);
    void signalAcceleratorKeyEnableChanged(bool enabled);
    // An operation key ran (operation number); for the record and for tests.
    void keyOperationDone(int operation);

public slots:
    // The title bar's page change and the device registry's change need nothing here: the
    // pages follow both themselves.
    void trunPage(int current_page) { Q_UNUSED(current_page) }
    void deviceChangeSlot(int deviceId, int state) { Q_UNUSED(deviceId) Q_UNUSED(state) }
    // The pages take the new language from signalTranslateLanguage; the argument is unused.
    void changeLanguage(int language);
    void showHome();
    void showVersionSetupDlg();
    void closeVersionInfo();
    void returnVersionManage();
    // The version page in a window of its own (dragged out of the title bar).
    void showVersionSetup_widget();
    bool isDetached(int code) const { return m_detached.value(code, false); }
    // Pages of later subsystems: the gate runs, then nothing opens while they are absent.
    void showReal();
    void showPlayback();
    void showEventCenter();
    void showPlanConfig();
    void showResourceManage();
    // The resource management page (page 11): its window's close and return requests,
    // the title bar's close, and the drag out into a window of its own.
    void closeResManage_widget();
    void returnResManage();
    void closeResourceManage();
    void showResourceManage_widget();
    void showRegisterBasicSetupDlg();
    void showEventPlanConfig();
    void showUserManageDlg();
    void showBasicSetupDlg();
    void showopLogDlg();
    void showDownloadDlg();
    void onSlotShowEmap(int mode);

    void onKeyOperation(int operation);
    void closeApp();
    void logout();
    void lockScreen();
    void help();
    void onAppReboot();
    void normalizeWindow();
    void maximizeWindow();
    // Maximised (full) or normal, as the core asks.
    void fullScreenSlot(bool full);

protected:
    // On the pages it watches: Escape, Return and Enter go no further, and a page's window
    // state change tells the title bar the window is full.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The title bar's and the home page's requests to the window's slots.
    void wireSignals();
    // Every page in a window of its own becomes a child window again, so that none stays on
    // screen while a run ends.
    void dockAllPages();
    void addPage(int code, QWidget* page, bool closable);
    void showPage(int code);
    void closePage(int code);
    void redock(int code);
    void bringForward(int code);
    void writeOpLog(int type, const QString& text);
    int userRights() const;

    TitleWidget* m_title = nullptr;
    QStackedWidget* m_stack = nullptr;
    HomeWidget* m_home = nullptr;
    VersionWidget* versionWidget = nullptr;
    ResourceManege* m_resourceManage = nullptr;
    void redockResourceManage();
    WorkspaceJobs* m_jobs = nullptr;
    // The widget library's views of the core (installed by prepareServices) and the
    // event database's line to the facade.
    std::unique_ptr<ProgramServices> m_services;
    std::unique_ptr<FacadeAlarmNotifier> m_alarmNotifier;
    QMap<int, QWidget*> m_pages;
    QMap<int, bool> m_closable;
    QMap<int, bool> m_detached;
    QString noRightText;
    std::function<int()> m_rightsSource;
#ifdef ORVANE_TEST_HOOKS
    bool m_ownsArchiveRights = false;  // the archive writer was handed the rights source above
#endif
    bool m_dragging = false;
    // An edge or corner grabbed for resizing, the geometry and the pointer when it was.
    Qt::Edges m_resizeEdges;
    QRect m_resizeStart;
    QPoint m_resizeFrom;
    QPoint m_dragOffset;
    bool m_initialised = false;

    // ---- Event centre, history and the alarm handling window (MainWindowEvents.cpp) ----
public:
    EventCenterWidget* eventCenter() const { return m_eventCenter; }
    EventDealwithMainWidget* eventHistory() const { return eventDeal; }
    DealwithTabWidget* dealwithWindow() const { return dealwithTab; }

signals:
    // A handled or ignored alarm of this device channel, for the e-map views.
    void SetEmapItemDealAlarm(int dev, int channel);

public slots:
    // Hands an alarm to the handling window and shows it.
    void onSlotGotoHandleEvent(const EventDBInfo& record, bool showPop);
    void showEventDeal();
    // The title bar's drag-out of page 7 or 9 (also for tests).
    void dragOutPage(int code) { dragOutEventPage(code); }
    void showEventCenter_widget();
    void showEventDealwith_widget();
    // The pages' own close buttons (the event history's is named for its old title).
    void closeEventCenter_widget();
    void closeEventPro_widget();
    // The title bar's tab closes.
    void closeEventCenter();
    void closeEventDeal();
    // The tabs, and the pages' return buttons when they are windows of their own.
    void returnEventCenter();
    void returnEventDeal();

private:
    void buildEventPages();
    void afterPageShown(int code);
    void beforePageLeaves(int code);
    // Page 7 or 9 in a frameless window of its own, and back into the page stack.
    void dragOutEventPage(int code);
    void redockEventPage(int code);
    void closeEventPage(int code);

    EventCenterWidget* m_eventCenter = nullptr;
    EventDealwithMainWidget* eventDeal = nullptr;
    DealwithTabWidget* dealwithTab = nullptr;
    // ---- end of event pages ----

    // ---- Event plan page, page 12 (MainWindowEventPlan.cpp) ----
public:
    EventPlanWidget* eventPlanPage() const { return eventPlan; }
public slots:
    // The title bar's close of page 12: ret 1 when the page went, -1 when the operator kept it.
    void closeEventPlan(int& ret);
    // The page's own close button: the same question, the same close.
    void closeEventPlan_widget();
    // The page's tab, or its own return button when it is in a window of its own.
    void returnEventPlan();
    void showEventPlan_widget();

private:
    void buildEventPlanPage();
    void afterEventPlanShown();
    // True when the page holds no unsaved edits or the operator lets them go.
    bool mayLeaveEventPlan();
    // Exit, logout and restart: with unsaved event-plan edits only an explicit No keeps the
    // program running; a question closed without an answer lets the command go on.
    bool mayEndRunWithEventPlan();
    void redockEventPlan();

    EventPlanWidget* eventPlan = nullptr;
    // ---- end of event plan page ----

    // ---- Gate-guard page, page 17 (MainWindowGateGuard.cpp) ----
public:
    GateGuardWidget* gateGuardPage() const { return gateGuard; }

public slots:
    void onSlotShowGateGuardDialog();
    void showGateGuard_widget();
    void returnGateGuard();
    void closeGateGuard_widget();
    // The tab's close: a page with a tab is in the stack, so it is the page's own close.
    void closeGateGuardSlot();

private:
    void buildGateGuardPage();
    void redockGateGuardPage();

    GateGuardWidget* gateGuard = nullptr;
    // ---- end of gate-guard page ----

    // ---- E-map page, page 2 (MainWindowEmap.cpp) ----
public:
    EMapMainWidget* emapPage() const { return m_emap; }

public slots:
    void showEmap_widget();
    void returnEmap();
    // The title bar's e-map tab: refused with its own notice, and the home tab selected,
    // for a user without the e-map right.
    void showEmap();
    void closeEmapPage();

private:
    void buildEmapPage();
    void redockEmap();

    EMapMainWidget* m_emap = nullptr;
    // ---- end of e-map page ----

    // ---- Sub-station page, page 20 (MainWindowSubStations.cpp) ----
public:
    SlaveUi* subStationPage() const { return slaveUi; }

public slots:
    void showSlaveSetup();
    void showSlaveSetup_widget();
    void returnSlaveManage();
    void closeSlaveConfig();

private:
    void buildSubStationPage();
    void redockSubStationPage();

    SlaveUi* slaveUi = nullptr;
    // ---- end of sub-station page ----

    // ---- System setup window, page 19 (MainWindowSystemSetup.cpp) ----
public:
    SystemSetupTabWidget* systemSetupPage() const { return systemSetup; }

public slots:
    void showBasicSetup_widget();
    void returnBasicManage();
    void closeSystemConfig();

private:
    void buildSystemSetupPage();
    void redockSystemSetup();

    SystemSetupTabWidget* systemSetup = nullptr;
    // ---- end of system setup window ----

    // ---- Plan-view play and tours on the Monitor pages (MainWindowPlanViews.cpp) ----
public:
    static constexpr int kMonitorPageCount = 4;
    // Monitor page n (1 to 4): connects its plan-view, tour-button and close signals to
    // the slots below. A null page unbinds; other n are ignored.
    void bindMonitorPage(int n, MonitorPage* page);
    // The bound page n, null when none (or when its object is gone).
    MonitorPage* monitorPage(int n) const;
    // How a tour starts and stops on a monitor (index 0 to 3); normally the core facade.
    using PlanViewTourCall = std::function<void(int planViewId, int monitorIndex)>;
    void setPlanViewTourCalls(PlanViewTourCall start, PlanViewTourCall stop);

public slots:
    void playPlanView1Slot(const QString& text);
    void playPlanView2Slot(const QString& text);
    void playPlanView3Slot(const QString& text);
    void playPlanView4Slot(const QString& text);
    void onSlotPlayPlanViewFunc(int monitor, const QString& text);
    void pollingReal1Slot(bool on);
    void pollingReal2Slot(bool on);
    void pollingReal3Slot(bool on);
    void pollingReal4Slot(bool on);
    void delPlanViewSlot(int planViewId);
    void modifyPlanviewSuccessSlot(int planViewId);
    void planviewCheckStateSet(int planviewId, int state);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void onMonitorPageClosed();

private:
    void wirePlanViewTours();
    void playPlanView(int n, const QString& text);
    void pollingReal(int n, bool on);
    void applyPlanViewLayout(MonitorPage* page, int planViewId);
    void startTour(int planViewId, int n);
    // Monitor n's page polls the plan view: its layout applied, its tour started.
    void startTourOnPage(MonitorPage* page, int planViewId, int n);
    void stopTour(int planViewId, int n);
    void stopTourOfClosedMonitor(int n);
    void clickPollingButtonOfCurrentPage();
    // Accelerator operations 0, 6 and 10 on the current Monitor page's grid; false when no
    // Monitor page is the stack's current page.
    bool monitorGridKeyOperation(int operation);
    bool monitorPageDetached(int n) const;
    bool anyMonitorPageDetached() const;

    MonitorPage* m_monitorPages[kMonitorPageCount] = {};
    QPointer<QObject> m_monitorObjects[kMonitorPageCount];
    QList<QMetaObject::Connection> m_monitorConnections[kMonitorPageCount];
    PlanViewTourCall m_startTour;
    PlanViewTourCall m_stopTour;
    // ---- end of plan-view play and tours ----

    // ---- the four Monitor pages (MainWindowMonitors.cpp) ----
public:
    // Monitor page n (1 to 4), null before start-up built them.
    RealMonitorWidget* realMonitor(int n) const;
    bool isMonitorOpen(int n) const { return n >= 1 && n <= kMonitorPageCount && m_monitorOpen[n - 1]; }

public slots:
    void returnReal1();
    void returnReal2();
    void returnReal3();
    void returnReal4();
    void showRealmonitor_widget1();
    void showRealmonitor_widget2();
    void showRealmonitor_widget3();
    void showRealmonitor_widget4();
    void closeReal1_widget();
    void closeReal2_widget();
    void closeReal3_widget();
    void closeReal4_widget();
    // Monitor page n forward in the stack unless it is in a window of its own; nothing
    // connects them, they are offered for scripted use.
    void showReal1();
    void showReal2();
    void showReal3();
    void showReal4();

private:
    void createMonitorPages(const std::function<void(int)>& built = {});
    void openMonitor(int n);
    void returnReal(int n);
    void showRealPage(int n);
    void detachMonitor(int n);
    void closeMonitorPage(int n);
    void resumeLiveVideo(int pageCode);

    // Monitor page n's member (1 to 4); the caller checks n.
    RealMonitorWidget*& realMonitorRef(int n);

    RealMonitorWidget* realMonitor1 = nullptr;
    RealMonitorWidget* realMonitor2 = nullptr;
    RealMonitorWidget* realMonitor3 = nullptr;
    RealMonitorWidget* realMonitor4 = nullptr;
    std::unique_ptr<LiveMonitorPage> m_liveMonitorPages[kMonitorPageCount];
    bool m_monitorOpen[kMonitorPageCount] = {};
    int m_lastMonitor = 0;
    // ---- end of the Monitor pages ----

    // ---- the playback page (MainWindowPlayback.cpp) ----
public:
    QueryRecordWidget* playbackPage() const { return queryRecord; }

public slots:
    void returnPlayback();
    void showPlayback_widget();
    void closePlayBack(int& ret);
    void closePlayBack_widget();

private:
    void createPlaybackPage();
    // Full screen (0) and snapshot (6) keys on the playback page; false when it is not current.
    bool playbackKeyOperation(int operation);
    void stopPlaybackWindows();

    QueryRecordWidget* queryRecord = nullptr;
    // ---- end of the playback page ----

    // ---- User management (page 18) and operation log (page 22) (MainWindowAccounts.cpp) ----
public:
    UserManagerTabWidget* userManagePage() const { return userManager; }
    opLogMainWidget* opLogPage() const { return opLog; }

public slots:
    void showUserManage_widget();
    void returnUserManage();
    void closeUserManager();
    void showopLog_widget();
    void returnopLog();
    void closeopLog();
    // The bottom bars' alarm counters: the event centre with that filter.
    void onSlotClickedTotal();
    void onSlotClickedAlarm();
    void onSlotClickedImportant();
    void onSlotClickedNormal();
    void onSlotClickedNotice();
    void onSlotClickedShutSound();
    void onSlotClickedShutPopup();

private:
    void buildAccountPages();
    void afterOpLogShown();
    void redockUserManage();
    void redockOpLog();
    void showEventCenterFiltered(int filter);

    UserManagerTabWidget* userManager = nullptr;
    opLogMainWidget* opLog = nullptr;
    // ---- end of user management and operation log ----
    // ---- the plan-config page, page 10 (MainWindowPlanConfig.cpp) ----
public:
    PlanConfigWidget* planConfigPage() const { return planConfig; }

public slots:
    void showPlanConfig_widget();
    void returnPlanConfig();
    void closePlanConfig();
    void closePlanConfig_widget();

private:
    void buildPlanConfigPage();
    void redockPlanConfig();

    PlanConfigWidget* planConfig = nullptr;
    // ---- end of the plan-config page ----
    // ---- Face match and face search pages (MainWindowFace.cpp) ----
public:
    RealtimeFacematch* faceMatchPage() const { return realtimeFaceMatch; }
    VerifySystemWidget* faceSearchPage() const { return m_faceSearch; }
    // The title bar's drag-out of page 15 or 16 (also for tests).
    void dragOutFacePage(int code);

public slots:
    // The home page's face tiles: the real-time face match (15) and the face search (16).
    void onSlotShowRealtimeVerifyDialog();
    void onSlotShowSearchVerifyDialog();
    void showVerifyRealtime_widget();
    void showVerifySystem_widget();
    void returnVerifyRealtime();
    void returnVerifySystem();
    // The tabs' closes and the pages' own close buttons.
    void closeVerifyRealtimeSlot();
    void closeVerifySystemSlot();
    void closeVerifyRealtime_widget();
    void closeVerifySystem_widget();

private:
    void createFacePages();
    FacePageFrame* facePage(int code) const;
    void redockFacePage(int code);
    void returnFacePage(int code);
    void closeFacePage(int code);

    RealtimeFacematch* realtimeFaceMatch = nullptr;
    VerifySystemWidget* m_faceSearch = nullptr;
    // ---- end of face pages ----

    // ---- the visitor page 13 and the person profile page 14 (MainWindowFacePages.cpp) ----
public:
    VisitorSystemWidget* visitorPage() const { return visitorSystem; }
    ProFileWidget* profilePage() const { return m_profile; }

public slots:
    void showVistorDlgSlot();
    void showProfileDlgSlot();
    void showVisitorSys_widget();
    void showProfileSys_widget();
    void returnVisitorSys();
    void returnProfile();
    void closeVisitorSys_widget();
    void closeProfile_widget();
    void closeVistorSlot();
    void closeProfileSlot();

private:
    void buildPersonPages();
    void dragOutPersonPage(int code);
    void redockPersonPage(int code);
    void returnPersonPage(int code);

    VisitorSystemWidget* visitorSystem = nullptr;
    ProFileWidget* m_profile = nullptr;
    // ---- end of the visitor and person profile pages ----
};
