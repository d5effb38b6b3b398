/*
 * Cuts the raw bytes of a cloud list entry into texts and a port at fixed offsets, then turns
 * those fields into a device record. Neither step keeps any state.
 */
#include "CloudDeviceEntry.h"

#include <cstdint>
#include <cstring>

namespace {

// Reads from offset up to, but not including, end. The address runs from 4 to 132, so without a
// NUL all 128 bytes are taken.
QString textField(const OnlineDeviceEntry& entry, size_t offset, size_t end)
{
    const char* begin = reinterpret_cast<const char*>(entry.bytes) + offset;
    const void* nul = std::memchr(begin, 0, end - offset);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : end - offset;
    return QString::fromUtf8(begin, static_cast<int>(length));
}

} // namespace

CloudDeviceFields readCloudDeviceEntry(const OnlineDeviceEntry& entry)
{
    CloudDeviceFields fields;
    fields.address = textField(entry, OnlineDeviceEntry::kAddressOffset, OnlineDeviceEntry::kPortOffset);
    int32_t port = 0;
    // Copied rather than read through a cast pointer, because a byte array promises no alignment
    // for an int32_t.
    std::memcpy(&port, entry.bytes + OnlineDeviceEntry::kPortOffset, sizeof port);
    fields.port = port;
    fields.style = textField(entry, OnlineDeviceEntry::kStyleOffset, OnlineDeviceEntry::kSerialOffset);
    fields.serial = textField(entry, OnlineDeviceEntry::kSerialOffset,
                              OnlineDeviceEntry::kSerialOffset + OnlineDeviceEntry::kSerialBytes);
    return fields;
}

DeviceRecord cloudDeviceRecord(const CloudDeviceFields& fields, const QString& account)
{
    DeviceRecord record;
    // The serial serves as name, user and seqNum; seqNum is what a later search is matched by.
    record.name = fields.serial;
    record.ip = fields.address;
    record.port = fields.port;
    record.user = fields.serial;
    record.seqNum = fields.serial;
    record.manufactory = 8;
    record.addingMode = 2;
    record.devclass = 1;
    record.devstyle = fields.style;
    record.FYUsername = account;
    return record;
}
