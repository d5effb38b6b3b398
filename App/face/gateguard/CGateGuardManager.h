#pragma once
// The program's single owner of MirelSDK for gate-guard terminals (device class 4): it runs
// the SDK's event listener on the configured local address, logs terminals in and out (one
// shared, counted login per terminal address), turns pushed records into GateGuardAlarm
// values and wraps the terminal queries of the gate-guard pages.
#include "GateGuardAlarm.h"
#include "GateGuardService.h"
#include "GatePictureFiles.h"
#include "GateSessionCloser.h"
#include "MirelSDK.h"

#include <QMap>
#include <QReadWriteLock>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>

struct DeviceRecord;

// One login entry of a device id.
struct GateDeviceInfo {
    int32_t nDevId = 0;
    int64_t llHandle = 0;  // > 0: logged in
    QString strIp;
    int32_t nPort = 0;
    QString strDeviceKey;
};

class CGateGuardManager : public GateGuardService
{
    Q_OBJECT

public:
    // The trial id under which the add-device form tries a login.
    static constexpr int kTrialDeviceId = 9999;

    // Reads the store path and, when a listen address is configured, starts the SDK there.
    explicit CGateGuardManager(QObject* parent = nullptr);
    ~CGateGuardManager() override;

    // The registered manager, made on first use; null when the program registered none.
    static CGateGuardManager* instance();

    bool initSdk(const QString& address, int port) override;
    bool isSdkRunning() const { return m_bInit.load(); }
    int loginDevice(const DeviceRecord& record) override;
    bool logoutDevice(int deviceId) override;
    QString getDeviceKey(int deviceId) const override;

    GateDeviceInfo getDeviceById(int deviceId) const;
    GateDeviceInfo getDeviceByHandle(int64_t handle) const;

    // Pushes of a device's records start and stop; a started device is started again by
    // every later login, so an outage does not silence it.
    bool startListen(int deviceId);
    bool stopListen(int deviceId);

    bool queryPerson(int deviceId, Mrl_PersonInfo* persons, int capacity, int* count);
    bool queryPersonById(int deviceId, const char* personId, Mrl_PersonInfo* person);
    bool queryFaces(int deviceId, const char* personId, Mrl_FaceInfo* faces, int capacity, int* count);
    // The local file of the person's first registered face; empty when there is none.
    QString queryFacesAndDownload(int deviceId, const char* personId);
    bool queryRecords(int deviceId, const Mrl_RecordQuery* query, Mrl_RecordPage* page, Mrl_RecordInfo* records,
                      int capacity, int* count);
    // Names (and unless nameOnly fetches) a record's picture; false with an empty path when
    // it cannot be had.
    bool downloadAlarmPicture(int deviceId, const Mrl_RecordInfo* record, QString* path, bool nameOnly);
    // Names and fetches a registered face picture; a given path must lie in the face folder.
    bool downloadFacePicture(int deviceId, const QString& faceId, const char* url, QString* path);

    // A pushed record of a terminal, on the SDK's event thread.
    void onAttendanceRecord(int64_t handle, const Mrl_EventRecord* record);

signals:
    void signalGateGuardAlarm(int deviceId, GateGuardAlarm alarm);

private:
    static void onEventCallback(int64_t handle, Mrl_EventRecord* record, int64_t user);
    static void onDisconnectCallback(int64_t handle, const char* ip, int32_t port, int64_t user);
    void onDisconnect(int64_t handle);
    // Queues the logout of the entry's handle unless another entry still holds it; caller
    // holds no lock.
    void releaseHandle(const GateDeviceInfo& entry);
    void stopSdk();
    // Logs a session out, on the closer's thread.
    static void endSession(int64_t handle);

    std::atomic<bool> m_bInit{false};
    QString m_strStorePath;
    GatePictureFiles m_pictures;
    mutable QReadWriteLock m_lock{QReadWriteLock::Recursive};
    QMap<int, GateDeviceInfo> m_mapDevice;
    // The password each live handle logged in with: a login is shared only with the same one.
    QMap<int64_t, QString> m_handlePasswords;
    QSet<int> m_listening;
    GateSessionCloser m_closer{&CGateGuardManager::endSession};
};
