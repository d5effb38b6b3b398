#pragma once

#include "RecordSearchCond.h"
#include "ShellRecords.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class BusyWidget;
class DeviceVideoWidget;
class LocalInfoWidget;
class LocalVideoWidget;
class QHBoxLayout;
class QSplitter;
class QStackedLayout;
class QVBoxLayout;
class RealTimeMonitor;
class TabWidget;
class VqTimeLineWidget;

// What one grid window shows of a device search.
struct WindowBindInfo {
    intptr_t hwnd = 0;
    int wndIndex = 0;
    int deviceId = 0;
    int channel = 0;
    int streamType = 0;
    int searchState = 0; // 1 once the closing reply of its search came back
    QDate day;
    QDateTime startTime;
    QDateTime endTime;
    QDateTime playTime;
    QString key;
};

// The controller of the playback page: owns the grid in playback mode, the time line,
// the local file list and the two search panels; turns searches into per-window record
// lists and the bar's commands into playback requests of the facade.
class PlaybackWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlaybackWidget(QWidget* parent = nullptr);
    ~PlaybackWidget() override;

    // The controller the time line's names column asks for a window's channel.
    static PlaybackWidget* instance();

    // The six status values of a window's player, all 0 when it has none.
    struct Status {
        int playing = 0, paused = 0, stepping = 0, rate = 0, sound = 0, stream = 0;
        bool isPlaying() const { return playing > 0 || paused > 0 || stepping > 0; }
    };
    // Tests answer the player status themselves (the players need pictures on a screen);
    // an empty function asks the facade again.
    using StatusSource = std::function<Status(int kind, intptr_t hwnd)>;
#ifdef ORVANE_TEST_HOOKS
    static void setStatusSource(StatusSource source);
#endif

    RealTimeMonitor* monitor() const { return m_realTimeMonitor; }
    VqTimeLineWidget* timeLine() const { return m_timeLineWidget; }
    DeviceVideoWidget* devicePanel() const { return m_deviceVideoWidget; }
    LocalVideoWidget* localPanel() const { return m_localVideoWidget; }
    LocalInfoWidget* localFiles() const { return m_localInfoWidget; }
    TabWidget* tabs() const { return m_tabWidget; }
    BusyWidget* busy() const { return m_busyWidget; }
    int pendingSearches() const { return m_nPendingSearches; }
    QMap<int, WindowBindInfo> windowBindings() const { return m_windowBindMap; }
    QList<RecordAttribute> recordsOf(const QString& key) const { return m_recordMap.value(key); }
    int recordListCount() const { return m_recordMap.size(); }
    RecordSearchCond searchCond() const { return m_searchCond; }
    QDateTime searchDay() const { return m_searchDay; }
    QDateTime playTime() const { return m_playTime; }
    int switchStreamWndNumber() const { return m_nSwitchStreamWndNumber; }

    bool hasSearchedRecord() const { return m_bSearchStarted; }
    bool cutMode() const { return m_bCutMode; }
    static int lastTaskId() { return s_nTaskIdCounter; }
    void captureSelectedWnd();
    void monitorFullScreenSet();
    void getWindowDeviceChannel(int& deviceId, int& channel, int wndIndex) const;
    int getWindowRecordCount(int wndIndex) const;
    void resumeDownloadTasks();
    void searchWindowRecord(const QVariant& cond, int streamType);
    void refreshMarks(int row, int deviceId, int channel, const QDateTime& day);
    void resetPage(int stopAll);
    void resetProgressBar();

signals:
    void refreshPlaybackRecord(int row, QList<RecordAttribute*>& recordList);
    void resetTimeLineSearchLogInfo(int row = 0);
    void signalEnableCutTimeLine(bool enable, bool& exist);
    void signalRefreshMarkInfo(int row, QList<QDateTime> markList);
    void signalRateChanged(int rate);
    void freshPlaybackButtonStatus(long hwnd);

