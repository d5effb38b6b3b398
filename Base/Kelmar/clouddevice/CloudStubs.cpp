// Exports of the common interface that cloud devices do not serve: fixed answers.
#include "KelmarPlugin.h"

SDK_EXPORT int32_t SDK_SetPrintDebugSwitch(int32_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SetNetLevel(int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_GetDVRIPByResolveSvr(const char*, uint16_t, const char*, uint16_t, const char*, uint16_t, char*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_RebootDev(int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_MakeKeyFrame(int32_t, int32_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_CapturePicture(int32_t realPlayHandle, const char* path)
{
    return realPlayHandle >= 0 && path ? 0 : -1;
}

SDK_EXPORT int32_t SDK_SetRealPlayDataCallBack(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile(int32_t, int32_t, const void*, intptr_t, SDK_PositionCallback, int32_t, SDK_PlaybackDataCallback, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_PlayBackByRecordFile_V30(int32_t, int32_t, const void*, intptr_t, SDK_StreamCallback, int32_t, SDK_StreamCallback, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_PlayBackByTime(int32_t, int32_t, int32_t, const SDK_Time*, const SDK_Time*, intptr_t, SDK_PositionCallback, int32_t, SDK_PlaybackDataCallback, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_PlayBackScale(int32_t, int32_t, int32_t, int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_DownByFile(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_DownByTime(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StopDown(int32_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetVideoDate(int32_t loginHandle, void* out)
{
    return loginHandle >= 0 && out ? 0 : -1;
}

SDK_EXPORT int32_t SDK_ApplyTalk(int32_t, int32_t, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SendTalkData(int32_t, const uint8_t*, int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetMessageCallBackEx(intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevAlarmInfo(int32_t loginHandle, void* out)
{
    return loginHandle >= 0 && out ? 0 : -1;
}

SDK_EXPORT int32_t SDK_SetDevConfig(int32_t loginHandle, int32_t, const void* record)
{
    return loginHandle >= 0 && record ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDVRLinkChannel(int32_t loginHandle, int32_t, int32_t, SDK_LinkChannel*)
{
    return loginHandle >= 0 ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetChannelCfg(int32_t, SDK_ChannelCfg*, int32_t, int32_t*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetChannelName(int32_t, int32_t, const char*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_GetPreviewConfig(int32_t loginHandle, int32_t, SDK_PreviewConfig* out)
{
    return loginHandle >= 0 && out ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDvrRecordConfig(int32_t loginHandle, int32_t, SDK_WeekSchedule* first, SDK_WeekSchedule* second, SDK_WeekSchedule* third)
{
    return loginHandle >= 0 && first && second && third ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDeviceLog(int32_t loginHandle, const SDK_LogQuery* query, SDK_LogRecord*, int32_t, int32_t*)
{
    return loginHandle >= 0 && query ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDiskInfo(int32_t loginHandle, SDK_DiskInfo* out)
{
    return loginHandle >= 0 && out ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDevDiskState(int32_t, int32_t*, int32_t*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_GetDevRecordState(int32_t, uint8_t*, int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_GetIOStateData(int32_t, int32_t, int32_t*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_ControlIOData(int32_t, int32_t, int32_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_GetDeviceTime(int32_t, int64_t*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetDeviceTime(int32_t, int64_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_CreateNvrUser(int32_t, const void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetNvrConfig(int32_t, const void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_CtrlAirCondition(intptr_t v1, intptr_t v2)
{
    return v1 && v2 ? 0 : -1;
}

SDK_EXPORT int32_t SDK_SetAirConditionInfo(intptr_t v1, intptr_t v2, intptr_t v3)
{
    return v1 && v2 && v3 ? 0 : -1;
}

SDK_EXPORT int32_t SDK_OpenIVAConfig(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SearchDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_ControlDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetNodeState(intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_OpenDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_MoveDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_ContorlDecodeWinPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_ControlDecodePlanPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_ControlScenePlay(intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetVideoOutCfg(intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SetVideoOutCfg(intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetVirtualMatrix(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SetVirtualMatrix(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SetTopWindow(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_VideoOutShowName(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

SDK_EXPORT int32_t SDK_GetDECState(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_ControlDECPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetDECMode(intptr_t, intptr_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StartReverseServer(const char*, int32_t, SDK_RegisterCallback, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StopReverseServer(void)
{
    return -1;
}

SDK_EXPORT int32_t SDK_SetRevlinkCallback(int32_t, intptr_t, intptr_t, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_RedirectDevice(int32_t, const char*, int32_t, intptr_t)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StartUpgrade(int32_t, const char*, void*, SDK_UpgradeCallback)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StopUpgrade(int32_t)
{
    return 1;
}
