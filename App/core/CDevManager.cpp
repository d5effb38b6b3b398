#include "CDevManager.h"

#include "CCommon.h"
#include "CoreServices.h"
#include "DeviceStore.h"
#include "GateGuardService.h"
#include "GlobalDataCenter.h"
#include "RecordBlocks.h"

#include <QDebug>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {

CDevManager* instancePtr = nullptr;
int shutdownWaitMs = 3000;

constexpr int kDecoderClass = 2;
constexpr int kVideoChannel = 1;
constexpr int kAlarmInput = 2;

ChannelRecord makeChannel(int groupId, int deviceId, int number, int style, const QString& name)
{
    ChannelRecord channel;
    channel.myGroup = groupId;
    channel.name = name;
    channel.myDevice = deviceId;
    channel.waynum = number;
    channel.style = style;
    channel.runFlagA = true;
    channel.runFlagB = false;
    channel.runValue = 1;
    return channel;
}

QString storedChannelName(const DeviceRecord& record, int number)
{
    if (number < 1 || number > kMaxChannelNames) {
        return QString();
    }
    const char* slot = record.channelNames[number - 1];
    const void* end = std::memchr(slot, '\0', sizeof record.channelNames[0]);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - slot) : sizeof record.channelNames[0];
    return QString::fromUtf8(slot, static_cast<int>(length));
}

}  // namespace

CDevManager* CDevManager::GetInstance()
{
    if (!instancePtr) {
        instancePtr = new CDevManager();
    }
    return instancePtr;
}

CDevManager* CDevManager::ExistingInstance()
{
    return instancePtr;
}

void CDevManager::DestroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

#ifdef ORVANE_TEST_HOOKS
void CDevManager::setShutdownWaitMs(int ms)
{
    shutdownWaitMs = ms;
}
#endif

CDevManager::CDevManager()
{
    qRegisterMetaType<E_CHANNEL_STATE>("E_CHANNEL_STATE");
    connect(CCommon::GetInstance(), &CCommon::signalAppInitFinished, this, &CDevManager::SlotInitOK);
    if (GateGuardService* gate = GateGuardService::instance()) {
        connect(gate, &GateGuardService::signalDeviceOffline, this, &CDevManager::SlotGateGuardOffline);
    }
    DeviceStore::open();
    {
        QWriteLocker lock(&m_deviceLock);
        DeviceStore::loadDevices(m_devices);
    }
    {
        QWriteLocker lock(&m_groupLock);
        DeviceStore::loadGroups(m_groups);
    }
    m_loginTimer = new QTimer();
    connect(m_loginTimer, &QTimer::timeout, this, &CDevManager::SlotLoginTimer, Qt::DirectConnection);
    m_worker = new QThread(this);
}

CDevManager::~CDevManager()
{
    if (m_worker->isRunning()) {
        // The timer lives on the worker thread: stop it there.
        QMetaObject::invokeMethod(m_loginTimer, &QTimer::stop, Qt::BlockingQueuedConnection);
        m_worker->quit();
        m_worker->wait();
    } else {
        m_loginTimer->stop();
    }
    delete m_loginTimer;
    m_loginTimer = nullptr;
    DeviceStore::release();

    QMap<int, DeviceRecord> devices;
    GetDeviceMap(devices);
    CCommon* common = CCommon::GetInstance();
    for (const DeviceRecord& device : devices) {
        common->LogoutDevice(device.deviceId, device.devclass);
    }
    if (shutdownWaitMs > 0 && !devices.isEmpty()) {
        QThread::msleep(static_cast<unsigned long>(shutdownWaitMs));
    }
}

// ---- lookups ------------------------------------------------------------------------------

void CDevManager::GetDeviceMap(QMap<int, DeviceRecord>& devices)
{
    QReadLocker lock(&m_deviceLock);
    devices = m_devices;
}

void CDevManager::GetGroupMap(QMap<int, GroupRecord>& groups)
{
    QReadLocker lock(&m_groupLock);
    groups = m_groups;
}

