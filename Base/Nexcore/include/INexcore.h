// The data-logic library's interface object and its four exports.
//
// Order of use: InitNexcore, CreateNexcore, INexcore::Init (callback, user value),
// SetStoragePaths, InitSpaceSize, then any operation; at the end INexcore::Uninit,
// DestroyNexcore, UninitNexcore.
//
// Requests are posted as Dorv_Proto_t records with PostMsg; Nexcore copies the record at once.
// Replies and notices arrive through the notice callback, on Nexcore's output thread (or on the
// posting thread for a synchronous request), with a record that is valid only during the call.
//
// Memory handed out with a reply: the device-search buffer of 414 and 415 (nParam4, nParam7
// entries of 620 bytes) is allocated with std::calloc and belongs to the receiver, who releases
// it with std::free. The channel information of a login reply (nParam5) stays Nexcore's and is
// valid while the device stays registered.
//
// Results: 0 or a positive value on success, -1 on failure, unless an operation says otherwise.
#pragma once

#include "Dorv_Proto.h"

#include <cstdint>

#if defined(__GNUC__)
#define NEXCORE_API extern "C" __attribute__((visibility("default")))
#else
#define NEXCORE_API extern "C"
#endif

// A native window handle (the X11 window id), pointer-sized.
typedef intptr_t NexWindowHandle;

// Notice callback: (record, user value given to Init).
typedef void (*NexcoreNoticeCallback)(const Dorv_Proto_t* record, void* user);
// Draw callback: (window handle, drawing context, user value).
typedef void (*NexcoreDrawCallback)(NexWindowHandle window, void* drawingContext, void* user);
// Second callback pair: stored only.
typedef void (*NexcoreAuxCallback)(void* user);

