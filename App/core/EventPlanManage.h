#pragma once

#include "MessageDispatcher.h"
#include "WeekSchedule.h"
#include "eventplan/EventPlanTables.h"

#include <QMap>
#include <QObject>
#include <QString>

class DEVICENOTICE;

// The event-plan manager. It keeps the plans of db_eventplan.db (read once, at construction),
// and, as a dispatcher of the message centre, runs the plan bound to an alarm's device,
// channel and type when the plan's schedule is armed at the alarm's time: its decoder and
// TV-wall links put the plan's source channels on scene decoders. It also owns the one table
// of alarm-type codes of the program: the name each code is shown with, the family a code
// belongs to, the icon the event pages draw, and the text that names the source of an alarm.
class EventPlanManage : public QObject, public MessageDispatcher
{
    Q_OBJECT

public:
    static EventPlanManage* getInstance();
    static void destroyInstance();

    // The message centre's alarm: plan lookup, schedule test on the alarm's own weekday, and
    // the plan's linkage.
    void dispatchMessage(DEVICENOTICE* notice) override;
    // The plan's decoder links: one split and one polling list per scene decoder named by
    // any link of the plan, with every source of every plan that names that decoder.
    void runDecoderLinks(int planId);
    // The plan's TV-wall links: one window with the link's channel on each wall decoder.
    void runTvWallLinks(int planId);
    // The plan id an alarm selects (device, channel from 1, type), or -1.
    int planIdFor(int deviceId, int channel, int alarmType) const;

    const EventPlanTables& tables() const { return m_tables; }

    // The operator's disarm schedule, kept in memory for the disarm page only.
    void getDisarmSchedule(WeekSchedule& out) const;
    void setDisarmSchedule(const WeekSchedule& schedule);
    int getDisarmState() const { return m_disarmState; }
    // The TV-wall pages report a resynchronised scene; nothing depends on it here.
    void onSceneChanged(int decoderId, const QString& scene);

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

signals:
    void signalRecyncScene();

public slots:
    void onSlotReceiveNoticeFunc(void* notice);

private:
    EventPlanManage();
    ~EventPlanManage() override;

    void fillNames();
    void loadAll();

    QMap<int, QString> m_typeNames;
    EventPlanTables m_tables;
    int m_disarmState = 0;
};
