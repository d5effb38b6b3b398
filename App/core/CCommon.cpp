#include "CCommon.h"

#include "AlarmEmail.h"
#include "CoreClock.h"
#include "CoreServices.h"
#include "CustomTimer.h"
#include "PendingRecords.h"
#include "ProgramDir.h"
#include "RecordBlocks.h"
#include "RecordText.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <new>

namespace {

std::atomic<CCommon*> instancePtr{nullptr};

#ifdef ORVANE_TEST_HOOKS
CCommon::NexcoreFactory& nexcoreFactory()
{
    static CCommon::NexcoreFactory factory;
    return factory;
}
#endif

constexpr size_t kSceneBlockBytes = 35208;
constexpr size_t kIntelItemBytes = 16;
constexpr size_t kIntelBlockBytes = 1260;

// A byte count from an element count, or 0 when it does not fit the 32-bit range that a
// block of the system may have.
size_t blockBytes(int64_t count, size_t elementBytes)
{
    if (count <= 0) {
        return 0;
    }
    const unsigned long long bytes = static_cast<unsigned long long>(count) * elementBytes;
    if (bytes > 0xFFFFFFFFull) {
        return 0;
    }
    return static_cast<size_t>(bytes);
}

std::unique_ptr<unsigned char[]> copyBlock(const void* source, size_t bytes)
{
    if (!source || bytes == 0) {
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[bytes]);
    if (copy) {
        std::memcpy(copy.get(), source, bytes);
    }
    return copy;
}

// The main program's copy of a received record: every field but the alignment gap.
void copyRecord(Dorv_Proto_t& to, const Dorv_Proto_t& from)
{
    to.nMsgId = from.nMsgId;
    to.nParam1 = from.nParam1;
    to.nParam2 = from.nParam2;
    to.nParam3 = from.nParam3;
    to.nParam4 = from.nParam4;
    to.nParam5 = from.nParam5;
    to.nParam6 = from.nParam6;
    to.nParam7 = from.nParam7;
    to.nParam8 = from.nParam8;
    to.llValue1 = from.llValue1;
    to.llValue2 = from.llValue2;
    std::memcpy(to.szDevId, from.szDevId, sizeof to.szDevId);
    std::memcpy(to.szText, from.szText, sizeof to.szText);
    std::memcpy(to.byExtra, from.byExtra, sizeof to.byExtra);
}

// Copies the blocks Nexcore owns and may free before the notice tick handles the record.
void keepNexcoreBlocks(PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    switch (r.nMsgId) {
    case LOT_Playback_SearchRecordFile: {
        const int32_t count = static_cast<int32_t>(r.llValue2 & 0xFFFFFFFF);
        if (count > 0) {
            const size_t bytes = blockBytes(count, kRecordFileBytes);
            pending.block = copyBlock(reinterpret_cast<const void*>(r.nParam4), bytes);
            pending.blockSize = pending.block ? bytes : 0;
            pending.blockLost = !pending.block;
        }
        break;
    }
    case LOT_DataCenter_LoginDevice:
    case LOT_DataCenter_ModifyDevice: {
        const int channels = static_cast<int>(r.nParam7) < kMaxChannelNames ? static_cast<int>(r.nParam7) : kMaxChannelNames;
        if (r.nParam5 && channels >= 1) {
            const size_t bytes = static_cast<size_t>(channels) * kChannelNameBytes;
            pending.block = copyBlock(reinterpret_cast<const void*>(r.nParam5), bytes);
            pending.blockSize = pending.block ? bytes : 0;
        }
        break;
    }
    case LOT_Decode_QueryScene:
        if (r.nParam4 && r.nParam3 == 4) {
            pending.block = copyBlock(reinterpret_cast<const void*>(r.nParam4), kSceneBlockBytes);
            pending.blockSize = pending.block ? kSceneBlockBytes : 0;
        } else if (r.nParam4 && r.nParam3 == 3) {
            pending.block = copyBlock(reinterpret_cast<const void*>(r.nParam4), sizeof(int32_t));
            pending.blockSize = pending.block ? sizeof(int32_t) : 0;
        }
        break;
    default:
        break;
    }
}

bool keepAlarm(int deviceId, int channel, int alarmType, const QString& time)
{
    const auto& filter = coreServices().filterAlarm;
    // A device-offline alarm is never refused: the login loop depends on it.
    if (!filter || alarmType == 22) {
        return true;
    }
    return filter(deviceId, channel, alarmType, time);
}

}  // namespace

