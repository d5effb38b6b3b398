/*
 * Answers registry queries from in-memory maps that a test fills through addDevice, addGroup and
 * addMember. Lookups copy the stored record into an out parameter and return false when nothing
 * matches, leaving that parameter as it was. Channels have no map of their own: they sit in the
 * per-device lists inside each group, so finding one means searching groups. Changing the maps
 * emits no signal; a test calls the emit helpers itself once the data is in place.
 */
#include "CoreFakeRegistry.h"

#include "services/ChannelKey.h"

namespace coretest {

bool FakeRegistry::deviceInfo(int deviceId, svc::DeviceRecord& out) const
{
    // Counted before the search, so lookups of unknown ids count too; the counter is mutable
    // because this method is const.
    ++deviceLookups;
    const auto it = devices.constFind(deviceId);
    if (it == devices.constEnd())
        return false;
    out = it.value();
    return true;
}

bool FakeRegistry::groupInfo(int groupId, svc::GroupRecord& out) const
{
    const auto it = groups.constFind(groupId);
    if (it == groups.constEnd())
        return false;
    out = it.value();
    return true;
}

bool FakeRegistry::channelInfo(int deviceId, int channel, int kind, svc::ChannelRecord& out) const
{
    const auto device = devices.constFind(deviceId);
    if (device == devices.constEnd())
        return false;
    auto search = [&](const svc::GroupRecord& group) {
        for (const svc::ChannelRecord& c : group.channels.value(deviceId))
            if (c.waynum == channel && c.style == kind) {
                out = c;
                return true;
            }
        return false;
    };
    // The device's own group is searched first, so its entry wins when several groups list the
    // same channel. The fallback goes through the groups in ascending id order, and the first
    // match is taken.
    const auto own = groups.constFind(device->myGroup);
    if (own != groups.constEnd() && search(own.value()))
        return true;
    for (const svc::GroupRecord& group : groups)
        if (search(group))
            return true;
    return false;
}

void FakeRegistry::channelState(int deviceId, int channel, int, int* f1, int* f2, int* f3, int* f4) const
{
    // The kind argument is ignored and the key is built with 0, so flags must be stored under that
    // same key. A channel without an entry reads as all zeros.
    const ChannelFlags f = flags.value(svc::makeChannelKey(deviceId, channel, 0));
    *f1 = f.live;
    *f2 = 0;
    *f3 = f.recording;
    *f4 = f.talking;
}

svc::DeviceRecord& FakeRegistry::addDevice(int id, const QString& name, int devclass, int video, int alarms,
                                           int outputs, bool online, int addingMode, int myGroup)
{
    svc::DeviceRecord d;
    d.deviceId = id;
    d.name = name;
    d.devclass = devclass;
    d.videoInNum = video;
    d.alarmInNum = alarms;
    d.videoOutNum = outputs;
    d.loginState = online ? 1 : 0;
    d.addingMode = addingMode;
    d.myGroup = myGroup;
    // An existing record with this id is replaced. The returned reference is to the stored record,
    // so a test can set further fields through it.
    return devices[id] = d;
}

svc::GroupRecord& FakeRegistry::addGroup(int id, const QString& name, int groupType)
{
    svc::GroupRecord g;
    g.groupId = id;
    g.name = name;
    g.GroupType = groupType;
    return groups[id] = g;
}

void FakeRegistry::addMember(int groupId, int deviceId, int channel, int kind, const QString& name)
{
    svc::ChannelRecord c;
    c.myGroup = groupId;
    c.name = name;
    c.myDevice = deviceId;
    c.waynum = channel;
    c.style = kind;
    // Both subscripts create what is absent, so an unknown group id brings a default group into
    // being. Duplicates are not filtered out.
    groups[groupId].channels[deviceId].append(c);
}

void fillLargeRegistry(FakeRegistry& registry, int devices, int channels, int groups)
{
    for (int g = 1; g <= groups; ++g)
        registry.addGroup(g, QStringLiteral("Group %1").arg(g));
    for (int d = 1; d <= devices; ++d) {
        // Every seventh device is offline and every fifth has adding mode 2. With 3 groups, device
        // 7 is offline and belongs to group 1 + 7 % 3 = 2.
        registry.addDevice(d, QStringLiteral("Device %1").arg(d), 1, channels, 0, 0, d % 7 != 0, d % 5 == 0 ? 2 : 0,
                           groups > 0 ? 1 + d % groups : 0);
        // The test on groups also keeps the modulo below from dividing by zero. With 3 groups,
        // channels 1, 2 and 3 of device 1 go to groups 3, 1 and 2.
        for (int c = 1; c <= channels && groups > 0; ++c)
            registry.addMember(1 + (d + c) % groups, d, c, 1, QStringLiteral("Device %1-%2").arg(d).arg(c));
    }
}

} // namespace coretest
