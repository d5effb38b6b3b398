/*
 * Finds local media files on disk and takes their names apart. storageFolder turns a config key
 * into a folder, listLocalFiles filters that folder's files by name prefix, suffix and creation
 * time, and splitName cuts a base name at its underscores. The functions share no state, and
 * storageFolder opens the settings file anew on each call.
 */
#include "LocalMediaFiles.h"

#include "ProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace localmedia {

QString storageFolder(const QString& key, const QString& fallback)
{
    QSettings settings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    // A missing key reads as an empty string too, so it takes the fallback just like an empty
    // value.
    const QString value = settings.value(QStringLiteral("FilePath/") + key).toString();
    return value.isEmpty() ? ProgramDir::path() + QLatin1Char('/') + fallback : value;
}

QDateTime creationTime(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

QStringList listLocalFiles(const QString& folder, const QString& prefix, int fileType, uint start, uint stop)
{
    QStringList out;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    const QStringList suffixes = fileType == 2 ? QStringList{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")}
                                               : QStringList{QStringLiteral("dav")};
    const QDateTime from = QDateTime::fromSecsSinceEpoch(start);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(stop);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        if (!info.completeBaseName().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (!suffixes.contains(info.suffix(), Qt::CaseInsensitive))
            continue;
        // Name and suffix are tested first, so the file system is asked for a time only when both
        // fit. Both ends of the range count as inside.
        const QDateTime created = creationTime(info.absoluteFilePath());
        if (created < from || created > to)
            continue;
        out << info.absoluteFilePath();
    }
    return out;
}

NameParts splitName(const QString& baseName)
{
    NameParts parts;
    const int i1 = baseName.indexOf(QLatin1Char('_'));
    const int i2 = i1 < 0 ? -1 : baseName.indexOf(QLatin1Char('_'), i1 + 1);
    const int i3 = baseName.lastIndexOf(QLatin1Char('_'));
    if (i1 < 0 || i2 < 0)
        return parts;
    parts.device = baseName.left(i1);
    parts.channel = baseName.mid(i1 + 1, i2 - i1 - 1);
    // With exactly two underscores i3 equals i2 and the time runs to the end. In
    // "7_0_20240102030405_1", i2 is 3 and i3 is 18, so 14 characters are taken from position 4.
    parts.time = i3 == i2 ? baseName.mid(i2 + 1) : baseName.mid(i2 + 1, i3 - i2 - 1);
    return parts;
}

} // namespace localmedia
