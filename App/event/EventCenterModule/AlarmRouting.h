#pragma once

#include "alarm/EventDBInfo.h"

class DEVICENOTICE;

// How a dispatched alarm becomes an alarm record.
namespace AlarmRouting {

enum class Route { Ignored, Ordinary, Analytics };

// Ordinary device alarms (types 1 to 49 without a picture) and analytics, face and picture
// alarms (everything else that carries a picture, and types 51 to 282).
Route routeOf(int alarmType, const QString& picturePath);
// The group (alarmtype) and own code (alarmsubtype) of an analytics alarm type.
void analyticsTypes(int alarmType, int& type, int& subtype);
// The record's level from the subscription's level: 1, 2, 3 give 2, 3, 4; anything else 1.
int levelFromPlan(int planLevel);
// Fills a zeroed record from the notice along its route (the level is left at 0).
void fillRecord(const DEVICENOTICE& notice, Route route, EventDBInfo& record);

} // namespace AlarmRouting
