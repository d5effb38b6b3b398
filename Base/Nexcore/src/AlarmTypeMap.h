// Device event codes of intelligent alarms and the alarm types the client knows them by.
#pragma once

#include <cstdint>

// The alarm type of an event code reported with the data kind; 0 when the kind's table does
// not list the code, and always 0 for the kinds that carry no table (14, 22, 23, 24) when
// forDelivery is set. The picture path maps kinds 22 and 23 with the first table.
int32_t MapAlarmType(int32_t dataKind, int32_t eventCode, bool forDelivery = false);