bool CDevManager::GetDeviceInfo(int deviceId, DeviceRecord& record)
{
    QReadLocker lock(&m_deviceLock);
    auto it = m_devices.constFind(deviceId);
    if (it == m_devices.constEnd()) {
        return false;
    }
    record = *it;
    return true;
}

bool CDevManager::GetGroupInfo(int groupId, GroupRecord& group)
{
    QReadLocker lock(&m_groupLock);
    auto it = m_groups.constFind(groupId);
    if (it == m_groups.constEnd()) {
        return false;
    }
    group = *it;
    return true;
}

bool CDevManager::GetDeviceByNameAndIp(const QString& name, const QString& ip, DeviceRecord& record)
{
    QReadLocker lock(&m_deviceLock);
    for (const DeviceRecord& device : m_devices) {
        if (device.name == name && device.ip == ip) {
            record = device;
            return true;
        }
    }
    return false;
}

bool CDevManager::GetDeviceByIpPort(const QString& ip, int port, DeviceRecord& record)
{
    QReadLocker lock(&m_deviceLock);
    for (const DeviceRecord& device : m_devices) {
        if (device.ip == ip && device.port == port) {
            record = device;
            return true;
        }
    }
    return false;
}

bool CDevManager::GetChannelInfo(int deviceId, int channel, int type, ChannelRecord& record)
{
    DeviceRecord device;
    if (!GetDeviceInfo(deviceId, device)) {
        return false;
    }
    QReadLocker lock(&m_groupLock);
    auto findIn = [&](const GroupRecord& group) {
        auto list = group.channels.constFind(deviceId);
        if (list == group.channels.constEnd()) {
            return false;
        }
        for (const ChannelRecord& candidate : *list) {
            if (candidate.style == type && candidate.waynum == channel) {
                record = candidate;
                return true;
            }
        }
        return false;
    };
    auto own = m_groups.constFind(device.myGroup);
    if (own != m_groups.constEnd()) {
        return findIn(*own);
    }
    for (const GroupRecord& group : m_groups) {
        if (group.channels.contains(deviceId) && findIn(group)) {
            return true;
        }
    }
    return false;
}

bool CDevManager::GetChannelInfoByKey(int key, ChannelRecord& record)
{
    int deviceId = 0;
    int channel = 0;
    int type = 0;
    CCommon::SplitChannelKey(key, deviceId, channel, type);
    return GetChannelInfo(deviceId, channel, type, record);
}

bool CDevManager::IsDeviceOnline(int deviceId)
{
    QWriteLocker lock(&m_deviceLock);
    auto it = m_devices.constFind(deviceId);
    return it != m_devices.constEnd() && it->loginState == 1;
}

// ---- changes ------------------------------------------------------------------------------

QString CDevManager::uniqueName(const QString& wanted, const QMap<int, QString>& names) const
{
    QString name = wanted;
    int counter = 0;
    bool clash = true;
    while (clash) {
        clash = false;
        for (const QString& existing : names) {
            if (existing == name) {
                // The counter keeps counting across clashes; the walk starts again.
                ++counter;
                name = wanted + QStringLiteral("(") + QString::number(counter) + QStringLiteral(")");
                clash = true;
                break;
            }
        }
    }
    return name;
}

QList<ChannelRecord> CDevManager::ownChannels(const DeviceRecord& record, int groupId) const
{
    QList<ChannelRecord> channels;
    for (int n = 1; n <= record.videoInNum; ++n) {
        const QString stored = storedChannelName(record, n);
        const QString name = record.name + QStringLiteral("-") + (stored.isEmpty() ? QString::number(n) : stored);
        channels.append(makeChannel(groupId, record.deviceId, n, kVideoChannel, name));
    }
    for (int n = 1; n <= record.alarmInNum; ++n) {
        channels.append(makeChannel(groupId, record.deviceId, n, kAlarmInput,
                                    record.name + QStringLiteral("-alarm") + QString::number(n)));
    }
    return channels;
}

