#include "RecordSegment.h"

#include "ShellRecords.h"

namespace recordday {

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
    RecordSegment unused;
    return clipToDay(record.startTime, record.endTime, day, unused);
}

QDate firstDayWithRecords(const QList<const RecordAttribute*>& records, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QDate();
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        for (const RecordAttribute* r : records) {
            if (r && coversDay(*r, d))
                return d;
        }
    }
    return QDate();
}

} // namespace recordday
