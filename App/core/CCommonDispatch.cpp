// The notice tick's dispatch: every queued record becomes one DEVICENOTICE, filled code by
// code, emitted to the receivers and kept in the grace list.
#include "CCommon.h"

#include "CDevManager.h"
#include "CoreClock.h"
#include "CoreServices.h"
#include "PendingRecords.h"
#include "RecordBlocks.h"
#include "RecordText.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstring>
#include <new>

namespace {

constexpr size_t kSearchEntryBytes = 620;
constexpr int kMaxSearchEntries = 256;
constexpr size_t kVirtualMatrixBytes = 544772;
constexpr size_t kMatrixEntryBytes = 17016;
constexpr int kMaxMatrixEntries = 32;
constexpr size_t kSceneDataBytes = 15270552;
// The facade's own tag in the follow-up requests it sends (a registered integer, never an
// address).
constexpr int32_t kFacadeRequestTag = 1;

int32_t low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
}

int32_t status(const Dorv_Proto_t& r)
{
    return static_cast<int32_t>(static_cast<uint32_t>(r.nParam2) + 1u);
}

int32_t loginStatus(const Dorv_Proto_t& r)
{
    return r.nParam2 == 0 ? 1 : r.nParam2;
}

void* addressOf(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

int windowCountOfLayout(int32_t layout)
{
    switch (layout) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 6;
    case 4:
    case 5: return 8;
    case 6: return 9;
    case 7:
    case 8:
    case 9:
    case 10: return 16;
    case 11:
    case 12: return 25;
    case 13: return 36;
    default: return 0;
    }
}

void raiseCounterAt388(unsigned char* element)
{
    int32_t counter = 0;
    std::memcpy(&counter, element + 388, sizeof counter);
    ++counter;
    std::memcpy(element + 388, &counter, sizeof counter);
}

// The notice's own copy of the block that came with the record; null when none came or
// the copy cannot be made.
void* ownedCopyOfBlock(DEVICENOTICE* n, const PendingRecord& pending)
{
    if (!pending.block || pending.blockSize == 0) {
        return nullptr;
    }
    void* copy = n->allocOwned(pending.blockSize);
    if (copy) {
        std::memcpy(copy, pending.block.get(), pending.blockSize);
    }
    return copy;
}

}  // namespace

