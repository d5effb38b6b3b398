#include "DownloadTasks.h"

#include "GlobalDataCenter.h"
#include "OwnedFileRemover.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace downloadtasks {

bool sameChannel(const TaskDownInfo& a, const TaskDownInfo& b)
{
    return a.deviceId == b.deviceId && a.wayNum == b.wayNum;
}

bool sameRange(const TaskDownInfo& a, const TaskDownInfo& b)
{
    return sameChannel(a, b) && a.startTime == b.startTime && a.stopTime == b.stopTime;
}

bool sameTask(const TaskDownInfo& a, const TaskDownInfo& b) { return sameRange(a, b) && a.taskId == b.taskId; }

QString channelKey(const TaskDownInfo& task) { return QStringLiteral("%1_%2").arg(task.deviceId).arg(task.wayNum); }

QString taskName(const TaskDownInfo& task)
{
    const QString format = QStringLiteral("yyyyMMddhhmmss");
    return QStringLiteral("%1_%2_%3_%4")
        .arg(task.deviceId)
        .arg(task.wayNum - 1)
        .arg(task.startTime.toString(format), task.stopTime.toString(format));
}

QString downloadFolder()
{
    QString folder;
    GlobalDataCenter::getInstance()->getDownloadFilePath(folder);
    return folder;
}

QString taskFilePath(const TaskDownInfo& task) { return downloadFolder() + QLatin1Char('/') + taskName(task) + QStringLiteral(".dav"); }

QByteArray descriptorFor(const TaskDownInfo& task)
{
    // Built in a plain array: written through QByteArray::data(), GCC 12's object-size
    // tracking takes the offsets for ones into the array's 24-byte header and warns of
    // overflows that cannot happen.
    char block[616] = {};
    const int32_t byTime = 2, one = 1, size = sizeof block;
    const int64_t start = task.startTime.toSecsSinceEpoch();
    const int64_t stop = task.stopTime.toSecsSinceEpoch();
    std::memcpy(block, &byTime, 4);
    std::memcpy(block + 4, &one, 4);
    std::memcpy(block + 8, &one, 4);
    std::memcpy(block + 16, &start, 8);
    std::memcpy(block + 24, &stop, 8);
    std::memcpy(block + 96, &size, 4);
    return QByteArray(block, sizeof block);
}

bool removeOwnedMediaFile(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    GlobalDataCenter* settings = GlobalDataCenter::getInstance();
    QString download, video, capture;
    settings->getDownloadFilePath(download);
    settings->getVideoFilePath(video);
    settings->getCaptureFilePath(capture);
    for (const QString& folder : {download, video, capture}) {
        if (!folder.isEmpty() && OwnedFileRemover::remove(path, folder) == OwnedFileRemover::Result::Removed)
            return true;
    }
    return false;
}

QString sizeText(qint64 bytes)
{
    if (bytes >= 2048)
        return QStringLiteral("%1MB").arg(bytes / 1024 / 1024);
    return QStringLiteral("%1B").arg(bytes);
}

int totalPercent(const QList<int>& values)
{
    if (values.isEmpty())
        return 0;
    qint64 sum = 0;
    for (int v : values)
        sum += v;
    return static_cast<int>(std::floor(static_cast<double>(sum) / (values.size() * 100.0) * 100.0 + 0.5));
}

} // namespace downloadtasks
