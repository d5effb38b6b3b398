/* The dh-family player library: decodes dh streams ("DHAV" framed or raw Annex B H.264/H.265)
 * and record files and draws them into windows. Functions answer 1 for success and 0 for
 * failure unless they say otherwise; DHPLAY_GetLastError tells why a call on a port failed.
 * Callbacks run on the port's decoding thread, never inside the call that registered them. */
#ifndef ORVANE_DHPLAY_H
#define ORVANE_DHPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DHPLAY_API __attribute__((visibility("default")))

/* A native window: the X11 window id. */
typedef uintptr_t DHPLAY_HWND;

#define DHPLAY_MAX_PORTS 256

/* Last errors. */
#define DHPLAY_NOERROR 0
#define DHPLAY_BAD_PORT 1
#define DHPLAY_PARA_OVER 2
#define DHPLAY_ORDER_ERROR 3
#define DHPLAY_BUF_OVER 4
#define DHPLAY_OPEN_FILE_ERROR 5
#define DHPLAY_STREAM_HEADER_ERROR 6
#define DHPLAY_DECODER_ERROR 7
#define DHPLAY_NO_PICTURE 8
#define DHPLAY_ALLOC_MEMORY_ERROR 9
#define DHPLAY_WRITE_FILE_ERROR 10
#define DHPLAY_NOT_SUPPORT 11
#define DHPLAY_NO_FREE_PORT 12
#define DHPLAY_NO_TIME 13
#define DHPLAY_ENCODE_ERROR 14

/* Frame type of decoded pictures: YV12 (Y plane, then V, then U). */
#define DHPLAY_T_YV12 3
/* Decoded sound for the decode callback (SetDecCBStream 2 or 3): signed 16-bit mono samples at
 * 48000 Hz, nStamp the media time in milliseconds, nWidth and nHeight 0, nFrameRate 48000. */
#define DHPLAY_T_AUDIO16 101

/* Stream open modes. */
#define DHPLAY_STREAM_REALTIME 0
#define DHPLAY_STREAM_FILE 1

/* Query types of DHPLAY_QueryInfo. */
#define DHPLAY_QUERY_TIME 1        /* DHPLAY_TIME of the picture on show */
#define DHPLAY_QUERY_PICTURE_SIZE 2 /* two int32: width, height */
#define DHPLAY_QUERY_FRAME_RATE 3  /* one int32 */

typedef struct DHPLAY_FRAME_INFO {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStamp; /* milliseconds */
    int32_t nType;  /* DHPLAY_T_YV12 */
    int32_t nFrameRate;
} DHPLAY_FRAME_INFO;

typedef struct DHPLAY_TIME {
    int32_t nYear; /* full year, e.g. 2024 */
    int32_t nMonth;
    int32_t nDay;
    int32_t nHour;
    int32_t nMinute;
    int32_t nSecond;
} DHPLAY_TIME;

typedef struct DHPLAY_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} DHPLAY_RECT;

typedef void (*DHPLAY_DecodeCallBack)(int32_t nPort, const char* pBuf, int32_t nSize, const DHPLAY_FRAME_INFO* pFrameInfo, intptr_t nUser);
typedef void (*DHPLAY_PortCallBack)(int32_t nPort, intptr_t nUser);
typedef void (*DHPLAY_AudioCallBack)(const char* pData, int32_t nLength, intptr_t nUser);

DHPLAY_API int32_t DHPLAY_GetFreePort(int32_t* pPort);
DHPLAY_API int32_t DHPLAY_ReleasePort(int32_t nPort);
DHPLAY_API uint32_t DHPLAY_GetLastError(int32_t nPort);

