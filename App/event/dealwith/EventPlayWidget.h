#pragma once

#include "alarm/EventDBInfo.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

class IrRegularButton;
class PushButton;
class QLabel;

// The record player of the handling form: the alarm picture, and on demand the recording
// around the alarm time played into the video area's native window (the alarm video the
// program stored when the device keeps alarm video, else the device's own recording).
class EventPlayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EventPlayWidget(QWidget* parent = nullptr);
    ~EventPlayWidget() override;

    void setEventInfo(const EventDBInfo& record);
    void setAutoPlay() { m_autoPlay = true; }
    void startPlaying();
    void stopPlaying();

    bool isPlaying() const { return m_playing; }
    bool isDownloading() const { return m_downloading; }
    bool isVideoMode() const { return m_videoMode; }
    QString stillPicture() const { return m_stillPicture; }
    QWidget* videoArea() const;
    PushButton* playButton() const { return m_play; }
    PushButton* captureButton() const { return m_capture; }
    PushButton* downloadButton() const { return m_download; }
    QLabel* recMark() const { return m_recMark; }

    // The play-time monitor, one step per second while playing: the play time reported for
    // the window, the play state when asked. Returns true when playing must stop.
    struct Monitor
    {
        int ticks = 0;
        bool started = false;
        int64_t base = 0;
        int64_t lastElapsed = 0;
        int stalledTicks = 0;
        // playState(s2, s3, s4) is asked only after five ticks without progress.
        template <typename PlayState>
        bool step(int64_t playTime, PlayState playState);
    };

public slots:
    void onSlotClickedButton();
    void onSlotDrawUpdateEnable(bool isOn);
    void onSlotTimerOut();
    void playTimeCalcSlot();
    void onSlotReceiveMessage(void* p);
    void onSlotHandleDisconnect(int devId);
    void captureShotFlash();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void resetView();
    void showStill();
    void startDownloading();
    void stopDownloading();
    void fillRange(unsigned char* attribute, int before, int after) const;
    bool savesAlarmVideo() const;
    intptr_t window() const;

    QLabel* m_video = nullptr;
    PushButton* m_play = nullptr;
    PushButton* m_stop = nullptr;
    QLabel* m_recMark = nullptr;
    PushButton* m_capture = nullptr;
    PushButton* m_download = nullptr;
    IrRegularButton* m_flash = nullptr;
    EventDBInfo m_record;
    QString m_stillPicture;
    bool m_autoPlay = false;
    bool m_playing = false;
    bool m_downloading = false;
    bool m_videoMode = true;
    QTimer m_playTimer;
    Monitor m_monitor;
};

template <typename PlayState>
bool EventPlayWidget::Monitor::step(int64_t playTime, PlayState playState)
{
    ++ticks;
    if (!started && playTime > 0) {
        started = true;
        base = playTime;
    }
    const int64_t elapsed = started ? playTime - base : 0;
    if (started) {
        if (elapsed == lastElapsed)
            ++stalledTicks;
        else
            lastElapsed = elapsed;
    }
    if (stalledTicks >= 5) {
        int s2 = 0, s3 = 0, s4 = 0;
        playState(s2, s3, s4);
        if (s2 != 1 && s3 != 1 && s4 >= 25)
            return true;
        stalledTicks = 0;
    }
    return started && (elapsed > 30 || ticks > 20);
}
