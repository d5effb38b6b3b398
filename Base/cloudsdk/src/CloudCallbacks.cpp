/*
 * Keeps one exception target and one alarm target for the whole process, under a single mutex.
 * Setters replace a target as a whole, and reporting works on a copy of it.
 */
#include "CloudCallbacks.h"

#include <mutex>

namespace cloudsdk {

namespace {
std::mutex g_mutex;
ExceptionTarget g_exception;
AlarmTarget g_alarm;
} // namespace

void SetExceptionTarget(const ExceptionTarget& target)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_exception = target;
}

ExceptionTarget GetExceptionTarget()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_exception;
}

void SetAlarmTarget(const AlarmTarget& target)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_alarm = target;
}

AlarmTarget GetAlarmTarget()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_alarm;
}

void ReportException(int32_t code, int32_t handle)
{
    const ExceptionTarget target = GetExceptionTarget();
    if (target.callback)
        target.callback(code, handle, target.user1, target.user2);
}

void DeliverAlarm(const ZerUV_AlarmRecord& record)
{
    // The callback runs on a copy with g_mutex free, so it may set a new target itself without a
    // deadlock.
    const AlarmTarget target = GetAlarmTarget();
    if (target.callback)
        target.callback(&record, target.user1, target.user2);
}

} // namespace cloudsdk
