#include "CGateGuardManager.h"

#include "CCommon.h"
#include "DeviceRecords.h"
#include "GlobalDataCenter.h"
#include "RecordText.h"

#include <QDateTime>
#include <QDebug>
#include <QImage>
#include <QReadLocker>
#include <QWriteLocker>

#include <cstring>

namespace {

QString storeRoot()
{
    QString root;
    GlobalDataCenter::getStorePath(root);
    return root;
}

// Copies the text of a pushed record's field into a fixed field: the text ends at its first
// NUL or at the end of its field (a terminal need not terminate it), and is cut at a
// character boundary to fit with its terminator.
template <std::size_t N, std::size_t M>
void putText(char (&field)[N], const char (&text)[M])
{
    std::memset(field, 0, N);
    RecordText::putBytes(field, N, QByteArray(text, static_cast<int>(::strnlen(text, M))));
}

// The listener tries the asked port and the nine after it.
constexpr int kListenPortTries = 10;
constexpr int kLoginWaitMs = 3000;

}  // namespace

CGateGuardManager::CGateGuardManager(QObject* parent)
    : GateGuardService(parent)
    , m_strStorePath(storeRoot())
    , m_pictures(m_strStorePath)
{
    registerGateGuardAlarmType();
    QString address;
    int port = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(address, port);
    if (!address.isEmpty() && port > 0)
        initSdk(address, port);
}

CGateGuardManager::~CGateGuardManager()
{
    stopSdk();
}

CGateGuardManager* CGateGuardManager::instance()
{
    return qobject_cast<CGateGuardManager*>(GateGuardService::instance());
}

void CGateGuardManager::stopSdk()
{
    QList<int64_t> handles;
    {
        QWriteLocker lock(&m_lock);
        for (const GateDeviceInfo& e : m_mapDevice) {
            if (e.llHandle > 0 && !handles.contains(e.llHandle))
                handles << e.llHandle;
        }
        m_mapDevice.clear();
        m_handlePasswords.clear();
    }
    // The logouts already queued end before the library does.
    m_closer.waitForAll();
    if (!m_bInit.exchange(false))
        return;
    for (int64_t h : handles)
        Mrl_Logout(h);
    Mrl_UnInit();
}

void CGateGuardManager::endSession(int64_t handle)
{
    Mrl_Logout(handle);
    qDebug() << "CGateGuardManager: session" << handle << "ended";
}

bool CGateGuardManager::initSdk(const QString& address, int port)
{
    GlobalDataCenter* settings = GlobalDataCenter::getInstance();
    if (m_bInit.load()) {
        QString configured;
        int configuredPort = 0;
        settings->getGateListenAddress(configured, configuredPort);
        if (configured == address && configuredPort == port)
            return true;
        // Another address: every terminal is logged out and reported offline; the core's
        // login loop logs them in again.
        QList<int> ids;
        {
            QReadLocker lock(&m_lock);
            ids = m_mapDevice.keys();
        }
        stopSdk();
        for (int id : ids)
            emit signalDeviceOffline(id);
    }
    const QByteArray ip = address.toUtf8();
    bool started = false;
    for (int i = 0; i < kListenPortTries && !started; ++i)
        started = Mrl_Init(ip.constData(), port + i) != 0;
    if (!started) {
        qWarning() << "CGateGuardManager: no listener on" << address << "ports" << port << "to"
                   << port + kListenPortTries - 1;
        return false;
    }
    const int64_t user = reinterpret_cast<int64_t>(this);
    Mrl_SetDisConnectCallback(&CGateGuardManager::onDisconnectCallback, user);
    Mrl_SetEventCallback(&CGateGuardManager::onEventCallback, user);
    settings->setGateListenAddress(address, port);
    m_bInit.store(true);
    return true;
}

void CGateGuardManager::releaseHandle(const GateDeviceInfo& entry)
{
    const int64_t handle = entry.llHandle;
    if (handle <= 0)
        return;
    {
        QWriteLocker lock(&m_lock);
        for (const GateDeviceInfo& e : m_mapDevice) {
            if (e.llHandle == handle)
                return;
        }
        m_handlePasswords.remove(handle);
    }
    m_closer.close(handle, GateSessionCloser::terminalOf(entry.strIp, entry.nPort));
}

