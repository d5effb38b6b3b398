#pragma once

#include "services/DeviceRegistry.h"

// The device trees' view of the program's device registry (CDevManager) and of Nexcore's
// channel states (through the facade), with the e-map's channels placed on maps.
class RegistryAdapter final : public svc::DeviceRegistry
{
    Q_OBJECT
public:
    explicit RegistryAdapter(QObject* parent = nullptr);

    QMap<int, svc::DeviceRecord> deviceMap() const override;
    QMap<int, svc::GroupRecord> groupMap() const override;
    bool deviceInfo(int deviceId, svc::DeviceRecord& out) const override;
    bool groupInfo(int groupId, svc::GroupRecord& out) const override;
    bool channelInfo(int deviceId, int channel, int kind, svc::ChannelRecord& out) const override;
    void channelState(int deviceId, int channel, int kind, int* flag1, int* flag2, int* flag3,
                      int* flag4) const override;
    QMap<int, QList<int>> mapDevices() const override;
};