CCommon* CCommon::GetInstance()
{
    if (!instancePtr) {
        new CCommon();  // the constructor publishes itself
    }
    return instancePtr;
}

#ifdef ORVANE_TEST_HOOKS
void CCommon::SetNexcoreFactory(NexcoreFactory factory)
{
    nexcoreFactory() = std::move(factory);
}
#endif

void CCommon::DestroyInstance()
{
    delete instancePtr.load();
}

CCommon::CCommon()
{
    // Nexcore may call back while the constructor still runs.
    instancePtr = this;
    noticeTimer = new CustomTimer(this);
    connect(noticeTimer, &CustomTimer::TimeOut, this, &CCommon::onNoticeTimer);
    connect(this, &CCommon::signalSynchroTime, this, &CCommon::DevVerifyTime);
    // Relayed records may cross threads in queued connections.
    qRegisterMetaType<EventDBInfo>("EventDBInfo");
    qRegisterMetaType<QuarrowDev>("QuarrowDev");
    qRegisterMetaType<QList<LoginVantorDeviceInfo>>("QList<LoginVantorDeviceInfo>");

    InitNexcore();
#ifdef ORVANE_TEST_HOOKS
    nexcore = nexcoreFactory() ? nexcoreFactory()() : CreateNexcore();
#else
    nexcore = CreateNexcore();
#endif
    if (nexcore) {
        nexcore->Init(&CCommon::OnNexcoreNotice, nullptr);
    }

    setUpStoreFolders();

    // The editor's preview switches channels on the GUI thread, where the facade lives.
    previewTimer = new QTimer(this);
    connect(previewTimer, &QTimer::timeout, this, &CCommon::onPreviewTimer);
    // The device registry calls this from its own thread when a device goes.
    coreServices().removeDeviceFromAllBindings = [this](int deviceId) { RemoveDeviceFromAllBindings(deviceId); };
    coreServices().subscriptionsChanged = [this] { OfferRefusedAlarms(); };

    network = new QNetworkAccessManager();
    QSettings settings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    saasHost = settings.value(QStringLiteral("system/saashost"), QStringLiteral("127.0.0.1")).toString();
    // An installation whose account service listens elsewhere (a test peer on a free port) says so.
    saasPort = settings.value(QStringLiteral("system/saasport"), kSaasPort).toInt();
}

void CCommon::setUpStoreFolders()
{
    QSettings settings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    QString storePath = settings.value(QStringLiteral("system/storepath")).toString();
    const QFileInfo configured(storePath);
    if (storePath.isEmpty() || !configured.isDir() || !configured.isReadable()) {
        // A folder the program can write: beside the program when that is writable,
        // otherwise the user's data folder. Never the root of a drive.
        QString fallback = ProgramDir::filePath(QStringLiteral("store"));
        if (!QDir().mkpath(fallback) || !QFileInfo(fallback).isWritable()) {
            fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                       QStringLiteral("/store");
            QDir().mkpath(fallback);
        }
        storePath = fallback;
        settings.setValue(QStringLiteral("system/storepath"), storePath);
        settings.sync();
    }

    const QString folders[3] = {storePath + QStringLiteral("/alarmpic"), storePath + QStringLiteral("/alarmvideo"),
                                storePath + QStringLiteral("/intelcompare")};
    for (const QString& folder : folders) {
        if (!QDir(folder).exists()) {
            const bool made = QDir().mkpath(folder);
            qDebug().noquote() << folder + (made ? QStringLiteral(" created ok!") : QStringLiteral(" created failed!"));
        }
    }
    // Alarm e-mails attach only pictures from under the folder Nexcore files them in.
    setAlarmEmailPictureRoot(folders[0]);
    if (nexcore) {
        const QByteArray pic = folders[0].toUtf8();
        const QByteArray video = folders[1].toUtf8();
        const QByteArray face = folders[2].toUtf8();
        nexcore->SetStoragePaths(pic.constData(), video.constData(), face.constData());

        // A negative size would switch the quota off: refused with a log line, the default kept.
        auto keepSizeSetting = [&settings](const QString& key, int64_t fallback) {
            const int64_t value = settings.value(key, QString::number(fallback)).toInt();
            if (value >= 0) {
                return value;
            }
            qWarning().noquote() << QStringLiteral("config.ini %1 = %2 refused: a keep size is never negative; "
                                                   "the default %3 is kept")
                                        .arg(key)
                                        .arg(value)
                                        .arg(fallback);
            return fallback;
        };
        const int64_t keepSize = keepSizeSetting(QStringLiteral("system/keepsize"), 0);
        const int64_t picKeepSize = keepSizeSetting(QStringLiteral("system/Pickeepsize"), 5);
        const int policy = settings.value(QStringLiteral("system/overwritingPolicy"), QStringLiteral("5")).toInt();
        // The settings are in gibibytes; Nexcore takes bytes.
        nexcore->InitSpaceSize(policy, keepSize * (int64_t(1) << 30), picKeepSize * (int64_t(1) << 30));
    }
}

