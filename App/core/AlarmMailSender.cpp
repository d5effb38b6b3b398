#include "AlarmMailSender.h"

#include <QMutex>

namespace {

QMutex& senderLock()
{
    static QMutex lock;
    return lock;
}

AlarmMailSender& installed()
{
    static AlarmMailSender sender;
    return sender;
}

}  // namespace

void setAlarmMailSender(AlarmMailSender sender)
{
    QMutexLocker lock(&senderLock());
    installed() = std::move(sender);
}

AlarmMailSender alarmMailSender()
{
    QMutexLocker lock(&senderLock());
    return installed();
}
