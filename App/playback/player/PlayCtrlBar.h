#pragma once

#include <QWidget>

class PushButton;
class QLabel;
class QSlider;
class QStackedWidget;

// The row of playback buttons under a video area that plays a recording. It keeps no
// playback state: clicks become signals, and the owner pushes the speed, the play/pause
// look and the sound state back through the public slots. Mode 1 shows only stop,
// play/pause and step; every other mode shows the speed and sound groups as well.
class PlayCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlayCtrlBar(QWidget* parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }
    // true: the pause button shows. false: the idle look ("1x", muted, slider at 0 and hidden).
    void setPlaybackActive(bool active);

    // What tests and owners read back.
    QString speedText() const;
    bool pauseShown() const;
    QSlider* volumeSlider() const { return m_volumeSlider; }
    PushButton* soundButton() const { return m_soundButton; }
    PushButton* button(const QString& name) const;

    // The text a reported speed code reads as; codes outside the table read "1x".
    static QString speedTextOf(int code);

signals:
    void onSignalStop();
    void onSignalStart();
    void onSignalPause();
    void onSignalBack();
    void onSignalPrev();
    void onSignalSpeedAdd();
    void onSignalSpeedSub();
    void onSignalSaveAs();
    void onSignalZoom();
    void volumeChanged(int value);

public slots:
    void onSlotClickedButton();
    void setSoundMuteFlag(bool isMute = false);
    void onSlotShowVolumeSlider();
    void onSlotVolumeChanged(int value);
    void onSlotChangeVolume(int delta);
    void onSlotHideVolumeSlider();
    void onSlotSpeedValue(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PushButton* makeButton(QWidget* parent, const QString& picture, const QString& tip, bool mask = true);

    int m_mode = 0;
    QStackedWidget* m_playPauseStack = nullptr;
    QLabel* m_playGroup = nullptr;
    QLabel* m_speedGroup = nullptr;
    QLabel* m_soundGroup = nullptr;
    PushButton* m_stopButton = nullptr;
    PushButton* m_playButton = nullptr;
    PushButton* m_pauseButton = nullptr;
    PushButton* m_stepButton = nullptr;
    PushButton* m_backButton = nullptr;
    PushButton* m_speedAddButton = nullptr;
    QLabel* m_speedLabel = nullptr;
    PushButton* m_speedSubButton = nullptr;
    PushButton* m_soundButton = nullptr;
    PushButton* m_saveAsButton = nullptr;
    QSlider* m_volumeSlider = nullptr;
};
