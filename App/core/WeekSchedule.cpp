#include "WeekSchedule.h"

#include "CoreClock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

WeekSchedule WeekSchedule::allArmed()
{
    WeekSchedule schedule;
    std::memset(schedule.quarters, kArmed, sizeof(schedule.quarters));
    return schedule;
}

WeekSchedule WeekSchedule::allDisarmed()
{
    WeekSchedule schedule;
    std::memset(schedule.quarters, 0, sizeof(schedule.quarters));
    return schedule;
}

int WeekSchedule::quarterIndex(const QString& alarmTime)
{
    QTime time = QTime::fromString(alarmTime.mid(11, 8), QStringLiteral("hh:mm:ss"));
    if (!time.isValid()) {
        time = QTime(0, 0, 0);
    }
    const int quarter = time.msecsSinceStartOfDay() / 900000;

    QDate date = QDate::fromString(alarmTime.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        date = QDateTime::fromSecsSinceEpoch(CoreClock::nowSeconds()).date();
    }
    const int day = date.dayOfWeek() - 1;  // Monday 0 ... Sunday 6
    return day * kQuartersPerDay + quarter;
}

bool WeekSchedule::isArmedAt(const QString& alarmTime) const
{
    return quarters[quarterIndex(alarmTime)] == kArmed;
}
