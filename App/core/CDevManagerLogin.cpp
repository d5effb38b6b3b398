// The registry's second half: keeping every device logged in. A timer on the registry's
// own thread asks for the logins; replies and offline alarms arrive as notices on the GUI
// thread and update each device's state.
#include "CDevManager.h"

#include "CCommon.h"
#include "CoreClock.h"
#include "DeviceNotice.h"
#include "DeviceStore.h"
#include "RecordBlocks.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kLoginIntervalMs = 2000;
constexpr int kMaxRegistryId = 9999;
constexpr int kDeviceOfflineAlarm = 22;

bool retriesStopped(int loginState)
{
    return loginState == 1 || loginState == -9998 || loginState == -9996;
}

}  // namespace

void CDevManager::SlotInitOK()
{
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &CDevManager::SlotDeviceNotify,
            Qt::UniqueConnection);
    if (m_worker->isRunning()) {
        return;
    }
    m_worker->start(QThread::InheritPriority);
    m_loginInterval = kLoginIntervalMs;
    m_loginTimer->start(m_loginInterval);
    m_loginTimer->moveToThread(m_worker);
}

void CDevManager::SlotLoginTimer()
{
    const int64_t now = CoreClock::nowSeconds();
    QList<DeviceRecord> toLogin;
    {
        QWriteLocker lock(&m_deviceLock);
        for (DeviceRecord& device : m_devices) {
            if (retriesStopped(device.loginState) || device.passwordUnreadable) {
                continue;
            }
            const int64_t since = now - device.lastLoginTime;
            if (since < 0 || since <= kLoginSpacingSeconds) {
                continue;
            }
            // A request that never got a reply does not block the device for good: after
            // the reply timeout it is asked again.
            if (device.loginMarker != 0 && since <= kLoginReplyTimeoutSeconds) {
                continue;
            }
            device.loginMarker = 1;
            device.lastLoginTime = now;
            toLogin.append(device);
        }
    }
    CCommon* common = CCommon::GetInstance();
    for (const DeviceRecord& device : toLogin) {
        common->LoginDevice(device, true);
    }
}

void CDevManager::SlotDeviceNotify(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice) {
        return;
    }
    notice->AddRef();
    const int deviceId = notice->strDevId.toInt();
    const int code = notice->nMsgId;
    const int result = notice->nResult;
    const int channel = notice->nChannel;
    bool changed = false;

    switch (code) {
    case LOT_DataCenter_LoginDevice:
    case LOT_DataCenter_ModifyDevice:
        if (deviceId < kMaxRegistryId) {
            changed = handleLoginReply(notice, deviceId);
        }
        break;
    case LOT_Alarm_DeviceAlarm:
        if (notice->nSubId == kDeviceOfflineAlarm && result == 1) {
            changed = handleOfflineAlarm(deviceId);
        }
        break;
    case LOT_RealMonitor_StartRealPlay:
        if (result == 1) {
            emit signalChannelStateChange(deviceId, channel, CHANNEL_STATE_PLAY);
        }
        break;
    case LOT_RealMonitor_StopRealPlay:
    case LOT_RealMonitor_StopRealRecord:
    case LOT_VoiceTalk_StopTalk:
        if (IsDeviceOnline(deviceId)) {
            emit signalChannelStateChange(deviceId, channel, CHANNEL_STATE_PLAY);
        }
        break;
    case LOT_RealMonitor_StartRealRecord:
        if (result == 1) {
            emit signalChannelStateChange(deviceId, channel, CHANNEL_STATE_RECORD);
        }
        break;
    case LOT_VoiceTalk_StartTalk:
        if (result == 1) {
            emit signalChannelStateChange(deviceId, channel, CHANNEL_STATE_TALK);
        }
        break;
    case LOT_Playback_StopPlayback:
        if (IsDeviceOnline(deviceId)) {
            emit signalChannelStateChange(deviceId, channel + 1, CHANNEL_STATE_PLAY);
        }
        break;
    default:
        break;
    }
    notice->Release();
    if (changed) {
        emit signalDeviceChange(deviceId, 1);
        emit signalDeviceRefresh();
    }
}

