#include "CDevice.h"

#include "CAlarmChannel.h"
#include "CRealplayChannel.h"
#include "Nexcore.h"
#include "TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

CDevice::CDevice(Nexcore& owner) : m_owner(owner) {}

CDevice::~CDevice()
{
    // Channels still listed belong to the lists' references.
    for (ChannelList* list : {&m_alarm, &m_talk, &m_live, &m_playback, &m_download}) {
        for (CChannel* channel : list->TakeAll())
            channel->Release();
    }
}

IDatarelay* CDevice::Relay() const
{
    return m_owner.Relay();
}

DeviceSnapshot CDevice::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    DeviceSnapshot s;
    s.deviceId = m_deviceId;
    s.address = m_address;
    s.user = m_user;
    s.password = m_password;
    s.model = m_infoText;
    s.serial = m_infoText2;
    s.port = m_port;
    s.addingMode = m_addingMode;
    s.manufactory = m_manufactory;
    s.deviceClass = m_deviceKind;
    s.channelCount = m_videoInNum;
    s.secondCount = m_videoOutNum;
    s.value1 = m_value1;
    s.value2 = m_value2;
    s.value3 = m_infoValue;
    s.infoLoaded = m_infoLoaded;
    s.loginHandle = m_loginHandle;
    s.linkHandle = m_linkHandle;
    s.alarmVideoAbility = m_alarmVideoAbility;
    s.channelInfo = m_channelInfo;
    return s;
}

void* CDevice::CopyChannelInfo(int32_t* count) const
{
    *count = 0;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    if (!m_channelInfo || m_videoInNum < 1)
        return nullptr;
    // As many records as the reply's channel count says, the ones never filled left empty.
    const std::size_t records = static_cast<std::size_t>(m_videoInNum);
    const std::size_t held = std::min(records, m_channelInfoCapacity / DATARELAY_CHANNEL_INFO_SIZE);
    void* copy = std::calloc(records, DATARELAY_CHANNEL_INFO_SIZE);
    if (!copy)
        return nullptr;
    std::memcpy(copy, m_channelInfo, held * DATARELAY_CHANNEL_INFO_SIZE);
    *count = static_cast<int32_t>(records);
    return copy;
}

std::string CDevice::DeviceId() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_deviceId;
}

int32_t CDevice::LoginHandle() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_loginHandle;
}

int32_t CDevice::LinkHandle() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_linkHandle;
}

int32_t CDevice::DeviceClassOf() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_deviceKind;
}

int32_t CDevice::ManufactoryCode() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return static_cast<int8_t>(m_manufactory);
}

bool CDevice::InfoLoaded() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_infoLoaded > 0;
}

bool CDevice::HasId(const char* deviceId) const
{
    if (!deviceId)
        return false;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return std::strcmp(m_deviceId, deviceId) == 0;
}

bool CDevice::HasAddress(const char* address, int32_t port) const
{
    if (!address)
        return false;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_port == port && std::strcmp(m_address, address) == 0;
}

bool CDevice::HasSerial(const char* serial) const
{
    if (!serial)
        return false;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_linkHandle >= 0 && std::strcmp(m_infoText2, serial) == 0;
}

bool CDevice::SameLogin(const DeviceLoginInfo& block) const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return std::strncmp(m_deviceId, block.szDeviceId, sizeof(m_deviceId)) == 0 &&
           std::strncmp(m_user, block.szUser, sizeof(m_user)) == 0 &&
           std::strncmp(m_password, block.szPassword, sizeof(m_password)) == 0;
}

void CDevice::SetAlarmVideoAbility(int32_t value)
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_alarmVideoAbility = value;
}

bool CDevice::LiveState(int channel, int streamType) const
{
    if (channel == -1)
        return !m_live.Empty();
    return m_live.AnyOf([&](CChannel* c) {
        return c->ChannelIndex() == channel && c->StreamType() == streamType && c->PlayHandle() >= 1;
    });
}

