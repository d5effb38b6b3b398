#pragma once

#include <QSlider>
#include <QWidget>

class QPushButton;
class QTimer;

// The strip of seven small buttons the grid lays over the bottom edge of the window under
// the pointer: PTZ, record, capture, instant replay, rectangle zoom, talk and sound. Each
// click reports the new state and the window index the bar is bound to.
class SingleCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit SingleCtrlBar(QWidget* parent = nullptr);

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool isPtzButtonOn() const { return m_ptzOn; }
    bool isRecordOn() const { return m_recordOn; }
    bool isPlaybackOn() const { return m_playbackOn; }
    bool isZoomOn() const { return m_zoomOn; }
    bool isTalkOn() const { return m_talkOn; }
    bool isSoundOn() const { return m_soundOn; }
    bool isVolumeShown() const { return m_volumeShown; }
    void setPtzOn(bool on);
    void setRecordOn(bool on);
    void setPlaybackOn(bool on);
    void setZoomOn(bool on);
    void setTalkOn(bool on);
    void setSoundOn(bool on);
    void setVolumeShown(bool on) { m_volumeShown = on; }
    void resetButtons();
    void setPlaybackWindow(bool playback);
    void setPlaybackPageButtons(bool on);
#ifdef ORVANE_TEST_HOOKS
    // How often the sound button's pictures changed (for tests).
    int soundPictureChanges() const { return m_soundPictureChanges; }
#endif
    QPushButton* button(int which) const;
    enum Button { Ptz, Record, Capture, Replay, Zoom, Talk, Sound };

signals:
    void buttonClicked();
    void recordSignal(bool on, int index);
    void screenShort(int index);
    void magnifySignal(bool on, int index);
    void talkBackSignal(bool on, int index);
    void cloudTerraceSignal(bool on, int index);
    void volumeCtrlSignal(bool on, int index);
    void playbackSignal(bool on, int index);

public slots:
    void slotPtz();
    void record();
    void screenShortSlot();
    void playBack();
    void videoLocalAmplify();
    void talkBack();
    void volumeCtrl();
    void timerSlot();

protected:
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const QString& tip);
    void setPictures(QPushButton* b, const QString& normal, const QString& hover, bool centred = false);

    QPushButton* m_buttons[7] = {};
    QTimer* m_debounce = nullptr;
    bool m_ptzOn = false, m_recordOn = false, m_playbackOn = false, m_zoomOn = false, m_talkOn = false,
         m_volumeShown = false, m_soundOn = false;
    int m_debounceCount = 0;
    int m_index = 0;
    int m_soundPictureChanges = 0;
};

// The volume slider the grid shows above the bar's sound button.
class VolumeSlider : public QSlider
{
    Q_OBJECT

public:
    VolumeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
