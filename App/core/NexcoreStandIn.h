#pragma once
// TEMPORARY until Nexcore's public headers are merged.
#include <cstdint>
struct Dorv_Proto_t
{
    int32_t nMsgId = 0;
    int32_t nParam1 = 0;
    int32_t nParam2 = 0;
    int32_t nParam3 = 0;
    intptr_t nParam4 = 0;
    intptr_t nParam5 = 0;
    int32_t nParam6 = 0;
    intptr_t nParam7 = 0;
    int32_t nParam8 = 0;
    int64_t llValue1 = 0;
    int64_t llValue2 = 0;
    char szDevId[256] = {};
    char szText[256] = {};
    char byExtra[768] = {};
};
enum ProtoMsgId_t {
    LOT_RealMonitor_StartRealPlay = 201, LOT_RealMonitor_StartWebServerRealplay = 202, LOT_RealMonitor_StopRealPlay = 204,
    LOT_RealMonitor_StopWebServerRealplay = 205, LOT_RealMonitor_StartRealRecord = 208, LOT_RealMonitor_StopRealRecord = 209,
    LOT_RealMonitor_CaptureRealPicture = 210, LOT_RealMonitor_SetChannelIvsShow = 217, LOT_RealMonitor_SetDisplayRegion = 221,
    LOT_RealMonitor_SetZoomRect = 222, LOT_DataCenter_LoginDevice = 401, LOT_DataCenter_ModifyDevice = 402,
    LOT_DataCenter_LogoutDevice = 403, LOT_DataCenter_DevVerifyTime = 413, LOT_DataCenter_SearchDevice = 414,
    LOT_DataCenter_SearchCloudDevice = 415, LOT_DataCenter_StartRegisterServer = 416, LOT_DataCenter_RegisterDeviceOnline = 417,
    LOT_DataCenter_RegisterDeviceOffline = 418, LOT_DataCenter_StopRegisterServer = 419, LOT_Playback_SearchRecordFile = 501,
    LOT_Playback_CloseRecordSearch = 502, LOT_Playback_StartPlayback = 503, LOT_Playback_PausePlayback = 504,
    LOT_Playback_StopPlayback = 505, LOT_Playback_SyncPlayback = 506, LOT_Playback_PlayTimeNotice = 507,
    LOT_Playback_StartPlaybackSave = 508, LOT_Playback_StopPlaybackSave = 509, LOT_Playback_StartDownloadRecord = 510,
    LOT_Playback_StopDownloadRecord = 511, LOT_Playback_DownloadProgress = 512, LOT_Playback_SetZoomRect = 515,
    LOT_Playback_PlayFileEventA = 516, LOT_Playback_CapturePlaybackPicture = 517, LOT_Playback_PlayFileEventB = 518,
    LOT_Playback_SetChannelIvsShow = 519, LOT_PTZ_PtzDirectionControl = 601, LOT_PTZ_PtzLensControl = 602,
    LOT_PTZ_PtzGotoPreset = 603, LOT_PTZ_Ptz3DPosition = 607, LOT_PTZ_PtzPresetControl = 609, LOT_PTZ_PtzTrackControl = 610,
    LOT_VoiceTalk_StartTalk = 701, LOT_VoiceTalk_StopTalk = 702, LOT_VoiceTalk_StartTalkRecord = 703,
    LOT_VoiceTalk_StopTalkRecord = 704, LOT_Alarm_DeviceAlarm = 801, LOT_Alarm_ControlAlarmOut = 802,
    LOT_Alarm_IntelligentAlarm = 804, LOT_Alarm_StartAlarmVideo = 809, LOT_Alarm_StopAlarmVideo = 810,
    LOT_Alarm_FaceDownload = 811, LOT_FaceCompare_Request903 = 903, LOT_FaceCompare_Request905 = 905,
    LOT_Decode_Scene = 1001, LOT_Decode_SetSplit = 1002, LOT_Decode_Polling = 1003, LOT_Decode_EnableNVDecoderNode = 1004,
    LOT_Decode_ModifyNVDecoder = 1005, LOT_Decode_QueryNVDecoder = 1006, LOT_Decode_Request1007 = 1007,
    LOT_Decode_QueryNodeState = 1008, LOT_Decode_Request1009 = 1009, LOT_Decode_SetVirtualMatrix = 1010,
    LOT_Decode_QueryNodeWindows = 1011, LOT_Decode_WindowControl = 1012, LOT_Decode_PlayChannel = 1014,
    LOT_Decode_ClearWindows = 1015, LOT_Decode_SendScene = 1016, LOT_DataCenter_UpgradeDevice = 1017,
    LOT_DataCenter_CancelUpgradeDevice = 1018, LOT_DataCenter_UpgradeProgress = 1019,
    LOT_Decode_AlarmVideoSpaceFull = 1020, LOT_Decode_AlarmPictureSpaceFull = 1021,
};
typedef void (*NexcoreCallback)(Dorv_Proto_t*, void*);
class INexcore
{
public:
    virtual ~INexcore() = default;
    virtual int Init(NexcoreCallback cb, void* user) = 0;
    virtual int Uninit() = 0;
    virtual int PostMsg(Dorv_Proto_t* record, int sync) = 0;
    virtual int GetDeviceState(const char* dev, int* a, int* b, int* c, int* d, int* e) = 0;
    virtual int SetStoragePaths(const char* a, const char* b, const char* c) = 0;
    virtual int InitSpaceSize(int policy, int64_t a, int64_t b) = 0;
    virtual int SetAlarmVideoLocalAbility(const char* dev, int value) = 0;
    virtual int SetIvsEnable(int flag) = 0;
};
int InitNexcore();
INexcore* CreateNexcore();
int DestroyNexcore(INexcore*);
int UninitNexcore();
