#pragma once

#include "PlayTimeWatchdog.h"
#include "alarm/EventDBInfo.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class PlayCtrlBar;
class QLabel;
class QSlider;

// The alarm-record page of the video playing dialog: 15 seconds around one alarm (from 5 s
// before to 10 s after) played into the page's own native window, from the alarm video the
// program stored when the device keeps alarm video, else from the device's recording.
class EventRecordvideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EventRecordvideoWidget(QWidget* parent = nullptr);

    void setEventInfo(const EventDBInfo& record) { m_record = record; }
    const EventDBInfo& eventInfo() const { return m_record; }
    QWidget* videoArea() const { return m_video; }
    bool isWatching() const { return m_watchdogTimer.isActive(); }
    const PlayTimeWatchdog& watchdog() const { return m_watchdog; }
    PlayCtrlBar* controlBar() const { return m_bar; }
    bool isSaving() const { return m_saving; }

signals:
    void freshPlaybackButtonStatus(long hwnd);
    void signalClosePlayingOk();
    // The play controls' state as the page last set it on the control bar.
    void playbackActiveChanged(bool active);

public slots:
    void onClickedPlay();
    void onClickedPause();
    void onClickedStop();
    void onClickedPrev();
    void onClickedBack();
    void onClickedSpeedAdd();
    void onClickedSpeedSub();
    void onClickedSaveAs();
    void onClickedZoom() {}
    void onSliderValueChanged(int value);
    void onSlotFreshPlaybackButtonStatus(long hwnd);
    void onSlotUpdatePlayStatus();

private slots:
    void onSlotReceiveNotify(void* pMsg);
    void playTimeSlot();
    void onSlotRefreshPlayScreenFunc();
    void onSlotSeekPlayingFunc(int) {}
    void onSlotPlayPosTimerFunc() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Status
    {
        int playing = 0, paused = 0, stepping = 0, speed = 0, sound = 0, spare = 0;
    };
    Status query(int kind) const;
    intptr_t window() const;
    bool savesAlarmVideo() const;
    void restartWatchdog();
    void setPlaybackActive(bool active);
    void step(int direction);
    void changeSpeed(bool faster);
    void freezeFrame();

    EventDBInfo m_record;
    QWidget* m_video = nullptr;
    QLabel* m_recIndicator = nullptr;
    PlayCtrlBar* m_bar = nullptr;
    QSlider* m_position = nullptr;
    QPixmap m_frozen;
    bool m_saving = false;
    QTimer m_watchdogTimer;
    PlayTimeWatchdog m_watchdog;
};
