#pragma once

#include "alarm/EventDBInfo.h"

#include <QString>
#include <QStringList>

class DEVICENOTICE;
class QTemporaryDir;

namespace eventtest {

// A fresh program folder with the alarm database, the facade, a logged-in operator and the
// facade's change notifier on the alarm database (as the main window sets it up).
QTemporaryDir* prepareProgram();
void releaseProgram(QTemporaryDir* folder);

// An alarm start as the facade hands it to the message centre; the caller releases it.
DEVICENOTICE* makeNotice(int deviceId, int channel, int alarmType, const QString& picture = QString(),
                         int extraValue = 0, const QString& time = QStringLiteral("2026-12-17 08:00:00"));
// Hands one alarm to the real message centre and releases the notice.
void dispatch(int deviceId, int channel, int alarmType, const QString& picture = QString(), int extraValue = 0,
              const QString& time = QStringLiteral("2026-12-17 08:00:00"));

// Subscribes an alarm type on a channel at a level (0 to 3), with or without pop-up.
void subscribe(int deviceId, int channel, int alarmType, int level, bool popup = false);

// The alarm database's file, and rows read back with the sqlite3 tool ("|" between columns).
QString alarmDatabase();
QStringList sqlite(const QString& sql);

// A stored alarm record (written with the database layer), given its id.
EventDBInfo storeAlarm(int deviceId, int channel, int type, int level, const QString& time, int marked = 0,
                       int favorate = 0);

} // namespace eventtest
