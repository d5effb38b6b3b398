// Exports of the common interface that hikdevice answers with a constant.
#include "KelmarPlugin.h"

SDK_EXPORT int32_t SDK_SetNetLevel(int32_t) { return 0; }
// hikdevice searches for no devices: success with none found, which the count must say.
SDK_EXPORT int32_t SDK_GetNetDevInfo(SDK_NetDevInfo*, int32_t* count, int32_t)
{
    if (count)
        *count = 0;
    return 0;
}
SDK_EXPORT int32_t SDK_GetNetChlInfo(int32_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_SetRealPlayDataCallBack(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_DownByFile(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_DownByTime(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t)
{
    return -1;
}
SDK_EXPORT int32_t SDK_StopDown(int32_t) { return -1; }
SDK_EXPORT int32_t SDK_GetVideoDate(int32_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_SetDevConfig(int32_t, int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_CreateNvrUser(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_SetNvrConfig(int32_t, const void*) { return -1; }
SDK_EXPORT int32_t SDK_CtrlAirCondition(intptr_t v1, intptr_t v2) { return v1 != 0 && v2 != 0 ? 0 : -1; }
SDK_EXPORT int32_t SDK_SetAirConditionInfo(intptr_t v1, intptr_t v2, intptr_t v3)
{
    return v1 != 0 && v2 != 0 && v3 != 0 ? 0 : -1;
}
SDK_EXPORT int32_t SDK_OpenIVAConfig(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

SDK_EXPORT int32_t SDK_SearchDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodeNode(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetNodeState(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_OpenDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_MoveDecodeWindow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ContorlDecodeWinPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlDecodePlanPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_ControlScenePlay(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVideoOutCfg(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetVirtualMatrix(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetTopWindow(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_VideoOutShowName(intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetDECState(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_ControlDECPlay(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_SetDECMode(intptr_t, intptr_t, intptr_t) { return -1; }

SDK_EXPORT int32_t SDK_StartReverseServer(const char*, int32_t, SDK_RegisterCallback, void*) { return -1; }
SDK_EXPORT int32_t SDK_StopReverseServer(void) { return -1; }
SDK_EXPORT int32_t SDK_SetRevlinkCallback(int32_t, intptr_t, intptr_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_RedirectDevice(int32_t, const char*, int32_t, intptr_t) { return -1; }
SDK_EXPORT int32_t SDK_StartUpgrade(int32_t, const char*, void*, SDK_UpgradeCallback) { return -1; }
SDK_EXPORT int32_t SDK_StopUpgrade(int32_t) { return 1; }
