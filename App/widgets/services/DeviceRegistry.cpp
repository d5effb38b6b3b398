#include "DeviceRegistry.h"

#include <QPointer>

namespace svc {

namespace {

class EmptyDeviceRegistry final : public DeviceRegistry
{
public:
    QMap<int, DeviceRecord> deviceMap() const override { return {}; }
    QMap<int, GroupRecord> groupMap() const override { return {}; }
    bool deviceInfo(int, DeviceRecord&) const override { return false; }
    bool groupInfo(int, GroupRecord&) const override { return false; }
    bool channelInfo(int, int, int, ChannelRecord&) const override { return false; }
    void channelState(int, int, int, int* f1, int* f2, int* f3, int* f4) const override
    {
        for (int* f : {f1, f2, f3, f4})
            if (f)
                *f = 0;
    }
    QMap<int, QList<int>> mapDevices() const override { return {}; }
};

QPointer<DeviceRegistry>& current()
{
    static QPointer<DeviceRegistry> registry;
    return registry;
}

} // namespace

DeviceRegistry::~DeviceRegistry() = default;

DeviceRegistry* DeviceRegistry::instance()
{
    static EmptyDeviceRegistry empty;
    DeviceRegistry* registry = current().data();
    return registry ? registry : &empty;
}

void DeviceRegistry::setInstance(DeviceRegistry* registry)
{
    current() = registry;
}

} // namespace svc
