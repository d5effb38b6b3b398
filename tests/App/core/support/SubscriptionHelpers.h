/*
 * Builds the records that make up a subscription, so that a test names just the values it cares
 * about. Items come from item(), optionally with a schedule from armedOnly(), and channel()
 * gathers them under one device and channel; link() makes a separate linkage record. The functions
 * keep no state between calls.
 */
#pragma once

#include "AlarmSubscribeManage.h"
#include "CCommon.h"

#include <initializer_list>

// Builders for subscriptions as the event-plan editor hands them to the store.
namespace subscription {

struct Actions
{
    bool sound = false;
    bool mail = false;
    bool mapFlash = false;
    bool popup = false;
    bool saveRecord = false;
    int level = 0;
};

// Left at its defaults, an item is armed at all times and has every action off at level 0.
inline EventPlanItemPtr item(int alarmType, bool subscribed, const WeekSchedule& times = WeekSchedule::allArmed(),
                             const Actions& actions = Actions())
{
    EventPlanItemPtr made(new EventPlanItem());
    made->AlarmType = alarmType;
    made->Subscribed = subscribed;
    made->Times = times;
    made->AlarmSound = actions.sound;
    made->SendMail = actions.mail;
    made->MapFlickering = actions.mapFlash;
    made->AlarmPop = actions.popup;
    made->SaveRec = actions.saveRecord;
    made->AlarmLevel = actions.level;
    return made;
}

inline ChannelRecord link(int group, int device, int channel, int type, bool live, bool record, int seconds)
{
    ChannelRecord made;
    made.myGroup = group;
    made.myDevice = device;
    made.waynum = channel;
    made.style = type;
    made.runFlagA = live;
    made.runFlagB = record;
    made.runValue = seconds;
    return made;
}

// Each entry is dereferenced for its key, so a null pointer must not be passed, and AlarmType has
// to be final before this call.
inline EventPlanChannelData channel(int device, int way, int type, std::initializer_list<EventPlanItemPtr> items,
                                    int state = 0)
{
    EventPlanChannelData data;
    data.PDevice = device;
    data.WayNum = way;
    data.Type = type;
    data.State = state;
    for (const EventPlanItemPtr& i : items) {
        data.items.insert(i->AlarmType, i);
    }
    return data;
}

// A schedule armed only in the given quarter-hours (day 0 Monday, quarter 0 to 95).
inline WeekSchedule armedOnly(std::initializer_list<std::pair<int, int>> dayQuarters)
{
    // Starting from all disarmed, {1, 34} arms Tuesday 08:30 to 08:45. The pairs index the array
    // unchecked.
    WeekSchedule schedule = WeekSchedule::allDisarmed();
    for (const auto& dq : dayQuarters) {
        schedule.quarters[dq.first * WeekSchedule::kQuartersPerDay + dq.second] = WeekSchedule::kArmed;
    }
    return schedule;
}

}  // namespace subscription
