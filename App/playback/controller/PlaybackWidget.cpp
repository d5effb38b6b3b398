/*
 * Builds the playback page, joins its parts with signals and answers small questions about
 * windows, players and devices. The constructor creates the child widgets, lays them out as grid
 * above bottom stack on the left and search tabs on the right, then connects everything and puts
 * the page into its opening state. After that, control arrives through the connections: the grid,
 * the time line, the search panels, the device singletons and a one-second timer call slots of the
 * page, which in turn emits signals to the time line and grid. The query methods read the shared
 * window bindings and record lists without changing them.
 */
#include "PlaybackResources.h"
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "PlaybackNotice.h"
#include "DeviceVideoWidget.h"
#include "LocalInfoWidget.h"
#include "LocalVideoWidget.h"
#include "MainWindowAccess.h"
#include "ProgramDir.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "VqTimeLineWidget.h"
#include "busy/BusyWidget.h"
#include "tabwidget/TabWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Points to the page constructed last, or is null before the first page is built and after that
// page is destroyed, so callers of instance() must allow for null.
PlaybackWidget* g_instance = nullptr;
// Shared by all pages and changed only by setStatusSource. Without ORVANE_TEST_HOOKS it stays
// empty, so playStatus goes to the facade.
PlaybackWidget::StatusSource g_statusSource;
}

#ifdef ORVANE_TEST_HOOKS
void PlaybackWidget::setStatusSource(StatusSource source) { g_statusSource = std::move(source); }
#endif

PlaybackWidget* PlaybackWidget::instance() { return g_instance; }

PlaybackWidget::PlaybackWidget(QWidget* parent) : QWidget(parent)
{
    // Set before any child widget exists, so code that calls instance() while the children are
    // being constructed gets a page whose later widget pointers are still null.
    g_instance = this;
    playback::ensureResources();
    searchcond::registerType();
    m_searchDay = QDateTime::currentDateTime();
    m_playTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    // config.ini beside the program, whatever the working folder is.
    QSettings settings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    // A missing key gives 4 through the default text. A value that is present but not a number
    // gives 0, because toInt reports failure that way.
    m_nSwitchStreamWndNumber = settings.value(QStringLiteral("system/switchStreamWndNumber"), QStringLiteral("4")).toInt();

    m_mainLayout = new QHBoxLayout(this);
    // Created without a parent: setLayout and addLayout below hand this layout and the grid layout
    // to their owners, so the destructor has nothing to delete.
    m_leftLayout = new QVBoxLayout;
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_leftWidget = new QWidget(this);
    m_tabWidget = new TabWidget(this);
    m_realTimeMonitor = new RealTimeMonitor(this);
    // Runs before initConnections, so no slot of this page hears of this split. The call is made
    // again once the connections exist.
    m_realTimeMonitor->splitScreen(4);
    m_timeLineWidget = new VqTimeLineWidget(this);
    m_localInfoWidget = new LocalInfoWidget(this);
    m_deviceVideoWidget = new DeviceVideoWidget(this);
    m_localVideoWidget = new LocalVideoWidget(this);
    m_gridLayout = new QVBoxLayout;
    m_bottomWidget = new QWidget(this);
    m_bottomStack = new QStackedLayout(m_bottomWidget);
    // Created after the splitter and kept as a direct child of the page, so Qt stacks it above the
    // splitter, which takes in the other visible widgets.
    m_busyWidget = new BusyWidget(this);
    // Centred, then shifted 20 pixels right and down. On a 1000 by 700 page a 100 by 100 widget
    // lands at 500 - 50 + 20 = 470 and 350 - 50 + 20 = 320. The size here is provisional, so
    // resizeEvent repeats the sum.
    m_busyWidget->move(width() / 2 - m_busyWidget->width() / 2 + 20, height() / 2 - m_busyWidget->height() / 2 + 20);

    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->addWidget(m_realTimeMonitor);
    // The same height as both pages of the stack, so switching between them leaves the grid's size
    // alone.
    m_bottomWidget->setFixedHeight(176);
    m_leftLayout->setSpacing(0);
    m_leftLayout->setContentsMargins(0, 0, 0, 0);
    m_leftLayout->addLayout(m_gridLayout);
    m_leftLayout->addWidget(m_bottomWidget);
    m_leftWidget->setContentsMargins(0, 0, 0, 0);
    m_leftWidget->setLayout(m_leftLayout);
    m_realTimeMonitor->setPlaybackMode(1);
    m_realTimeMonitor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_bottomStack->setSpacing(0);
    m_bottomStack->setContentsMargins(0, 0, 0, 0);
    m_timeLineWidget->setFixedHeight(176);
    m_localInfoWidget->setFixedHeight(176);
    // The stack's order matches the tabs: 0 is the time line beside the device tab, 1 is the local
    // file list beside the local tab. Changing one order means changing the other.
    m_bottomStack->addWidget(m_timeLineWidget);
    m_bottomStack->addWidget(m_localInfoWidget);
    m_bottomStack->setCurrentIndex(0);
    m_tabWidget->setFixedWidth(230);
    // The tab widths add up to 113 + 114 = 227, which fits the fixed width of 230.
    m_tabWidget->addTabSized(m_deviceVideoWidget, tr("Device record"), QSize(113, 30));
    m_tabWidget->addTabSized(m_localVideoWidget, tr("Local record"), QSize(114, 30));
    m_tabWidget->setCurrentIndex(0);
    m_splitter->setContentsMargins(0, 0, 0, 0);
    m_splitter->setHandleWidth(5);
    m_splitter->addWidget(m_leftWidget);
    m_splitter->addWidget(m_tabWidget);
    // Disabled handles cannot be dragged, so the user cannot change the split. Qt keeps handle 0
    // hidden; handle 1 is the one between the two panels.
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_splitter);
    setLayout(m_mainLayout);

    // The tabs were added and selected while unconnected, so tabCurrentChanged did not run for
    // them. The steps below do run connected and need all child widgets in place.
    initConnections();
    // The page opens as a tab change to the device tab leaves it, so that its first showing
    // already has window 1 and row 1 selected.
    m_realTimeMonitor->setPlayWidgetControlBarVisible(true, 0);
    m_deviceVideoWidget->hideCalendar();
    m_localVideoWidget->hideCalendar();
    m_realTimeMonitor->resetBackgroundPictures();
    stopTabAllWndVideoPlaying();
    resetWindowNoticeInfomation();
    m_realTimeMonitor->splitScreen(4);
    m_realTimeMonitor->setSelectedWnd(1);
    m_timeLineWidget->selectRow(1);
    m_realTimeMonitor->setCtrlBarTab(0);
    m_bottomStack->setCurrentIndex(0);
    m_realTimeMonitor->setSelectedWnd(1);
    m_timeLineWidget->selectRow(1);
    m_playTimeTimer.setInterval(1000);
    m_playTimeTimer.start();
    m_lastPlayTime = QDateTime();
    m_lastUpdateTime = CoreClock::nowSeconds();
}

