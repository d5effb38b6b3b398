/* The flat interface of the player plug-ins (hikplayer, qxplayer, dhplayer): one set of
 * PlaySDK_ functions over each vendor's player library, so a host decodes and draws any
 * vendor's stream into a native window through the same calls.
 *
 * Results: non-zero is success unless a function says otherwise. Functions with an `err`
 * argument write the library's last error for the port there when the library call fails,
 * and leave it untouched on success. Callbacks run on the library's threads.
 *
 * On this 64-bit platform user values and window handles are pointer-sized; every other
 * value is 32 bits. A window handle is the X11 window id. */
#ifndef ORVANE_PLAYSDK_H
#define ORVANE_PLAYSDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ORVANE_PLAYSDK_BUILD)
#define PLAYSDK_API __attribute__((visibility("default")))
#else
#define PLAYSDK_API
#endif

typedef uintptr_t PlaySDK_HWND;

/* The frame description handed to the decode callback. frameType is one code for all vendors:
 * 3 (library type 1), 5 (library type 3: YV12 pictures), 4 (library type 7), 2 (library type 100),
 * 1 (library type 101), 0 for any other. */
typedef struct PlaySDK_FrameInfo {
    int32_t width;
    int32_t height;
    int32_t timeStamp;
    int32_t frameType;
    int32_t frameRate;
    int32_t frameNum;
} PlaySDK_FrameInfo;

typedef struct PlaySDK_Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PlaySDK_Rect;

/* reserved is 0; user is the value given to PlaySDK_Init (hikplayer's display path passes 2). */
typedef void (*PlaySDK_DecodeCallback)(int32_t port, const char* buffer, int32_t size, PlaySDK_FrameInfo* info, int32_t reserved, intptr_t user);
typedef void (*PlaySDK_FileEndCallback)(int32_t port, intptr_t value1, intptr_t value2);
typedef void (*PlaySDK_AudioDataCallback)(const char* data, int32_t length, intptr_t user);
typedef void (*PlaySDK_FileRefCallback)(int32_t port, intptr_t user);
/* deviceContext: the window the picture was drawn into. */
typedef void (*PlaySDK_DrawCallback)(int32_t port, uintptr_t deviceContext, intptr_t drawUser, intptr_t user);

