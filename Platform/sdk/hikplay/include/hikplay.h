/* The hik-family player library: decodes hik streams and record files and draws them into
 * windows. Functions answer 1 for success and 0 for failure unless they say otherwise;
 * PlayM4_GetLastError tells why a call on a port failed. Callbacks run on the port's
 * decoding thread, never inside the call that registered them. */
#ifndef ORVANE_HIKPLAY_H
#define ORVANE_HIKPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HIKPLAY_API __attribute__((visibility("default")))

/* A native window: the X11 window id. */
typedef uintptr_t PLAYM4_HWND;

/* Every stream and record file opens with this 40-byte header (little-endian):
 * "OVHK", version 1 (16 bits), codec (16 bits: 1 H.264, 2 H.265, 0 found from the data),
 * width, height, frame rate (16 bits each), zero up to 40 bytes. Behind it comes Annex B
 * or "QXAV"/"DHAV" framed stream data. */
#define PLAYM4_STREAM_HEADER_SIZE 40

#define PLAYM4_MAX_PORTS 500

/* Last errors. */
#define PLAYM4_NOERROR 0
#define PLAYM4_BAD_PORT 1
#define PLAYM4_PARA_OVER 2
#define PLAYM4_ORDER_ERROR 3
#define PLAYM4_BUF_OVER 4
#define PLAYM4_OPEN_FILE_ERROR 5
#define PLAYM4_STREAM_HEADER_ERROR 6
#define PLAYM4_DECODER_ERROR 7
#define PLAYM4_NO_PICTURE 8
#define PLAYM4_ALLOC_MEMORY_ERROR 9
#define PLAYM4_WRITE_FILE_ERROR 10
#define PLAYM4_NOT_SUPPORT 11
#define PLAYM4_NO_FREE_PORT 12
#define PLAYM4_NO_TIME 13
#define PLAYM4_ENCODE_ERROR 14

/* Frame types of decoded data: YV12 pictures (Y plane, then V, then U). */
#define PLAYM4_T_YV12 3
/* Decoded sound for the decode callback (SetDecCBStream 2 or 3): signed 16-bit mono samples at
 * 48000 Hz, nStamp the media time in milliseconds, nWidth and nHeight 0, nFrameRate 48000. */
#define PLAYM4_T_AUDIO16 101

/* Stream open modes. */
#define PLAYM4_STREAM_REALTIME 0 /* live: each picture as soon as it is decoded */
#define PLAYM4_STREAM_FILE 1     /* recorded data: most pictures per second */

/* Buffer types of PlayM4_GetBufferValue and PlayM4_ResetBuffer. */
#define PLAYM4_BUF_VIDEO_SRC 1
#define PLAYM4_BUF_AUDIO_SRC 2
#define PLAYM4_BUF_VIDEO_RENDER 3
#define PLAYM4_BUF_AUDIO_RENDER 4

typedef struct PLAYM4_FRAME_INFO {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStamp; /* milliseconds */
    int32_t nType;  /* PLAYM4_T_YV12 */
    int32_t nFrameRate;
    uint32_t dwFrameNum;
} PLAYM4_FRAME_INFO;

typedef struct PLAYM4_DISPLAY_INFO {
    int32_t nPort;
    const char* pBuf;
    int32_t nBufLen;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStamp;
    int32_t nType;
    intptr_t nUser;
} PLAYM4_DISPLAY_INFO;

typedef struct PLAYM4_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PLAYM4_RECT;

typedef void (*PLAYM4_DecCallBack)(int32_t nPort, const char* pBuf, int32_t nSize, const PLAYM4_FRAME_INFO* pFrameInfo);
typedef void (*PLAYM4_DisplayCallBackEx)(const PLAYM4_DISPLAY_INFO* pInfo);
typedef void (*PLAYM4_PortCallBack)(int32_t nPort, intptr_t nUser);
/* hDc: the window the picture was drawn into. */
typedef void (*PLAYM4_DrawCallBack)(int32_t nPort, uintptr_t hDc, intptr_t nUser);

HIKPLAY_API int32_t PlayM4_GetPort(int32_t* nPort);
HIKPLAY_API int32_t PlayM4_FreePort(int32_t nPort);
HIKPLAY_API uint32_t PlayM4_GetLastError(int32_t nPort);

HIKPLAY_API int32_t PlayM4_SetStreamOpenMode(int32_t nPort, uint32_t nMode);
HIKPLAY_API int32_t PlayM4_OpenStream(int32_t nPort, const uint8_t* pFileHeadBuf, uint32_t nSize, uint32_t nBufPoolSize);
HIKPLAY_API int32_t PlayM4_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize);
HIKPLAY_API int32_t PlayM4_CloseStream(int32_t nPort);
HIKPLAY_API int32_t PlayM4_OpenFile(int32_t nPort, const char* sFileName);
HIKPLAY_API int32_t PlayM4_CloseFile(int32_t nPort);
HIKPLAY_API int32_t PlayM4_SetDisplayBuf(int32_t nPort, uint32_t nNum);

HIKPLAY_API int32_t PlayM4_Play(int32_t nPort, PLAYM4_HWND hWnd);
HIKPLAY_API int32_t PlayM4_Stop(int32_t nPort);
HIKPLAY_API int32_t PlayM4_Pause(int32_t nPort, uint32_t nPause);
HIKPLAY_API int32_t PlayM4_Fast(int32_t nPort);
HIKPLAY_API int32_t PlayM4_Slow(int32_t nPort);
HIKPLAY_API int32_t PlayM4_OneByOne(int32_t nPort);
HIKPLAY_API int32_t PlayM4_OneByOneBack(int32_t nPort);
HIKPLAY_API int32_t PlayM4_SetPlayPos(int32_t nPort, float fRelativePos);
HIKPLAY_API float PlayM4_GetPlayPos(int32_t nPort);
HIKPLAY_API int32_t PlayM4_SetCurrentFrameNum(int32_t nPort, uint32_t nFrameNum);
HIKPLAY_API int32_t PlayM4_RefreshPlay(int32_t nPort);
HIKPLAY_API int32_t PlayM4_RefreshPlayEx(int32_t nPort, uint32_t nRegionNum);

