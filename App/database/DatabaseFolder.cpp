#include "DatabaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace DatabaseFolder {

namespace {
QMutex g_mutex;
QString g_folder;
std::atomic<bool> g_held{false};
} // namespace

void holdReopening(bool held)
{
    g_held = held;
}

bool reopeningHeld()
{
    return g_held;
}

QString path()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_folder.isEmpty())
            return g_folder;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setPath(const QString &folder)
{
    QMutexLocker lock(&g_mutex);
    g_folder = folder;
}

QString resolve(const QString &fileName)
{
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName) || fileName == QLatin1String(":memory:"))
        return fileName;
    return QDir(path()).filePath(fileName);
}

} // namespace DatabaseFolder