void CCommon::DispatchNotice()
{
    // A modal box shown from a dispatch runs a nested event loop in which the tick fires
    // again; the nested tick leaves the queue to the running dispatch, so order is kept.
    if (dispatching) {
        return;
    }
    struct Running
    {
        bool& flag;
        explicit Running(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Running() { flag = false; }
    } running(dispatching);

    // Everything queued at this tick is handled now, in arrival order; records that arrive
    // meanwhile wait for the next tick, so one tick never runs without end.
    std::vector<std::unique_ptr<PendingRecord>> records = PendingRecords::takeAll();
    for (size_t i = 0; i < records.size(); ++i) {
        if (!dispatchOne(*records[i])) {
            PendingRecords::putBackFront(records, i);
            return;
        }
        records[i].reset();
    }
}

bool CCommon::dispatchOne(PendingRecord& pending)
{
    Dorv_Proto_t& r = pending.record;
    DEVICENOTICE* n = new (std::nothrow) DEVICENOTICE();
    if (!n) {
        return false;
    }
    n->AddRef();
    n->nParam1 = r.nParam1;
    n->tTime = CoreClock::nowSeconds();
    n->nMsgId = r.nMsgId;
    const QString device = RecordText::get(r.szDevId);
    bool emitNotice = true;

    switch (r.nMsgId) {
    case LOT_RealMonitor_StartRealPlay:
    case LOT_RealMonitor_StopRealPlay:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3 + 1;
        n->nHandle = static_cast<intptr_t>(r.nParam8);
        break;
    case LOT_RealMonitor_StartRealRecord:
    case LOT_RealMonitor_StopRealRecord:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3 + 1;
        break;
    case LOT_RealMonitor_CaptureRealPicture:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        break;
    case LOT_RealMonitor_SetDisplayRegion:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        freeNexcoreBlock(addressOf(r.nParam4));
        emitNotice = false;
        break;
    case LOT_RealMonitor_SetZoomRect:
        n->nSubId = r.nParam3;
        n->nResult = status(r);
        n->strDevId = device;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = r.nParam3;
        emitNotice = false;
        break;
    case LOT_DataCenter_LoginDevice:
    case LOT_DataCenter_ModifyDevice:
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
        break;
    case LOT_DataCenter_LogoutDevice:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = RecordText::get(r.szText);
        break;
    case 408:
        n->nResult = status(r);
        n->nHandle = static_cast<intptr_t>(r.nParam3);
        n->nValue = static_cast<int32_t>(r.nParam7);
        break;
    case LOT_DataCenter_SearchDevice:
    case LOT_DataCenter_SearchCloudDevice: {
        searchPending = false;
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->nCount = static_cast<int32_t>(r.nParam7);
        void* results = addressOf(r.nParam4);
        if (n->nResult == 1 && n->nCount > 0 && results) {
            // A copy the notice owns, so that receivers on other threads can read it
            // after the emission; Nexcore's buffer is freed right here.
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
        break;
    }
    case LOT_DataCenter_StartRegisterServer:
        emit signalSetRegisterResponse(0, r.nParam2);
        emitNotice = false;
        break;
    case LOT_DataCenter_RegisterDeviceOnline:
        addRegisteredDevice(r);
        emitNotice = false;
        break;
    case LOT_DataCenter_RegisterDeviceOffline:
        RemoveRegisteredDevice(RecordText::get(r.szText));
        emitNotice = false;
        break;
    case LOT_DataCenter_StopRegisterServer:
        emit signalSetRegisterResponse(1, r.nParam2);
        emitNotice = false;
        break;
    case LOT_Playback_SearchRecordFile:
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->nCount = low32(r.llValue2);
        // The list Nexcore holds until the search is closed, copied when the reply
        // arrived; the notice owns the copy.
        if (void* list = ownedCopyOfBlock(n, pending)) {
            n->pData = list;
        }
        break;
    case LOT_Playback_StartPlayback:
    case LOT_Playback_StopPlayback:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        break;
    case LOT_Playback_PausePlayback:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        break;
    case LOT_Playback_StartDownloadRecord:
    case LOT_Playback_StopDownloadRecord:
    case LOT_Playback_DownloadProgress: {
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        void* descriptor = n->allocOwned(kRecordFileBytes);
        if (r.nMsgId == LOT_Playback_StartDownloadRecord) {
            n->strInfo = RecordText::get(r.szText);
            if (descriptor) {
                std::memcpy(descriptor, r.byExtra, kRecordFileBytes);
            }
        } else if (r.nMsgId == LOT_Playback_StopDownloadRecord) {
            n->nValue = low32(r.llValue1);
            if (descriptor) {
                std::memcpy(descriptor, r.byExtra, kRecordFileBytes);
            }
        } else {
            n->nValue = r.nParam2;
            n->strInfo = RecordText::get(r.szText);
            if (descriptor) {
                // 64-bit range in llValue1/llValue2; the 32-bit words only from a sender
                // that fills nothing else.
                const bool wide = r.llValue1 != 0 || r.llValue2 != 0;
                const int64_t start = wide ? r.llValue1 : static_cast<int64_t>(static_cast<int32_t>(r.nParam7));
                const int64_t end = wide ? r.llValue2 : static_cast<int64_t>(static_cast<int32_t>(r.nParam8));
                std::memcpy(static_cast<unsigned char*>(descriptor) + 16, &start, sizeof start);
                std::memcpy(static_cast<unsigned char*>(descriptor) + 24, &end, sizeof end);
            }
        }
        n->pData = descriptor;
        break;
    }
    case LOT_Playback_SetZoomRect:
        n->nSubId = r.nParam3;
        n->nResult = status(r);
        n->strDevId = device;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = static_cast<int32_t>(r.nParam8);
        freeNexcoreBlock(addressOf(r.nParam4));
        break;
    case LOT_Playback_PlayFileEventA:
    case LOT_Playback_PlayFileEventB:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->strInfo = RecordText::get(r.byExtra);
        break;
    case LOT_Playback_CapturePlaybackPicture:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->strInfo = RecordText::get(r.szText);
        break;
    case LOT_PTZ_PtzDirectionControl:
    case LOT_PTZ_PtzLensControl:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = static_cast<int32_t>(r.nParam8);
        break;
    case 604:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = static_cast<int32_t>(r.nParam7);
        emitNotice = false;
        break;
    case LOT_VoiceTalk_StartTalk:
    case LOT_VoiceTalk_StopTalk:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3 + 1;
        break;
    case LOT_VoiceTalk_StartTalkRecord:
    case LOT_VoiceTalk_StopTalkRecord:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->strInfo = RecordText::get(r.szText);
        break;
    case LOT_Alarm_DeviceAlarm:
        n->nSubId = r.nParam2;
        n->nResult = r.nParam3;
        n->strDevId = device;
        n->nChannel = static_cast<int32_t>(r.nParam7);
        n->strTime = RecordText::get(r.szText);
        if (r.nParam3 == 2) {
            emitNotice = false;
        } else {
            emit signalDeviceDown(device.toInt());
        }
        break;
    case LOT_Alarm_StartAlarmVideo:
    case LOT_Alarm_StopAlarmVideo:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nChannel = r.nParam3 + 1;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        emitNotice = false;
        break;
    case LOT_Alarm_FaceDownload:
        if (r.nParam2 == 0) {
            emit signalAlarmPicDownload(device.toInt(), RecordText::get(r.byExtra), RecordText::get(r.szText));
        }
        emitNotice = false;
        break;
    case 908:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        n->strDevId = device;
        n->nChannel = r.nParam3;
        n->strTime = RecordText::get(r.szText);
        n->strExtra = RecordText::get(r.byExtra);
        break;
    case 909:
    case 915:
    case 918:
    case 919:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        if (r.nMsgId == 915) {
            n->pData = addressOf(r.nParam4);
        } else if (r.nMsgId != 909) {
            n->strDevId = device;
        }
        break;
    case 910:
    case 917:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        n->nCount = r.nParam3;
        n->pData = addressOf(r.nParam4);
        if (r.nMsgId == 917 && n->pData) {
            for (int i = 0; i < n->nCount; ++i) {
                raiseCounterAt388(static_cast<unsigned char*>(n->pData) + static_cast<size_t>(i) * 720);
            }
        }
        break;
    case 911:
    case 912:
    case 913:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        n->nCount = r.nParam3;
        n->pData = addressOf(r.nParam4);
        n->nHandle = static_cast<intptr_t>(r.nParam8);
        n->strText = device;
        break;
    case 914:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        n->pData = addressOf(r.nParam4);
        n->strText = device;
        n->strDevId = RecordText::get(r.szText);
        if (n->pData) {
            raiseCounterAt388(static_cast<unsigned char*>(n->pData));
        }
        break;
    case 916:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->nKind = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam8);
        n->nValue = low32(r.llValue1);
        n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
        n->strText = RecordText::get(r.szText);
        n->strDevId = device;
        break;
    case 920:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = QString::number(static_cast<qlonglong>(r.llValue1));
        n->nCount = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = static_cast<int32_t>(r.nParam8);
        break;
    case LOT_FaceCompare_ChannelSetList:
        // The answer to a feature handed over for the compare list: the channel's own
        // result, the person id and the address of the block the request carried, so that
        // its owner frees it now.
        n->nSubId = r.nMsgId;
        n->nResult = r.nParam2;
        n->nValue = r.nParam3;
        n->nHandle = static_cast<intptr_t>(r.nParam4);
        break;
    case LOT_FaceCompare_ChannelCompare: {
        // The candidates: Nexcore's two arrays (person ids, similarities) are copied into
        // blocks the notice owns (pData, pItems, nCount entries each) and freed here; the
        // device is nValue and the request's feature block comes back in nHandle.
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->nValue = static_cast<int32_t>(r.nParam7);
        n->nHandle = static_cast<intptr_t>(r.nParam4);
        auto* ids = static_cast<const int32_t*>(addressOf(r.nParam5));
        auto* scores = reinterpret_cast<const int32_t*>(static_cast<intptr_t>(r.llValue2));
        constexpr int kMaxCandidates = 65536;
        const int count = r.nParam2 == PROTO_OK && ids && scores ? qBound(0, r.nParam3, kMaxCandidates) : 0;
        if (count > 0) {
            const size_t bytes = static_cast<size_t>(count) * sizeof(int32_t);
            // pItems is the notice's own array (deleted with it), pData an owned block.
            void* idCopy = n->allocOwned(bytes);
            auto* scoreCopy = new (std::nothrow) unsigned char[bytes];
            if (idCopy && scoreCopy) {
                std::memcpy(idCopy, ids, bytes);
                std::memcpy(scoreCopy, scores, bytes);
                n->pData = idCopy;
                n->pItems = scoreCopy;
                n->nCount = count;
            } else {
                delete[] scoreCopy;
            }
        }
        if (r.nParam2 == PROTO_OK) {
            freeNexcoreBlock(addressOf(r.nParam5));
            freeNexcoreBlock(reinterpret_cast<void*>(static_cast<intptr_t>(r.llValue2)));
        }
        break;
    }
    case 921:
    case 922:
    case 923:
        n->nSubId = r.nMsgId;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = static_cast<int32_t>(r.nParam8);
        break;
    case LOT_Decode_QueryScene:
        n->nResult = status(r);
        n->strDevId = device;
        n->nHandle = static_cast<intptr_t>(r.nParam3);
        if (r.nParam3 == 4) {
            if (void* scene = ownedCopyOfBlock(n, pending)) {
                n->pData = scene;
            }
        } else if (r.nParam3 == 3 && pending.block && pending.blockSize >= sizeof(int32_t)) {
            int32_t layout = 0;
            std::memcpy(&layout, pending.block.get(), sizeof layout);
            n->nValue = windowCountOfLayout(layout);
        }
        break;
    case LOT_Decode_SetSplit:
        n->nResult = status(r);
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->strDevId = device;
        freeNexcoreBlock(addressOf(r.nParam4));
        break;
    case LOT_Decode_PollingControl:
        n->nResult = status(r);
        n->strDevId = device;
        if (r.nParam3 == 5 || r.nParam3 == 6) {
            n->nKind = r.nParam3;
            freeNexcoreBlock(addressOf(r.nParam4));
        }
        break;
    case LOT_Decode_EnableNVDecoderNode:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->nCount = r.nParam3;
        n->pData = addressOf(r.nParam4);
        break;
    case LOT_Decode_ModifyNVDecoder:
        n->nSubId = r.nParam3;
        n->nResult = status(r);
        n->strDevId = device;
        n->pData = addressOf(r.nParam4);
        n->strInfo = RecordText::get(r.szText);
        break;
    case LOT_Decode_QueryNVDecoder:
    case LOT_Decode_QueryNodeState:
    case LOT_Decode_BlockCommand:
    case LOT_Decode_QueryNodeWindows:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        n->pData = addressOf(r.nParam4);
        break;
    case LOT_Decode_TextCommand:
        n->nSubId = static_cast<int32_t>(r.nParam7);
        n->nResult = status(r);
        n->strDevId = device;
        n->strInfo = RecordText::get(r.szText);
        break;
    case LOT_Decode_SetVirtualMatrix:
        n->nSubId = r.nMsgId;
        n->nResult = status(r);
        n->strDevId = device;
        dispatchVirtualMatrix(n, r);
        break;
    case LOT_Decode_WindowControl:
    case LOT_Decode_PlayChannel:
    case LOT_Decode_ClearWindows:
    case LOT_Decode_SendScene: {
        n->nSubId = r.nParam3;
        n->nResult = status(r);
        n->strDevId = device;
        n->strInfo = RecordText::get(r.szText);
        n->pData = addressOf(r.nParam4);
        if (r.nMsgId == LOT_Decode_WindowControl) {
            n->nHandle = static_cast<intptr_t>(r.nParam8);
            n->nValue = static_cast<int32_t>(r.nParam7);
        } else if (r.nMsgId == LOT_Decode_PlayChannel) {
            n->nHandle = static_cast<intptr_t>(r.nParam7);
        } else if (r.nMsgId == LOT_Decode_SendScene) {
            n->nHandle = static_cast<intptr_t>(r.nParam7);
            n->nValue = static_cast<int32_t>(r.nParam8);
        }
        const size_t wordAt = r.nMsgId == LOT_Decode_ClearWindows ? 4 : 20;
        if ((r.nMsgId == LOT_Decode_ClearWindows || r.nMsgId == LOT_Decode_SendScene) && n->nSubId == 1 &&
            n->pData) {
            int32_t word = 0;
            std::memcpy(&word, static_cast<unsigned char*>(n->pData) + wordAt, sizeof word);
            if (word == 0) {
                freeNexcoreBlock(n->pData);
                n->pData = nullptr;
            }
        }
        break;
    }
    case LOT_DataCenter_UpgradeDevice:
        n->nSubId = r.nParam2;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->strDevId = device;
        break;
    case LOT_DataCenter_UpgradeProgress:
        n->strDevId = device;
        n->nSubId = r.nMsgId;
        n->nAux = r.nParam1;
        n->nHandle = static_cast<intptr_t>(r.nParam7);
        n->nValue = static_cast<int32_t>(r.nParam8);
        break;
    case LOT_Decode_AlarmVideoSpaceFull:
    case LOT_Decode_AlarmPictureSpaceFull:
        emitNotice = false;
        {
            QMutexLocker lock(&graceNoticeLock);
            graceNotices.append(n);
        }
        dispatchStorageFull(r.nMsgId);
        return true;
    default:
        emitNotice = false;
        break;
    }

    if (emitNotice) {
        emit signalDeviceNotice(static_cast<void*>(n));
    }
    QMutexLocker lock(&graceNoticeLock);
    graceNotices.append(n);
    return true;
}

void CCommon::dispatchVirtualMatrix(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    auto* block = static_cast<unsigned char*>(addressOf(r.nParam4));
    if (!block) {
        return;
    }
    if (n->nResult == 1) {
        int32_t count = 0;
        std::memcpy(&count, block + 256, sizeof count);
        if (count > kMaxMatrixEntries) {
            count = kMaxMatrixEntries;
        }
        for (int i = 0; i < count; ++i) {
            const char* entry = reinterpret_cast<const char*>(block + 260 + static_cast<size_t>(i) * kMatrixEntryBytes);
            const QString name = RecordText::get(entry, kMatrixEntryBytes);
            void* scene = allocNexcoreBlock(kSceneDataBytes);
            if (!scene) {
                continue;
            }
            Dorv_Proto_t request{};
            request.nMsgId = LOT_Decode_SendScene;
            request.nParam1 = kFacadeRequestTag;
            request.nParam2 = 1;
            request.nParam4 = reinterpret_cast<intptr_t>(scene);
            request.nParam7 = 0;
            request.nParam8 = 1;
            RecordText::put(request.szDevId, n->strDevId);
            RecordText::put(request.szText, name);
            // Without a post nobody else will ever free the buffer.
            if (!nexcore || post(request, 0) < 0) {
                freeNexcoreBlock(scene);
            }
            qDebug() << "CCommon ----LOT_Decode_SetVirtualMatrix----" << n->strDevId << name;
        }
    }
    freeNexcoreBlock(block);
    n->pData = nullptr;
}

void CCommon::dispatchStorageFull(int code)
{
    const QString what = code == LOT_Decode_AlarmVideoSpaceFull ? tr("Insufficient space to store alarm video.")
                                                                 : tr("Insufficient space to store alarm picture.");
    const QString text = what + QStringLiteral("\n") + tr("Please delete manually.") + QStringLiteral("\n") +
                         tr("The program will close automatically.");
    if (coreServices().showMessage) {
        coreServices().showMessage(text);
    } else {
        qWarning().noquote() << text;
    }
    QCoreApplication::exit(0);
}

void CCommon::addRegisteredDevice(const Dorv_Proto_t& r)
{
    DeviceRecord record;
    record.seqNum = RecordText::get(r.szText);
    record.ip = RecordText::get(r.szDevId);
    record.port = r.nParam2;
    record.manufactory = r.nParam3;
    record.addingMode = 3;
    record.devclass = 1;

    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& known : devices) {
        if (known.seqNum == record.seqNum) {
            return;
        }
    }
    record.name = record.ip;
    QWriteLocker lock(&registeredDeviceLock);
    registeredDevices.insert(record.seqNum, record);
}
