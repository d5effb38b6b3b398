// The decoder families that the core, the decoder-node pages and the TV-wall pages tell apart
// by a device's model text (devstyle), and the widths of the decoder blocks the core builds.
// One place for the whole program: a page that recognises a decoder uses these.
#pragma once

#include <QString>

#include <cstddef>

namespace DecoderFamilies {

// Network video decoders with nodes, monitors and virtual screens (the decoder-node registry,
// the decoder pages). A LAN search reports them with "NVD" in their type text.
inline constexpr char kDecoderModelPrefix[] = "NVD";
// The model text a decoder gets when the operator adds it as a master on purpose.
inline constexpr char kDecoderMasterStyle[] = "NVD-MASTER";
// Decoders that take window splits and polling lists (the event-plan linkage, the TV-wall
// pages). Not a prefix of the family above, nor it of this one.
inline constexpr char kSceneDecoderModelPrefix[] = "SCD";

// Case-sensitive, as the model texts are written by the devices.
inline bool isDecoderModel(const QString& devstyle)
{
    return devstyle.startsWith(QLatin1String(kDecoderModelPrefix), Qt::CaseSensitive);
}
inline bool isSceneDecoderModel(const QString& devstyle)
{
    return devstyle.startsWith(QLatin1String(kSceneDecoderModelPrefix), Qt::CaseSensitive);
}

// Polling list handed to a scene decoder with the window polling command: a count and up to 36
// source entries.
inline constexpr std::size_t kPollingListBytes = 1267620;
inline constexpr std::size_t kPollingEntryBytes = 35208;
inline constexpr std::size_t kPollingMaxEntries = 36;
inline constexpr std::size_t kPollingEntriesAt = 4;
// Offsets inside one source entry.
inline constexpr std::size_t kEntryAddressAt = 28;
inline constexpr std::size_t kEntryAddressBytes = 128;
inline constexpr std::size_t kEntryPortAt = 156;
inline constexpr std::size_t kEntryUserAt = 160;
inline constexpr std::size_t kEntryUserBytes = 16;
inline constexpr std::size_t kEntryPasswordAt = 176;
// The source's password: NUL-terminated, at most 63 bytes, as in the sub-station channel table.
inline constexpr std::size_t kEntryPasswordBytes = 64;
inline constexpr std::size_t kEntryLinkFlagAt = 35080;

// Split block of the set-split command: 33 int32 words.
inline constexpr std::size_t kSplitBlockBytes = 132;
// Sub-station account block: flag, 0, name (16 bytes), password (888 bytes).
inline constexpr std::size_t kAccountBlockBytes = 912;
inline constexpr std::size_t kAccountNameAt = 8;
inline constexpr std::size_t kAccountNameBytes = 16;
inline constexpr std::size_t kAccountPasswordAt = 24;
inline constexpr std::size_t kAccountPasswordBytes = 888;

// Node, monitor and virtual-screen blocks a decoder fills for the node queries.
inline constexpr std::size_t kNodeInfoBytes = 21252;
inline constexpr std::size_t kMonitorInfoBytes = 205956;
inline constexpr std::size_t kVirtualScreenBytes = 544772;
// One LAN-search entry and where its type text lies.
inline constexpr std::size_t kSearchEntryBytes = 620;
inline constexpr std::size_t kSearchEntryTypeAt = 520;

}  // namespace DecoderFamilies
