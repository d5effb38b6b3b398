// One player plug-in loaded from the program directory, with the PlaySDK_ exports the manager
// calls. Each plug-in is loaded once per process and stays loaded: its library threads may
// still be winding down when the last port closes.
#pragma once

#include "PlaySDK.h"
#include "StreamStart.h"

#include <string>

struct PlayerPlugin {
    PlayerFamily family = PlayerFamily::Unknown;
    void* handle = nullptr;

    decltype(&PlaySDK_Init) Init = nullptr;
    decltype(&PlaySDK_SetGlobalDecCallBack) SetGlobalDecCallBack = nullptr;
    decltype(&PlaySDK_SetGlobalFileEndCallBack) SetGlobalFileEndCallBack = nullptr;
    decltype(&PlaySDK_SetFileEndCallBack) SetFileEndCallBack = nullptr;
    decltype(&PlaySDK_SetFileRefCallBack) SetFileRefCallBack = nullptr;
    decltype(&PlaySDK_RigisterDrawFun) RigisterDrawFun = nullptr;
    decltype(&PlaySDK_GetFreePort) GetFreePort = nullptr;
    decltype(&PlaySDK_ReleasePort) ReleasePort = nullptr;
    decltype(&PlaySDK_SetStreamOpenMode) SetStreamOpenMode = nullptr;
    decltype(&PlaySDK_OpenStream) OpenStream = nullptr;
    decltype(&PlaySDK_InputData) InputData = nullptr;
    decltype(&PlaySDK_CloseStream) CloseStream = nullptr;
    decltype(&PlaySDK_OpenFile) OpenFile = nullptr;
    decltype(&PlaySDK_CloseFile) CloseFile = nullptr;
    decltype(&PlaySDK_Play) Play = nullptr;
    decltype(&PlaySDK_Stop) Stop = nullptr;
    decltype(&PlaySDK_Pause) Pause = nullptr;
    decltype(&PlaySDK_Fast) Fast = nullptr;
    decltype(&PlaySDK_Slow) Slow = nullptr;
    decltype(&PlaySDK_PlayOneByOne) PlayOneByOne = nullptr;
    decltype(&PlaySDK_SetPlayPos) SetPlayPos = nullptr;
    decltype(&PlaySDK_GetPlayPos) GetPlayPos = nullptr;
    decltype(&PlaySDK_ResetSourceBuffer) ResetSourceBuffer = nullptr;
    decltype(&PlaySDK_PlaySound) PlaySound = nullptr;
    decltype(&PlaySDK_StopSound) StopSound = nullptr;
    decltype(&PlaySDK_SetVolume) SetVolume = nullptr;
    decltype(&PlaySDK_GetVolume) GetVolume = nullptr;
    decltype(&PlaySDK_AdjustColor) AdjustColor = nullptr;
    decltype(&PlaySDK_GetColor) GetColor = nullptr;
    decltype(&PlaySDK_SetDisplayRegion) SetDisplayRegion = nullptr;
    decltype(&PlaySDK_GetPictureSize) GetPictureSize = nullptr;
    decltype(&PlaySDK_CapturePicture) CapturePicture = nullptr;
    decltype(&PlaySDK_GetPlayTime) GetPlayTime = nullptr;
    decltype(&PlaySDK_GetFileTime) GetFileTime = nullptr;
    decltype(&PlaySDK_GetPlayingTime) GetPlayingTime = nullptr;
    decltype(&PlaySDK_SetIvsEnable) SetIvsEnable = nullptr;
};

// The loaded plug-in of the family, loading it on first use; null when the file is missing or
// lacks an export. Callbacks are registered once, at load.
const PlayerPlugin* LoadPlayerPlugin(PlayerFamily family, PlaySDK_DecodeCallback decode,
                                     PlaySDK_FileEndCallback fileEnd);
// The folder the plug-ins are loaded from: the program's own.
std::string ProgramDirectory();
