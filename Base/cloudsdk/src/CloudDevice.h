// The account's cloud devices: recorders (NVR) with their channels and cameras (IPC) with
// their one channel. Each watches its kit thing and hands every notification to the
// platform's thread, where the fields below are read and written.
#pragma once

#include "LvKit.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace cloudsdk {

class RIVIDidudiru;

// What both devices and channels do with their kit thing.
class ThingWatcher : public IIotThingObserver {
public:
    ThingWatcher(RIVIDidudiru* platform, QString deviceId, int channel)
        : m_platform(platform), m_deviceId(std::move(deviceId)), m_channel(channel)
    {
    }
    ~ThingWatcher() override { Detach(); }
    // Watches the thing of the iotId (none for an empty one), leaving the one watched before.
    void Attach(const QString& iotId);
    void Detach();

    void onStatusChange(const std::string& iotId, const std::string& params) override;
    void onEventHappen(const std::string& iotId, const std::string& params) override;
    void onPropertyChange(const std::string& iotId, const std::string& params) override;

private:
    void Forward(int kind, const std::string& iotId, const std::string& params);
    RIVIDidudiru* const m_platform;
    const QString m_deviceId; // the device's id (a channel's parent)
    const int m_channel;      // -1 for a device
    IIotThing* m_thing = nullptr;
};

class CChannel {
public:
    CChannel(RIVIDidudiru* platform, int index, QString id, QString parentId)
        : index(index), id(id), parentId(parentId), m_watch(platform, parentId, index)
    {
    }
    void Attach() { m_watch.Attach(iotId); }

    const int index; // from 0
    QString iotId;
    QString name;
    int status = 0;
    const QString id; // its own device name
    const QString parentId;

private:
    ThingWatcher m_watch;
};

class CDevice {
public:
    CDevice(RIVIDidudiru* platform, QString id, int timeZone) : id(id), timeZone(timeZone), m_watch(platform, id, -1) {}
    void Attach() { m_watch.Attach(iotId); }
    void AddChannel(const std::shared_ptr<CChannel>& channel);
    std::shared_ptr<CChannel> Channel(int index) const;
    std::map<int, std::shared_ptr<CChannel>> Channels() const;

    QString iotId; // empty for a recorder known only through its channels
    QString type;  // "NVR" or "IPC"
    QString name;
    const QString id;
    int status = 0;
    QString address;
    int port = 0;
    int alarmOutputs = 0;
    int timeZone;
    uint64_t alarmOutputState = 0;

private:
    mutable std::mutex m_channelLock;
    std::map<int, std::shared_ptr<CChannel>> m_channels;
    ThingWatcher m_watch;
};

} // namespace cloudsdk
