/*
 * Handles two small start-up files: one function picks a file's name by a flag, the other reads an
 * integer from an INI file.
 */
#include "StartupFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>

void StartupFiles::switchCloudServiceFile(const QString& folder, int verifySystem)
{
    const QDir dir(folder);
    const QString open = dir.filePath(QStringLiteral("vantor.ini"));
    const QString closed = dir.filePath(QStringLiteral("vantor_closed.ini"));
    if (verifySystem == 1) {
        if (QFile::exists(closed))
            QFile::rename(closed, open);
    } else if (QFile::exists(open)) {
        QFile::rename(open, closed);
    }
}

int StartupFiles::readIntSetting(const QString& iniFile, const QString& key)
{
    QSettings settings(iniFile, QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    // Text such as "12abc" does not convert and gives 0, so a stored 0 and a missing key look
    // alike.
    return ok ? value : 0;
}
