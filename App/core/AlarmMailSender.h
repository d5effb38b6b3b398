#pragma once

#include "basedata/BaseDataRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// How the operation queue sends an alarm e-mail: one message with the subject, the text
// and (when the path is not empty) the picture attached, to every receiver, over a session
// built from the settings. True when it was sent. Called on the operation queue's worker
// thread. The core's own sender (sendEmail, AlarmEmail.h) unless another is installed.
using AlarmMailSender = std::function<bool(const EmailConfigRecord& settings, const QStringList& receivers,
                                           const QString& picturePath, const QString& subject,
                                           const QString& text)>;

#ifdef ORVANE_TEST_HOOKS
// Installs another sender, for tools and tests (an empty function restores the core's
// own); any thread.
void setAlarmMailSender(AlarmMailSender sender);
#endif
// The sender in use.
AlarmMailSender alarmMailSender();
