#include "RegistryRecords.h"

#include "FixedTextQt.h"

#include <cstring>

namespace svc {

QString DeviceRecord::channelName(int channel) const
{
    if (channel < 1 || channel > kChannelNameCount)
        return QString();
    const auto& entry = channelNames[static_cast<size_t>(channel - 1)];
    // Bounded: a device that filled the whole entry without a terminator still reads safely.
    const void* end = std::memchr(entry.data(), '\0', entry.size());
    const int length = end ? static_cast<int>(static_cast<const char*>(end) - entry.data())
                           : static_cast<int>(entry.size());
    return QString::fromLocal8Bit(entry.data(), length);
}

void DeviceRecord::setChannelName(int channel, const QString& name)
{
    if (channel < 1 || channel > kChannelNameCount)
        return;
    auto& entry = channelNames[static_cast<size_t>(channel - 1)];
    // Cut at a character boundary so the stored text stays valid UTF-8.
    fixedtext::put(entry.data(), entry.size(), name.toLocal8Bit());
}

} // namespace svc
