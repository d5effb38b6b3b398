/*
 * Lets a picture path through only when isAlarmPictureUnder accepts it for the picture root. A
 * null, empty or refused path becomes an empty string, which shown() replaces with the
 * placeholder.
 */
#include "AlarmPicture.h"

#include "AlarmEmail.h"

QString AlarmPicture::trusted(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return isAlarmPictureUnder(alarmEmailPictureRoot(), path) ? path : QString();
}

QString AlarmPicture::trusted(const char* path)
{
    return trusted(QString::fromUtf8(path ? path : ""));
}

QString AlarmPicture::shown(const char* path)
{
    const QString ok = trusted(path);
    return ok.isEmpty() ? QString::fromLatin1(kPlaceholder) : ok;
}