void CDevManager::AddDevice(DeviceRecord record, bool add)
{
    if (!add) {
        CCommon::GetInstance()->LoginDevice(record, true);
        return;
    }
    {
        QWriteLocker lock(&m_deviceLock);
        if (m_devices.contains(record.deviceId)) {
            return;
        }
        QMap<int, QString> names;
        for (auto it = m_devices.constBegin(); it != m_devices.constEnd(); ++it) {
            names.insert(it.key(), it->name);
        }
        record.name = uniqueName(record.name, names);
        m_devices.insert(record.deviceId, record);
    }
    DeviceStore::addDevice(record);

    if (record.myGroup >= 1) {
        GroupRecord group;
        group.groupId = record.myGroup;
        group.name = record.name;
        group.myGroup = 0;
        group.GroupType = record.addingMode == 2 ? 2 : 1;
        group.channels.insert(record.deviceId, ownChannels(record, record.myGroup));
        AddGroup(group);
    }
    emit signalDeviceChange(record.deviceId, 0);
    emit signalDeviceRefresh();
}

void CDevManager::AddGroup(GroupRecord group)
{
    {
        QWriteLocker lock(&m_groupLock);
        if (m_groups.contains(group.groupId)) {
            return;
        }
        QMap<int, QString> names;
        for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
            names.insert(it.key(), it->name);
        }
        group.name = uniqueName(group.name, names);
        m_groups.insert(group.groupId, group);
    }
    DeviceStore::addGroup(group);
    emit signalGroupChange(group.groupId, 0);
    emit signalGroupRefresh();
}

bool CDevManager::ModifyDevice(const DeviceRecord& changed)
{
    bool needLogin = false;
    bool channelsChanged = false;
    bool nameChanged = false;
    QString oldName;
    DeviceRecord stored = changed;
    {
        QWriteLocker lock(&m_deviceLock);
        auto it = m_devices.find(changed.deviceId);
        if (it == m_devices.end()) {
            return false;
        }
        DeviceRecord& old = *it;
        needLogin = !(old.ip == changed.ip && old.port == changed.port && old.user == changed.user &&
                      old.passwd == changed.passwd && old.loginState == 1 && old.videoInNum == changed.videoInNum &&
                      old.alarmInNum == changed.alarmInNum);
        if (needLogin && old.passwd != changed.passwd) {
            old.loginState = -9999;
        }
        channelsChanged = old.videoInNum != changed.videoInNum || old.alarmInNum != changed.alarmInNum;
        nameChanged = old.name != changed.name;
        oldName = old.name;

        // Run-time fields stay with the registry; the page's copy may be stale.
        stored.loginState = old.loginState;
        stored.loginMarker = old.loginMarker;
        stored.lastLoginTime = old.lastLoginTime;
        stored.replyValue = old.replyValue;
        // A password entered again replaces one this installation could not read.
        stored.passwordUnreadable = old.passwordUnreadable && changed.passwd == old.passwd;
        int common = old.videoInNum < changed.videoInNum ? old.videoInNum : changed.videoInNum;
        common = common < kMaxChannelNames ? common : kMaxChannelNames;
        for (int i = 0; i < common; ++i) {
            std::memcpy(stored.channelNames[i], old.channelNames[i], sizeof stored.channelNames[i]);
        }
        old = stored;
    }
    DeviceStore::modifyDevice(stored);
    if (channelsChanged || nameChanged) {
        UpdateDeviceChannels(stored, false, nameChanged ? oldName : QString());
    }
    emit signalDeviceChange(stored.deviceId, 1);
    emit signalDeviceRefresh();
    CCommon* common = CCommon::GetInstance();
    if (needLogin) {
        emit signalChannelStateChange(stored.deviceId, -1, CHANNEL_STATE_OFFLINE);
        common->ModifyDevice(stored);
    }
    common->SetAlarmVideoLocalAbility(QString::number(stored.deviceId), stored.saveAlarmVideo > 0 ? 1 : 0);
    return needLogin;
}

