// The notice tick's dispatch: every queued record becomes one DEVICENOTICE, filled by the
// handler of its code (CCommonNotices*.cpp), emitted to the receivers and kept in the grace
// list.
#include "CCommon.h"

#include "CDevManager.h"
#include "CoreClock.h"
#include "CoreServices.h"
#include "PendingRecords.h"
#include "RecordText.h"

#include <QCoreApplication>
#include <QDebug>

#include <new>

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

    const NoticeFate fate = fillNotice(n, pending);
    if (fate == NoticeFate::Handled) {
        return true;
    }
    if (fate == NoticeFate::Emit) {
        emit signalDeviceNotice(static_cast<void*>(n));
    }
    QMutexLocker lock(&graceNoticeLock);
    graceNotices.append(n);
    return true;
}

CCommon::NoticeFate CCommon::fillNotice(DEVICENOTICE* n, PendingRecord& pending)
{
    switch (pending.record.nMsgId) {
    case LOT_RealMonitor_StartRealPlay:
    case LOT_RealMonitor_StopRealPlay:
        return noticeRealPlay(n, pending);
    case LOT_RealMonitor_StartRealRecord:
    case LOT_RealMonitor_StopRealRecord:
        return noticeRealRecord(n, pending);
    case LOT_RealMonitor_CaptureRealPicture:
        return noticeRealCapture(n, pending);
    case LOT_RealMonitor_SetDisplayRegion:
        return noticeDisplayRegion(n, pending);
    case LOT_RealMonitor_SetZoomRect:
        return noticeRealZoom(n, pending);
    case LOT_DataCenter_LoginDevice:
    case LOT_DataCenter_ModifyDevice:
        return noticeLogin(n, pending);
    case LOT_DataCenter_LogoutDevice:
        return noticeLogout(n, pending);
    case 408:
        return notice408(n, pending);
    case LOT_DataCenter_SearchDevice:
    case LOT_DataCenter_SearchCloudDevice:
        return noticeDeviceSearch(n, pending);
    case LOT_DataCenter_StartRegisterServer:
        return noticeRegisterServerStart(n, pending);
    case LOT_DataCenter_RegisterDeviceOnline:
        return noticeRegisterDeviceOnline(n, pending);
    case LOT_DataCenter_RegisterDeviceOffline:
        return noticeRegisterDeviceOffline(n, pending);
    case LOT_DataCenter_StopRegisterServer:
        return noticeRegisterServerStop(n, pending);
    case LOT_Playback_SearchRecordFile:
        return noticeRecordSearch(n, pending);
    case LOT_Playback_StartPlayback:
    case LOT_Playback_StopPlayback:
        return noticePlayback(n, pending);
    case LOT_Playback_PausePlayback:
        return noticePlaybackPause(n, pending);
    case LOT_Playback_StartDownloadRecord:
        return noticeDownloadStart(n, pending);
    case LOT_Playback_StopDownloadRecord:
        return noticeDownloadStop(n, pending);
    case LOT_Playback_DownloadProgress:
        return noticeDownloadProgress(n, pending);
    case LOT_Playback_SetZoomRect:
        return noticePlaybackZoom(n, pending);
    case LOT_Playback_PlayFileEventA:
    case LOT_Playback_PlayFileEventB:
        return noticePlayFileEvent(n, pending);
    case LOT_Playback_CapturePlaybackPicture:
        return noticePlaybackCapture(n, pending);
    case LOT_PTZ_PtzDirectionControl:
    case LOT_PTZ_PtzLensControl:
        return noticePtz(n, pending);
    case 604:
        return notice604(n, pending);
    case LOT_VoiceTalk_StartTalk:
    case LOT_VoiceTalk_StopTalk:
        return noticeTalk(n, pending);
    case LOT_VoiceTalk_StartTalkRecord:
    case LOT_VoiceTalk_StopTalkRecord:
        return noticeTalkRecord(n, pending);
    case LOT_Alarm_DeviceAlarm:
        return noticeDeviceAlarm(n, pending);
    case LOT_Alarm_StartAlarmVideo:
    case LOT_Alarm_StopAlarmVideo:
        return noticeAlarmVideo(n, pending);
    case LOT_Alarm_FaceDownload:
        return noticeFaceDownload(n, pending);
    case 908:
        return noticeFace908(n, pending);
    case 909:
        return noticeFace909(n, pending);
    case 910:
        return noticeFace910(n, pending);
    case 911:
    case 912:
    case 913:
        return noticeFaceLists(n, pending);
    case 914:
        return noticeFace914(n, pending);
    case 915:
        return noticeFace915(n, pending);
    case 916:
        return noticeFace916(n, pending);
    case 917:
        return noticeFace917(n, pending);
    case 918:
    case 919:
        return noticeFaceServerDevice(n, pending);
    case 920:
        return noticeFace920(n, pending);
    case LOT_FaceCompare_ChannelSetList:
        return noticeChannelSetList(n, pending);
    case LOT_FaceCompare_ChannelCompare:
        return noticeChannelCompare(n, pending);
    case 921:
    case 922:
    case 923:
        return noticeRelayEvent(n, pending);
    case LOT_Decode_QueryScene:
        return noticeDecodeScene(n, pending);
    case LOT_Decode_SetSplit:
        return noticeDecodeSplit(n, pending);
    case LOT_Decode_PollingControl:
        return noticeDecodePolling(n, pending);
    case LOT_Decode_EnableNVDecoderNode:
        return noticeDecodeEnableNode(n, pending);
    case LOT_Decode_ModifyNVDecoder:
        return noticeDecodeModifyNode(n, pending);
    case LOT_Decode_QueryNVDecoder:
    case LOT_Decode_QueryNodeState:
    case LOT_Decode_BlockCommand:
    case LOT_Decode_QueryNodeWindows:
        return noticeDecodeQuery(n, pending);
    case LOT_Decode_TextCommand:
        return noticeDecodeTextCommand(n, pending);
    case LOT_Decode_SetVirtualMatrix:
        return noticeDecodeVirtualMatrix(n, pending);
    case LOT_Decode_WindowControl:
        return noticeDecodeWindowControl(n, pending);
    case LOT_Decode_PlayChannel:
        return noticeDecodePlayChannel(n, pending);
    case LOT_Decode_ClearWindows:
        return noticeDecodeClearWindows(n, pending);
    case LOT_Decode_SendScene:
        return noticeDecodeSendScene(n, pending);
    case LOT_DataCenter_UpgradeDevice:
        return noticeUpgrade(n, pending);
    case LOT_DataCenter_UpgradeProgress:
        return noticeUpgradeProgress(n, pending);
    case LOT_Decode_AlarmVideoSpaceFull:
    case LOT_Decode_AlarmPictureSpaceFull:
        return noticeStorageFull(n, pending);
    default:
        // Any other code keeps a notice with only its header set, and emits nothing.
        return NoticeFate::Quiet;
    }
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