class INexcore {
public:
    /* 0 */ virtual ~INexcore() = default;
    // Starts the library: the transport and player libraries and the queue threads.
    /* 1 */ virtual int Init(NexcoreNoticeCallback callback, void* user) = 0;
    // Stops the queue threads (waiting for them) and the outside libraries; no notice
    // arrives after it has returned.
    /* 2 */ virtual int Uninit() = 0;
    /* 3 */ virtual int SetCallbackA(NexcoreDrawCallback callback, void* user) = 0;
    /* 4 */ virtual int SetCallbackB(NexcoreAuxCallback callback, void* user) = 0;
    // sync 0: queued, result 0; sync 1: handled before the call returns, and a reply that
    // keeps the request's flag reaches the callback first. -1 when not running.
    /* 5 */ virtual int PostMsg(const Dorv_Proto_t* record, int sync) = 0;
    /* 6 */ virtual int SetRealplayColor(const char* devId, int channel, int brightness, int contrast,
                                         int saturation, int hue) = 0;
    /* 7 */ virtual int GetRealplayColor(const char* devId, int channel, int* brightness, int* contrast,
                                         int* saturation, int* hue) = 0;
    /* 8 */ virtual int OpenSound(const char* devId, int channel, NexWindowHandle window) = 0;
    /* 9 */ virtual int CloseSound() = 0;
    /* 10 */ virtual int SetVolume(const char* devId, int channel, NexWindowHandle window, int volume) = 0;
    /* 11 */ virtual int GetVolume(const char* devId, int channel, NexWindowHandle window, int* volume) = 0;
    /* 12 */ virtual int FastPlayback(NexWindowHandle window) = 0;
    /* 13 */ virtual int SlowPlayback(NexWindowHandle window) = 0;
    /* 14 */ virtual int NormalPlayback(NexWindowHandle window) = 0;
    /* 15 */ virtual int StepPlayback(NexWindowHandle window, int direction) = 0;
    /* 16 */ virtual int GetPlaybackSpeed(NexWindowHandle window) = 0;
    /* 17 */ virtual int OpenPlayFile(int manufactory, const char* path, NexWindowHandle window) = 0;
    /* 18 */ virtual int ClosePlayFile(NexWindowHandle window) = 0;
    /* 19 */ virtual int PausePlayFile(NexWindowHandle window) = 0;
    /* 20 */ virtual int FastPlayFile(NexWindowHandle window) = 0;
    /* 21 */ virtual int SlowPlayFile(NexWindowHandle window) = 0;
    /* 22 */ virtual int NormalPlayFile(NexWindowHandle window) = 0;
    /* 23 */ virtual int StepPlayFile(NexWindowHandle window, int direction) = 0;
    /* 24 */ virtual int GetDeviceState(const char* devId, int* online, int* live, int* playback,
                                        int* recording, int* talk) = 0;
    /* 25 */ virtual int GetChannelState(const char* devId, int channel, int streamType, int* live,
                                         int* playback, int* recording, int* talk) = 0;
    // kind 0 live view, 1 remote playback, 2 local file (handle: a window), 3 alarm video.
    /* 26 */ virtual int GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* out3,
                                       int* out4, int* out5, int* out6) = 0;
    // devId: 64 bytes.
    /* 27 */ virtual int GetSoundChannel(int* a, int* b, int* c, char* devId, int* channel,
                                         NexWindowHandle* window, int* streamType) = 0;
    /* 28 */ virtual int GetPictureSize(NexWindowHandle window, int* kind, int* width, int* height) = 0;
    /* 29 */ virtual int GetStreamFlux(NexWindowHandle window, const char* devId, int channel,
                                       int* streamType, int* flux) = 0;
    // Paths are UTF-8, at most 255 bytes each.
    /* 30 */ virtual int SetStoragePaths(const char* alarmPicturePath, const char* alarmVideoPath,
                                         const char* faceComparePath) = 0;
    /* 31 */ virtual int InitSpaceSize(int policy, int64_t videoKeepSize, int64_t pictureKeepSize) = 0;
    /* 32 */ virtual int Nop() = 0;
    // a1, a2 and a8 carry addresses (a text, a picture, the output buffer).
    /* 33 */ virtual int ValidateArgs(intptr_t a1, intptr_t a2, int a3, int a4, int a5, int a6, int a7, intptr_t a8) = 0;
    /* 34 */ virtual int RelayPassThrough34(intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 35 */ virtual int RelayPassThrough35(intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 36 */ virtual int RelayPassThrough36(intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 37 */ virtual int DecodeDeviceSet(const char* devId, const void* value) = 0;
    /* 38 */ virtual int DecodeDeviceAccount(const char* devId, const void* account) = 0;
    /* 39 */ virtual bool SetPlayFilePos(NexWindowHandle window, float position) = 0;
    /* 40 */ virtual float GetPlayFilePos(NexWindowHandle window) = 0;
    /* 41 */ virtual int GetPlayFileTime(NexWindowHandle window) = 0;
    /* 42 */ virtual int GetPlayFileTotalTime(NexWindowHandle window) = 0;
    /* 43 */ virtual int SetPlayFileParam(NexWindowHandle window, int value) = 0;
    /* 44 */ virtual int SetAlarmVideoLocalAbility(const char* devId, int value) = 0;
    /* 45 */ virtual int PauseAlarmVideo(const char* devId, int channel, int* value) = 0;
    // Device calls: the device id is replaced by the device's login handle (0 when the
    // device is not registered) and the call goes to the transport library.
    /* 46 */ virtual int DeviceRelayCall46(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 47 */ virtual int GetFaceLibs(const char* devId, void* libs, int capacity, int* count, int timeoutMs) = 0;
    /* 48 */ virtual int DeviceRelayCall48(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 49 */ virtual int DeviceRelayCall49(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 50 */ virtual int AddFacePerson(const char* devId, const char* libraryId, const void* person,
                                       char* personIdOut, int personIdSize) = 0;
    /* 51 */ virtual int ModifyFacePerson(const char* devId, const char* libraryId, const void* person) = 0;
    /* 52 */ virtual int DeviceRelayCall52(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 53 */ virtual int QueryFacePersons(const char* devId, const void* condition, void* persons, int capacity,
                                          int* count) = 0;
    /* 54 */ virtual int AddFacePicture(const char* devId, const char* personId, const char* data, int length,
                                        void* pictureOut, int timeoutMs) = 0;
    /* 55 */ virtual int DownloadFacePicture(const char* devId, const void* picture, char* path, int pathLength,
                                             int* size) = 0;
    /* 56 */ virtual int DeleteFacePicture(const char* devId, const void* picture) = 0;
    /* 57 */ virtual int DeviceRelayCall57(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 58 */ virtual int DeviceRelayCall58(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 59 */ virtual int DeviceRelayCall59(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 60 */ virtual int DeviceRelayCall60(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 61 */ virtual int DeviceRelayCall61(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 62 */ virtual int DeviceRelayCall62(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 63 */ virtual int SearchFaceRecords(const char* devId, void* condition, void* results, int maxCount,
                                           int* count) = 0;
    /* 64 */ virtual int DownloadEventPicture(const char* path, int pathLength, void* regions, int regionCount,
                                              int reserved) = 0;
    /* 65 */ virtual int DeviceRelayCall65(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /* 66 */ virtual int GetChannelStreamInfo(const char* devId, int channel, int kind, int* data) = 0;
    /* 67 */ virtual int SetIvsEnable(int enable) = 0;
    /* 68 */ virtual int LoginCloudAccount(const char* account, const char* password) = 0;
    /* 69 */ virtual int LogoutCloudAccount(int accountHandle) = 0;
    /* 70 */ virtual int DeviceRelayCall70(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
};

// Always 0.
NEXCORE_API int InitNexcore();
// A new Nexcore object; null when it cannot be created.
NEXCORE_API INexcore* CreateNexcore();
// Deletes the object; null is ignored. Always 0.
NEXCORE_API int DestroyNexcore(INexcore* nexcore);
// Always 0.
NEXCORE_API int UninitNexcore();
