#pragma once
// The live tab's detail panel: the captured and the registered face picture with the
// event's device, time and person, unless "Pause Receive" holds a picked event.
#include "GateGuardAlarm.h"

#include <QWidget>

class CPicLabel;
class QCheckBox;
class QLabel;

class RealtimeLeftShow : public QWidget
{
    Q_OBJECT

public:
    explicit RealtimeLeftShow(QWidget* parent = nullptr);
    // mode 0: a live event; 1: an event the operator picked.
    void showAlarm(int deviceId, const GateGuardAlarm& alarm, int mode);

    QCheckBox* pauseBox() const { return m_pause; }
    CPicLabel* capturedPicture() const { return m_captured; }
    CPicLabel* facePicture() const { return m_face; }
    QString deviceText() const;
    QString timeText() const;
    QString nameText() const;
    QString icText() const;

public slots:
    void slotShowAlarmPic(int deviceId, const GateGuardAlarm& alarm);

private:
    QCheckBox* m_pause = nullptr;
    CPicLabel* m_captured = nullptr;
    CPicLabel* m_face = nullptr;
    QLabel* m_device = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_ic = nullptr;
};