public slots:
    // Control commands and the play-time tick.
    void onSlotPausePlayback();
    void onSlotPlaybackNormal();
    void onSlotNextPlayback();
    void onSlotBackPlayback();
    void onSlotFreshPlaybackButtonStatus(long hwnd);
    void onSlotPlaySeekingFunc(int pos);
    void onSlotPlayTimeUpdate();
    void closeWndVideoPlaying(long hwnd);
    void onSlotHidePlayWidgetControlBar();
    void onSlotHandleNoticeMessage(int index, int type, int num);
    // Device notices and device loss.
    void onSlotDeviceNotice(void* p);
    void onResetQueryObject(int devId, int chanId, int bitstream = 0);
    void onSlotHandleDeviceOffline(int devId, int state);
    // Day paging and plan views.
    void onSlotPageNextDay();
    void onSlotPagePrevDay();
    void onSlotCurrentSelectPlanviewId(int viewId);
    void onSlotPlanviewDoubleClicked(QString viewIdType);
    // Search, distribution and selection.
    void onSlotSearchRecord(QVariant cond);
    void onSlotRefreshPlaybackRecord();
    void onSlotWindowSelect(int index);
    void setSelectedRow(int index);
    void onSlotSelectedTime(QDateTime tm);
    void tabCurrentChanged(int index);
    // Start, stop, speed, sync.
    void onSlotStartPlayback();
    void onSlotStartPlaybackByPos(int pos);
    void onSlotStopPlayback();
    void onSlotStopAllPlayback();
    void onSlotStopAllWndVideoPlaying();
    void stopTabAllWndVideoPlaying();
    void onSlotSpeedAddPlayback();
    void onSlotSpeedSubPlayback();
    void onSlotSynchPlayback();
    void synchStartAllPlayback(QDateTime time);
    void onSlotShowSelectedFileInfo(QString filePath);
    void onSlotVolumnChanged(int value);
    void onSlotShowDownloadDlg();
    // Resets and small slots.
    void resetWindowBindInfomation(int winId = 0);
    void resetWindowNoticeInfomation();
    void resetLocalSearchInfomation();
    void onSlotResetTimelineHistory();
    void slotWndNumChanged(int count);
    void onSlotShowPlayWidgetControlBar();
    void onSlotTimeoutHideNoticeMessage();
    void onSlotUpdatePlayWidget() {}
    // Cutting into download tasks, and time marks.
    void onSlotCutRecord(bool status);
    void onSlotDownRecord() {}
    void onSlotCutTimeLine(QDateTime tmStart, QDateTime tmStop);
    void onSlotNewMarkTime(int row, QDateTime time, bool bAdd);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initConnections();
    int currentTab() const;
    Status playStatus(int kind, intptr_t hwnd) const;
    WindowBindInfo binding(int window) const { return m_windowBindMap.value(window); }
    bool isDeviceOnline(int deviceId) const;
    void handleRecordSearchResult(class DEVICENOTICE* notice);
    // Each window's records that touch `day`, handed to its row; windows without any get
    // the grid's no-record notice.
    void distributeDayRecords(const QDate& day, bool showNotices);
    // A message box shown once the current slot has returned.
    void showLater(const QString& text);
    int windowOfSelected() const;
    void resetWindowScreen(int window);

    bool m_bCutMode = false;
    QDateTime m_cutStartTime;
    QDateTime m_cutEndTime;
    // Task numbers of this run: cuts and resumed tasks share them.
    static int s_nTaskIdCounter;
    QSplitter* m_splitter = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_leftLayout = nullptr;
    QWidget* m_leftWidget = nullptr;
    RealTimeMonitor* m_realTimeMonitor = nullptr;
    QWidget* m_bottomWidget = nullptr;
    QStackedLayout* m_bottomStack = nullptr;
    VqTimeLineWidget* m_timeLineWidget = nullptr;
    LocalInfoWidget* m_localInfoWidget = nullptr;
    TabWidget* m_tabWidget = nullptr;
    DeviceVideoWidget* m_deviceVideoWidget = nullptr;
    LocalVideoWidget* m_localVideoWidget = nullptr;
    QVBoxLayout* m_gridLayout = nullptr;
    int m_nPendingSearches = 0;
    QMap<int, WindowBindInfo> m_windowBindMap;
    // The records found, by window key; owned here as copies of what the notices carried.
    QMap<QString, QList<RecordAttribute>> m_recordMap;
    QDateTime m_playTime;
    int m_nSelectedRow = -1;
    RecordSearchCond m_searchCond;
    QDateTime m_searchDay;
    // The day whose recordings the rows show since the last distribution; invalid until
    // one found any.
    QDate m_shownRecordDay;
    QDateTime m_synchTime;
    QTimer m_playTimeTimer;
    QDateTime m_lastPlayTime;
    int64_t m_lastUpdateTime = 0;
    BusyWidget* m_busyWidget = nullptr;
    bool m_bSearchStarted = false;
    bool m_bSeekByTime = false;
    int m_nSwitchStreamWndNumber = 4;
};
