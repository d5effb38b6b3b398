#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>

// The device, group and channel records as the shared widgets read them from the device
// registry. They carry the persistence layer's field names and meanings, so the registry
// can hand its own records over field by field; they live in their own namespace so the
// widget library never clashes with the persistence layer's types of the same names.
namespace svc {

struct ChannelRecord
{
    int myGroup = 0;
    QString name;
    int myDevice = 0;
    int waynum = 0;
    int style = 0; // 1 video channel, 2 alarm input, 3 video output
    bool runFlagA = true;
    bool runFlagB = false;
    int runValue = 1;
};

struct DeviceRecord
{
    static constexpr int kChannelNameCount = 256;
    static constexpr int kChannelNameBytes = 64;

    int deviceId = 0;
    QString name;
    int myGroup = 0;
    int addingMode = 0; // 2: a device of a cloud account
    int devclass = 0;   // 2 decoder, 3 face device, 4 gate-guard terminal
    int videoInNum = 0;
    int videoOutNum = 0;
    int alarmInNum = 0;
    int loginState = 0; // 1 online
    // Channel names the device reported at login: entry n-1 holds channel n, NUL-terminated,
    // in the local 8-bit code page.
    std::array<std::array<char, kChannelNameBytes>, kChannelNameCount> channelNames{};

    // The reported name of channel (counted from 1); empty when none or out of range.
    QString channelName(int channel) const;
    void setChannelName(int channel, const QString& name);
};

struct GroupRecord
{
    int groupId = 0;
    QString name;
    int myGroup = 0;
    QMap<int, QList<ChannelRecord>> channels; // device id -> member channels
    int GroupType = 1;                          // 1 local, 2 cloud account
};

} // namespace svc
