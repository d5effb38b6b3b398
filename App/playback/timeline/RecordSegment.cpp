#include "RecordSegment.h"

#include "ShellRecords.h"

namespace recordday {

DayWindow::DayWindow(const QDate& day) : m_day(day)
{
    if (!day.isValid())
        return;
    m_valid = true;
    m_start = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    m_end = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
    m_plain = m_end - m_start + 1 == 86400;
}

bool DayWindow::clip(qint64 start, qint64 end, RecordSegment& out) const
{
    if (!m_plain)
        return clipToDay(start, end, m_day, out);
    if (!m_valid || end < start || end < m_start || start > m_end)
        return false;
    out.startSecond = static_cast<int>(qMax(start, m_start) - m_start);
    out.endSecond = static_cast<int>(qMin(end, m_end) - m_start);
    return true;
}

bool clipToDay(qint64 start, qint64 end, const QDate& day, RecordSegment& out)
{
    if (!day.isValid() || end < start)
        return false;
    const qint64 dayStart = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 dayEnd = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1; // 23:59:59
    if (end < dayStart || start > dayEnd)
        return false;
    const qint64 s = qMax(start, dayStart);
    const qint64 e = qMin(end, dayEnd);
    // Seconds of the day by the clock, so a day that changes to or from summer time still
    // maps its hours to the ruler's.
    const QTime ts = QDateTime::fromSecsSinceEpoch(s).time();
    const QTime te = QDateTime::fromSecsSinceEpoch(e).time();
    out.startSecond = ts.hour() * 3600 + ts.minute() * 60 + ts.second();
    out.endSecond = te.hour() * 3600 + te.minute() * 60 + te.second();
    if (out.endSecond < out.startSecond)
        out.endSecond = out.startSecond;
    return true;
}

bool coversDay(const RecordAttribute& record, const QDate& day)
{
    return DayWindow(day).covers(record.startTime, record.endTime);
}

QDate firstDayWithRecords(const QList<const RecordAttribute*>& records, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QDate();
    // The earliest day any recording reaches, no earlier than `from`. A day follows its time,
    // so only the earliest start in the range is turned into a date: a local-time conversion
    // per recording made a search's pages cost more than their drawing.
    const qint64 rangeStart = QDateTime(from, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 rangeEnd = QDateTime(to.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
    bool found = false;
    qint64 earliest = 0;
    for (const RecordAttribute* r : records) {
        if (!r || r->endTime < rangeStart || r->startTime > rangeEnd || r->endTime < r->startTime)
            continue;
        const qint64 start = qMax<qint64>(r->startTime, rangeStart);
        if (!found || start < earliest)
            earliest = start;
        found = true;
    }
    if (!found)
        return QDate();
    return earliest <= rangeStart ? from : QDateTime::fromSecsSinceEpoch(earliest).date();
}

} // namespace recordday