bool CDevice::PlaybackState(int channel, int streamType) const
{
    if (channel == -1)
        return !m_playback.Empty();
    return m_playback.AnyOf([&](CChannel* c) {
        return c->ChannelIndex() == channel && c->StreamType() == streamType && c->PlayHandle() >= 1;
    });
}

bool CDevice::RecordingState(int channel, int streamType) const
{
    if (channel == -1)
        return m_live.AnyOf([](CChannel* c) { return c->IsRecording(); });
    return m_live.AnyOf([&](CChannel* c) {
        return c->ChannelIndex() == channel && c->StreamType() == streamType && c->IsRecording();
    });
}

bool CDevice::TalkState(int channel) const
{
    if (channel == -1)
        return !m_talk.Empty();
    return m_talk.AnyOf([&](CChannel* c) { return c->ChannelIndex() == channel; });
}

bool CDevice::TalkRunning() const
{
    return !m_talk.Empty();
}

CChannel* CDevice::FindLiveByWindow(NexWindowHandle window) const
{
    if (window < 1)
        return nullptr;
    return m_live.FindIf([&](CChannel* c) { return c->ShowsWindow(window); });
}

CChannel* CDevice::FindLiveByPlayHandle(int playHandle) const
{
    if (playHandle < 1)
        return nullptr;
    return m_live.FindIf([&](CChannel* c) { return c->PlayHandle() == playHandle; });
}

int CDevice::AddRealplayChannel(CRealplayChannel* channel)
{
    return m_live.Add(channel);
}

int CDevice::EraseRealplayChannel(const CRealplayChannel* channel)
{
    return m_live.EraseIf([&](CChannel* c) { return c == channel; });
}

int CDevice::AddAlarmChannel(CAlarmChannel* channel)
{
    return m_alarm.Add(channel);
}

CAlarmChannel* CDevice::FindAlarmChannel(int channel) const
{
    return static_cast<CAlarmChannel*>(m_alarm.FindIf([&](CChannel* c) { return c->ChannelIndex() == channel; }));
}

CAlarmChannel* CDevice::FindAlarmChannelByWindow(NexWindowHandle window, const CAlarmChannel* skip) const
{
    // Only alarm channels are ever listed here.
    return static_cast<CAlarmChannel*>(m_alarm.FindIf(
        [&](CChannel* c) { return c != skip && static_cast<CAlarmChannel*>(c)->ShowsAlarmVideoIn(window); }));
}

int CDevice::LoginAs(int32_t deviceClass, const DeviceLoginInfo& block, int* error)
{
    {
        std::lock_guard<std::mutex> lock(m_infoMutex);
        // Texts are taken only when they fit; a cut id or password would name something else.
        if (TextFits(block.szDeviceId, sizeof(m_deviceId), sizeof(block.szDeviceId)))
            CopyText(m_deviceId, sizeof(m_deviceId), block.szDeviceId, sizeof(block.szDeviceId));
        if (TextFits(block.szAddress, sizeof(m_address), sizeof(block.szAddress)))
            CopyText(m_address, sizeof(m_address), block.szAddress, sizeof(block.szAddress));
        if (TextFits(block.szUser, sizeof(m_user), sizeof(block.szUser)))
            CopyText(m_user, sizeof(m_user), block.szUser, sizeof(block.szUser));
        if (TextFits(block.szPassword, sizeof(m_password), sizeof(block.szPassword)))
            CopyText(m_password, sizeof(m_password), block.szPassword, sizeof(block.szPassword));
        if (block.nPort > 0)
            m_port = block.nPort;
        if (block.nAddingMode > 0)
            m_addingMode = block.nAddingMode;
        m_manufactory = block.nManufactory;
        if (block.nPort2 >= 1 && block.nPort3 >= 1) {
            CopyText(m_extText1, sizeof(m_extText1), block.szAddress2, sizeof(block.szAddress2));
            CopyText(m_extText2, sizeof(m_extText2), block.szAddress3, sizeof(block.szAddress3));
            m_extValue1 = block.nPort2;
            m_extValue2 = block.nPort3;
        }
        m_deviceKind = deviceClass;
    }

    IDatarelay* relay = Relay();
    const int handle = relay ? relay->LoginDevice(&block, error) : -1;
    {
        std::lock_guard<std::mutex> lock(m_infoMutex);
        m_loginHandle = handle;
    }
    if (handle < 1)
        return -1;
    if (block.nSkipInfo >= 1)
        return 0;
    const int info = ReadInfo(error, true);
    // A decoder stands logged in whatever its information query gave: nothing of the TV wall
    // needs that information.
    if (deviceClass == DEVICE_CLASS_DECODER)
        return 0;
    return info < 0 ? -1 : 0;
}

