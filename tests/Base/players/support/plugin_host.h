#pragma once
// A small host for the player plug-ins: loads one by path and resolves its PlaySDK_ exports,
// the way the outside host does.
#include <string>

#include "PlaySDK.h"

// Every export of the interface, in the header's order.
#define PLAYSDK_EXPORTS(X)                                                                             \
    X(Init) X(Cleanup) X(SetGlobalDecCallBack) X(SetGlobalAudioDataCallBack) X(SetGlobalFileEndCallBack) \
    X(SetDecCallBack) X(SetVisibleDecCallBack) X(SetFileEndCallBack) X(SetFileEndMsg) X(SetFileRefCallBack) \
    X(RigisterDrawFun) X(GetFreePort) X(ReleasePort) X(SetStreamOpenMode) X(OpenStream) X(InputData)       \
    X(CloseStream) X(OpenFile) X(CloseFile) X(SetOpenStreamType) X(Play) X(Stop) X(Pause) X(Fast) X(Slow)   \
    X(PlayOneByOne) X(PlayOneByOneBack) X(SetPlayPos) X(GetPlayPos) X(SetCurrentFrameNum) X(SetDecCBStream) \
    X(RefreshPlay) X(ResetSourceBuffer) X(ResetBuffer) X(PlaySound) X(StopSound) X(PlaySoundShare)          \
    X(StopSoundShare) X(SetVolume) X(GetVolume) X(AdjustColor) X(GetColor) X(SetDisplayRegion)              \
    X(GetPictureSize) X(CapturePicture) X(GetPlayTime) X(GetFileTime) X(GetPlayedFrames)                    \
    X(GetFileTotalFrames) X(GetCurrentFrameNum) X(GetSourceBufferRemain) X(GetLastError) X(GetBufferValue)  \
    X(GetPlayingTime) X(StartRecord) X(StopRecord) X(OpenAudioRecord) X(CloseAudioRecord) X(QueryPlayInfo)  \
    X(StartAVIResizeConvert) X(StopAVIResizeConvert) X(SetIVSTrack) X(SetFastOpenVideo) X(SetIvsEnable)

struct PlaySdk {
#define PLAYSDK_MEMBER(name) decltype(&PlaySDK_##name) name = nullptr;
    PLAYSDK_EXPORTS(PLAYSDK_MEMBER)
#undef PLAYSDK_MEMBER
    std::string name;
    void* handle = nullptr;

    // Loads bin/lib<name>.so beside the test program; the error text when it cannot.
    std::string load(const std::string& pluginName);
};

// The folder of the running test program (where every plug-in and library is built).
std::string programDirectory();