// The guard matters when two pages overlap: if B was built after A, destroying A leaves the
// pointer at B. The child widgets are deleted by the base class after this body, when instance()
// no longer returns this page.
PlaybackWidget::~PlaybackWidget()
{
    m_playTimeTimer.stop();
    if (g_instance == this)
        g_instance = nullptr;
}

// Must run exactly once, after all child widgets are created. No connection is marked unique, so a
// second call would make each slot run twice per signal. Qt drops the connections when either end
// is destroyed.
void PlaybackWidget::initConnections()
{
    RealTimeMonitor* grid = m_realTimeMonitor;
    VqTimeLineWidget* line = m_timeLineWidget;
    connect(grid, &RealTimeMonitor::signalScreenNumChanged, this, &PlaybackWidget::slotWndNumChanged);
    connect(grid, &RealTimeMonitor::wasSelected, this, &PlaybackWidget::onSlotWindowSelect);
    // Qt calls slots in the order they were connected, so the grid has been told of the new window
    // before setSelectedRow runs here.
    connect(line, &VqTimeLineWidget::rowSelected, grid, &RealTimeMonitor::setSelectedWnd);
    connect(line, &VqTimeLineWidget::rowSelected, this, &PlaybackWidget::setSelectedRow);
    connect(m_tabWidget, &TabWidget::currentChanged, this, &PlaybackWidget::tabCurrentChanged);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::signalResetTimelineHistory, this,
            &PlaybackWidget::onSlotResetTimelineHistory);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::onSignalSearchRecord, this, &PlaybackWidget::onSlotSearchRecord);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::onSignalCutRecord, this, &PlaybackWidget::onSlotCutRecord);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::onSignalDownRecord, this, &PlaybackWidget::onSlotDownRecord);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::currentSelectPlanviewId, this,
            &PlaybackWidget::onSlotCurrentSelectPlanviewId);
    connect(m_deviceVideoWidget, &DeviceVideoWidget::planviewDoubleClicked, this,
            &PlaybackWidget::onSlotPlanviewDoubleClicked);
    connect(m_localVideoWidget, &LocalVideoWidget::onSignalSearchRecord, this, &PlaybackWidget::onSlotSearchRecord);
    // The local panel and the local file list talk to each other directly, in both directions; the
    // page only joins them and has no slot in between.
    connect(m_localVideoWidget, &LocalVideoWidget::onSignalSaveRecord, m_localInfoWidget, &LocalInfoWidget::onSlotSaveRecord);
    connect(m_localVideoWidget, &LocalVideoWidget::onSignalDownRecord, m_localInfoWidget,
            &LocalInfoWidget::onSlotDownloadRecord);
    connect(m_localInfoWidget, &LocalInfoWidget::signalRefreshKeepFileList, m_localVideoWidget,
            &LocalVideoWidget::onSlotRefreshKeepList);
    connect(m_localVideoWidget, &LocalVideoWidget::signalShowVideoModel, this,
            &PlaybackWidget::onSlotShowPlayWidgetControlBar);
    connect(m_localVideoWidget, &LocalVideoWidget::signalShowPhotoModel, this,
            &PlaybackWidget::onSlotHidePlayWidgetControlBar);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &PlaybackWidget::onSlotDeviceNotice);
    connect(this, &PlaybackWidget::refreshPlaybackRecord, line, &VqTimeLineWidget::refreshTimeLineRecord);
    connect(grid, &RealTimeMonitor::startPlayback, this, &PlaybackWidget::onSlotStartPlayback);
    connect(grid, &RealTimeMonitor::stopPlayback, this, &PlaybackWidget::onSlotStopPlayback);
    connect(grid, &RealTimeMonitor::pausePlayback, this, &PlaybackWidget::onSlotPausePlayback);
    connect(grid, &RealTimeMonitor::playbackNormal, this, &PlaybackWidget::onSlotPlaybackNormal);
    connect(grid, &RealTimeMonitor::prevPlayback, this, &PlaybackWidget::onSlotNextPlayback);
    connect(grid, &RealTimeMonitor::backPlayback, this, &PlaybackWidget::onSlotBackPlayback);
    connect(grid, &RealTimeMonitor::speedAdd, this, &PlaybackWidget::onSlotSpeedAddPlayback);
    connect(grid, &RealTimeMonitor::speedSub, this, &PlaybackWidget::onSlotSpeedSubPlayback);
    connect(grid, &RealTimeMonitor::synchroPlayback, this, &PlaybackWidget::onSlotSynchPlayback);
    connect(grid, &RealTimeMonitor::stopAllPlayback, this, &PlaybackWidget::onSlotStopAllPlayback);
    connect(grid, &RealTimeMonitor::progressSliderMoved, this, &PlaybackWidget::onSlotPlaySeekingFunc);
    connect(grid, &RealTimeMonitor::volumeChanged, this, &PlaybackWidget::onSlotVolumnChanged);
    connect(this, &PlaybackWidget::signalRateChanged, grid, &RealTimeMonitor::signalRateChanged);
    connect(grid, &RealTimeMonitor::closeWndVideo, this, &PlaybackWidget::closeWndVideoPlaying);
    connect(grid, &RealTimeMonitor::signalSaveRecord, m_localInfoWidget, &LocalInfoWidget::onSlotSaveRecord);
    connect(line, &VqTimeLineWidget::timeSelected, this, &PlaybackWidget::onSlotSelectedTime);
    // Direct, so the time line has handled the reset by the time the emit returns, and code after
    // the emit can count on it.
    connect(this, &PlaybackWidget::resetTimeLineSearchLogInfo, line, &VqTimeLineWidget::resetSearchLogInfo,
            Qt::DirectConnection);
    connect(line, &VqTimeLineWidget::signalCutTimeLine, this, &PlaybackWidget::onSlotCutTimeLine);
    // The signal carries a bool reference as its answer. Only a direct call fills it before the
    // emit returns, so a queued connection would not work here.
    connect(this, &PlaybackWidget::signalEnableCutTimeLine, line, &VqTimeLineWidget::signalEnableCutTimeLine,
            Qt::DirectConnection);
    connect(line, &VqTimeLineWidget::signalSelectNextDay, this, &PlaybackWidget::onSlotPageNextDay);
    connect(line, &VqTimeLineWidget::signalSelectPrevDay, this, &PlaybackWidget::onSlotPagePrevDay);
    connect(line, &VqTimeLineWidget::signalCutRecord, this, &PlaybackWidget::onSlotCutRecord);
    connect(line, &VqTimeLineWidget::signalShowDownloadDlg, this, &PlaybackWidget::onSlotShowDownloadDlg);
    connect(line, &VqTimeLineWidget::signalMarkTimeMake, this, &PlaybackWidget::onSlotNewMarkTime);
    connect(this, &PlaybackWidget::signalRefreshMarkInfo, line, &VqTimeLineWidget::signalRefreshMarkInfo);
    connect(m_localInfoWidget, &LocalInfoWidget::signalShowSelectFileInfo, this,
            &PlaybackWidget::onSlotShowSelectedFileInfo);
    connect(&m_playTimeTimer, &QTimer::timeout, this, &PlaybackWidget::onSlotPlayTimeUpdate);
    // The shell's main window is reached through its global pointer and connected by name:
    // this library sits below the shell and cannot name its class.
    if (QWidget* mainWindow = orvane::mainWindow())
        connect(mainWindow, SIGNAL(signalWindowResized()), this, SLOT(onSlotUpdatePlayWidget()));
    // An emit from the page's own thread runs the slot at once; one from another thread is queued
    // to the page's thread.
    connect(this, &PlaybackWidget::freshPlaybackButtonStatus, this, &PlaybackWidget::onSlotFreshPlaybackButtonStatus);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &PlaybackWidget::onSlotHandleDeviceOffline);
}