int CGateGuardManager::loginDevice(const DeviceRecord& record)
{
    GateDeviceInfo entry;
    {
        QReadLocker lock(&m_lock);
        for (const GateDeviceInfo& e : m_mapDevice) {
            if (e.strIp == record.ip && e.nPort == record.port && e.llHandle > 0 &&
                m_handlePasswords.value(e.llHandle) == record.passwd) {
                entry = e;
                break;
            }
        }
    }
    if (entry.llHandle <= 0) {
        const QByteArray ip = record.ip.toUtf8();
        const QByteArray user = record.user.toUtf8();
        const QByteArray password = record.passwd.toUtf8();
        // A session of this terminal still being ended switches its pushes off first.
        m_closer.waitForTerminal(GateSessionCloser::terminalOf(record.ip, record.port));
        int32_t failStep = 0;
        const int64_t handle = Mrl_Login(ip.constData(), record.port, user.constData(), password.constData(),
                                         &failStep, 0, kLoginWaitMs);
        qDebug() << "Mrl_Login" << record.ip << record.port << ",ret = " << handle << "error = " << failStep;
        if (handle <= 0)
            return -1;
        Mrl_TimeSync(handle, QDateTime::currentSecsSinceEpoch());
        char key[128] = {};
        Mrl_GetDeviceKey(handle, key, sizeof key);
        entry.llHandle = handle;
        entry.strIp = record.ip;
        entry.nPort = record.port;
        // Terminals write their texts in GBK.
        entry.strDeviceKey = CCommon::FromGbk(QByteArray(key, static_cast<int>(strnlen(key, sizeof key))));
        QWriteLocker lock(&m_lock);
        m_handlePasswords.insert(handle, record.passwd);
    }
    entry.nDevId = record.deviceId;
    GateDeviceInfo replaced;
    bool listening = false;
    {
        QWriteLocker lock(&m_lock);
        replaced = m_mapDevice.value(record.deviceId);
        m_mapDevice.insert(record.deviceId, entry);
        listening = m_listening.contains(record.deviceId);
    }
    if (replaced.llHandle != entry.llHandle)
        releaseHandle(replaced);
    if (listening)
        Mrl_StartListen(entry.llHandle);
    return 0;
}

bool CGateGuardManager::logoutDevice(int deviceId)
{
    GateDeviceInfo entry;
    {
        QWriteLocker lock(&m_lock);
        entry = m_mapDevice.take(deviceId);
    }
    // The terminal's session ends with the last id that holds it, the trial id included.
    releaseHandle(entry);
    return true;
}

QString CGateGuardManager::getDeviceKey(int deviceId) const
{
    return getDeviceById(deviceId).strDeviceKey;
}

GateDeviceInfo CGateGuardManager::getDeviceById(int deviceId) const
{
    QReadLocker lock(&m_lock);
    const auto it = m_mapDevice.constFind(deviceId);
    if (it == m_mapDevice.constEnd()) {
        qDebug() << "CGateGuardManager::GetDevbyID" << deviceId << "not exist";
        return GateDeviceInfo();
    }
    return *it;
}

GateDeviceInfo CGateGuardManager::getDeviceByHandle(int64_t handle) const
{
    QReadLocker lock(&m_lock);
    for (const GateDeviceInfo& e : m_mapDevice) {
        if (e.llHandle == handle)
            return e;
    }
    return GateDeviceInfo();
}

bool CGateGuardManager::startListen(int deviceId)
{
    {
        QWriteLocker lock(&m_lock);
        m_listening.insert(deviceId);
    }
    Mrl_StartListen(getDeviceById(deviceId).llHandle);
    return true;
}

bool CGateGuardManager::stopListen(int deviceId)
{
    {
        QWriteLocker lock(&m_lock);
        m_listening.remove(deviceId);
    }
    Mrl_StopListen(getDeviceById(deviceId).llHandle);
    return true;
}

bool CGateGuardManager::queryPerson(int deviceId, Mrl_PersonInfo* persons, int capacity, int* count)
{
    const int64_t handle = getDeviceById(deviceId).llHandle;
    if (handle <= 0 || !persons || capacity <= 0 || !count)
        return false;
    std::memset(persons, 0, sizeof(Mrl_PersonInfo) * static_cast<std::size_t>(capacity));
    *count = 0;
    int32_t n = capacity;
    if (!Mrl_PersonQuery(handle, "-1", persons, &n))
        return false;
    *count = n;
    return true;
}

bool CGateGuardManager::queryPersonById(int deviceId, const char* personId, Mrl_PersonInfo* person)
{
    const int64_t handle = getDeviceById(deviceId).llHandle;
    if (handle <= 0 || !person)
        return false;
    int32_t n = 1;
    return Mrl_PersonQuery(handle, personId, person, &n) != 0 && n > 0;
}

bool CGateGuardManager::queryFaces(int deviceId, const char* personId, Mrl_FaceInfo* faces, int capacity, int* count)
{
    const int64_t handle = getDeviceById(deviceId).llHandle;
    if (handle <= 0 || !faces || capacity <= 0 || !count)
        return false;
    std::memset(faces, 0, sizeof(Mrl_FaceInfo) * static_cast<std::size_t>(capacity));
    *count = 0;
    int32_t n = capacity;
    if (!Mrl_FaceQuery(handle, personId, faces, &n))
        return false;
    *count = n;
    return true;
}

