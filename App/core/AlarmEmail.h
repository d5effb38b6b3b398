// The alarm e-mail sender: one e-mail with the stored settings, a plain-text body and at most
// one picture, to one or more receivers. Synchronous; it shows nothing itself.
#pragma once

#include "basedata/BaseDataRecords.h"

#include <QString>
#include <QStringList>

// Sends with the settings (read, never changed). True only when connecting, logging in and
// sending all succeeded. A picture is attached only when it is a file under the alarm-picture
// root; any other path sends the e-mail without it.
bool sendEmail(const EmailConfigRecord* config, QStringList receivers, QString attachmentPath, QString subject,
               QString body);

// The folder alarm pictures are filed under (the client sets it with Nexcore's storage paths).
// Until it is set no picture is attached.
void setAlarmEmailPictureRoot(const QString& root);
QString alarmEmailPictureRoot();

// Whether path names an existing file whose real location lies under the real root.
bool isAlarmPictureUnder(const QString& root, const QString& path);

// The alarm texts of an alarm e-mail, translated.
QString alarmEmailSubject(const QString& alarmTypeName);
QString alarmEmailBody(const QString& channelName, const QString& deviceName, const QString& alarmTypeName);
