#pragma once

#include "RegistryRecords.h"
#include "devicetree/TreeNodeData.h"

#include <QList>
#include <QMap>
#include <QObject>

// What the device trees need of the client core: the device and group registry's copying
// lookups and change signals, the data-logic library's channel states and the e-map's list
// of channels placed on maps. The core registers its implementation with setInstance();
// until then an empty registry answers.
namespace svc {

class DeviceRegistry : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceRegistry() override;

    // The registry in use; never null.
    static DeviceRegistry* instance();
    // Makes registry the one in use (null restores the empty one). Trees connect to the
    // registry in use when they are built.
    static void setInstance(DeviceRegistry* registry);

    // Copies taken under the registry's read lock, ascending ids.
    virtual QMap<int, DeviceRecord> deviceMap() const = 0;
    virtual QMap<int, GroupRecord> groupMap() const = 0;
    virtual bool deviceInfo(int deviceId, DeviceRecord& out) const = 0;
    virtual bool groupInfo(int groupId, GroupRecord& out) const = 0;
    // channel counted from 1; kind 1 video, 2 alarm input, 3 video output.
    virtual bool channelInfo(int deviceId, int channel, int kind, ChannelRecord& out) const = 0;
    // flag1: live view open, flag3: recording, flag4: voice talk open; flag2 unused here.
    virtual void channelState(int deviceId, int channel, int kind, int* flag1, int* flag2, int* flag3,
                              int* flag4) const = 0;
    // The channels placed on electronic maps: device id -> channel numbers.
    virtual QMap<int, QList<int>> mapDevices() const = 0;

signals:
    void signalDeviceChange(int deviceId, int change);
    void signalGroupChange(int groupId, int change);
    void signalChannelStateChange(int deviceId, int channel, E_CHANNEL_STATE state);
};

} // namespace svc
