// The account's cloud devices: recorders (NVR) with their channels and cameras (IPC) with
// their one channel. Each device and channel observes its kit thing: the kit calls the
// observer on its own thread, where the notice is parsed and re-emitted as a signal that
// the platform receives on its thread (queued), once the device list has connected it.
//
// Across threads: the kit's thread writes only `status` (atomic); a device's iotId, which a
// recorder's own entry may fill in after its channels already listen, is written and read
// across threads only under the platform's device-table lock; the other fields are set
// before the object is put where the kit's thread can reach it.
#pragma once

#include "LvKit.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace cloudsdk {

class RIVIDidudiru;

// The kit thing an observer holds.
class ThingHold {
public:
    // Holds the thing of the iotId (none for an empty one) and observes it, leaving the one
    // held before.
    void Attach(IIotThingObserver* observer, const QString& iotId);
    // Leaves the thing; once it returns no notice to the observer runs (unless called from
    // one, on the kit's thread).
    void Detach(IIotThingObserver* observer);

private:
    IIotThing* m_thing = nullptr;
};

class CChannel final : public QObject, public IIotThingObserver {
    Q_OBJECT
public:
    CChannel(RIVIDidudiru* platform, int index, QString id, QString parentId);
    ~CChannel() override;
    void AttachObserver() { m_hold.Attach(this, iotId); }
    void DetachObserver() { m_hold.Detach(this); }

    void onStatusChange(const std::string& iotId, const std::string& params) override;
    void onEventHappen(const std::string& iotId, const std::string& params) override;
    void onPropertyChange(const std::string& iotId, const std::string& params) override;

    const int index; // from 0
    QString iotId;
    QString name;
    std::atomic<int> status{0};
    const QString id; // its own device name
    const QString parentId;

signals:
    void signalEventArrived(const QString& id, int chlIndex, const QString& eventId, const QString& picId,
                            qint64 eventTime, int type);
    void signalStatusChange(const QString& id, int chlIndex, int status);

private:
    RIVIDidudiru* const m_platform;
    ThingHold m_hold;
};

class CDevice final : public QObject, public IIotThingObserver {
    Q_OBJECT
public:
    CDevice(QString id, int timeZone);
    ~CDevice() override;
    void AttachObserver() { m_hold.Attach(this, iotId); }
    // Leaves the things of the device and of each of its channels.
    void DetachObservers();
    void AddChannel(const std::shared_ptr<CChannel>& channel);
    std::shared_ptr<CChannel> Channel(int index) const;
    std::map<int, std::shared_ptr<CChannel>> Channels() const;

    void onStatusChange(const std::string& iotId, const std::string& params) override;
    void onEventHappen(const std::string& iotId, const std::string& params) override;
    void onPropertyChange(const std::string& iotId, const std::string& params) override;

    QString iotId; // empty for a recorder known only through its channels
    QString type;  // "NVR" or "IPC"
    QString name;
    const QString id;
    std::atomic<int> status{0};
    QString address;
    int port = 0;
    int alarmOutputs = 0;
    int timeZone;
    uint64_t alarmOutputState = 0;

signals:
    void signalEventArrived(const QString& id, int chlIndex, const QString& eventId, const QString& picId,
                            qint64 eventTime, int type);
    void signalStatusChange(const QString& id, int chlIndex, int status);

private:
    mutable std::mutex m_channelLock;
    std::map<int, std::shared_ptr<CChannel>> m_channels;
    ThingHold m_hold;
};

} // namespace cloudsdk