DHPLAY_API int32_t DHPLAY_SetStreamOpenMode(int32_t nPort, uint32_t nMode);
/* The header may be absent (null, 0): the stream data tell their format. */
DHPLAY_API int32_t DHPLAY_OpenStream(int32_t nPort, const uint8_t* pHead, uint32_t nHeadSize, uint32_t nBufPoolSize);
DHPLAY_API int32_t DHPLAY_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize);
DHPLAY_API int32_t DHPLAY_CloseStream(int32_t nPort);
DHPLAY_API int32_t DHPLAY_OpenFile(int32_t nPort, const char* sFileName);
DHPLAY_API int32_t DHPLAY_CloseFile(int32_t nPort);
DHPLAY_API int32_t DHPLAY_SetDisplayBuf(int32_t nPort, uint32_t nNum);
/* Per-port values the library keeps for its callers. */
DHPLAY_API int32_t DHPLAY_SetPlayOption(int32_t nPort, int32_t nValue);
DHPLAY_API int32_t DHPLAY_SetPlaySwitch(int32_t nPort, int32_t nValue, int32_t nReserved1, int32_t nReserved2);
DHPLAY_API int32_t DHPLAY_SetIvsOption(int32_t nPort, int32_t nValue1, int32_t nValue2);
DHPLAY_API int32_t DHPLAY_EnableIvs(int32_t nPort, int32_t nValue1, int32_t nValue2);
DHPLAY_API int32_t DHPLAY_SetIVSTrack(int32_t nPort, int32_t bEnable);
DHPLAY_API int32_t DHPLAY_SetFastOpenVideo(int32_t nPort, int32_t bEnable);

DHPLAY_API int32_t DHPLAY_Play(int32_t nPort, DHPLAY_HWND hWnd);
DHPLAY_API int32_t DHPLAY_Stop(int32_t nPort);
DHPLAY_API int32_t DHPLAY_Pause(int32_t nPort, uint32_t nPause);
DHPLAY_API int32_t DHPLAY_Fast(int32_t nPort);
DHPLAY_API int32_t DHPLAY_Slow(int32_t nPort);
DHPLAY_API int32_t DHPLAY_OneByOne(int32_t nPort);
DHPLAY_API int32_t DHPLAY_OneByOneBack(int32_t nPort);
DHPLAY_API int32_t DHPLAY_SetPlayPos(int32_t nPort, float fRelativePos);
DHPLAY_API float DHPLAY_GetPlayPos(int32_t nPort);
DHPLAY_API int32_t DHPLAY_SetCurrentFrameNum(int32_t nPort, uint32_t nFrameNum);
DHPLAY_API int32_t DHPLAY_RefreshPlay(int32_t nPort);
DHPLAY_API int32_t DHPLAY_RefreshPlayEx(int32_t nPort, uint32_t nRegionNum);

DHPLAY_API uint32_t DHPLAY_GetBufferValue(int32_t nPort, uint32_t nBufType);
DHPLAY_API uint32_t DHPLAY_GetSourceBufferRemain(int32_t nPort);
DHPLAY_API int32_t DHPLAY_ResetSourceBuffer(int32_t nPort);
DHPLAY_API int32_t DHPLAY_ResetBuffer(int32_t nPort, uint32_t nBufType);

/* Sound: the audio frames of framed streams and record files (kind 0xF0 with the audio item:
 * G.711 µ-law and A-law, G.726, AAC) play through the process's one sound output, kept to the
 * time of the pictures when both carry media times. Exclusive sound (DHPLAY_PlaySound) belongs to one port
 * of the process at a time, whichever library it belongs to, and moves to the port that asks
 * for it; DHPLAY_StopSound ends it on every port of this library. Shared sound (DHPLAY_PlaySoundShare) mixes every port that
 * has it. Sound is heard while the port plays at normal speed; stopping, closing or freeing the
 * port ends it. Volume 0..0xFFFF (0xFFFF: the audio as decoded; 0x7FFF when the port is taken). */
DHPLAY_API int32_t DHPLAY_PlaySound(int32_t nPort);
DHPLAY_API int32_t DHPLAY_StopSound(void);
DHPLAY_API int32_t DHPLAY_PlaySoundShare(int32_t nPort);
DHPLAY_API int32_t DHPLAY_StopSoundShare(int32_t nPort);
DHPLAY_API int32_t DHPLAY_SetVolume(int32_t nPort, uint32_t nVolume);
DHPLAY_API uint32_t DHPLAY_GetVolume(int32_t nPort);

