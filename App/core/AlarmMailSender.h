#pragma once

#include "basedata/BaseDataRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// The alarm e-mail sender, which the setup library provides: one message with the
// subject, the text and (when the path is not empty) the picture attached, to every
// receiver, over a session built from the settings. True when it was sent. Called on the
// operation queue's worker thread.
using AlarmMailSender = std::function<bool(const EmailConfigRecord& settings, const QStringList& receivers,
                                           const QString& picturePath, const QString& subject,
                                           const QString& text)>;

// Installs the sender (an empty function removes it); any thread.
void setAlarmMailSender(AlarmMailSender sender);
// The sender installed, or an empty function.
AlarmMailSender alarmMailSender();
