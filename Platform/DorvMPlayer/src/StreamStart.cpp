#include "StreamStart.h"

#include <cstring>

PlayerFamily FamilyOfStreamStart(const void* data, std::size_t length)
{
    if (!data || length < 4)
        return PlayerFamily::Unknown;
    const auto* b = static_cast<const unsigned char*>(data);
    // The hik family's 40-byte stream header: the network library writes the magic "IMKH",
    // the player library's own record files "OVHK".
    if (std::memcmp(b, "IMKH", 4) == 0 || std::memcmp(b, "OVHK", 4) == 0)
        return length >= kHikHeaderBytes ? PlayerFamily::Hik : PlayerFamily::Unknown;
    if (std::memcmp(b, "QXAV", 4) == 0)
        return PlayerFamily::Qx;
    if (std::memcmp(b, "DHAV", 4) == 0)
        return PlayerFamily::Dh;
    // A start code: 00 00 01 or 00 00 00 01.
    if (b[0] == 0 && b[1] == 0 && (b[2] == 1 || (b[2] == 0 && b[3] == 1)))
        return PlayerFamily::Qx;
    return PlayerFamily::Unknown;
}

const char* PluginNameOf(PlayerFamily family)
{
    switch (family) {
    case PlayerFamily::Hik:
        return "hikplayer";
    case PlayerFamily::Qx:
        return "qxplayer";
    case PlayerFamily::Dh:
        return "dhplayer";
    default:
        return nullptr;
    }
}