int CDevice::ReadInfo(int* error, bool fillChannelInfo)
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (!relay)
        return -1;

    char model[DATARELAY_MODEL_TEXT_SIZE] = {};
    char serial[DATARELAY_SERIAL_TEXT_SIZE] = {};
    int channelCount = 0, secondCount = 0, value1 = 0, value2 = 0, value3 = 0;
    int localError = 0;
    const int rc = relay->GetDeviceInfo(handle, error ? error : &localError, model, &channelCount, &secondCount,
                                        serial, &value3, &value1, &value2);
    if (rc < 0)
        return fillChannelInfo ? 0 : rc;

    {
        std::lock_guard<std::mutex> lock(m_infoMutex);
        CopyText(m_infoText, sizeof(m_infoText), model, sizeof(model));
        CopyText(m_infoText2, sizeof(m_infoText2), serial, sizeof(serial));
        if (channelCount > 0)
            m_videoInNum = channelCount;
        if (secondCount > 0)
            m_videoOutNum = secondCount;
        m_value1 = value1;
        m_value2 = value2;
        m_infoValue = value3;
        m_infoLoaded = 1;
    }
    if (!fillChannelInfo)
        return rc;
    if (channelCount < 1)
        return 0;

    const std::size_t bytes = static_cast<std::size_t>(channelCount) * DATARELAY_CHANNEL_INFO_SIZE;
    std::unique_ptr<unsigned char[]> fresh(new unsigned char[bytes]());
    if (relay->GetChannelInfo(handle, channelCount, fresh.get()) < 0)
        return -1;

    std::lock_guard<std::mutex> lock(m_infoMutex);
    if (!m_channelInfoBuffers.empty() && m_channelInfoCapacity >= bytes) {
        // Reuse the newest buffer: the address handed out before keeps naming live data.
        unsigned char* newest = m_channelInfoBuffers.back().get();
        std::memcpy(newest, fresh.get(), bytes);
        m_channelInfo = newest;
    } else {
        m_channelInfo = fresh.get();
        m_channelInfoCapacity = bytes;
        m_channelInfoBuffers.push_back(std::move(fresh));
    }
    return 0;
}

void CDevice::ReleaseChannels()
{
    for (CChannel* channel : m_alarm.TakeAll())
        channel->Release();
    for (ChannelList* list : {&m_talk, &m_live, &m_playback, &m_download}) {
        for (CChannel* channel : list->TakeAll()) {
            channel->Stop();
            channel->Release();
        }
    }
}

void CDevice::ClearInfo()
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_infoLoaded = 0;
    m_infoText[0] = '\0';
    m_infoText2[0] = '\0';
    // The buffers stay allocated until the device goes: replies may still point at them.
    m_channelInfo = nullptr;
}

int CDevice::GetDeviceTime(char* text, std::size_t capacity)
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (handle < 1 || !text || !relay)
        return -1;
    int64_t seconds = 0;
    const int rc = relay->GetDeviceTime(handle, &seconds);
    if (seconds > 0) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
        if (localtime_r(&t, &local)) {
            char formatted[64];
            std::snprintf(formatted, sizeof(formatted), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
            CopyText(text, capacity < 64 ? capacity : 64, formatted);
        }
    }
    return rc;
}

int CDevice::SetDeviceTime(int64_t secondsSince1970)
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (handle < 1 || !relay)
        return -1;
    return relay->SetDeviceTime(handle, secondsSince1970);
}

int CDevice::DeviceAction()
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (handle < 1 || !relay)
        return -1;
    return relay->DeviceAction(handle);
}

