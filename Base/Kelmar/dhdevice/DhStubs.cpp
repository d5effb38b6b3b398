// Exports of the common interface that dh devices do not serve.
#include "KelmarPlugin.h"

SDK_EXPORT int32_t SDK_ContorlDecodeWinPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_OpenIVAConfig(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetRealPlayDataCallBack(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodePlanPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetNodeState(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetMessageCallBackEx(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetTopWindow(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_VideoOutShowName(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_MoveDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_OpenDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SearchDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlScenePlay(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

SDK_EXPORT int32_t SDK_DownByFile(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SetRevlinkCallback(int32_t, intptr_t, intptr_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_RedirectDevice(int32_t, const char*, int32_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_ControlDECPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_GetDECState(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_GetNetChlInfo(int32_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_CreateNvrUser(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_SetNvrConfig(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_SetDECMode(intptr_t, intptr_t, intptr_t) { return -1; }

SDK_EXPORT int32_t SDK_SetAirConditionInfo(intptr_t a, intptr_t b, intptr_t c) { return a && b && c ? 0 : -1; }
SDK_EXPORT int32_t SDK_CtrlAirCondition(intptr_t a, intptr_t b) { return a && b ? 0 : -1; }
SDK_EXPORT int32_t SDK_DownByTime(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return -1;
}
SDK_EXPORT int32_t SDK_StopDown(int32_t) { return -1; }
