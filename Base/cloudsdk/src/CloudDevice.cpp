/*
 * Ties devices and channels to the kit's things and keeps each device's channels in a map by
 * index. The map is read through copies taken under its lock, so callers walk it with the lock
 * free.
 */
#include "CloudDevice.h"

#include "CloudLog.h"

namespace cloudsdk {

void ThingHold::Attach(IIotThingObserver* observer, const QString& iotId)
{
    if (iotId.isEmpty())
        return;
    Detach(observer);
    m_thing = getSharedIotTingManager()->getThing(iotId.toStdString());
    if (m_thing)
        m_thing->addObserver(observer);
}

void ThingHold::Detach(IIotThingObserver* observer)
{
    if (!m_thing)
        return;
    // The observer goes before the release, because the pointer must not be used once the thing is
    // given back.
    m_thing->removeObserver(observer);
    getSharedIotTingManager()->releaseThing(m_thing);
    m_thing = nullptr;
}

CChannel::CChannel(RIVIDidudiru* platform, int index, QString id, QString parentId)
    : index(index), id(std::move(id)), parentId(std::move(parentId)), m_platform(platform)
{
}

CChannel::~CChannel()
{
    DetachObserver();
}

CDevice::CDevice(QString id, int timeZone) : id(std::move(id)), timeZone(timeZone) {}

CDevice::~CDevice()
{
    m_hold.Detach(this);
}

void CDevice::DetachObservers()
{
    m_hold.Detach(this);
    // Channels() returns a copy: detaching waits for a running notice, and a device notice takes
    // m_channelLock itself, so holding it here could deadlock.
    for (const auto& entry : Channels())
        entry.second->DetachObserver();
}

void CDevice::AddChannel(const std::shared_ptr<CChannel>& channel)
{
    CLOUD_LOG("ZAVPlatform", "CDevice::AddChannel", "Device AddChannel2: chl=%d,id=%s,iotid=%s\n", channel->index,
              qPrintable(channel->id), qPrintable(channel->iotId));
    std::lock_guard<std::mutex> lock(m_channelLock);
    // A channel with an index already present replaces the earlier one.
    m_channels[channel->index] = channel;
}

std::shared_ptr<CChannel> CDevice::Channel(int index) const
{
    std::lock_guard<std::mutex> lock(m_channelLock);
    auto it = m_channels.find(index);
    return it == m_channels.end() ? nullptr : it->second;
}

std::map<int, std::shared_ptr<CChannel>> CDevice::Channels() const
{
    std::lock_guard<std::mutex> lock(m_channelLock);
    return m_channels;
}

} // namespace cloudsdk
