#pragma once

#include "alarm/EventDBInfo.h"

#include <QList>
#include <QString>

#include <atomic>

// "Export All" from start to end on the thread that calls it (a worker): reads the
// alarms of the filters through a read-only connection of its own, puts them newest
// first and writes the sheet. Nothing here touches the GUI thread's objects; the alarm
// type names must have been loaded on the GUI thread before (EventPlanManage fills them
// on first use).
namespace AlarmExportJob {

enum class Step { Reading, Writing };

// Where the job leaves its progress for the GUI thread to look at: plain numbers, so the
// page can go away while the job still runs.
struct Progress
{
    std::atomic<int> step{int(Step::Reading)};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// The sheet's file `path` from the alarms of `filters` in db file `databaseFile`.
// Returns the error to show, empty when the file was written.
QString run(const QString& databaseFile, const QList<EventDBInfo>& filters, const QString& path,
            Progress& progress);

} // namespace AlarmExportJob
