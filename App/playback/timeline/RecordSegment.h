#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

struct RecordAttribute;

// One recorded stretch of a time-line row, already cut to the day the row shows: seconds
// of that day from `startSecond` to `endSecond` (at most 86,399).
struct RecordSegment {
    int row = 0;
    int startSecond = 0;
    int endSecond = 0;
};

namespace recordday {
// One day's bounds, worked out once for many recordings.
class DayWindow
{
public:
    explicit DayWindow(const QDate& day);
    bool clip(qint64 start, qint64 end, RecordSegment& out) const;
    bool covers(qint64 start, qint64 end) const { return m_valid && end >= m_start && start <= m_end; }

private:
    QDate m_day;
    qint64 m_start = 0;
    qint64 m_end = -1;
    bool m_valid = false;
    bool m_plain = false; // 86,400 seconds long: seconds of the day by subtraction
};

// The part of [start, end] (seconds since 1970, read as local time) that lies on `day`;
// false when the recording does not touch that day.
bool clipToDay(qint64 start, qint64 end, const QDate& day, RecordSegment& out);
// Whether the recording covers any second of `day`.
bool coversDay(const RecordAttribute& record, const QDate& day);
// The first day of [from, to] that one of the records covers; invalid when none does.
QDate firstDayWithRecords(const QList<const RecordAttribute*>& records, const QDate& from, const QDate& to);
} // namespace recordday
