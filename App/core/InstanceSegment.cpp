#include "InstanceSegment.h"

#include <QSharedMemory>

#include <cstring>

namespace InstanceSegment {

QString key()
{
    const QByteArray fromEnv = qgetenv("ORVANE_INSTANCE_KEY");
    return fromEnv.isEmpty() ? QStringLiteral("quarrow") : QString::fromUtf8(fromEnv);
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
