#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The "Linear Scan" box: mark the left and right bound on the camera, start and stop the
// scan between them.
class PtzLineScanWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PtzLineScanWidget(QWidget* parent = nullptr);

    void setChannel(int deviceId, int channel);
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }

public slots:
    void onSlotMakeLeftBound();
    void onSlotMakeRightBound();
    void onSlotStartLineScan();
    void onSlotStopLineScan();

private:
    bool streamOpen(int deviceId, int channel) const;
    bool send(int command, bool run);
    void showRunning(bool running);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_leftBound = nullptr;
    QPushButton* m_rightBound = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    // The channel the running scan was started on: its stop goes there.
    int m_scanDeviceId = 0;
    int m_scanChannel = 0;
};