HIKPLAY_API uint32_t PlayM4_GetBufferValue(int32_t nPort, uint32_t nBufType);
HIKPLAY_API uint32_t PlayM4_GetSourceBufferRemain(int32_t nPort);
HIKPLAY_API int32_t PlayM4_ResetSourceBuffer(int32_t nPort);
HIKPLAY_API int32_t PlayM4_ResetBuffer(int32_t nPort, uint32_t nBufType);

/* Sound: the audio frames of framed streams and record files (kind 0xF0 with the audio item:
 * G.711 µ-law and A-law, G.726, AAC) play through the process's one sound output, kept to the
 * time of the pictures when both carry media times. Exclusive sound (PlayM4_PlaySound) belongs to one port
 * of the process at a time, whichever library it belongs to, and moves to the port that asks
 * for it; PlayM4_StopSound ends it on every port of this library. Shared sound (PlayM4_PlaySoundShare) mixes every port that
 * has it. Sound is heard while the port plays at normal speed; stopping, closing or freeing the
 * port ends it. Volume 0..0xFFFF (0xFFFF: the audio as decoded; 0x7FFF when the port is taken). */
HIKPLAY_API int32_t PlayM4_PlaySound(int32_t nPort);
HIKPLAY_API int32_t PlayM4_StopSound(void);
HIKPLAY_API int32_t PlayM4_PlaySoundShare(int32_t nPort);
HIKPLAY_API int32_t PlayM4_StopSoundShare(int32_t nPort);
HIKPLAY_API uint16_t PlayM4_GetVolume(int32_t nPort);
HIKPLAY_API int32_t PlayM4_SetVolume(int32_t nPort, uint16_t nVolume);

/* Colour of a display region: brightness, contrast, saturation, hue, 0..128, 64 unchanged. */
HIKPLAY_API int32_t PlayM4_SetColor(int32_t nPort, uint32_t nRegionNum, int32_t nBrightness, int32_t nContrast, int32_t nSaturation, int32_t nHue);
HIKPLAY_API int32_t PlayM4_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness, int32_t* pContrast, int32_t* pSaturation, int32_t* pHue);
/* Region 0 is the play window (a rectangle zooms into the picture); regions 1..15 show the
 * rectangle's part of the picture in windows of their own. */
HIKPLAY_API int32_t PlayM4_SetDisplayRegion(int32_t nPort, uint32_t nRegionNum, const PLAYM4_RECT* pSrcRect, PLAYM4_HWND hDestWnd, int32_t bEnable);

HIKPLAY_API int32_t PlayM4_GetPictureSize(int32_t nPort, int32_t* pWidth, int32_t* pHeight);
/* The current picture as a complete BMP or JPEG file in the caller's buffer. */
HIKPLAY_API int32_t PlayM4_GetBMP(int32_t nPort, uint8_t* pBitmap, uint32_t nBufSize, uint32_t* pBmpSize);
HIKPLAY_API int32_t PlayM4_GetJPEG(int32_t nPort, uint8_t* pJpeg, uint32_t nBufSize, uint32_t* pJpegSize);

HIKPLAY_API uint32_t PlayM4_GetPlayedTime(int32_t nPort);      /* seconds */
HIKPLAY_API uint32_t PlayM4_GetFileTime(int32_t nPort);        /* seconds */
HIKPLAY_API uint32_t PlayM4_GetPlayedFrames(int32_t nPort);
HIKPLAY_API uint32_t PlayM4_GetFileTotalFrames(int32_t nPort);
HIKPLAY_API uint32_t PlayM4_GetCurrentFrameNum(int32_t nPort);
/* The packed time word of the picture on show (second 0-5, minute 6-11, hour 12-16,
 * day 17-21, month 22-25, year - 2000 26-31); 0 when the stream carries no time. */
HIKPLAY_API uint32_t PlayM4_GetSpecialData(int32_t nPort);

/* 1 video, 2 audio, 3 both. */
HIKPLAY_API int32_t PlayM4_SetDecCBStream(int32_t nPort, uint32_t nStream);
/* Decoded pictures go to the callback instead of a window when the port plays with window 0. */
HIKPLAY_API int32_t PlayM4_SetDecCallBack(int32_t nPort, PLAYM4_DecCallBack fn);
HIKPLAY_API int32_t PlayM4_SetDisplayCallBackEx(int32_t nPort, PLAYM4_DisplayCallBackEx fn, intptr_t nUser);
HIKPLAY_API int32_t PlayM4_SetFileRefCallBack(int32_t nPort, PLAYM4_PortCallBack fn, intptr_t nUser);
HIKPLAY_API int32_t PlayM4_SetFileEndCallback(int32_t nPort, PLAYM4_PortCallBack fn, intptr_t nUser);
/* At the end of a file the window receives an X11 ClientMessage of type
 * "ORVANE_PLAYER_MESSAGE" (format 32): data[0] the message number, data[1] the port. */
HIKPLAY_API int32_t PlayM4_SetFileEndMsg(int32_t nPort, PLAYM4_HWND hWnd, uint32_t nMsg);
HIKPLAY_API int32_t PlayM4_RegisterDrawFun(int32_t nPort, PLAYM4_DrawCallBack fn, intptr_t nUser);

#ifdef __cplusplus
}
#endif

#endif
