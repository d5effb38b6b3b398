#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The event-plan manager. It owns the one table of alarm-type codes of the program: the
// name each code is shown with, the family a code belongs to, the icon the event pages
// draw, and the text that names the source of an alarm.
class EventPlanManage : public QObject
{
    Q_OBJECT

public:
    static EventPlanManage* getInstance();
    static void destroyInstance();

    // The translated name of an alarm type; "N/A" for a code without a name of its own.
    // The names are translated once, on the first call.
    QString getEventTypeName(int alarmType);
    // The resource path of the icon for an alarm type at an alarm level (1 to 4).
    QString getEventIcon(int alarmType, int alarmLevel) const;
    // The head of the family the alarm type belongs to, or 0. Uses no state, so any
    // thread may call it (the alarm filter does, on Nexcore's thread).
    static int getParentEventType(int alarmType);
    // The device name for the device-level alarms (disk full, disk error, offline),
    // otherwise the name of the channel (the alarm input for "Out Alarm"); a translated
    // "channel not exists!" when there is no such device or channel or it has no name.
    QString getChannelDescription(int deviceId, int channel, int alarmType);

private:
    EventPlanManage();
    ~EventPlanManage() override;

    void fillNames();

    QMap<int, QString> m_typeNames;
};
