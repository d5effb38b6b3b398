#include "CloudDevice.h"

#include "CloudLog.h"
#include "ZAVPlatform.h"

namespace cloudsdk {

void ThingWatcher::Attach(const QString& iotId)
{
    if (iotId.isEmpty())
        return;
    Detach();
    m_thing = getSharedIotTingManager()->getThing(iotId.toStdString());
    if (m_thing)
        m_thing->addObserver(this);
}

void ThingWatcher::Detach()
{
    if (!m_thing)
        return;
    m_thing->removeObserver(this);
    getSharedIotTingManager()->releaseThing(m_thing);
    m_thing = nullptr;
}

void ThingWatcher::Forward(int kind, const std::string& iotId, const std::string& params)
{
    m_platform->PostThingNotice(m_deviceId, m_channel, kind, QString::fromStdString(iotId),
                                QByteArray::fromStdString(params));
}

void ThingWatcher::onStatusChange(const std::string& iotId, const std::string& params)
{
    Forward(ThingNoticeStatus, iotId, params);
}

void ThingWatcher::onEventHappen(const std::string& iotId, const std::string& params)
{
    Forward(ThingNoticeEvent, iotId, params);
}

void ThingWatcher::onPropertyChange(const std::string& iotId, const std::string& params)
{
    Forward(ThingNoticeProperty, iotId, params);
}

void CDevice::AddChannel(const std::shared_ptr<CChannel>& channel)
{
    CLOUD_LOG("ZAVPlatform", "CDevice::AddChannel", "Device AddChannel2: chl=%d,id=%s,iotid=%s\n", channel->index,
              qPrintable(channel->id), qPrintable(channel->iotId));
    std::lock_guard<std::mutex> lock(m_channelLock);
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