int PlaybackWidget::currentTab() const { return m_tabWidget->currentIndex(); }

// A handle of 0 or below gives all zeros without asking anyone, so isPlaying() is false for a
// window without a player. Otherwise an installed status source answers alone, and the facade is
// asked only when there is none.
PlaybackWidget::Status PlaybackWidget::playStatus(int kind, intptr_t hwnd) const
{
    Status s;
    if (hwnd > 0 && g_statusSource)
        return g_statusSource(kind, hwnd);
    if (hwnd > 0)
        CCommon::GetInstance()->GetPlayStatus(kind, hwnd, &s.playing, &s.paused, &s.stepping, &s.rate, &s.sound,
                                             &s.stream);
    return s;
}

// Only the value 1 counts as online. The variable starts at 0, so a call that fills in nothing
// reads as offline.
bool PlaybackWidget::isDeviceOnline(int deviceId) const
{
    int online = 0, b = 0, c = 0, d = 0, e = 0;
    CCommon::GetInstance()->GetDeviceState(deviceId, &online, &b, &c, &d, &e);
    return online == 1;
}

int PlaybackWidget::windowOfSelected() const { return m_realTimeMonitor->getSelectedWnd(); }

void PlaybackWidget::captureSelectedWnd() { m_realTimeMonitor->captureSelectedWnd(); }
void PlaybackWidget::monitorFullScreenSet() { m_realTimeMonitor->monitorFullScreeSet(); }

