/*
 * Answers the device trees' queries by asking the program's managers anew on each call; nothing is
 * cached here. The toWidget() overloads rewrite the managers' records field by field into the
 * library's own types, so callers hold independent copies. Single lookups return false and leave
 * the caller's record as it was when the manager finds nothing. Change signals are passed straight
 * on from CDevManager, and a listener has to query again to see the new state.
 */
#include "RegistryAdapter.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "SqlEmapDatabase.h"

#include <algorithm>
#include <iterator>

namespace {

svc::ChannelRecord toWidget(const ChannelRecord& in)
{
    svc::ChannelRecord out;
    out.myGroup = in.myGroup;
    out.name = in.name;
    out.myDevice = in.myDevice;
    out.waynum = in.waynum;
    out.style = in.style;
    out.runFlagA = in.runFlagA;
    out.runFlagB = in.runFlagB;
    out.runValue = in.runValue;
    return out;
}

svc::DeviceRecord toWidget(const DeviceRecord& in)
{
    svc::DeviceRecord out;
    out.deviceId = in.deviceId;
    out.name = in.name;
    out.myGroup = in.myGroup;
    out.addingMode = in.addingMode;
    out.devclass = in.devclass;
    out.videoInNum = in.videoInNum;
    out.videoOutNum = in.videoOutNum;
    out.alarmInNum = in.alarmInNum;
    out.loginState = in.loginState;
    // Both sides hold names as fixed byte arrays. The assert stops the build if their sizes drift
    // apart, because std::copy writes the whole source row and would run past a shorter target. It
    // checks the bytes per name only; the source must also have at least kChannelNameCount rows.
    for (int i = 0; i < svc::DeviceRecord::kChannelNameCount; ++i) {
        static_assert(sizeof in.channelNames[0] == svc::DeviceRecord::kChannelNameBytes, "channel name size");
        std::copy(std::begin(in.channelNames[i]), std::end(in.channelNames[i]), out.channelNames[size_t(i)].begin());
    }
    return out;
}

svc::GroupRecord toWidget(const GroupRecord& in)
{
    svc::GroupRecord out;
    out.groupId = in.groupId;
    out.name = in.name;
    out.myGroup = in.myGroup;
    out.GroupType = in.GroupType;
    for (auto it = in.channels.begin(); it != in.channels.end(); ++it) {
        // operator[] creates the entry even when the source list is empty, so a key without
        // channels still appears in the result.
        QList<svc::ChannelRecord>& list = out.channels[it.key()];
        for (const ChannelRecord& channel : it.value())
            list.append(toWidget(channel));
    }
    return out;
}

} // namespace

RegistryAdapter::RegistryAdapter(QObject* parent) : svc::DeviceRegistry(parent)
{
    // Signal-to-signal connections need no slot here, and Qt drops them when this adapter is
    // destroyed.
    CDevManager* registry = CDevManager::GetInstance();
    connect(registry, &CDevManager::signalDeviceChange, this, &svc::DeviceRegistry::signalDeviceChange);
    connect(registry, &CDevManager::signalGroupChange, this, &svc::DeviceRegistry::signalGroupChange);
    connect(registry, &CDevManager::signalChannelStateChange, this, &svc::DeviceRegistry::signalChannelStateChange);
}

QMap<int, svc::DeviceRecord> RegistryAdapter::deviceMap() const
{
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    QMap<int, svc::DeviceRecord> out;
    for (auto it = devices.begin(); it != devices.end(); ++it)
        out.insert(it.key(), toWidget(it.value()));
    return out;
}

QMap<int, svc::GroupRecord> RegistryAdapter::groupMap() const
{
    QMap<int, GroupRecord> groups;
    CDevManager::GetInstance()->GetGroupMap(groups);
    QMap<int, svc::GroupRecord> out;
    for (auto it = groups.begin(); it != groups.end(); ++it)
        out.insert(it.key(), toWidget(it.value()));
    return out;
}

bool RegistryAdapter::deviceInfo(int deviceId, svc::DeviceRecord& out) const
{
    // The manager fills a local record, so out is written only after a successful lookup.
    DeviceRecord record;
    if (!CDevManager::GetInstance()->GetDeviceInfo(deviceId, record))
        return false;
    out = toWidget(record);
    return true;
}

bool RegistryAdapter::groupInfo(int groupId, svc::GroupRecord& out) const
{
    GroupRecord group;
    if (!CDevManager::GetInstance()->GetGroupInfo(groupId, group))
        return false;
    out = toWidget(group);
    return true;
}

bool RegistryAdapter::channelInfo(int deviceId, int channel, int kind, svc::ChannelRecord& out) const
{
    ChannelRecord record;
    if (!CDevManager::GetInstance()->GetChannelInfo(deviceId, channel, kind, record))
        return false;
    out = toWidget(record);
    return true;
}

void RegistryAdapter::channelState(int deviceId, int channel, int kind, int* flag1, int* flag2, int* flag3,
                                   int* flag4) const
{
    // All four start at zero, which is also the answer for any kind other than 1.
    int live = 0, playback = 0, recording = 0, talk = 0;
    // Only video channels have a state in the data-logic library; the stream is the main one.
    if (kind == 1)
        CCommon::GetInstance()->GetChannelState(deviceId, channel, 0, &live, &playback, &recording, &talk);
    // Each pointer may be null, so a caller can ask for just the states it needs. The order is
    // live, playback, recording, talk.
    if (flag1)
        *flag1 = live;
    if (flag2)
        *flag2 = playback;
    if (flag3)
        *flag3 = recording;
    if (flag4)
        *flag4 = talk;
}

QMap<int, QList<int>> RegistryAdapter::mapDevices() const
{
    SqlEmapDatabase* maps = SqlEmapDatabase::instance();
    // Without an e-map database the result is an empty map, the same as when nothing is placed.
    return maps ? maps->getMapDevices() : QMap<int, QList<int>>();
}
