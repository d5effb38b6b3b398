#pragma once

#include "ZoomRect.h"
#include "records/ChannelState.h"
#include "records/PlayData.h"
#include "split/WndSplitRecords.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QWidget>

#include <atomic>

class CustomThread;
class IrRegularButton;
class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class SingleCtrlBar;
class SingleScreen;
class VolumeSlider;
struct ChannelRecord;

// The grid of up to 64 video windows of a page: lays them out in a standard or custom
// split, tracks the selected window and the one under the pointer, maximises one window,
// goes full screen, swaps windows by dragging, places the overlays that float above the
// video, and runs the window operations, device notices, talk and sound, the context
// menu, plan-view bookkeeping and the resume of saved windows.
class RealTimeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit RealTimeScreen(QWidget* parent = nullptr);
    ~RealTimeScreen() override;

    // ---- layout and selection ----
    void splitScreen(int n);
    int getScreenNum() const { return m_screenNum; }
    int getSelectedWnd() const { return m_selectedWnd; }
    void setSelectedWnd(int index);
    SingleScreen* getSingleScreen(int index) const;
    intptr_t getWndHandle(int index) const;
    int getWndIndexByHwnd(intptr_t handle) const;
    bool hasPlayingWindow() const;
    bool isFullScreen() const { return m_isFullScreen; }
    void enterFullScreen();
    void exitFullScreen();
    void setMonitorId(int id);
    int monitorId() const { return m_monitorId; }
    void setPageNo(int n) { m_pageNo = n; }
    int pageNo() const { return m_pageNo; }
    void setAspect(int aspect) { m_aspect = aspect; }
    int aspect() const { return m_aspect; }
    void setSingleCtrlBarEnabled(bool on) { m_singleCtrlBarEnabled = on; }
    void setPlaybackMode(bool on);
    int playbackMode() const { return m_playbackMode; }
    void setContextMenuAllowed(bool on) { m_contextMenuAllowed = on; }
    bool isContextMenuAllowed() const { return m_contextMenuAllowed; }
    void setCtrlBarPlaybackButtons(bool on);
    void handleDropText(const QString& text, const QPoint& globalPos);
    int ctrlBarWnd() const { return m_ctrlBarWnd; }
    int switchStreamWndNumber() const { return m_switchStreamWndNumber; }
    void setSwitchStreamWndNumber(int n) { m_switchStreamWndNumber = n; }
    bool isCustomSplitOn() const { return m_customSplitOn != 0; }
    const WndSplit& customSplit() const { return m_customSplit; }
    QList<SingleScreen*> windows() const { return m_screenList; }
    // Windows built ahead and not yet part of the grid (see buildSpareWindow).
    int spareWindowCount() const { return m_spareWindows.size(); }
    bool isTalkbackOn() const { return m_talkbackOn; }

    // ---- window operations ----
    int openVideo(SingleScreen* window, PLAYDATA record);
    void closeWndWork(int index, bool keepRegistration);
    void switchStream(int index, SingleScreen* window);
    void recordSelectedWnd();
    void setWndPlayData(int index, int deviceId, int channel, int stream);
    void applyImageScale();
    void resetBackgroundPictures();
    void stopDeviceWindows(int deviceId, bool keepRegistration);
    // The device went off line: its windows close, stay registered for the next login and
    // show "Stream Interrupt!".
    void interruptDeviceWindows(int deviceId);
    void setWndNotice(int index, int kind, bool visible);
    QString fluxText() const;
    // "Main: 512Kb/s ( 1920*1080 )": the stream type, its rate and the picture size; empty
    // for a stream type other than 0 and 1.
    static QString fluxLabelText(int streamType, long long bytesPerSecond, int width, int height);

    // ---- playing channels ----
    void pvPlay(PLAYDATA record, long recordTime, bool record_);
    void getPlayState(int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& map);
    void getPlayingWndMap(QMap<int, PLAYDATA>& map) const;
    void getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& map) const;
    void clearAllPlayDataLists();
    // Video channels of a group, device after device in ascending id, each in list order.
    static QList<ChannelRecord> collectGroupChannels(int groupId);

    // ---- plan views and resume ----
    void setPlanViewEditMode(bool on) { m_planViewEditMode = on; }
    bool isPlanViewEditMode() const { return m_planViewEditMode; }
    void setPolling(bool on) { m_polling = on; }
    bool isPolling() const { return m_polling; }
    void setRunningPlanViewId(int id) { m_runningPlanViewId = id; }
    int getRunningPlanViewId() const { return m_runningPlanViewId; }
    void initViewMonitorData(const QMap<int, QList<PLAYDATA>>& map);
    void changeTvScreenId(int vscreenId);
    // Stores the playing windows as a new plan view; the new id, or 0 when none played.
    int saveCurrentView(const QString& name);
    void startResume(int count, const QMap<int, PLAYDATA>& map);
    bool isResumeRunning() const;
    int resumePending() const;

    // ---- for tests: the overlays and menus ----
    SingleCtrlBar* singleCtrlBar() const { return m_singleCtrlBar; }
    VolumeSlider* volumeSlider() const { return m_volumeSlider; }
    QLabel* fluxLabel() const { return m_fluxInfo_label; }
    QPushButton* closeButton() const { return m_closeBtn; }
    QPushButton* maxButton() const { return m_maxBtn; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* bindMenu() const { return m_bindMenu; }
    QAction* menuAction(const QString& key) const { return m_actions.value(key); }
    IrRegularButton* ptzArrow(int direction) const;
    // Prepares the menu for the window under the pointer without showing it.
    void prepareContextMenu();
#ifdef ORVANE_TEST_HOOKS
    bool isTalkbackOnForTest() const { return m_talkbackOn; }
#endif

    // How refusals reach the operator; tests answer them themselves.
    using Notice = void (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
    static void setNoticeHook(Notice hook);
#endif
    static void notify(const QString& text);

signals:
    void signalStopResumeThread();
    void showRealCtrlBar();
    void hideRealCtrlBar();
    void isPlayingMsg(PLAYDATA data);
    void escScreen();
    void wasSelected(int index);
    void closeVolume();
    void closeWndVideo(long hwnd);
    void presetPointMsg(int key);
    void fullScreenSignal();
    void addNewViewSuccessSignal(int planViewId);
    void dragPlaySignal(PLAYDATA data);
    void doublePlaySignal(PLAYDATA data);
    void cancelBindSignal(int index);
    void signalUpdatePollingStatus(bool on);
    void signalScreenNumChanged(int n);
    // A resume entry is due: handed from the worker to the GUI thread.
    void resumeEntryDue(int index, PLAYDATA record);

public slots:
    void onSlotSetPlayingScreenUpdatesEnable();
    void onSlotReciveDeviceNoticeFunc(void* notice);
    void wasSelectSlot(int index);
    void showPTZCtrlButtonTimeSlot();
    void BindScreenCtrlBar(int index);
    void doubleClickPlaySlot(PLAYDATA record);
    void rightKeyPlaySlot(PLAYDATA record);
    void onSlotPlaydata(PLAYDATA record, bool dropped);
    void dragGroupPlaySlot(int index, int groupId);
    void stopCurVideoSlot();
    void closeAllVideoSlot();
    void showCloseAndMaxButtonSlot(int index);
    void hideCloseAndMaxButtonSlot();
    void showSingleMaxBnSlot();
    void showSingleMaxSlot(int index);
    void showBarSet(int index);
    void hideBarSet();
    void PTZCtrlButtonSet(int index);
    void cloudTerraceSlot(bool on, int index);
    void recordSlot(bool on, int index);
    void leftupCtrlSlot(int on);
    void leftCtrlSlot(int on);
    void leftdownCtrlSlot(int on);
    void rightupCtrlSlot(int on);
    void rightCtrlSlot(int on);
    void rightdownCtrlSlot(int on);
    void upCtrlSlot(int on);
    void downCtrlSlot(int on);
    void talkBackSlot(bool on, int index);
    void playbackSlot(bool on, int index);
    void magnifySlot(bool on, int index);
    void screenShortSlot(int index);
    void sliderChangedSlot(int value);
    void volumeCtrlSlot(bool on, int index);
    void showPTZSlot(bool on);
    void changeAllImgScalSlot(QString mode);
    void selectChannelSlot(int groupId, int deviceId, int channel, int* stream);
    void switchStreamSlot();
    void captureSlot();
    void recordSlot();
    void cloudSlot();
    void playbackSlot();
    void ditigalSlot();
    void talkbackSlot();
    void fullScreenSlot();
    void changeImgScalSlot();
    void onSlotIvsEnable();
    void onSlotIvsDisEnable();
    void cancelCurWndBind();
    void cancelAllWndBin();
    void onSlotPauseScreenShot(int index, bool capture);
    void closePlaybackTimeSlot(int index);
    void onSlotShowFlux(int show);
    int getCustomSplitId() const { return m_customSplit.pid; }
    void onSlotApplyCustomWndSplitFunc(WndSplit split);
    void customSplitWndFunc(WndSplit split);
    void customContextMenuRequestedSlot(QPoint pos);
    void SetIsNotInFullScreenMode();
    void onSloStopResumeThread();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend struct RealTimeScreenTestAccess;
    void addWindows(int count);
    // Windows of the larger splits are built ahead, one per pass of the event loop while the
    // grid shows, so that a switch to 64 windows or a group drop finds them made: building
    // a video window makes its native windows (several round trips to the X server each).
    // They wait, hidden, outside m_screenList until addWindows takes them in list order.
    bool wantsSpareWindows() const;
    void scheduleSpareWindows();
    void buildSpareWindow();
    // Lays the windows out by list position; selectFirst makes the first one selected.
    void relayout(bool selectFirst = true);
    void takeAllItems(bool deleteItems);
    // The answer to a talk start: a refusal of the talk this grid asked for is told.
    void talkAnswered(int deviceId, int channel, bool started);
    void markBusy(SingleScreen* w);
    void markIdle(SingleScreen* w);
    static bool isIdle(const SingleScreen* w);
    void applyStreamRule(PLAYDATA& record, const SingleScreen* w) const;
    void advanceSelection(int index, const SingleScreen* w);
    void startRecording(SingleScreen* w);
    void placePtzArrows(SingleScreen* w);
    void hidePtzArrows();
    void ptzDirection(int code, int on);
    void buildMenus();
    void stopResumeWorker();
    static void resumeThreadProc(void* grid);
    void resumePass();
    void openResumeEntry(int index, PLAYDATA record);
    bool soundBelongsTo(const SingleScreen* w, int* volumeOut);
    void clearSoundOf(int deviceId, int channel, const SingleScreen* except, bool onlyOtherChannels);

    QGridLayout* m_gridLayout = nullptr;
    QLabel* m_fluxInfo_label = nullptr;
    QFont m_menuFont;
    QFont m_bindMenuFont;
    QPushButton* m_closeBtn = nullptr;
    QPushButton* m_maxBtn = nullptr;
    IrRegularButton* m_ptzLeftUp = nullptr;
    IrRegularButton* m_ptzLeftDown = nullptr;
    IrRegularButton* m_ptzRightUp = nullptr;
    IrRegularButton* m_ptzRightDown = nullptr;
    IrRegularButton* m_ptzUp = nullptr;
    IrRegularButton* m_ptzDown = nullptr;
    IrRegularButton* m_ptzLeft = nullptr;
    IrRegularButton* m_ptzRight = nullptr;
    QList<SingleScreen*> m_screenList;
    QList<SingleScreen*> m_spareWindows;
    QTimer* m_spareTimer = nullptr;
    SingleCtrlBar* m_singleCtrlBar = nullptr;
    VolumeSlider* m_volumeSlider = nullptr;
    bool m_singleCtrlBarEnabled = true;
    int m_pageNo = 0;
    int m_screenNum = 0;
    bool m_isFullScreen = false;
    int m_normalRect[4] = {780, 570, 0, 0};
    int m_selectedWnd = 0;
    bool m_talkbackOn = false;
    // The channel whose talk this grid asked for and whose answer has not come yet: only
    // the grid that asked tells a refused talk (every grid hears the answer).
    int m_talkAskedDevice = 0;
    int m_talkAskedChannel = 0;
    QPoint m_pressPos;
    int m_ctrlBarWnd = 1;
    int m_menuStreamType = 0;
    int m_aspect = 0;
    bool m_planViewEditMode = false;
    bool m_polling = false;
    int m_runningPlanViewId = 0;
    int m_switchStreamWndNumber = 4;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_scaleMenu = nullptr;
    QMenu* m_playbackScaleMenu = nullptr;
    QMenu* m_bindMenu = nullptr;
    QMap<QString, QAction*> m_actions;
    QMap<int, QList<PLAYDATA>> m_viewMonitorData;
    int m_playbackMode = 0;
    int m_customSplitOn = 0;
    WndSplit m_customSplit;
    int m_monitorId = 0;
    bool m_maxToggleGuard = false;
    bool m_contextMenuAllowed = true;
    bool m_volumeSliderReady = true;
    // The window whose arrow started a movement: its stop goes to the same channel even
    // when the window left PTZ mode or closed before the release.
    struct PtzMove
    {
        int deviceId = 0;
        int channel = 0;
        int direction = 0;
        int speed = 0;
    };
    PtzMove m_ptzMove;
    // Resume worker: the map is shared with the worker and guarded by its mutex.
    std::atomic<bool> m_resumeRunning{false};
    CustomThread* m_resumeThread = nullptr;
    mutable QMutex m_resumeLock;
    QMap<int, PLAYDATA> m_resumeMap;
};
