// Which player plug-in serves a stream or record file, told by its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PlayerFamily {
    Unknown,  // the bytes do not tell (yet)
    Hik,      // the hik family's 40-byte stream header, magic "IMKH" or "OVHK"
    Qx,       // qx frames, magic "QXAV", or a raw H.264/H.265 Annex B stream
    Dh        // dh frames, magic "DHAV"
};

constexpr std::size_t kHikHeaderBytes = 40;

PlayerFamily FamilyOfStreamStart(const void* data, std::size_t length);
// The plug-in's file name without prefix and extension: "hikplayer", "qxplayer", "dhplayer".
const char* PluginNameOf(PlayerFamily family);
