#pragma once

#include "services/DeviceRegistry.h"

#include <QHash>

namespace coretest {

// A device registry kept in memory, standing in for the client core in tests and tools.
class FakeRegistry : public svc::DeviceRegistry
{
public:
    struct ChannelFlags { int live = 0; int recording = 0; int talking = 0; };

    QMap<int, svc::DeviceRecord> devices;
    QMap<int, svc::GroupRecord> groups;
    QHash<int, ChannelFlags> flags; // by svc::makeChannelKey(device, channel, 0)
    QMap<int, QList<int>> onMaps;
    mutable int deviceLookups = 0;

    QMap<int, svc::DeviceRecord> deviceMap() const override { return devices; }
    QMap<int, svc::GroupRecord> groupMap() const override { return groups; }
    bool deviceInfo(int deviceId, svc::DeviceRecord& out) const override;
    bool groupInfo(int groupId, svc::GroupRecord& out) const override;
    bool channelInfo(int deviceId, int channel, int kind, svc::ChannelRecord& out) const override;
    void channelState(int deviceId, int channel, int kind, int* f1, int* f2, int* f3, int* f4) const override;
    QMap<int, QList<int>> mapDevices() const override { return onMaps; }

    svc::DeviceRecord& addDevice(int id, const QString& name, int devclass, int video, int alarms, int outputs = 0,
                                 bool online = true, int addingMode = 0, int myGroup = 0);
    svc::GroupRecord& addGroup(int id, const QString& name, int groupType = 1);
    // Adds a member channel (kind 1 video, 2 alarm input, 3 output) to a group.
    void addMember(int groupId, int deviceId, int channel, int kind, const QString& name);

    void emitDeviceChange(int deviceId) { emit signalDeviceChange(deviceId, 0); }
    void emitGroupChange(int groupId) { emit signalGroupChange(groupId, 0); }
    void emitChannelState(int deviceId, int channel, E_CHANNEL_STATE s) { emit signalChannelStateChange(deviceId, channel, s); }
};

// Installs a registry for the lifetime of the object.
class ScopedRegistry
{
public:
    explicit ScopedRegistry(svc::DeviceRegistry* registry) { svc::DeviceRegistry::setInstance(registry); }
    ~ScopedRegistry() { svc::DeviceRegistry::setInstance(nullptr); }
};

// A registry of `devices` devices of `channels` video channels each, in `groups` groups
// that share the channels round robin; used by the benchmark and the gallery.
void fillLargeRegistry(FakeRegistry& registry, int devices, int channels, int groups);

} // namespace coretest