// Leaves both references untouched when the window has no binding, so the caller must set them
// first. Passing -1 for an unbound window gives back -1, not a default 0.
void PlaybackWidget::getWindowDeviceChannel(int& deviceId, int& channel, int wndIndex) const
{
    if (!m_windowBindMap.contains(wndIndex))
        return;
    deviceId = m_windowBindMap.value(wndIndex).deviceId;
    channel = m_windowBindMap.value(wndIndex).channel;
}

// Matches the binding's wndIndex field, not the map key. Returns -1 for no binding or an empty
// key, and 0 for a key without a stored list: a window with a key and three records gives 3.
int PlaybackWidget::getWindowRecordCount(int wndIndex) const
{
    for (const WindowBindInfo& b : m_windowBindMap) {
        if (b.wndIndex == wndIndex)
            return b.key.isEmpty() ? -1 : m_recordMap.value(b.key).size();
    }
    return -1;
}

void PlaybackWidget::closeEvent(QCloseEvent* event)
{
    // Closing a widget normally just hides it, so without this the timer would keep ticking for a
    // page nobody sees.
    m_playTimeTimer.stop();
    QWidget::closeEvent(event);
}

void PlaybackWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The busy widget is in no layout, so it has to be moved by hand on each resize.
    m_busyWidget->move(width() / 2 - m_busyWidget->width() / 2 + 20, height() / 2 - m_busyWidget->height() / 2 + 20);
}

// The text is copied into the queued call, so the caller's string may be gone by then. With the
// page as context object, Qt discards the call if the page is destroyed first.
void PlaybackWidget::showLater(const QString& text)
{
    // Never a modal box inside a notice or timer slot: it would run a nested event loop
    // while the slot is half done.
    QMetaObject::invokeMethod(this, [text] { playbacknotice::show(text); }, Qt::QueuedConnection);
}
