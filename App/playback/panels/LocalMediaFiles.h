#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The local media files this program writes (recordings, downloads, pictures), named
// <deviceId>_<channelIndex>_<yyyyMMddhhmmss>[_more].<suffix>, found by folder and name.
namespace localmedia {
// The storage folder of config.ini (beside the program) key `FilePath/<key>`; an empty
// value means the program folder followed by "/<fallback>".
QString storageFolder(const QString& key, const QString& fallback);
// When the file came to be: its creation time where the file system keeps one, else its
// last modification.
QDateTime creationTime(const QString& path);
// The files of `folder` whose base name starts with `prefix` (ignoring case), whose
// suffix fits `fileType` (2 pictures, otherwise recordings) and that came to be within
// [start, stop] (seconds since 1970); absolute paths with '/' in name order.
QStringList listLocalFiles(const QString& folder, const QString& prefix, int fileType, uint start, uint stop);
struct NameParts {
    QString device;
    QString channel;
    QString time; // yyyyMMddhhmmss
};
NameParts splitName(const QString& baseName);
} // namespace localmedia
