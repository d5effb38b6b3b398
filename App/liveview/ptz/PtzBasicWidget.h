#pragma once

#include <QWidget>

class IrRegularButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class Slider;
class StepSliderWidget;

// The top block of the PTZ panel: the direction pad, the three lens rows and the speed
// scale. A press starts a movement of the target channel, its release stops it.
class PtzBasicWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PtzBasicWidget(QWidget* parent = nullptr);
    ~PtzBasicWidget() override;

    void setChannel(int deviceId, int channel);
    // The PTZ speed kind the scale writes (the monitor page's number; the on-video arrows
    // of that page read the same kind).
    void setSpeedKind(int kind);
    int speedKind() const { return m_speedKind; }
    int deviceId() const { return m_deviceId; }
    int channel() const { return m_channel; }
    StepSliderWidget* speedScale() const { return m_speed; }
    IrRegularButton* padButton(int command) const; // 1 up .. 8 right-down, 0 centre
    Slider* apertureRow() const { return m_aperture; }
    Slider* focusRow() const { return m_focus; }
    Slider* zoomRow() const { return m_zoom; }
    static bool is3dPositioningOn();

signals:
    void signalPtz3dSit(bool on);

public slots:
    void lefttopSlot(int on);
    void topSlot(int on);
    void righttopSlot(int on);
    void leftSlot(int on);
    void rightSlot(int on);
    void leftdownSlot(int on);
    void downSlot(int on);
    void rightdownSlot(int on);
    void sitSlot(int on);
    void aperturePlusSlot(int on);
    void apertureSubSlot(int on);
    void zoomPlusSlot(int on);
    void zoomSubSlot(int on);
    void focusPlusSlot(int on);
    void focusSubSlot(int on);
    void valueChangedSlot(int value);

private:
    bool streamOpen(int deviceId, int channel) const;
    void direction(int command, int on);
    void lens(int element, int dir, int on);
    void press(bool isLens, int command, int element, int speed);
    void release();

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_stepRow = nullptr;
    QWidget* m_pad = nullptr;
    IrRegularButton* m_leftTop = nullptr;
    IrRegularButton* m_top = nullptr;
    IrRegularButton* m_rightTop = nullptr;
    IrRegularButton* m_left = nullptr;
    IrRegularButton* m_right = nullptr;
    IrRegularButton* m_leftDown = nullptr;
    IrRegularButton* m_down = nullptr;
    IrRegularButton* m_rightDown = nullptr;
    IrRegularButton* m_centre = nullptr;
    Slider* m_aperture = nullptr;
    Slider* m_zoom = nullptr;
    Slider* m_focus = nullptr;
    QLabel* m_speedLabel = nullptr;
    StepSliderWidget* m_speed = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    int m_speedKind = 1;
};