bool CDevManager::handleLoginReply(DEVICENOTICE* notice, int deviceId)
{
    const int result = notice->nResult;
    bool channelsChanged = false;
    DeviceRecord copy;
    {
        QWriteLocker lock(&m_deviceLock);
        auto it = m_devices.find(deviceId);
        if (it == m_devices.end()) {
            return false;
        }
        DeviceRecord& device = *it;
        device.loginMarker = 0;
        if (result != 1) {
            const bool stateChanged = device.loginState != result;
            device.loginState = result;
            lock.unlock();
            if (stateChanged) {
                emit signalUpDatesEmapChannelName(deviceId);
            }
            return stateChanged;
        }
        device.loginState = 1;
        device.replyValue = notice->nParam6;
        const int videoChannels = notice->nChannel;
        if (notice->nParam5 && videoChannels >= 1) {
            const int count = videoChannels < kMaxChannelNames ? videoChannels : kMaxChannelNames;
            const auto* names = reinterpret_cast<const char*>(notice->nParam5);
            for (int i = 0; i < count; ++i) {
                std::memcpy(device.channelNames[i], names + static_cast<size_t>(i) * kChannelNameBytes, kChannelNameBytes);
                device.channelNames[i][kChannelNameBytes - 1] = '\0';
            }
        }
        if ((videoChannels > 0 && videoChannels != device.videoInNum) || notice->nValue != device.alarmInNum ||
            notice->strText != device.seqNum) {
            if (videoChannels > 0) {
                device.videoInNum = videoChannels;
            }
            device.alarmInNum = notice->nValue;
            device.seqNum = notice->strText;
            channelsChanged = true;
            DeviceStore::modifyDevice(device);
        }
        copy = device;
    }
    qDebug() << "Login Device OK" << deviceId << copy.ip << copy.port;
    if (!channelsChanged) {
        emit signalChannelStateChange(deviceId, -1, CHANNEL_STATE_ONLINE);
        emit signalUpDatesEmapChannelName(deviceId);
    } else {
        UpdateDeviceChannels(copy, false, QString());
    }
    if (copy.saveAlarmVideo > 0) {
        CCommon::GetInstance()->SetAlarmVideoLocalAbility(notice->strDevId, 1);
    }
    return true;
}

bool CDevManager::handleOfflineAlarm(int deviceId)
{
    DeviceRecord copy;
    {
        QWriteLocker lock(&m_deviceLock);
        auto it = m_devices.find(deviceId);
        if (it == m_devices.end()) {
            return false;
        }
        it->loginState = 0;
        copy = *it;
    }
    qDebug() << "Step 1.Device Offline " << deviceId << copy.ip << copy.port;
    CCommon::GetInstance()->LogoutDevice(deviceId, copy.devclass);
    emit signalChannelStateChange(deviceId, -1, CHANNEL_STATE_OFFLINE);
    emit signalUpDatesEmapChannelName(deviceId);
    return true;
}

void CDevManager::SlotGateGuardOffline(int deviceId)
{
    DeviceRecord copy;
    {
        QWriteLocker lock(&m_deviceLock);
        auto it = m_devices.find(deviceId);
        if (it == m_devices.end()) {
            return;
        }
        it->loginState = 0;
        copy = *it;
    }
    qDebug() << "Step 1.Gate Device Offline " << deviceId << copy.ip << copy.port;
    CCommon::GetInstance()->LogoutDevice(deviceId, copy.devclass);
    emit signalChannelStateChange(deviceId, -1, CHANNEL_STATE_OFFLINE);
    emit signalDeviceChange(deviceId, 1);
    emit signalDeviceRefresh();
}
