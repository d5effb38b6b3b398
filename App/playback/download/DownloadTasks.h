#pragma once

#include "ShellRecords.h"
#include "basedata/BaseDataRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the download window and its lists share about tasks and their files.
namespace downloadtasks {

// Equal device and channel.
bool sameChannel(const TaskDownInfo& a, const TaskDownInfo& b);
// Same channel and the same start and stop.
bool sameRange(const TaskDownInfo& a, const TaskDownInfo& b);
// Same range and the same task number.
bool sameTask(const TaskDownInfo& a, const TaskDownInfo& b);
// "device_wayNum", the key of a channel.
QString channelKey(const TaskDownInfo& task);

// "<device>_<channel from 0>_<start>_<stop>", the name the core gives the download file.
QString taskName(const TaskDownInfo& task);
// The download folder of the settings (by default <program>/download).
QString downloadFolder();
// <download folder>/<task name>.dav
QString taskFilePath(const TaskDownInfo& task);

// The 616-byte descriptor of a download by time of the task's range.
QByteArray descriptorFor(const TaskDownInfo& task);

// Removes a file of one of the program's media folders (download, video or capture)
// named by a bare file name or a path inside it; refuses anything else. True when the
// file is gone afterwards.
bool removeOwnedMediaFile(const QString& path);

// "2047B", "1MB" (whole mebibytes from 2,048 bytes on).
QString sizeText(qint64 bytes);
// The average of the bars' values, rounded half up; 0 without bars.
int totalPercent(const QList<int>& values);

} // namespace downloadtasks
