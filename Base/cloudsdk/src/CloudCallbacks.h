// The caller's exception and alarm callbacks, kept outside the platform so that they survive
// a platform that is made again after a clean-up.
#pragma once

#include "ZerUV.h"

namespace cloudsdk {

struct ExceptionTarget {
    ZerUV_ExceptionCallback callback = nullptr;
    intptr_t user1 = 0;
    intptr_t user2 = 0;
};

struct AlarmTarget {
    ZerUV_AlarmCallback callback = nullptr;
    intptr_t user1 = 0;
    intptr_t user2 = 0;
};

void SetExceptionTarget(const ExceptionTarget& target);
ExceptionTarget GetExceptionTarget();
void SetAlarmTarget(const AlarmTarget& target);
AlarmTarget GetAlarmTarget();

// Calls the exception callback when one is set.
void ReportException(int32_t code, int32_t handle);
// Calls the alarm callback when one is set.
void DeliverAlarm(const ZerUV_AlarmRecord& record);

} // namespace cloudsdk
