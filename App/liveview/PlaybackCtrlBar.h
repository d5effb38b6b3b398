#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

// The control bar of a grid that plays recordings: play, pause, stop, slower, faster,
// normal speed, single steps, synchronous play, stop all and the volume, with the play
// rate shown beside them. Every control ends in a signal the grid control relays. The
// local-file layout (tab 1) leaves out synchronous play.
class PlaybackCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlaybackCtrlBar(QWidget* parent = nullptr);

    // Play, pause and single-step states: the buttons show what a click does next.
    void setPlayState(bool playing, bool paused, bool stepping);
    // The page has reported the real state: the next Play keeps its playing value.
    void markPlayStateReported() { m_reported = true; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isStepping() const { return m_stepping; }
    void setRate(int speedCode);
    QString rateText() const;
    void setTabLayout(int tab);
    int tabLayout() const { return m_tab; }
    QPushButton* button(const QString& name) const;
    QSlider* volumeSlider() const { return m_volume; }
    // The text a speed code (1, 3, 6, 12, 50, 75, 100, 125) reads as; "1x" for any other.
    static QString rateTextOf(int speedCode);

signals:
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& tip);
    void onPlayClicked();
    void onPauseClicked();
    void onStopClicked();
    void onStepClicked();

    QList<QPushButton*> m_buttons;
    QLabel* m_rateLabel = nullptr;
    QSlider* m_volume = nullptr;
    bool m_playing = false;
    bool m_paused = false;
    bool m_stepping = false;
    bool m_reported = false;
    int m_tab = 0;
};
