#pragma once

#include <QRectF>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The 40-pixel bar under a grid: in live view the window-split choices, custom split, full
// screen, touring a plan view, the plan-view list, saving the layout as a plan view and the
// aspect of all windows; when the grid plays recordings, the playback layout with play,
// pause, stop, single step, synchronous play, the speed and its rate, save and stop all.
// Every control ends in a signal the grid control handles or relays.
class RealCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit RealCtrlBar(QWidget* parent = nullptr);
    ~RealCtrlBar() override;

    int getCurrentPlanViewId() const;
    void removePlanViewItem(int id);
    void updatePlanViewItem(int id);
    void syncPlanViewItem(int id, bool add);
    void setPlanViewEditMode();
    void setPushVideoMode();
    bool isPolling() const { return m_polling; }
    bool isFullScreenForm() const { return m_fullScreen; }
    QPushButton* splitButton(int n) const;
    QPushButton* customSplitButton() const { return m_customSplitButton; }
    QPushButton* saveViewButton() const { return m_saveViewButton; }
    QPushButton* pollingButton() const { return m_pollingButton; }
    QPushButton* fullScreenButton() const { return m_fullScreenButton; }
    QComboBox* planViewSelector() const { return m_planViewSelector; }
    QComboBox* aspectSelector() const { return m_aspectSelector; }
    // Watches the main window for Enter, Return, Tab and Escape (called once it exists).
    void watchMainWindow();

    // The playback layout (RealCtrlBarPlayback.cpp).
    bool isPlaybackMode() const { return m_playbackMode; }
    int recordTab() const { return m_recordTab; }
    int playControlsMode() const { return m_playControlsMode; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isFrameStepping() const { return m_frameStepping; }
    QString rateText() const;
    // The text a rate code (1, 3, 6, 12, 50, 75, 100, 125) reads as; "1x" for any other.
    static QString rateTextOf(int rate);
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* frameStepButton() const { return m_prevButton; }
    QPushButton* synchPlayButton() const { return m_synchPlayButton; }
    QPushButton* speedAddButton() const { return m_speedAddButton; }
    QPushButton* speedSubButton() const { return m_speedSubButton; }
    QPushButton* saveRecordButton() const { return m_saveRecordButton; }
    QPushButton* stopAllButton() const { return m_stopAllButton; }
    QLabel* speedPlate() const { return m_speedPlate; }
    QLabel* rateLabel() const { return m_rateLabel; }
    QLabel* playbackAnchor() const { return m_playbackAnchor; }

signals:
    void signalCustomSplit();
    void splitScreenSignal(int n);
    void fullScreenClicked();
    void pollingClicked(bool on);
    void changeAllImgScal(QString mode);
    void addView();
    // The playback layout's buttons; the grid control relays them under the same names.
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
    void signalSaveRecord();
    void volumeChanged(int value);

public slots:
    void monitBt1_clicked() { emit splitScreenSignal(1); }
    void monitBt4_clicked() { emit splitScreenSignal(4); }
    void monitBt6_clicked() { emit splitScreenSignal(6); }
    void monitBt8_clicked() { emit splitScreenSignal(8); }
    void monitBt9_clicked() { emit splitScreenSignal(9); }
    void monitBt16_clicked() { emit splitScreenSignal(16); }
    void monitBt25_clicked() { emit splitScreenSignal(25); }
    void monitBt36_clicked() { emit splitScreenSignal(36); }
    void monitBt64_clicked() { emit splitScreenSignal(64); }
    void monitCustomBt_clicked() { emit signalCustomSplit(); }
    void addNewViewSlot() { emit addView(); }
    void fullScreenBt_clicked();
    void pollingBt_Clicked();
    void setPollingStatus(bool flag);
    void imagAllScalSetSlot(int index);
    void setAspectIndex(int index);
    void addNewPlanViewSuccessSlot(int);
    void setFullScreenButtonQuit();
    void setFullScreenButtonNormal();
    void onBtnPlayback_Clicked();
    void onSlotRateChanged(int rate);
    void setPlaybackMode();
    // Play, pause and single-step states: play or pause shows what a click does next.
    void setPlayState(bool playing, bool paused, bool frameStepping);
    // The page has reported the real state: the next Play keeps its playing value.
    void markPlayStateReported() { m_stateReported = 1; }
    // 0 shows the play controls, 1 hides them (the page shows pictures).
    void setPlayControlsMode(int mode);
    void setDeviceRecordTab();
    void setLocalRecordTab();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillPlanViews();
    void setPollingPictures(bool on);
    void setFullScreenPictures(bool fullScreen);
    int findItem(int id, bool last) const;
    void createPlaybackControls();
    void layoutPlaybackGroup();
    void layoutPlaybackSpeedAndRight();

    int m_recordTab = 0;
    int m_stateReported = 0;
    QPushButton* m_splitButtons[9] = {};
    QPushButton* m_customSplitButton = nullptr;
    QComboBox* m_planViewSelector = nullptr;
    QComboBox* m_aspectSelector = nullptr;
    QPushButton* m_saveViewButton = nullptr;
    QPushButton* m_pollingButton = nullptr;
    QPushButton* m_fullScreenButton = nullptr;
    QLabel* m_splitAnchor = nullptr;
    QLabel* m_playbackAnchor = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_prevButton = nullptr;
    QPushButton* m_synchPlayButton = nullptr;
    QLabel* m_speedPlate = nullptr;
    QPushButton* m_speedAddButton = nullptr;
    QPushButton* m_speedSubButton = nullptr;
    QLabel* m_rateLabel = nullptr;
    QPushButton* m_saveRecordButton = nullptr;
    QPushButton* m_stopAllButton = nullptr;
    int m_playControlsMode = 0;
    bool m_playbackMode = false;
    bool m_polling = false;
    bool m_fullScreen = false;
    bool m_playing = false;
    bool m_frameStepping = false;
    bool m_paused = false;
    QRectF m_savedGeometry;
};
