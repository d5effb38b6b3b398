// Exports of the common interface that ONVIF devices do not serve through this plug-in.
#include "KelmarPlugin.h"

// -1: not offered.
SDK_EXPORT int32_t SDK_RebootDev(int32_t) { return -1; }
SDK_EXPORT int32_t SDK_SetNetLevel(int32_t) { return -1; }
SDK_EXPORT int32_t SDK_StopTalk(int32_t) { return -1; }
SDK_EXPORT int32_t SDK_GetDVRIPByResolveSvr(const char*, uint16_t, const char*, uint16_t, const char*, uint16_t, char*)
{
    return -1;
}
SDK_EXPORT int32_t SDK_ControlDECPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_GetDECState(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SetRealPlayDataCallBack(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_ApplyTalk(int32_t, int32_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_ControlIOData(int32_t, int32_t, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_GetDevDiskState(int32_t, int32_t*, int32_t*) { return -1; }
SDK_EXPORT int32_t SDK_GetDevRecordState(int32_t, uint8_t*, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_GetIOStateData(int32_t, int32_t, int32_t*) { return -1; }
SDK_EXPORT int32_t SDK_MakeKeyFrame(int32_t, int32_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SendTalkData(int32_t, const uint8_t*, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_SetChannelName(int32_t, int32_t, const char*) { return -1; }
SDK_EXPORT int32_t SDK_SetDECMode(intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SetDeviceTime(int32_t, int64_t) { return -1; }
SDK_EXPORT int32_t SDK_QueryRecordFile(int32_t, int32_t, int32_t, const SDK_Time*, const SDK_Time*, int32_t,
                                       SDK_RecordFile*, int32_t*, intptr_t, intptr_t, uint8_t, const char*, intptr_t)
{
    return -1;
}
SDK_EXPORT int32_t SDK_PlayBackByRecordFile(int32_t, int32_t, const void*, intptr_t, SDK_PositionCallback, int32_t,
                                            SDK_PlaybackDataCallback, void*)
{
    return -1;
}
SDK_EXPORT int32_t SDK_PlayBackByRecordFile_V30(int32_t, int32_t, const void*, intptr_t, SDK_StreamCallback, int32_t,
                                                SDK_StreamCallback, void*)
{
    return -1;
}
SDK_EXPORT int32_t SDK_PlayBackByTime(int32_t, int32_t, int32_t, const SDK_Time*, const SDK_Time*, intptr_t,
                                      SDK_PositionCallback, int32_t, SDK_PlaybackDataCallback, void*)
{
    return -1;
}
SDK_EXPORT int32_t SDK_PlayBackByTime_V30(int32_t, int32_t, int32_t, intptr_t, const SDK_Time*, const SDK_Time*,
                                          intptr_t, SDK_StreamCallback, int32_t, SDK_StreamCallback, void*)
{
    return -1;
}
SDK_EXPORT int32_t SDK_CreateNvrUser(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_GetDeviceTime(int32_t, int64_t*) { return -1; }
SDK_EXPORT int32_t SDK_PausePlayBack(int32_t, uint8_t) { return -1; }
SDK_EXPORT int32_t SDK_SetNvrConfig(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_StopPlayBack(int32_t, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_GetChannelCfg(int32_t, SDK_ChannelCfg*, int32_t, int32_t*) { return -1; }
SDK_EXPORT int32_t SDK_GetChannelName(int32_t, int32_t, char*, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_PlayBackScale(int32_t, int32_t, int32_t, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_RedirectDevice(int32_t, const char*, int32_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SeekPlayBack(int32_t, int32_t, int64_t, int64_t) { return -1; }
SDK_EXPORT int32_t SDK_SetRevlinkCallback(int32_t, intptr_t, intptr_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_StartReverseServer(const char*, int32_t, SDK_RegisterCallback, void*) { return -1; }
SDK_EXPORT int32_t SDK_StartUpgrade(int32_t, const char*, void*, SDK_UpgradeCallback) { return -1; }
SDK_EXPORT int32_t SDK_StartTalk(int32_t, int32_t, intptr_t, const int32_t*, SDK_TalkDataCallback, void*) { return -1; }
SDK_EXPORT int32_t SDK_DownByFile(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }

// 0: accepted, nothing to do.
SDK_EXPORT int32_t SDK_GetNodeState(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetMessageCallBackEx(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ContorlDecodeWinPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_OpenIVAConfig(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_DownByTime(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}
SDK_EXPORT int32_t SDK_StopDown(int32_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlScenePlay(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SearchDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetTopWindow(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_VideoOutShowName(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_MoveDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_OpenDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodePlanPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

SDK_EXPORT int32_t SDK_StopUpgrade(int32_t) { return 1; }

// Accepted when the arguments a caller must give are there.
SDK_EXPORT int32_t SDK_CapturePicture(int32_t a, const char* b) { return a >= 0 && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetDevAlarmInfo(int32_t a, void* b) { return a >= 0 && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetDiskInfo(int32_t a, SDK_DiskInfo* b) { return a >= 0 && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetVideoDate(int32_t a, void* b) { return a >= 0 && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetDevConfig(int32_t a, SDK_DevConfig* b, intptr_t, intptr_t, intptr_t) { return a >= 0 && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetDeviceLog(int32_t a, const SDK_LogQuery* b, SDK_LogRecord*, int32_t, int32_t*)
{
    return a >= 0 && b ? 0 : -1;
}
SDK_EXPORT int32_t SDK_GetDvrRecordConfig(int32_t a, int32_t, SDK_WeekSchedule* c, SDK_WeekSchedule* d,
                                          SDK_WeekSchedule* e)
{
    return a >= 0 && c && d && e ? 0 : -1;
}
SDK_EXPORT int32_t SDK_GetPreviewConfig(int32_t a, int32_t, SDK_PreviewConfig* c) { return a >= 0 && c ? 0 : -1; }
SDK_EXPORT int32_t SDK_SetDevConfig(int32_t a, int32_t, const void* c) { return a >= 0 && c ? 0 : -1; }
SDK_EXPORT int32_t SDK_GetDVRLinkChannel(int32_t a, int32_t, int32_t, SDK_LinkChannel*) { return a >= 0 ? 0 : -1; }
SDK_EXPORT int32_t SDK_SetAirConditionInfo(intptr_t a, intptr_t b, intptr_t c) { return a && b && c ? 0 : -1; }
SDK_EXPORT int32_t SDK_CtrlAirCondition(intptr_t a, intptr_t b) { return a && b ? 0 : -1; }