void CDevManager::UpdateDeviceChannels(const DeviceRecord& record, bool remove, const QString& oldName)
{
    QList<int> touched;
    QList<GroupRecord> toStore;
    {
        QWriteLocker lock(&m_groupLock);
        for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
            GroupRecord& group = *it;
            bool changedGroup = false;
            if (remove) {
                changedGroup = group.channels.remove(record.deviceId) > 0;
            } else if (group.groupId == record.myGroup) {
                group.channels.insert(record.deviceId, ownChannels(record, group.groupId));
                if (!oldName.isEmpty()) {
                    group.name.replace(oldName, record.name);
                }
                changedGroup = true;
            } else if (group.channels.contains(record.deviceId)) {
                QList<ChannelRecord>& list = group.channels[record.deviceId];
                for (int i = list.size() - 1; i >= 0; --i) {
                    const ChannelRecord& channel = list.at(i);
                    if ((channel.style == kVideoChannel && channel.waynum > record.videoInNum) ||
                        (channel.style == kAlarmInput && channel.waynum > record.alarmInNum)) {
                        list.removeAt(i);
                    }
                }
                if (!oldName.isEmpty()) {
                    for (ChannelRecord& channel : list) {
                        channel.name.replace(oldName, record.name, Qt::CaseSensitive);
                    }
                }
                changedGroup = true;
            }
            if (changedGroup) {
                touched.append(group.groupId);
                toStore.append(group);
            }
        }
    }
    for (const GroupRecord& group : toStore) {
        DeviceStore::modifyGroup(group);
    }
    for (int groupId : touched) {
        emit signalGroupChange(groupId, 1);
    }
    if (!touched.isEmpty()) {
        emit signalGroupRefresh();
    }
}

void CDevManager::DeleteDevice(int deviceId, bool deleteAlarmData)
{
    DeviceRecord record;
    {
        QWriteLocker lock(&m_deviceLock);
        auto it = m_devices.find(deviceId);
        if (it == m_devices.end()) {
            return;
        }
        record = *it;
        m_devices.erase(it);
    }
    if (record.myGroup > 0) {
        DeleteGroup(record.myGroup);
    }
    UpdateDeviceChannels(record, true, QString());
    emit signalDeviceChange(deviceId, 2);
    emit signalDeviceRefresh();

    DeviceStore::deleteDevice(deviceId);
    CCommon::GetInstance()->LogoutDevice(deviceId, record.devclass);
    const CoreServices& services = coreServices();
    if (services.dropSubStationLinks) {
        services.dropSubStationLinks(deviceId, record.videoInNum);
    }
    if (record.devclass != kDecoderClass) {
        if (services.dropDeviceSubscriptions) {
            services.dropDeviceSubscriptions(deviceId);
        }
        if (services.deleteChannelBindsByDevice) {
            services.deleteChannelBindsByDevice(deviceId);
        }
        if (services.deletePresetDataByDevice) {
            services.deletePresetDataByDevice(deviceId);
        }
        if (services.removeDeviceFromAllBindings) {
            services.removeDeviceFromAllBindings(deviceId);
        }
        if (deleteAlarmData) {
            DeleteDeviceAlarmData(deviceId);
        } else {
            emit signalDeleteAlarm(deviceId, false);
        }
    } else {
        DeviceStore::deleteNvdNodesOfMaster(deviceId);
    }
}