DHPLAY_API int32_t DHPLAY_SetColor(int32_t nPort, uint32_t nRegionNum, int32_t nBrightness, int32_t nContrast, int32_t nSaturation, int32_t nHue);
DHPLAY_API int32_t DHPLAY_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness, int32_t* pContrast, int32_t* pSaturation, int32_t* pHue);
DHPLAY_API int32_t DHPLAY_SetDisplayRegion(int32_t nPort, uint32_t nRegionNum, const DHPLAY_RECT* pSrcRect, DHPLAY_HWND hDestWnd, int32_t bEnable);

DHPLAY_API int32_t DHPLAY_GetPictureSize(int32_t nPort, int32_t* pWidth, int32_t* pHeight);
/* Writes the picture on show: JPEG when bJpeg is 1, BMP otherwise. */
DHPLAY_API int32_t DHPLAY_CatchPicture(int32_t nPort, const char* sFileName, int32_t bJpeg);

DHPLAY_API uint32_t DHPLAY_GetFileTime(int32_t nPort);   /* seconds */
DHPLAY_API uint32_t DHPLAY_GetPlayedTime(int32_t nPort); /* seconds */
DHPLAY_API uint32_t DHPLAY_GetPlayedFrames(int32_t nPort);
DHPLAY_API uint32_t DHPLAY_GetFileTotalFrames(int32_t nPort);
DHPLAY_API uint32_t DHPLAY_GetCurrentFrameNum(int32_t nPort);
DHPLAY_API int32_t DHPLAY_QueryInfo(int32_t nPort, int32_t nType, char* pBuf, int32_t nBufLen, int32_t* pReturnLen);

DHPLAY_API int32_t DHPLAY_SetDecCBStream(int32_t nPort, uint32_t nStream);
DHPLAY_API int32_t DHPLAY_SetDecodeCallBack(int32_t nPort, DHPLAY_DecodeCallBack fn);
DHPLAY_API int32_t DHPLAY_SetDisplayCallBack(int32_t nPort, DHPLAY_DecodeCallBack fn, intptr_t nUser);
DHPLAY_API int32_t DHPLAY_SetFileRefCallBack(int32_t nPort, DHPLAY_PortCallBack fn, intptr_t nUser);
DHPLAY_API int32_t DHPLAY_SetFileEndCallBack(int32_t nPort, DHPLAY_PortCallBack fn, intptr_t nUser);
/* At the end of a file the window receives an X11 ClientMessage of type
 * "ORVANE_PLAYER_MESSAGE" (format 32): data[0] the message number, data[1] the port. */
DHPLAY_API int32_t DHPLAY_SetFileEndMsg(int32_t nPort, DHPLAY_HWND hWnd, uint32_t nMsg);

/* Writes the stream as it is fed to a file of the given name (type 0: the stream unchanged). */
DHPLAY_API int32_t DHPLAY_StartDataRecord(int32_t nPort, const char* sFileName, int32_t nType);
DHPLAY_API int32_t DHPLAY_StopDataRecord(int32_t nPort);

/* Capture from a sound input and AVI conversion: not offered on this platform (answer 0,
 * last error DHPLAY_NOT_SUPPORT). */
DHPLAY_API int32_t DHPLAY_OpenAudioRecord(DHPLAY_AudioCallBack fn, int32_t nBitsPerSample, int32_t nSamplesPerSec, int32_t nLength, int32_t nReserved, intptr_t nUser);
DHPLAY_API int32_t DHPLAY_CloseAudioRecord(void);
DHPLAY_API int32_t DHPLAY_StartAVIResizeConvert(int32_t nPort, const char* sFileName, int32_t nWidth, int32_t nHeight);
DHPLAY_API int32_t DHPLAY_StopAVIResizeConvert(int32_t nPort);

#ifdef __cplusplus
}
#endif

#endif
