// One player plug-in loaded from the program directory, with the PlaySDK_ exports the manager
// calls. Each plug-in is loaded once per process and stays loaded: its library threads may
// still be winding down when the last port closes.
#pragma once

#include "PlaySDK.h"
#include "StreamStart.h"

#include <string>

// The PlaySDK_ exports the manager calls, by their names without the prefix, in the order they
// are taken from a plug-in.
#define DORVM_PLAYER_EXPORTS(X) \
    X(Init) \
    X(SetGlobalDecCallBack) \
    X(SetGlobalFileEndCallBack) \
    X(SetFileEndCallBack) \
    X(SetFileRefCallBack) \
    X(RigisterDrawFun) \
    X(GetFreePort) \
    X(ReleasePort) \
    X(SetStreamOpenMode) \
    X(OpenStream) \
    X(InputData) \
    X(CloseStream) \
    X(OpenFile) \
    X(CloseFile) \
    X(Play) \
    X(Stop) \
    X(Pause) \
    X(Fast) \
    X(Slow) \
    X(PlayOneByOne) \
    X(SetPlayPos) \
    X(GetPlayPos) \
    X(ResetSourceBuffer) \
    X(PlaySound) \
    X(StopSound) \
    X(SetVolume) \
    X(GetVolume) \
    X(AdjustColor) \
    X(GetColor) \
    X(SetDisplayRegion) \
    X(GetPictureSize) \
    X(CapturePicture) \
    X(GetPlayTime) \
    X(GetFileTime) \
    X(GetPlayingTime) \
    X(SetIvsEnable)

struct PlayerPlugin {
    PlayerFamily family = PlayerFamily::Unknown;
    void* handle = nullptr;
#define DORVM_PLAYER_MEMBER(name) decltype(&PlaySDK_##name) name = nullptr;
    DORVM_PLAYER_EXPORTS(DORVM_PLAYER_MEMBER)
#undef DORVM_PLAYER_MEMBER
};

// The loaded plug-in of the family, loading it on first use; null when the file is missing or
// lacks an export. Callbacks are registered once, at load.
const PlayerPlugin* LoadPlayerPlugin(PlayerFamily family, PlaySDK_DecodeCallback decode,
                                     PlaySDK_FileEndCallback fileEnd);
// The folder the plug-ins are loaded from: the program's own.
std::string ProgramDirectory();
