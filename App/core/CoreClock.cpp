#include "CoreClock.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex sourceLock;
std::function<int64_t()> source;
}  // namespace

namespace CoreClock {

int64_t nowSeconds()
{
    {
        QMutexLocker lock(&sourceLock);
        if (source) {
            return source();
        }
    }
    return QDateTime::currentSecsSinceEpoch();
}

void setSource(std::function<int64_t()> newSource)
{
    QMutexLocker lock(&sourceLock);
    source = std::move(newSource);
}

}  // namespace CoreClock
