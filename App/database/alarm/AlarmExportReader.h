#pragma once

#include "alarm/EventDBInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>

// Reads the alarms of a history export on a connection of its own, opened read-only on
// the alarm file. The program's connection belongs to the GUI thread; this one belongs to
// the thread that makes the reader, so an export of a million alarms reads on a worker.
class AlarmExportReader
{
public:
    // What a sheet row needs of an alarm; chan as stored (counted from 0).
    struct Alarm
    {
        QByteArray time;
        int type = 0, level = 0, dev = 0, chan = 0, dealresult = 0;
    };

    explicit AlarmExportReader(const QString& file);
    ~AlarmExportReader();
    AlarmExportReader(const AlarmExportReader&) = delete;
    AlarmExportReader& operator=(const AlarmExportReader&) = delete;

    bool open();

    // How many alarms the filters export together; -1 when a statement fails.
    qint64 count(const QList<EventDBInfo>& filters);

    // Each filter's alarms in export order (newest time first), the filters one after
    // another, appended to `out`. `progress` hears the number read so far now and then and
    // stops the reading by returning false. At most `limit` alarms are read. False when a
    // statement fails or the reading was stopped.
    bool read(const QList<EventDBInfo>& filters, qint64 limit, const std::function<bool(qint64)>& progress,
              QVector<Alarm>& out);

private:
    QString m_file;
    QString m_name;
    bool m_tally = false;
};
