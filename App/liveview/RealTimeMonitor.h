#pragma once

#include "records/ChannelState.h"
#include "records/PlayData.h"
#include "AddViewWidget.h"
#include "CustomSplitWidget.h"
#include "split/WndSplitRecords.h"

#include <QMap>
#include <QPointer>
#include <QWidget>


class PlayControlSlider;
class QStackedWidget;
class QVBoxLayout;
class RealCtrlBar;
class RealTimeScreen;
class SingleScreen;

// The video-grid control: the window grid above a progress bar and the control bar. It
// wires the bar to the grid, relays their signals to its owner, moves the grid in and out
// of full screen, saves the windows as a plan view, and offers thin operations to owners.
class RealTimeMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit RealTimeMonitor(QWidget* parent = nullptr);
    ~RealTimeMonitor() override;

    RealTimeScreen* screen() const { return m_screen; }
    RealCtrlBar* ctrlBar() const { return m_ctrlBar; }
    PlayControlSlider* progressSlider() const { return m_progressSlider; }
    // The page window hidden while the grid is full screen.
    void setPageWindow(QWidget* page) { m_pageWindow = page; }

    void splitScreen(int n);
    int getScreenNum() const;
    int getSelectedWnd() const;
    SingleScreen* getSingleScreen(int index) const;
    SingleScreen* getSelectedOrIndexedScreen(int n) const;
    intptr_t getWndHandle(int n) const;
    SingleScreen* getSingleScreenByHwnd(long hwnd) const;
    int getWndIndexByHwnd(long hwnd) const;
    void closeAllVideo();
    void captureSelectedWnd();
    void recordSelectedWnd();
    void handleDropText(const QString& text, int x, int y);
    void getPlayingWndMap(QMap<int, PLAYDATA>& map) const;
    void getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& map) const;
    void clearAllPlayDataLists();
    void setWndPlayData(int wnd, int deviceId, int channel, int stream);
    void showNoticeMessage(int wnd, int kind, int show);
    void clickPollingButton();
    int getCustomSplitId() const;
    void startResume(int count, const QMap<int, PLAYDATA>& map);
    void setPolling(bool on);
    bool isPolling() const;
    void setPollingStatus(bool on);
    void setRunningPlanViewId(int id);
    int getRunningPlanViewId() const;
    int getCurrentPlanViewId() const;
    void removePlanViewItem(int id);
    void updatePlanViewItem(int id);
    void syncPlanViewItem(int id, bool add);
    void applyImageScale();
    void resetBackgroundPictures();
    void setMonitorId(int id);
    int monitorId() const { return m_monitorId; }
    void setPageIndex(int index);
    void setPushVideoMode();
    bool isTalkbackOn() const;
    bool isTvWallVisible() const { return false; }
    bool isGridFullScreen() const;
    AddViewWidget* addViewDialog() const { return m_addView; }
    CustomSplitWidget* customSplitEditor() const { return m_customSplitWidget; }

    // Playback mode (the playback page's grid): the control bar takes its playback layout,
    // the grid becomes a playback grid and every window plays recordings.
    void setPlaybackMode(int mode);
    void setPlaybackCtrlState(bool playing, bool paused, bool stepping);
    void setProgressValue(int value, int max);
    void setPlayTime(int seconds);
    void setTotalTime(int seconds);
    // Shows or hides the bar's play controls; the progress bar shows when count is 1 or more.
    void setPlayWidgetControlBarVisible(bool visible, int count);
    void setCtrlBarTab(int tab);

    // How the save refusals reach the operator; tests answer them themselves.
    using Notice = void (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
    static void setNoticeHook(Notice hook);
#endif

signals:
    void rightKeyPlay(PLAYDATA data);
    void play(PLAYDATA data);
    void signalPvplay(PLAYDATA data, long recTime, bool record);
    void closeWndVideo(long hwnd);
    void signalGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);
    void wasSelected(int index);
    void signalScreenNumChanged(int n);
    void presetPointMsg(int key);
    void progressSliderMoved(int value);
    void dragPlaySignal(PLAYDATA data);
    void doublePlaySignal(PLAYDATA data);
    void cancelBindSignal(int index);
    void isPlayingMsg(PLAYDATA data);
    void showPTZ(bool on);
    void selectChannel(int groupId, int deviceId, int channel, int* stream);
    void pollingSignal(bool on);
    void startPlayback();
    void stopPlayback();
    void pausePlayback();
    void playbackNormal();
    void prevPlayback();
    void backPlayback();
    void speedAdd();
    void speedSub();
    void synchroPlayback();
    void stopAllPlayback();
    void volumeChanged(int value);
    void signalSaveRecord();
    void signalRateChanged(int rate);

public slots:
    void onSlotPauseScreenShot(int index, bool capture = false);
    void onSlotDealwithPollingSignalFunc(bool on);
    void playVedio(PLAYDATA data);
    void resetSplitWnd(int n);
    void setSelectedWnd(int index);
    void onSlotApplyCustomWndSplitFunc(WndSplit split);
    void monitorFullScreeSet();
    void addViewSlot();
    void addNewPlanViewSlot(QString planName);
    void onSlotSetPlayRate(int rate);

public slots:
    void onSlotCustomSplitScreenFunc();

private slots:
    void onSlotDoubleClickedTreeToPlayFunc(PLAYDATA data);
    void showRealCtrlBarSlot();
    void hideRealCtrlBarSlot();
    void escScreeSlot();
    void onSlotGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leaveFullScreen();
    void connectPlaybackRelays();

    bool m_pushVideoMode = false;
    QVBoxLayout* m_layout = nullptr;
    QStackedWidget* m_stack = nullptr;
    RealTimeScreen* m_screen = nullptr;
    PlayControlSlider* m_progressSlider = nullptr;
    RealCtrlBar* m_ctrlBar = nullptr;
    int m_aspect = 0;
    int m_monitorId = 0;
    QPointer<QWidget> m_pageWindow;
    QPointer<AddViewWidget> m_addView;
    QPointer<CustomSplitWidget> m_customSplitWidget;
};
