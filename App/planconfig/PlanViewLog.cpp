/*
 * Writes one operation-log line by filling a record with the local time, the current user's name
 * and the given text, then handing it to the log database.
 */
#include "PlanViewLog.h"

#include "CCommon.h"
#include "LogRecords.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"

#include <QDateTime>

namespace planconfig {

void writePlanViewLog(const QString& text)
{
    OpLogRecord log;
    log.type = OpLogPlanConfig;
    SqlRecordText::copy(log.alarmtime, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    SqlRecordText::copy(log.user, CCommon::GetInstance()->GetCurrentUserName());
    SqlRecordText::copy(log.log, text);
    SqlLogDatabase::instance()->addLog(&log);
}

} // namespace planconfig
