#pragma once

#include "records/ChannelState.h"
#include "CoreDeviceRecord.h"

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>

class QThread;
class QTimer;


// The registry of devices, groups and channels, loaded from the device database, with
// the automatic device login on a thread of its own.
class CDevManager : public QObject
{
    Q_OBJECT

public:
    static CDevManager* GetInstance();
    static void DestroyInstance();
    // The registry when it exists, without creating it (for worker threads).
    static CDevManager* ExistingInstance();

    // Lookups: copies, never references into the maps.
    void GetDeviceMap(QMap<int, DeviceRecord>& devices);
    void GetGroupMap(QMap<int, GroupRecord>& groups);
    bool GetDeviceInfo(int deviceId, DeviceRecord& record);
    bool GetGroupInfo(int groupId, GroupRecord& group);
    bool GetDeviceByNameAndIp(const QString& name, const QString& ip, DeviceRecord& record);
    bool GetDeviceByIpPort(const QString& ip, int port, DeviceRecord& record);
    bool GetChannelInfo(int deviceId, int channel, int type, ChannelRecord& record);
    bool GetChannelInfoByKey(int key, ChannelRecord& record);
    bool IsDeviceOnline(int deviceId);

    // Changes: memory first, then the database, then the signals (no lock held).
    void AddDevice(DeviceRecord record, bool add);
    bool ModifyDevice(const DeviceRecord& record);
    void DeleteDevice(int deviceId, bool deleteAlarmData);
    void AddGroup(GroupRecord group);
    void ModifyGroup(const GroupRecord& group);
    void DeleteGroup(int groupId);
    void RemoveCloudDevices(const QString& account, bool deleteAlarmData);
    void UpdateDeviceChannels(const DeviceRecord& record, bool remove, const QString& oldName);
    void DeleteDeviceAlarmData(int deviceId);

    int GetNewDeviceId();
    int GetNewGroupId();

    void SetDatabaseOpen(bool open);
    void ClearGroups();
    void ReloadFromDatabase();

    // A login request that got no reply within this time is asked again.
    static constexpr int64_t kLoginReplyTimeoutSeconds = 60;
    static constexpr int64_t kLoginSpacingSeconds = 20;
#ifdef ORVANE_TEST_HOOKS
    // How long the destructor lets the logout requests go out (tests set 0).
    static void setShutdownWaitMs(int ms);
#endif

signals:
    void signalDeviceRefresh();
    void signalDeviceChange(int nDev, int nMode);
    void signalDeleteAlarm(int nDev, bool bDel);
    void signalChannelStateChange(int nDev, int nChannel, E_CHANNEL_STATE state);
    void signalUpDatesEmapChannelName(int nDev);
    void signalGroupRefresh();
    void signalGroupChange(int nGroup, int nMode);

public slots:
    void SlotLoginTimer();
    void SlotInitOK();
    void SlotDeviceNotify(void* p);
    void SlotGateGuardOffline(int deviceId);

private:
    CDevManager();
    ~CDevManager() override;

    QString uniqueName(const QString& wanted, const QMap<int, QString>& names) const;
    QList<ChannelRecord> ownChannels(const DeviceRecord& record, int groupId) const;
    bool handleLoginReply(class DEVICENOTICE* notice, int deviceId);
    bool handleOfflineAlarm(int deviceId);

    QTimer* m_loginTimer = nullptr;
    QThread* m_worker = nullptr;
    int m_loginInterval = 0;
    QReadWriteLock m_deviceLock{QReadWriteLock::Recursive};
    int m_nextDeviceId = 0;
    QMap<int, DeviceRecord> m_devices;
    QReadWriteLock m_groupLock{QReadWriteLock::Recursive};
    int m_nextGroupId = 0;
    QMap<int, GroupRecord> m_groups;
};
