#pragma once

#include "ChannelKey.h"
#include "CoreDeviceRecord.h"
#include "WeekSchedule.h"

#include <QMap>
#include <QSharedPointer>

#include <cstdint>

// One configured alarm type of a subscribed channel with its linked channels. Items are
// shared between the store, the editor and the alarm filter; once the store holds one it
// is never changed in place (a save replaces a channel's items as a whole), so the filter
// may read it on Nexcore's thread without a lock.
struct EventPlanItem
{
    int32_t AlarmType = -1;
    WeekSchedule Times = WeekSchedule::allArmed();
    bool Subscribed = false;
    bool AlarmSound = false;
    bool MapFlickering = false;
    bool SendMail = false;
    bool AlarmPop = false;
    bool SaveRec = false;
    int32_t AlarmLevel = 0;
    // Linked channels by channel key. A link's first flag shows the channel live, its
    // second flag records it, and its int32 holds the recording duration.
    QMap<ChannelKey, ChannelRecord> linkVideos;
};

using EventPlanItemPtr = QSharedPointer<EventPlanItem>;

// One subscribed channel and its configured alarm types. The editor and the store
// exchange whole maps of these.
struct EventPlanChannelData
{
    int32_t PDevice = -1;
    int32_t WayNum = -1;
    int32_t Type = -1;
    int32_t State = -1;
    QMap<int, EventPlanItemPtr> items;  // by alarm type
};