CCommon::~CCommon()
{
    // Records that still arrive while Nexcore shuts down only join the queue.
    instancePtr = nullptr;
    coreServices().removeDeviceFromAllBindings = nullptr;
    coreServices().subscriptionsChanged = nullptr;
    previewTimer->stop();
    noticeTimer->stop();
    noticeTimer->release();
    noticeTimer->deleteLater();
    if (nexcore) {
        nexcore->Uninit();
        DestroyNexcore(nexcore);
        nexcore = nullptr;
    }
    UninitNexcore();
    // The facade made these notices and holds their makers' references; nobody else will
    // release them once it is gone.
    for (DEVICENOTICE* notice : graceNotices) {
        notice->Release();
    }
    graceNotices.clear();
    for (DEVICENOTICE* notice : alarmNotices) {
        notice->Release();
    }
    alarmNotices.clear();
    refusedStarts.clear();
    delete network;
}

void CCommon::OnNexcoreNotice(const Dorv_Proto_t* received, void* /*user*/)
{
    if (!received) {
        return;
    }
    std::unique_ptr<PendingRecord> pending(new (std::nothrow) PendingRecord());
    if (!pending) {
        qDebug() << "bad_alloc Dorv_Proto_t";
        return;
    }
    copyRecord(pending->record, *received);
    const Dorv_Proto_t& r = pending->record;
    CCommon* self = instancePtr.load();

    if (self) {
        self->noteAlarmState(r);
    }
    switch (r.nMsgId) {
    case LOT_Alarm_DeviceAlarm:
        if (r.nParam3 == 1) {
            if (self) {
                self->fileAlarmStart(r);
            }
            if (r.nParam2 != 22) {
                return;
            }
        }
        break;
    case LOT_Alarm_IntelligentAlarm:
        if (self) {
            self->fileIntelligentAlarm(r);
        }
        return;
    case LOT_Playback_PlayTimeNotice: {
        const intptr_t handle = static_cast<intptr_t>(r.nParam7);
        // The 64-bit time when the record carries it, else the 32-bit word.
        const int64_t playTime = r.llValue2 > 0 ? r.llValue2 : static_cast<int64_t>(r.nParam8);
        if (self && handle >= 1 && playTime > 0) {
            QMutexLocker lock(&self->noticedPlayTimeLock);
            self->noticedPlayTimes[handle] = playTime;
        }
        return;
    }
    default:
        break;
    }
    keepNexcoreBlocks(*pending);
    PendingRecords::append(std::move(pending));
}

void CCommon::fileAlarmStart(const Dorv_Proto_t& r)
{
    DEVICENOTICE* notice = new (std::nothrow) DEVICENOTICE();
    if (!notice) {
        return;
    }
    notice->AddRef();
    notice->nMsgId = LOT_Alarm_DeviceAlarm;
    notice->nParam1 = r.nParam1;
    notice->nAux = static_cast<int32_t>(r.nParam8);
    notice->strDevId = RecordText::get(r.szDevId);
    notice->nChannel = static_cast<int32_t>(r.nParam7) + 1;
    notice->nSubId = r.nParam2;
    notice->nResult = r.nParam3;
    notice->strTime = RecordText::get(r.szText);
    if (!keepAlarm(notice->strDevId.toInt(), notice->nChannel, notice->nSubId, notice->strTime)) {
        // The device reports this start only once: kept for a subscription made while the
        // alarm still goes on.
        qDebug().noquote() << QStringLiteral("Alarm %1 of device %2 channel %3 not subscribed")
                                  .arg(notice->nSubId)
                                  .arg(notice->strDevId)
                                  .arg(notice->nChannel);
        refusedStarts.hold(notice);
        return;
    }
    refusedStarts.ended(notice->strDevId, notice->nChannel, notice->nSubId);
    QMutexLocker lock(&alarmNoticeLock);
    alarmNotices.append(notice);
}

