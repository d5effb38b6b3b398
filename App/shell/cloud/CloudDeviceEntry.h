#pragma once

#include "DeviceRecords.h"

#include <QString>

#include <cstddef>

// One entry of a cloud device list as the transport library fills it and the data-logic
// library hands it on unchanged: 620 bytes, of which the account window reads four fields.
struct OnlineDeviceEntry
{
    static constexpr size_t kSize = 620;
    static constexpr size_t kAddressOffset = 4;
    static constexpr size_t kPortOffset = 132;
    static constexpr size_t kStyleOffset = 520;
    static constexpr size_t kSerialOffset = 556;
    static constexpr size_t kSerialBytes = 64;

    unsigned char bytes[kSize];
};
static_assert(sizeof(OnlineDeviceEntry) == OnlineDeviceEntry::kSize, "cloud device entry layout");

// The fields of an entry. Texts end at their first NUL or at the next field, whichever comes
// first, so an entry without terminators cannot make a read run past its field.
struct CloudDeviceFields
{
    QString address;
    int port = 0;
    QString style;
    QString serial;
};

CloudDeviceFields readCloudDeviceEntry(const OnlineDeviceEntry& entry);

// The device record a found cloud device becomes (ids 0 until it is added).
DeviceRecord cloudDeviceRecord(const CloudDeviceFields& fields, const QString& account);