QString CGateGuardManager::queryFacesAndDownload(int deviceId, const char* personId)
{
    Mrl_FaceInfo face{};
    int count = 0;
    if (!queryFaces(deviceId, personId, &face, 1, &count) || count <= 0)
        return QString();
    QString path;
    downloadFacePicture(deviceId, CCommon::FromGbk(QByteArray(face.faceId, static_cast<int>(strnlen(face.faceId, sizeof face.faceId)))),
                        face.path, &path);
    return path;
}

bool CGateGuardManager::queryRecords(int deviceId, const Mrl_RecordQuery* query, Mrl_RecordPage* page,
                                     Mrl_RecordInfo* records, int capacity, int* count)
{
    if (count)
        *count = 0;
    const int64_t handle = getDeviceById(deviceId).llHandle;
    if (handle <= 0)
        return false;
    int32_t n = capacity;
    if (Mrl_RecordsQuery(handle, query, page, records, &n) && count)
        *count = n;
    return true;
}

bool CGateGuardManager::downloadAlarmPicture(int deviceId, const Mrl_RecordInfo* record, QString* path,
                                             bool nameOnly)
{
    const GateDeviceInfo e = getDeviceById(deviceId);
    if (e.llHandle <= 0 || !record || !path)
        return false;
    *path = m_pictures.recordPicture(e.strIp, e.nPort, record->personId, record->time);
    if (path->isEmpty())
        return false;
    if (nameOnly)
        return true;
    if (!QImage(*path).isNull())
        return true;
    if (!Mrl_DownloadPicture(e.llHandle, 0, record->path, path->toUtf8().constData())) {
        path->clear();
        return false;
    }
    return true;
}

bool CGateGuardManager::downloadFacePicture(int deviceId, const QString& faceId, const char* url, QString* path)
{
    const GateDeviceInfo e = getDeviceById(deviceId);
    if (e.llHandle <= 0 || !path)
        return false;
    if (path->isEmpty()) {
        *path = m_pictures.facePicture(e.strIp, e.nPort, faceId);
        if (path->isEmpty())
            return false;
        if (!QImage(*path).isNull())
            return true;
    } else if (!m_pictures.isFacePicturePath(*path)) {
        path->clear();
        return false;
    }
    if (!Mrl_DownloadPicture(e.llHandle, 0, url, path->toUtf8().constData())) {
        path->clear();
        return false;
    }
    return true;
}

void CGateGuardManager::onAttendanceRecord(int64_t handle, const Mrl_EventRecord* pushed)
{
    const GateDeviceInfo e = getDeviceByHandle(handle);
    if (e.nDevId <= 0 || !pushed)
        return;
    Mrl_RecordInfo record{};
    putText(record.personId, pushed->personId);
    record.time = pushed->time;
    putText(record.path, pushed->path);

    GateGuardAlarm alarm;
    if (pushed->picture && pushed->pictureLength > 0) {
        if (downloadAlarmPicture(e.nDevId, &record, &alarm.strPicPath, true) &&
            !GatePictureFiles::storeNew(alarm.strPicPath, pushed->picture,
                                        static_cast<std::size_t>(pushed->pictureLength)))
            alarm.strPicPath.clear();
    } else {
        downloadAlarmPicture(e.nDevId, &record, &alarm.strPicPath, false);
    }
    alarm.llTime = pushed->time / 1000;
    putText(alarm.szPersonId, pushed->personId);
    alarm.nType = gateEventKind(pushed->type);
    if (alarm.nType != 0) {
        Mrl_PersonInfo person{};
        int32_t n = 1;
        if (Mrl_PersonQuery(handle, pushed->personId, &person, &n) && n > 0) {
            alarm.strName = QString::fromUtf8(person.name);
            alarm.strICNumber = QString::fromUtf8(person.idcardNum);
        }
    }
    emit signalGateGuardAlarm(e.nDevId, alarm);
}

void CGateGuardManager::onDisconnect(int64_t handle)
{
    // Every id that shares the terminal's login goes offline with it.
    QList<int> ids;
    {
        QReadLocker lock(&m_lock);
        for (const GateDeviceInfo& e : m_mapDevice) {
            if (e.llHandle == handle && e.nDevId > 0)
                ids << e.nDevId;
        }
    }
    for (int id : ids)
        emit signalDeviceOffline(id);
}

void CGateGuardManager::onEventCallback(int64_t handle, Mrl_EventRecord* record, int64_t user)
{
    if (auto* manager = reinterpret_cast<CGateGuardManager*>(user))
        manager->onAttendanceRecord(handle, record);
}

void CGateGuardManager::onDisconnectCallback(int64_t handle, const char*, int32_t, int64_t user)
{
    if (auto* manager = reinterpret_cast<CGateGuardManager*>(user))
        manager->onDisconnect(handle);
}