void CCommon::noteAlarmState(const Dorv_Proto_t& r)
{
    switch (r.nMsgId) {
    case LOT_Alarm_DeviceAlarm:
        if (r.nParam3 != 1) {
            refusedStarts.ended(RecordText::get(r.szDevId), static_cast<int32_t>(r.nParam7) + 1, r.nParam2);
        } else if (r.nParam2 == 22) {
            refusedStarts.forgetDevice(RecordText::get(r.szDevId));
        }
        break;
    case LOT_DataCenter_LogoutDevice:
        // A device logged out ends none of its alarms; its next login reports them anew.
        refusedStarts.forgetDevice(RecordText::get(r.szText));
        break;
    default:
        break;
    }
}

void CCommon::OfferRefusedAlarms()
{
    const QList<DEVICENOTICE*> taken = refusedStarts.takeAccepted([](const DEVICENOTICE& n) {
        return keepAlarm(n.strDevId.toInt(), n.nChannel, n.nSubId, n.strTime);
    });
    if (taken.isEmpty()) {
        return;
    }
    for (const DEVICENOTICE* n : taken) {
        qDebug().noquote() << QStringLiteral("Alarm %1 of device %2 channel %3, going on since %4, taken after a "
                                             "subscription change")
                                  .arg(n->nSubId)
                                  .arg(n->strDevId)
                                  .arg(n->nChannel)
                                  .arg(n->strTime);
    }
    QMutexLocker lock(&alarmNoticeLock);
    alarmNotices.append(taken);
}

void CCommon::fileIntelligentAlarm(const Dorv_Proto_t& r)
{
    DEVICENOTICE* notice = new (std::nothrow) DEVICENOTICE();
    if (!notice) {
        return;
    }
    notice->AddRef();
    notice->nParam1 = r.nParam1;
    notice->strDevId = RecordText::get(r.szDevId);
    notice->nMsgId = LOT_Alarm_IntelligentAlarm;
    notice->nChannel = static_cast<int32_t>(r.nParam7) + 1;
    notice->nSubId = r.nParam2;
    notice->nResult = 1;
    notice->strTime = RecordText::get(r.szText);
    notice->nAux = static_cast<int32_t>(r.nParam8);
    notice->strExtra = RecordText::get(r.byExtra);
    if (!keepAlarm(notice->strDevId.toInt(), notice->nChannel, notice->nSubId, notice->strTime)) {
        notice->Release();
        return;
    }
    // The picture data are valid only during this call: the notice keeps copies.
    notice->nItemCount = r.nParam3;
    const size_t itemBytes = blockBytes(r.nParam3, kIntelItemBytes);
    if (itemBytes > 0) {
        notice->pItems = new (std::nothrow) unsigned char[itemBytes]();
        if (notice->pItems && r.nParam4) {
            std::memcpy(notice->pItems, reinterpret_cast<const void*>(r.nParam4), itemBytes);
        }
    }
    if (r.nParam5) {
        notice->pBlock = new (std::nothrow) unsigned char[kIntelBlockBytes];
        if (notice->pBlock) {
            std::memcpy(notice->pBlock, reinterpret_cast<const void*>(r.nParam5), kIntelBlockBytes);
        }
    }
    QMutexLocker lock(&alarmNoticeLock);
    alarmNotices.append(notice);
}

void CCommon::StartNoticeTimer()
{
    noticeTimer->start(100);
}

void CCommon::onNoticeTimer()
{
    DispatchNotice();
    releaseExpiredGraceNotices();
}

void CCommon::releaseExpiredGraceNotices()
{
    const int64_t now = CoreClock::nowSeconds();
    QList<DEVICENOTICE*> expired;
    {
        QMutexLocker lock(&graceNoticeLock);
        // Entries are appended in dispatch order, so the front is always the oldest.
        while (!graceNotices.isEmpty() && now - graceNotices.front()->tTime > kGraceSeconds) {
            expired.append(graceNotices.takeFirst());
        }
    }
    for (DEVICENOTICE* notice : expired) {
        notice->Release();
    }
}

void CCommon::emitAndKeep(DEVICENOTICE* notice)
{
    emit signalDeviceNotice(static_cast<void*>(notice));
    QMutexLocker lock(&graceNoticeLock);
    graceNotices.append(notice);
}

void CCommon::TakeAlarmNotices(QList<DEVICENOTICE*>& notices)
{
    QMutexLocker lock(&alarmNoticeLock);
    notices.swap(alarmNotices);
}

#ifdef ORVANE_TEST_HOOKS
int CCommon::PendingRecordCount()
{
    return PendingRecords::count();
}

quint64 CCommon::DroppedRecordCount()
{
    return PendingRecords::dropped();
}

int CCommon::GraceNoticeCount()
{
    QMutexLocker lock(&graceNoticeLock);
    return graceNotices.size();
}
#endif
