#pragma once

#include "AlarmSubscribeManage.h"
#include "EventPlanRecords.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

// The event-plan editor's private copy of the alarm subscriptions. The subscription store
// fills it each time the editor page opens; the page's widgets change the item of the
// current channel and alarm type field by field, copy it to other channels or alarm
// types, and Save writes every channel back. Nothing reaches the committed subscriptions
// before Save.
//
// GUI thread only; the mutex guards the map against a reader taking a copy while a
// change is assigned back.
class EventPlanDataTransferStation : public QObject
{
    Q_OBJECT

public:
    // Which field of the current item a setter changes.
    enum Field : int {
        FieldSubscribed = 0,
        FieldAlarmSound = 1,
        FieldMapFlickering = 2,
        FieldSendMail = 3,
        FieldAlarmPop = 4,
        FieldSaveRec = 5,
        FieldLinksReplace = 6,
        FieldLinkLive = 7,
        FieldLinkRecord = 8,
        FieldLinkDuration = 9,
        FieldTimes = 10,
        FieldLevel = 11,
    };

    static EventPlanDataTransferStation* getInstance();
    static void destroyInstance();

    // Replaces the held map (channel key to channel record).
    void setPlanMap(const QMap<int, EventPlanChannelData>& map);
    QMap<int, EventPlanChannelData> planMap();
    // Current channel and alarm type back to none, and the map emptied.
    void clear();

    void setCurrentChannel(int channelKey) { m_currentChannel = channelKey; }
    void setCurrentAlarmType(int alarmType) { m_currentAlarmType = alarmType; }
    int currentChannel() const { return m_currentChannel; }
    int currentAlarmType() const { return m_currentAlarmType; }
    // The current item, or null when the current channel has none for the current type.
    EventPlanItemPtr currentItem();

    // Each changes one field of the current item, creating the channel record and the
    // item with their defaults when missing. A code outside the setter's own fields
    // changes no field (the record and item are created all the same).
    void setItemFlag(bool on, int field);
    void setItemLevel(int level, int field);
    void setItemTimes(const WeekSchedule& times, int field);
    void setItemLinks(const QMap<int, ChannelRecord>& links, int field);

    // 1 and, for the current channel, alarm type -> Subscribed written into states (other
    // entries stay); -1 with states untouched when the channel has no record.
    int getSubscribedStates(QMap<int, bool>& states);

    // Copies of the current item (a default one when it does not exist), subscribed, to
    // the same alarm type of each channel, or to each alarm type of the current channel.
    void copyToChannels(const QList<int>& channelKeys);
    void copyToAlarmTypes(const QList<int>& alarmTypes);

    // Writes every channel record to the subscription store, in ascending channel key, as
    // copies the editor never touches again. True only when every channel was written;
    // the keys of the channels that were not go to failedChannels.
    bool saveToSubscriptions(QList<int>* failedChannels = nullptr);
    // What a save writes: every channel record with its group, as copies, in ascending
    // channel key. Taken on the GUI thread; the writing may then run on a worker
    // (AlarmSubscribeManage::saveSubscriptions).
    QList<SubscriptionSave> prepareSave();

    // The group head of an alarm type; -1 for a head and for types outside every group.
    static int getMainAlarmType(int alarmType);
    static bool isMainAlarmType(int alarmType);

private:
    EventPlanDataTransferStation() = default;
    ~EventPlanDataTransferStation() override;

    QMap<int, EventPlanChannelData> snapshot();
    void writeBack(const QMap<int, EventPlanChannelData>& map);
    // The current item inside the snapshot, created with its record when missing.
    EventPlanItemPtr currentItemIn(QMap<int, EventPlanChannelData>& map);

    QMutex m_lock;
    QMap<int, EventPlanChannelData> m_planMap;
    int m_currentChannel = 0;
    int m_currentAlarmType = 0;
};
