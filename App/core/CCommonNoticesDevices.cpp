// The notices of the device data centre (login, search, the registration server, upgrade),
// of device alarms and of the alarm storage.
#include "CCommon.h"

#include "NoticeFields.h"
#include "PendingRecords.h"
#include "RecordText.h"

#include <QMutexLocker>

#include <cstring>

using namespace noticefields;

namespace {

constexpr size_t kSearchEntryBytes = 620;
constexpr int kMaxSearchEntries = 256;

}  // namespace

CCommon::NoticeFate CCommon::noticeLogin(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = loginStatus(r);
    n->strDevId = RecordText::get(r.byExtra);
    n->strText = RecordText::get(r.szText);
    n->nChannel = static_cast<int32_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    n->nValueLow = low32(r.llValue1);
    n->nParam6 = static_cast<int32_t>(r.nParam6);
    // The channel names were copied when the record arrived; the notice owns them.
    if (void* names = ownedCopyOfBlock(n, pending)) {
        n->nParam5 = reinterpret_cast<intptr_t>(names);
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeLogout(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->strDevId = RecordText::get(r.szText);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::notice408(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nResult = status(r);
    n->nHandle = static_cast<intptr_t>(r.nParam3);
    n->nValue = static_cast<int32_t>(r.nParam7);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDeviceSearch(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    searchPending = false;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->nCount = static_cast<int32_t>(r.nParam7);
    void* results = addressOf(r.nParam4);
    if (n->nResult == 1 && n->nCount > 0 && results) {
        // A copy the notice owns, so that receivers on other threads can read it after the
        // emission; Nexcore's buffer is freed right here.
        const int entries = n->nCount < kMaxSearchEntries ? n->nCount : kMaxSearchEntries;
        void* copy = n->allocOwned(static_cast<size_t>(entries) * kSearchEntryBytes);
        if (copy) {
            std::memcpy(copy, results, static_cast<size_t>(entries) * kSearchEntryBytes);
            n->pData = copy;
            // The receivers walk nCount entries: never more than the copy holds.
            n->nCount = entries;
        }
    }
    freeNexcoreBlock(results);
    pending.record.nParam4 = 0;
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeRegisterServerStart(DEVICENOTICE*, PendingRecord& pending)
{
    emit signalSetRegisterResponse(0, pending.record.nParam2);
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeRegisterDeviceOnline(DEVICENOTICE*, PendingRecord& pending)
{
    addRegisteredDevice(pending.record);
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeRegisterDeviceOffline(DEVICENOTICE*, PendingRecord& pending)
{
    RemoveRegisteredDevice(RecordText::get(pending.record.szText));
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeRegisterServerStop(DEVICENOTICE*, PendingRecord& pending)
{
    emit signalSetRegisterResponse(1, pending.record.nParam2);
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeUpgrade(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nParam2;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->strDevId = device(r);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeUpgradeProgress(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->strDevId = device(r);
    n->nSubId = r.nMsgId;
    n->nAux = r.nParam1;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDeviceAlarm(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    const QString id = device(r);
    n->nSubId = r.nParam2;
    n->nResult = r.nParam3;
    n->strDevId = id;
    n->nChannel = static_cast<int32_t>(r.nParam7);
    n->strTime = RecordText::get(r.szText);
    // Value 2 ends an alarm of types 2 to 5: nothing is told.
    if (r.nParam3 == 2) {
        return NoticeFate::Quiet;
    }
    emit signalDeviceDown(id.toInt());
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeAlarmVideo(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3 + 1;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeFaceDownload(DEVICENOTICE*, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    if (r.nParam2 == 0) {
        emit signalAlarmPicDownload(device(r).toInt(), RecordText::get(r.byExtra), RecordText::get(r.szText));
    }
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeStorageFull(DEVICENOTICE* n, PendingRecord& pending)
{
    // The notice is kept before the box and the end of the run, which never come back here.
    {
        QMutexLocker lock(&graceNoticeLock);
        graceNotices.append(n);
    }
    dispatchStorageFull(pending.record.nMsgId);
    return NoticeFate::Handled;
}
