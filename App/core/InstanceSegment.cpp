#include "InstanceSegment.h"

#include <QSharedMemory>

#include <cstring>

namespace InstanceSegment {

QString key()
{
#ifdef ORVANE_TEST_HOOKS
    // Program runs side by side each hold a segment of their own.
    const QByteArray fromEnv = qgetenv("ORVANE_INSTANCE_KEY");
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
#endif
    return QStringLiteral("quarrow");
}

bool markRestarting()
{
    QSharedMemory segment(key());
    if (!segment.attach(QSharedMemory::ReadWrite))
        return false;
    static const char kMark[] = "BBB";
    const int n = qMin(segment.size(), 3);
    segment.lock();
    std::memcpy(segment.data(), kMark, size_t(n));
    segment.unlock();
    segment.detach();
    return true;
}

} // namespace InstanceSegment
