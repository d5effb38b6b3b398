#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex overrideLock;
QString overrideDir;
}  // namespace

namespace ProgramDir {

QString path()
{
    {
        QMutexLocker lock(&overrideLock);
        if (!overrideDir.isEmpty()) {
            return overrideDir;
        }
    }
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString& name)
{
    return QDir(path()).filePath(name);
}

void setOverride(const QString& dir)
{
    QMutexLocker lock(&overrideLock);
    overrideDir = dir;
}

}  // namespace ProgramDir
