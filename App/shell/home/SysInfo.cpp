#include "SysInfo.h"

#include <QFile>
#include <QList>

SysInfo& SysInfo::instance()
{
    static SystemInfoLinux sampler;
    return sampler;
}

SystemInfoLinux::SystemInfoLinux(const QString& procRoot) : m_root(procRoot) {}

QByteArray SystemInfoLinux::readFile(const char* name) const
{
    // Files under /proc report size 0: read until the end instead of trusting the size.
    QFile file(m_root + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

SystemInfoLinux::CpuTimes SystemInfoLinux::parseStat(const QByteArray& text)
{
    CpuTimes times;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields[0] != "cpu")
            continue;
        if (fields.size() < 5)
            return times;
        std::uint64_t total = 0;
        for (int i = 1; i < fields.size(); ++i) {
            // guest and guest_nice are already inside user and nice.
            if (i >= 9)
                break;
            bool ok = false;
            const std::uint64_t value = fields[i].toULongLong(&ok);
            if (!ok)
                return times;
            total += value;
        }
        bool ok = false;
        std::uint64_t idle = fields[4].toULongLong(&ok);
        if (fields.size() > 5)
            idle += fields[5].toULongLong();
        times.valid = ok;
        times.idle = idle;
        times.total = total;
        return times;
    }
    return times;
}

double SystemInfoLinux::parseMemoryLoad(const QByteArray& text)
{
    double total = -1;
    double available = -1;
    double freeMem = -1, buffers = 0, cached = 0;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const double value = fields[1].toDouble(&ok);
        if (!ok)
            continue;
        if (fields[0] == "MemTotal:")
            total = value;
        else if (fields[0] == "MemAvailable:")
            available = value;
        else if (fields[0] == "MemFree:")
            freeMem = value;
        else if (fields[0] == "Buffers:")
            buffers = value;
        else if (fields[0] == "Cached:")
            cached = value;
    }
    if (available < 0 && freeMem >= 0)
        available = freeMem + buffers + cached; // kernels before 3.14
    if (total <= 0 || available < 0)
        return -1;
    return (total - available) / total * 100.0;
}

bool SystemInfoLinux::parseReceivedBytes(const QByteArray& text, std::uint64_t* total)
{
    std::uint64_t sum = 0;
    bool any = false;
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        // Every interface counts, the loopback and interfaces that are down included.
        if (name.isEmpty())
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const std::uint64_t bytes = fields.isEmpty() ? 0 : fields[0].toULongLong(&ok);
        if (!ok)
            continue;
        sum += bytes;
        any = true;
    }
    if (!any && !text.contains(':'))
        return false;
    *total = sum;
    return true;
}

void SystemInfoLinux::takeCpuBaseline()
{
    cpuBaseline = parseStat(readFile("stat"));
}

double SystemInfoLinux::cpuLoadPercent()
{
    const CpuTimes first = cpuBaseline;
    const CpuTimes second = parseStat(readFile("stat"));
    cpuBaseline = second;
    if (!first.valid || !second.valid || second.total <= first.total || second.idle < first.idle)
        return 0.0;
    const double total = static_cast<double>(second.total - first.total);
    const double idle = static_cast<double>(second.idle - first.idle);
    const double load = (total - idle) * 100.0 / total;
    if (!(load > 0.0))
        return 0.0;
    return load > 100.0 ? 100.0 : load;
}

double SystemInfoLinux::memoryLoadPercent()
{
    const double load = parseMemoryLoad(readFile("meminfo"));
    return load < 0 ? 0.0 : load;
}

double SystemInfoLinux::receivedKilobytes()
{
    std::uint64_t sum = 0;
    if (!parseReceivedBytes(readFile("net/dev"), &sum))
        return 0.0;
    // The first sample, and a sum below the previous one (an interface went away or its
    // counter was reset), yield 0 and start again from the new sum.
    inKilobytes = 0;
    if (m_haveNetBaseline && sum >= lastInOctets)
        inKilobytes = (sum - lastInOctets) >> 10;
    lastInOctets = sum;
    m_haveNetBaseline = true;
    return static_cast<double>(inKilobytes);
}