/* Set-up and callbacks. */
PLAYSDK_API int32_t PlaySDK_Init(intptr_t user);
PLAYSDK_API void PlaySDK_Cleanup(void);
PLAYSDK_API PlaySDK_DecodeCallback PlaySDK_SetGlobalDecCallBack(PlaySDK_DecodeCallback fn);
PLAYSDK_API PlaySDK_AudioDataCallback PlaySDK_SetGlobalAudioDataCallBack(PlaySDK_AudioDataCallback fn);
PLAYSDK_API PlaySDK_FileEndCallback PlaySDK_SetGlobalFileEndCallBack(PlaySDK_FileEndCallback fn);
PLAYSDK_API int32_t PlaySDK_SetDecCallBack(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetVisibleDecCallBack(int32_t port, int32_t* err, int32_t enable);
PLAYSDK_API int32_t PlaySDK_SetFileEndCallBack(int32_t port, intptr_t user, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_SetFileEndMsg(int32_t port, PlaySDK_HWND window, uint32_t message, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetFileRefCallBack(int32_t port, PlaySDK_FileRefCallback fn, intptr_t user, int32_t* err);
PLAYSDK_API int32_t PlaySDK_RigisterDrawFun(int32_t port, PlaySDK_DrawCallback fn, intptr_t user, int32_t* err);

/* Ports, streams and files. */
PLAYSDK_API int32_t PlaySDK_GetFreePort(int32_t* port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_ReleasePort(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetStreamOpenMode(int32_t port, int32_t mode, int32_t* err);
PLAYSDK_API int32_t PlaySDK_OpenStream(int32_t port, int32_t bufferSize, int32_t displayBufferCount, int32_t* err);
PLAYSDK_API int32_t PlaySDK_InputData(int32_t port, const unsigned char* data, int32_t length, int32_t ignored, int32_t* err);
PLAYSDK_API int32_t PlaySDK_CloseStream(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_OpenFile(int32_t port, const char* path, int32_t* err);
PLAYSDK_API int32_t PlaySDK_CloseFile(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetOpenStreamType(int32_t port, int32_t type, int32_t ignored);

/* Play control. */
PLAYSDK_API int32_t PlaySDK_Play(int32_t port, PlaySDK_HWND window, int32_t flag, int32_t* err);
PLAYSDK_API int32_t PlaySDK_Stop(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_Pause(int32_t port, int32_t pause, int32_t* err);
PLAYSDK_API int32_t PlaySDK_Fast(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_Slow(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_PlayOneByOne(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_PlayOneByOneBack(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetPlayPos(int32_t port, float position, int32_t* err);
PLAYSDK_API float PlaySDK_GetPlayPos(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetCurrentFrameNum(int32_t port, int32_t frame, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetDecCBStream(int32_t port, int32_t kind, int32_t* err);
PLAYSDK_API int32_t PlaySDK_RefreshPlay(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_ResetSourceBuffer(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_ResetBuffer(int32_t port, int32_t type, int32_t* err);
PLAYSDK_API int32_t PlaySDK_PlaySound(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_StopSound(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_PlaySoundShare(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_StopSoundShare(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetVolume(int32_t port, int32_t volume, int32_t* err);
PLAYSDK_API int32_t PlaySDK_GetVolume(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_AdjustColor(int32_t port, int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue, int32_t* err);
PLAYSDK_API int32_t PlaySDK_GetColor(int32_t port, int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetDisplayRegion(int32_t port, int32_t region, PlaySDK_Rect* rect, PlaySDK_HWND window, int32_t enable, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetPictureSize(int32_t port, int32_t* width, int32_t* height, int32_t* err);
/* type 1: BMP, 2: JPEG. */
PLAYSDK_API int32_t PlaySDK_CapturePicture(int32_t port, const char* path, int32_t type, int32_t* err);

/* Queries: the library's value unchanged. */
PLAYSDK_API int32_t PlaySDK_GetPlayTime(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetFileTime(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetPlayedFrames(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetFileTotalFrames(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetCurrentFrameNum(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetSourceBufferRemain(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetLastError(int32_t port, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_GetBufferValue(int32_t port, int32_t type, int32_t ignored);
/* Date and time of the current frame (read as local time) in seconds since 1970-01-01 UTC;
 * 0 when it cannot be had. */
PLAYSDK_API int64_t PlaySDK_GetPlayingTime(int32_t port, int32_t ignored);

/* Recording, audio capture and extras. */
PLAYSDK_API int32_t PlaySDK_StartRecord(int32_t port, const char* path, int32_t type, int32_t* err);
PLAYSDK_API int32_t PlaySDK_StopRecord(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_OpenAudioRecord(int32_t bitsPerSample, int32_t samplesPerSecond, int32_t length, int32_t reserved, intptr_t user, int32_t ignored);
PLAYSDK_API int32_t PlaySDK_CloseAudioRecord(int32_t ignored);
PLAYSDK_API int32_t PlaySDK_QueryPlayInfo(int32_t port, int32_t type, char* buffer, int32_t size, int32_t* returned, int32_t* err);
PLAYSDK_API int32_t PlaySDK_StartAVIResizeConvert(int32_t port, const char* path, int32_t width, int32_t height, int32_t* err);
PLAYSDK_API int32_t PlaySDK_StopAVIResizeConvert(int32_t port, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetIVSTrack(int32_t port, int32_t enable, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetFastOpenVideo(int32_t port, int32_t enable, int32_t* err);
PLAYSDK_API int32_t PlaySDK_SetIvsEnable(int32_t port, int32_t value1, int32_t value2);

#ifdef __cplusplus
}
#endif

#endif
