/* The qx-family player library: decodes qx streams ("QXAV" framed or raw Annex B H.264/H.265)
 * and record files and draws them into windows. Functions answer 1 for success and 0 for
 * failure unless they say otherwise; QXPLAY_GetLastError tells why a call on a port failed.
 * Callbacks run on the port's decoding thread, never inside the call that registered them. */
#ifndef ORVANE_QXPLAY_H
#define ORVANE_QXPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QXPLAY_API __attribute__((visibility("default")))

/* A native window: the X11 window id. */
typedef uintptr_t QXPLAY_HWND;

#define QXPLAY_MAX_PORTS 256

/* Last errors. */
#define QXPLAY_NOERROR 0
#define QXPLAY_BAD_PORT 1
#define QXPLAY_PARA_OVER 2
#define QXPLAY_ORDER_ERROR 3
#define QXPLAY_BUF_OVER 4
#define QXPLAY_OPEN_FILE_ERROR 5
#define QXPLAY_STREAM_HEADER_ERROR 6
#define QXPLAY_DECODER_ERROR 7
#define QXPLAY_NO_PICTURE 8
#define QXPLAY_ALLOC_MEMORY_ERROR 9
#define QXPLAY_WRITE_FILE_ERROR 10
#define QXPLAY_NOT_SUPPORT 11
#define QXPLAY_NO_FREE_PORT 12
#define QXPLAY_NO_TIME 13
#define QXPLAY_ENCODE_ERROR 14

/* Frame type of decoded pictures: YV12 (Y plane, then V, then U). */
#define QXPLAY_T_YV12 3
/* Decoded sound for the decode callback (SetDecCBStream 2 or 3): signed 16-bit mono samples at
 * 48000 Hz, nStamp the media time in milliseconds, nWidth and nHeight 0, nFrameRate 48000. */
#define QXPLAY_T_AUDIO16 101

/* Stream open modes. */
#define QXPLAY_STREAM_REALTIME 0
#define QXPLAY_STREAM_FILE 1

/* Query types of QXPLAY_QueryInfo. */
#define QXPLAY_QUERY_TIME 1        /* QXPLAY_TIME of the picture on show */
#define QXPLAY_QUERY_PICTURE_SIZE 2 /* two int32: width, height */
#define QXPLAY_QUERY_FRAME_RATE 3  /* one int32 */

typedef struct QXPLAY_FRAME_INFO {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStamp; /* milliseconds */
    int32_t nType;  /* QXPLAY_T_YV12 */
    int32_t nFrameRate;
} QXPLAY_FRAME_INFO;

typedef struct QXPLAY_TIME {
    int32_t nYear; /* full year, e.g. 2024 */
    int32_t nMonth;
    int32_t nDay;
    int32_t nHour;
    int32_t nMinute;
    int32_t nSecond;
} QXPLAY_TIME;

typedef struct QXPLAY_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} QXPLAY_RECT;

typedef void (*QXPLAY_DecodeCallBack)(int32_t nPort, const char* pBuf, int32_t nSize, const QXPLAY_FRAME_INFO* pFrameInfo, intptr_t nUser);
typedef void (*QXPLAY_PortCallBack)(int32_t nPort, intptr_t nUser);
typedef void (*QXPLAY_AudioCallBack)(const char* pData, int32_t nLength, intptr_t nUser);

QXPLAY_API int32_t QXPLAY_GetFreePort(int32_t* pPort);
QXPLAY_API int32_t QXPLAY_ReleasePort(int32_t nPort);
QXPLAY_API uint32_t QXPLAY_GetLastError(int32_t nPort);

