// The facade's commands about whole devices: login, modify, logout, clock, searches, the
// active-registration server, firmware upgrade and a device's files. Gate-guard terminals
// (class 4) never reach Nexcore: the gate-guard manager handles them and the facade makes
// the notice Nexcore would have sent.
#include "CCommon.h"

#include "CDevManager.h"
#include "CoreClock.h"
#include "GateGuardService.h"
#include "RecordText.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstring>

namespace {

constexpr int kGateGuardClass = 4;
constexpr int kDecoderClass = 2;
constexpr int kCloudManufactory = 8;

// User name, a NUL, the password: both with their terminators in the 256-byte field.
void putCredentials(Dorv_Proto_t& r, const DeviceRecord& record)
{
    const QByteArray user = RecordText::cutUtf8(record.user.toUtf8(), 254);
    const QByteArray pass = RecordText::cutUtf8(record.passwd.toUtf8(), 254 - user.size());
    std::memcpy(r.szText, user.constData(), static_cast<size_t>(user.size()));
    r.szText[user.size()] = '\0';
    std::memcpy(r.szText + user.size() + 1, pass.constData(), static_cast<size_t>(pass.size()));
    r.szText[user.size() + 1 + pass.size()] = '\0';
}

void fillLoginRecord(Dorv_Proto_t& r, const DeviceRecord& record, int code)
{
    r.nMsgId = code;
    r.nParam2 = record.addingMode;
    r.nParam3 = record.port;
    RecordText::put(r.szDevId, record.ip);
    putCredentials(r, record);
    RecordText::put(r.byExtra, QString::number(record.deviceId));
    r.nParam7 = record.manufactory;
    r.nParam8 = record.devclass == kDecoderClass ? 2 : 1;
}

}  // namespace

void CCommon::LoginDevice(const DeviceRecord& record, bool reply)
{
    qDebug() << "Login Device" << record.deviceId << record.ip << record.port << record.seqNum << record.user;
    if (record.devclass == kGateGuardClass) {
        GateGuardService* gate = GateGuardService::instance();
        const int result = gate ? gate->loginDevice(record) : -1;
        noticeGateGuard(LOT_DataCenter_LoginDevice, record.deviceId, result == 0 ? 1 : 99,
                        gate ? gate->getDeviceKey(record.deviceId) : QString());
        return;
    }
    Dorv_Proto_t r{};
    fillLoginRecord(r, record, LOT_DataCenter_LoginDevice);
    r.llValue1 = reply ? 0 : 1;
    if (record.manufactory == kCloudManufactory) {
        std::memset(r.szDevId, 0, sizeof r.szDevId);
        RecordText::put(r.szDevId, record.seqNum);
        r.nParam3 = 0;
    }
    post(r, 0);
}

void CCommon::ModifyDevice(const DeviceRecord& record)
{
    qDebug() << "Modify Device" << record.deviceId << record.ip << record.port;
    if (record.devclass == kGateGuardClass) {
        GateGuardService* gate = GateGuardService::instance();
        int result = -1;
        if (gate) {
            gate->logoutDevice(record.deviceId);
            result = gate->loginDevice(record);
        }
        noticeGateGuard(LOT_DataCenter_ModifyDevice, record.deviceId, result == 0 ? 1 : 99,
                        gate ? gate->getDeviceKey(record.deviceId) : QString());
        return;
    }
    Dorv_Proto_t r{};
    fillLoginRecord(r, record, LOT_DataCenter_ModifyDevice);
    r.llValue1 = 0;
    post(r, 0);
}

void CCommon::LogoutDevice(int deviceId, int devClass)
{
    if (devClass == kGateGuardClass) {
        if (GateGuardService* gate = GateGuardService::instance()) {
            gate->logoutDevice(deviceId);
        }
        noticeGateGuard(LOT_DataCenter_LogoutDevice, deviceId, 1, QString());
        return;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_LogoutDevice;
    r.nParam2 = devClass == kDecoderClass ? 2 : 1;
    RecordText::put(r.szText, QString::number(deviceId));
    post(r, 0);
}

void CCommon::noticeGateGuard(int code, int deviceId, int result, const QString& key)
{
    // The login thread logs gate guards in too: the notice is always emitted on the
    // facade's own (GUI) thread, like every other notice.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, code, deviceId, result, key] { noticeGateGuard(code, deviceId, result, key); },
            Qt::QueuedConnection);
        return;
    }
    DEVICENOTICE* notice = new (std::nothrow) DEVICENOTICE();
    if (!notice) {
        return;
    }
    notice->AddRef();
    notice->tTime = CoreClock::nowSeconds();
    notice->nMsgId = code;
    notice->nSubId = code;
    notice->strDevId = QString::number(deviceId);
    notice->strText = key;
    notice->nResult = result;
    emitAndKeep(notice);
}

int CCommon::DevVerifyTime(time_t current)
{
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& device : devices) {
        if (device.manufactory == kCloudManufactory) {
            continue;
        }
        Dorv_Proto_t r{};
        r.nMsgId = LOT_DataCenter_DevVerifyTime;
        r.nParam2 = static_cast<int32_t>(static_cast<int64_t>(current) & 0xFFFFFFFF);
        r.nParam3 = 0;
        RecordText::put(r.szDevId, QString::number(device.deviceId));
        post(r, 0);
    }
    return 0;
}

bool CCommon::SearchDevice(int value)
{
    return startSearch(LOT_DataCenter_SearchDevice, value);
}

bool CCommon::SearchCloudDevice(int value)
{
    return startSearch(LOT_DataCenter_SearchCloudDevice, value);
}

bool CCommon::startSearch(int code, int value)
{
    const int64_t now = CoreClock::nowSeconds();
    // A search whose reply never came stops blocking after a while.
    if (searchPending && now - searchPostedAt <= kSearchTimeoutSeconds && now >= searchPostedAt) {
        return false;
    }
    Dorv_Proto_t r{};
    r.nMsgId = code;
    r.nParam2 = value;
    if (post(r, 0) < 0) {
        // Nothing is outstanding when the post itself failed.
        searchPending = false;
        return false;
    }
    searchPending = true;
    searchPostedAt = now;
    return true;
}

bool CCommon::StartRegisterServer(const QString& address, int port, int dhPort)
{
    if (port == 0 && dhPort == 0) {
        return false;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_StartRegisterServer;
    r.nParam2 = port;
    r.nParam3 = dhPort;
    RecordText::put(r.szDevId, address);
    post(r, 0);
    return true;
}

bool CCommon::StopRegisterServer()
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_StopRegisterServer;
    post(r, 0);
    return true;
}

void CCommon::GetRegisterDeviceMap(QMap<QString, DeviceRecord>& out)
{
    QReadLocker lock(&registeredDeviceLock);
    out = registeredDevices;
}

void CCommon::RemoveRegisteredDevice(const QString& serial)
{
    QWriteLocker lock(&registeredDeviceLock);
    registeredDevices.remove(serial);
}

QStringList CCommon::FindDeviceFiles(const QString& folder, const QString& prefix, int kind)
{
    QStringList found;
    QDir dir(folder);
    if (!dir.exists()) {
        return found;
    }
    const QStringList suffixes = kind == 2 ? QStringList{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")}
                                           : QStringList{QStringLiteral("dav")};
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!entry.baseName().startsWith(prefix, Qt::CaseInsensitive)) {
            continue;
        }
        if (!suffixes.contains(entry.suffix(), Qt::CaseInsensitive)) {
            continue;
        }
        // Paths of this platform keep their "/" separators.
        found.append(entry.absoluteFilePath());
    }
    return found;
}
