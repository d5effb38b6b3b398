#include "AlarmMailSender.h"

#include "AlarmEmail.h"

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

#ifdef ORVANE_TEST_HOOKS
void setAlarmMailSender(AlarmMailSender sender)
{
    QMutexLocker lock(&senderLock());
    installed() = std::move(sender);
}
#endif

AlarmMailSender alarmMailSender()
{
    {
        QMutexLocker lock(&senderLock());
        if (installed()) {
            return installed();
        }
    }
    return [](const EmailConfigRecord& settings, const QStringList& receivers, const QString& picturePath,
              const QString& subject, const QString& text) {
        return sendEmail(&settings, receivers, picturePath, subject, text);
    };
}