QXPLAY_API int32_t QXPLAY_SetStreamOpenMode(int32_t nPort, uint32_t nMode);
/* The header may be absent (null, 0): the stream data tell their format. */
QXPLAY_API int32_t QXPLAY_OpenStream(int32_t nPort, const uint8_t* pHead, uint32_t nHeadSize, uint32_t nBufPoolSize);
QXPLAY_API int32_t QXPLAY_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize);
QXPLAY_API int32_t QXPLAY_CloseStream(int32_t nPort);
QXPLAY_API int32_t QXPLAY_OpenFile(int32_t nPort, const char* sFileName);
QXPLAY_API int32_t QXPLAY_CloseFile(int32_t nPort);
QXPLAY_API int32_t QXPLAY_SetDisplayBuf(int32_t nPort, uint32_t nNum);
/* Per-port values the library keeps for its callers. */
QXPLAY_API int32_t QXPLAY_SetPlayOption(int32_t nPort, int32_t nValue);
QXPLAY_API int32_t QXPLAY_SetPlaySwitch(int32_t nPort, int32_t nValue, int32_t nReserved1, int32_t nReserved2);
QXPLAY_API int32_t QXPLAY_SetIvsOption(int32_t nPort, int32_t nValue1, int32_t nValue2);
QXPLAY_API int32_t QXPLAY_EnableIvs(int32_t nPort, int32_t nValue1, int32_t nValue2);
QXPLAY_API int32_t QXPLAY_SetIVSTrack(int32_t nPort, int32_t bEnable);
QXPLAY_API int32_t QXPLAY_SetFastOpenVideo(int32_t nPort, int32_t bEnable);

QXPLAY_API int32_t QXPLAY_Play(int32_t nPort, QXPLAY_HWND hWnd);
QXPLAY_API int32_t QXPLAY_Stop(int32_t nPort);
QXPLAY_API int32_t QXPLAY_Pause(int32_t nPort, uint32_t nPause);
QXPLAY_API int32_t QXPLAY_Fast(int32_t nPort);
QXPLAY_API int32_t QXPLAY_Slow(int32_t nPort);
QXPLAY_API int32_t QXPLAY_OneByOne(int32_t nPort);
QXPLAY_API int32_t QXPLAY_OneByOneBack(int32_t nPort);
QXPLAY_API int32_t QXPLAY_SetPlayPos(int32_t nPort, float fRelativePos);
QXPLAY_API float QXPLAY_GetPlayPos(int32_t nPort);
QXPLAY_API int32_t QXPLAY_SetCurrentFrameNum(int32_t nPort, uint32_t nFrameNum);
QXPLAY_API int32_t QXPLAY_RefreshPlay(int32_t nPort);
QXPLAY_API int32_t QXPLAY_RefreshPlayEx(int32_t nPort, uint32_t nRegionNum);

QXPLAY_API uint32_t QXPLAY_GetBufferValue(int32_t nPort, uint32_t nBufType);
QXPLAY_API uint32_t QXPLAY_GetSourceBufferRemain(int32_t nPort);
QXPLAY_API int32_t QXPLAY_ResetSourceBuffer(int32_t nPort);
QXPLAY_API int32_t QXPLAY_ResetBuffer(int32_t nPort, uint32_t nBufType);

/* Sound: the audio frames of framed streams and record files (kind 0xF0 with the audio item:
 * G.711 µ-law and A-law, G.726, AAC) play through the process's one sound output, kept to the
 * time of the pictures when both carry media times. Exclusive sound (QXPLAY_PlaySound) belongs to one port
 * of the process at a time, whichever library it belongs to, and moves to the port that asks
 * for it; QXPLAY_StopSound ends it on every port of this library. Shared sound (QXPLAY_PlaySoundShare) mixes every port that
 * has it. Sound is heard while the port plays at normal speed; stopping, closing or freeing the
 * port ends it. Volume 0..0xFFFF (0xFFFF: the audio as decoded; 0x7FFF when the port is taken). */
QXPLAY_API int32_t QXPLAY_PlaySound(int32_t nPort);
QXPLAY_API int32_t QXPLAY_StopSound(void);
QXPLAY_API int32_t QXPLAY_PlaySoundShare(int32_t nPort);
QXPLAY_API int32_t QXPLAY_StopSoundShare(int32_t nPort);
QXPLAY_API int32_t QXPLAY_SetVolume(int32_t nPort, uint32_t nVolume);
QXPLAY_API uint32_t QXPLAY_GetVolume(int32_t nPort);