void CDevManager::DeleteDeviceAlarmData(int deviceId)
{
    const CoreServices& services = coreServices();
    if (services.setIgnoredDevice) {
        services.setIgnoredDevice(deviceId);
    }
    if (services.deleteAlarmDataByDevice) {
        services.deleteAlarmDataByDevice(deviceId);
    }
    // The folders are read beside the program, like every setting.
    GlobalDataCenter* settings = GlobalDataCenter::getInstance();
    QString capture;
    QString video;
    QString download;
    settings->getCaptureFilePath(capture);
    settings->getVideoFilePath(video);
    settings->getDownloadFilePath(download);
    const QString prefix = QString::number(deviceId) + QStringLiteral("_");
    QStringList files = CCommon::FindDeviceFiles(capture, prefix, 2);
    files += CCommon::FindDeviceFiles(video, prefix, 1);
    files += CCommon::FindDeviceFiles(download, prefix, 1);
    for (const QString& file : files) {
        QFile::remove(file);
    }
    emit signalDeleteAlarm(deviceId, true);
}

void CDevManager::DeleteGroup(int groupId)
{
    {
        QWriteLocker lock(&m_groupLock);
        if (m_groups.remove(groupId) == 0) {
            return;
        }
    }
    DeviceStore::deleteGroup(groupId);
    emit signalGroupChange(groupId, 2);
    emit signalGroupRefresh();
    {
        QWriteLocker lock(&m_deviceLock);
        for (DeviceRecord& device : m_devices) {
            if (device.myGroup == groupId) {
                device.myGroup = 0;
                DeviceStore::modifyDevice(device);
                break;
            }
        }
    }
    if (coreServices().dropGroupSubscriptions) {
        coreServices().dropGroupSubscriptions(groupId);
    }
}

void CDevManager::ModifyGroup(const GroupRecord& group)
{
    {
        QWriteLocker lock(&m_groupLock);
        auto it = m_groups.find(group.groupId);
        if (it == m_groups.end()) {
            return;
        }
        *it = group;
    }
    DeviceStore::modifyGroup(group);
    emit signalGroupChange(group.groupId, 1);
    emit signalGroupRefresh();
}

void CDevManager::RemoveCloudDevices(const QString& account, bool deleteAlarmData)
{
    QList<DeviceRecord> removed;
    {
        QWriteLocker lock(&m_deviceLock);
        for (auto it = m_devices.begin(); it != m_devices.end();) {
            if (it->FYUsername == account) {
                removed.append(*it);
                it = m_devices.erase(it);
            } else {
                ++it;
            }
        }
    }
    CCommon* common = CCommon::GetInstance();
    for (const DeviceRecord& device : removed) {
        if (device.myGroup >= 1) {
            {
                QWriteLocker lock(&m_groupLock);
                m_groups.remove(device.myGroup);
            }
            emit signalGroupChange(device.myGroup, 1);
        }
        emit signalDeviceChange(device.deviceId, 1);
        emit signalDeviceRefresh();
        common->LogoutDevice(device.deviceId, device.devclass);
        if (coreServices().removeDeviceFromAllBindings) {
            coreServices().removeDeviceFromAllBindings(device.deviceId);
        }
        if (deleteAlarmData) {
            DeleteDeviceAlarmData(device.deviceId);
        } else {
            emit signalDeleteAlarm(device.deviceId, false);
        }
    }
}

int CDevManager::GetNewDeviceId()
{
    QWriteLocker lock(&m_deviceLock);
    if (m_nextDeviceId == 0) {
        m_nextDeviceId = DeviceStore::maxDeviceId() + 1;
    }
    return m_nextDeviceId++;
}

int CDevManager::GetNewGroupId()
{
    QWriteLocker lock(&m_groupLock);
    if (m_nextGroupId == 0) {
        m_nextGroupId = DeviceStore::maxGroupId() + 1;
    }
    return m_nextGroupId++;
}

void CDevManager::SetDatabaseOpen(bool open)
{
    if (open) {
        DeviceStore::open();
    } else {
        DeviceStore::close();
    }
}

void CDevManager::ClearGroups()
{
    DeviceStore::dropGroups();
}

void CDevManager::ReloadFromDatabase()
{
    {
        QWriteLocker lock(&m_deviceLock);
        DeviceStore::loadDevices(m_devices);
    }
    {
        QWriteLocker lock(&m_groupLock);
        DeviceStore::loadGroups(m_groups);
    }
}
