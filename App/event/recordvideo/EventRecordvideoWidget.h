#pragma once

#include "PlayTimeWatchdog.h"
#include "alarm/EventDBInfo.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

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
    QPushButton* playButton() const { return m_play; }

signals:
    void freshPlaybackButtonStatus(long hwnd);
    void signalClosePlayingOk();
    // The stopped state of the play controls (the control bar follows it).
    void playbackActiveChanged(bool active);

public slots:
    void onClickedPlay();
    void onClickedPause();
    void onClickedStop();
    void onSlotUpdatePlayStatus();

private slots:
    void onSlotReceiveNotify(void* pMsg);
    void playTimeSlot();
    void onSlotRefreshPlayScreenFunc();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Status
    {
        int playing = 0, paused = 0, stepping = 0, speed = 0, sound = 0, spare = 0;
    };
    Status query(int kind) const;
    intptr_t window() const;
    bool savesAlarmVideo() const;
    void restartWatchdog();

    EventDBInfo m_record;
    QWidget* m_video = nullptr;
    QLabel* m_recIndicator = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_stop = nullptr;
    QPixmap m_frozen;
    bool m_saving = false;
    QTimer m_watchdogTimer;
    PlayTimeWatchdog m_watchdog;
};
