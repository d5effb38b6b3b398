#pragma once
// The live tab's event table: the newest event on top, at most 200 rows, each numbered by
// a running count of every event since the program started.
#include "GateGuardAlarm.h"

#include <QTableWidget>

class RealtimeTable : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 200;
    static constexpr int kAlarmRole = Qt::UserRole;
    static constexpr int kDeviceRole = Qt::UserRole + 1;

    explicit RealtimeTable(QWidget* parent = nullptr);
    void addAlarm(int deviceId, const GateGuardAlarm& alarm);

signals:
    // A row was picked: its device and a copy of its event.
    void signalSelectAlarm(int deviceId, const GateGuardAlarm& alarm);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onItemClicked(QTableWidgetItem* item);
};

// The text of an event kind on the live page; empty for an unknown kind.
QString gateEventKindText(int kind);
