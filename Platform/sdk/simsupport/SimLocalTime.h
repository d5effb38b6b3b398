// Local calendar times of the simulated network SDKs: the "YYYY-MM-DD HH:MM:SS" text of their
// device files and the conversion to seconds since 1970. Every field comes from outside (a
// device file, a caller's search window or clock) and may hold any value: a time out of range
// is no moment at all, and no field reaches arithmetic that could overflow.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace simsupport {

constexpr int64_t kFirstYear = 1970;
constexpr int64_t kLastYear = 9999;

struct LocalTime {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Whether every field is in range (years kFirstYear to kLastYear) and the day is in its month.
inline bool ValidLocalTime(const LocalTime& t)
{
    static const int64_t daysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < kFirstYear || t.year > kLastYear || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int64_t days = t.month == 2 && !leap ? 28 : daysIn[t.month - 1];
    return t.day <= days;
}

// Seconds since 1970 of a valid local time; -1 for any other.
inline int64_t LocalToEpoch(const LocalTime& t)
{
    if (!ValidLocalTime(t))
        return -1;
    std::tm tm{};
    tm.tm_year = static_cast<int>(t.year - 1900);
    tm.tm_mon = static_cast<int>(t.month - 1);
    tm.tm_mday = static_cast<int>(t.day);
    tm.tm_hour = static_cast<int>(t.hour);
    tm.tm_min = static_cast<int>(t.minute);
    tm.tm_sec = static_cast<int>(t.second);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// "YYYY-MM-DD HH:MM:SS" and nothing after it, every field in range. The field widths bound
// what is read, so no number in the text can overflow.
inline bool ParseLocalTime(const std::string& text, LocalTime* out)
{
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    const LocalTime t{y, mo, d, h, mi, s};
    if (!ValidLocalTime(t))
        return false;
    *out = t;
    return true;
}

// The vendors' time records: a year, month, day, hour, minute and second, of a field type each
// SDK chooses; the conversions go through LocalTime and keep its checks.
template <typename Record>
LocalTime FromRecord(const Record& r)
{
    return LocalTime{r.year, r.month, r.day, r.hour, r.minute, r.second};
}

template <typename Record>
Record ToRecord(const LocalTime& t)
{
    using Field = decltype(Record::year);
    Record r{};
    r.year = static_cast<Field>(t.year);
    r.month = static_cast<Field>(t.month);
    r.day = static_cast<Field>(t.day);
    r.hour = static_cast<Field>(t.hour);
    r.minute = static_cast<Field>(t.minute);
    r.second = static_cast<Field>(t.second);
    return r;
}

// Seconds since 1970 of a record's local time; -1 when it is no moment.
template <typename Record>
int64_t RecordToEpoch(const Record& r)
{
    return LocalToEpoch(FromRecord(r));
}

// The record of a moment in local time.
template <typename Record>
Record RecordFromEpoch(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return ToRecord<Record>(LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

// A device file's "YYYY-MM-DD HH:MM:SS" as a record; false, the record untouched, for any
// other text.
template <typename Record>
bool ParseRecordTime(const std::string& text, Record* out)
{
    LocalTime t;
    if (!ParseLocalTime(text, &t))
        return false;
    *out = ToRecord<Record>(t);
    return true;
}

} // namespace simsupport
