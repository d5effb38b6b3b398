#include "WeekSchedule.h"

#include "CoreClock.h"

#include <QDate>
#include <QDateTime>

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

namespace {

// Reads `count` decimal digits at `at`; -1 when any of them is not a digit.
int digits(const QString& text, int at, int count)
{
    if (text.size() < at + count) {
        return -1;
    }
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool hasAt(const QString& text, int at, char expected)
{
    return text.size() > at && text.at(at) == QLatin1Char(expected);
}

// The alarm filter runs this for every alarm on Nexcore's thread: the fixed layout is
// read directly rather than through a format parser.
QDate dateOf(const QString& text)
{
    if (!hasAt(text, 4, '-') || !hasAt(text, 7, '-')) {
        return QDate();
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) {
        return QDate();
    }
    return QDate(year, month, day);  // invalid for a month or day out of range
}

// Milliseconds since midnight of the "hh:mm:ss" at position 11, or -1.
int timeOf(const QString& text)
{
    if (!hasAt(text, 13, ':') || !hasAt(text, 16, ':')) {
        return -1;
    }
    const int hours = digits(text, 11, 2);
    const int minutes = digits(text, 14, 2);
    const int seconds = digits(text, 17, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        return -1;
    }
    return ((hours * 60 + minutes) * 60 + seconds) * 1000;
}

}  // namespace

int WeekSchedule::quarterIndex(const QString& alarmTime)
{
    const int msecs = timeOf(alarmTime);
    const int quarter = msecs < 0 ? 0 : msecs / 900000;

    QDate date = dateOf(alarmTime);
    if (!date.isValid()) {
        date = QDateTime::fromSecsSinceEpoch(CoreClock::nowSeconds()).date();
    }
    const int day = date.dayOfWeek() - 1;  // Monday 0 ... Sunday 6
    return day * kQuartersPerDay + quarter;
}

bool WeekSchedule::isArmed(int index) const
{
    return index >= 0 && index < kBytes && quarters[index] == kArmed;
}

bool WeekSchedule::isArmedAt(const QString& alarmTime) const
{
    return isArmed(quarterIndex(alarmTime));
}
