#include "CoreClock.h"

#include <QDateTime>

#ifdef ORVANE_TEST_HOOKS
#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <sys/stat.h>
#endif

#ifdef ORVANE_TEST_HOOKS
namespace {

QMutex sourceLock;
std::function<int64_t()> source;

// The rules above take tens of seconds, and a program run that checks what happens once
// they have passed (a storm of alarm notices released after their grace) would otherwise
// sleep through them on the real clock. The file is stat'ed at each reading of the clock
// and read only when its inode, size or modification time differ from the last reading;
// without the variable nothing is stat'ed and the clock is the system clock.
class ShiftFile
{
public:
    ShiftFile()
        : path(qgetenv("ORVANE_CORE_CLOCK_SHIFT_FILE"))
    {
    }

    bool unused() const { return path.isEmpty(); }

    // Called with sourceLock held.
    int64_t seconds()
    {
        struct stat now;
        if (::stat(path.constData(), &now) != 0) {
            seen = false;
            return apply(0);
        }
        if (seen && same(now, last)) {
            return shift;
        }
        seen = true;
        last = now;
        QFile file(QString::fromLocal8Bit(path));
        bool ok = false;
        const qlonglong value = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong(&ok) : 0;
        return apply(ok ? value : 0);
    }

private:
    static bool same(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    int64_t apply(int64_t value)
    {
        if (value != shift) {
            qInfo("core clock: %lld s ahead of the system clock, as %s says", static_cast<long long>(value),
                  path.constData());
            shift = value;
        }
        return shift;
    }

    const QByteArray path;
    bool seen = false;
    struct stat last = {};
    int64_t shift = 0;
};

}  // namespace
#endif

namespace CoreClock {

int64_t nowSeconds()
{
#ifndef ORVANE_TEST_HOOKS
    return QDateTime::currentSecsSinceEpoch();
#else
    // Made at the first reading of the clock, so that the variable set by a test before it
    // is seen.
    static ShiftFile shiftFile;
    int64_t shift = 0;
    {
        QMutexLocker lock(&sourceLock);
        if (source) {
            return source();
        }
        if (!shiftFile.unused()) {
            shift = shiftFile.seconds();
        }
    }
    return QDateTime::currentSecsSinceEpoch() + shift;
#endif
}

#ifdef ORVANE_TEST_HOOKS
void setSource(std::function<int64_t()> newSource)
{
    QMutexLocker lock(&sourceLock);
    source = std::move(newSource);
}
#endif

}  // namespace CoreClock