QXPLAY_API int32_t QXPLAY_SetColor(int32_t nPort, uint32_t nRegionNum, int32_t nBrightness, int32_t nContrast, int32_t nSaturation, int32_t nHue);
QXPLAY_API int32_t QXPLAY_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness, int32_t* pContrast, int32_t* pSaturation, int32_t* pHue);
QXPLAY_API int32_t QXPLAY_SetDisplayRegion(int32_t nPort, uint32_t nRegionNum, const QXPLAY_RECT* pSrcRect, QXPLAY_HWND hDestWnd, int32_t bEnable);

QXPLAY_API int32_t QXPLAY_GetPictureSize(int32_t nPort, int32_t* pWidth, int32_t* pHeight);
/* Writes the picture on show: JPEG when bJpeg is 1, BMP otherwise. */
QXPLAY_API int32_t QXPLAY_CatchPicture(int32_t nPort, const char* sFileName, int32_t bJpeg);

QXPLAY_API uint32_t QXPLAY_GetFileTime(int32_t nPort);   /* seconds */
QXPLAY_API uint32_t QXPLAY_GetPlayedTime(int32_t nPort); /* seconds */
QXPLAY_API uint32_t QXPLAY_GetPlayedFrames(int32_t nPort);
QXPLAY_API uint32_t QXPLAY_GetFileTotalFrames(int32_t nPort);
QXPLAY_API uint32_t QXPLAY_GetCurrentFrameNum(int32_t nPort);
QXPLAY_API int32_t QXPLAY_QueryInfo(int32_t nPort, int32_t nType, char* pBuf, int32_t nBufLen, int32_t* pReturnLen);

QXPLAY_API int32_t QXPLAY_SetDecCBStream(int32_t nPort, uint32_t nStream);
QXPLAY_API int32_t QXPLAY_SetDecodeCallBack(int32_t nPort, QXPLAY_DecodeCallBack fn);
QXPLAY_API int32_t QXPLAY_SetDisplayCallBack(int32_t nPort, QXPLAY_DecodeCallBack fn, intptr_t nUser);
QXPLAY_API int32_t QXPLAY_SetFileRefCallBack(int32_t nPort, QXPLAY_PortCallBack fn, intptr_t nUser);
QXPLAY_API int32_t QXPLAY_SetFileEndCallBack(int32_t nPort, QXPLAY_PortCallBack fn, intptr_t nUser);
/* At the end of a file the window receives an X11 ClientMessage of type
 * "ORVANE_PLAYER_MESSAGE" (format 32): data[0] the message number, data[1] the port. */
QXPLAY_API int32_t QXPLAY_SetFileEndMsg(int32_t nPort, QXPLAY_HWND hWnd, uint32_t nMsg);

/* Writes the stream as it is fed to a file of the given name (type 0: the stream unchanged). */
QXPLAY_API int32_t QXPLAY_StartDataRecord(int32_t nPort, const char* sFileName, int32_t nType);
QXPLAY_API int32_t QXPLAY_StopDataRecord(int32_t nPort);

/* Capture from a sound input and AVI conversion: not offered on this platform (answer 0,
 * last error QXPLAY_NOT_SUPPORT). */
QXPLAY_API int32_t QXPLAY_OpenAudioRecord(QXPLAY_AudioCallBack fn, int32_t nBitsPerSample, int32_t nSamplesPerSec, int32_t nLength, int32_t nReserved, intptr_t nUser);
QXPLAY_API int32_t QXPLAY_CloseAudioRecord(void);
QXPLAY_API int32_t QXPLAY_StartAVIResizeConvert(int32_t nPort, const char* sFileName, int32_t nWidth, int32_t nHeight);
QXPLAY_API int32_t QXPLAY_StopAVIResizeConvert(int32_t nPort);

#ifdef __cplusplus
}
#endif

#endif
