/* The C interface of SkyvaultPlatformSDK: fifteen Yk_SDK_ functions, their three callbacks and
 * the two records they fill. Shared by the library and by its caller onvifbridge.
 *
 * Integers are 32-bit; user values are pointer-sized and handed back unchanged. Handles are
 * positive; failures are negative codes (YK_ERR_*), and an inner code n of the device layer
 * comes back as n - 9599. */
#ifndef YK_SDK_H
#define YK_SDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define YK_ERR_GENERIC (-9998)          /* SDK not started, no answer in time, port out of range */
#define YK_ERR_HANDLE (-9898)           /* unknown login or play handle */
#define YK_ERR_ARGUMENT (-9897)         /* bad mode or kind, texts too long */
#define YK_ERR_NOT_LOGGED_IN (-9896)    /* the device is known but not online */
#define YK_ERR_NO_CONNECTION (-9798)    /* the device was closed */
#define YK_ERR_STREAM_OPEN (-9697)      /* the channel already has a stream of that kind */
#define YK_ERR_NO_STREAM (-9698)        /* no stream adapter for the channel */
#define YK_INNER_BASE 9599              /* inner code n is returned as n - YK_INNER_BASE */

/* Alarm message types of Yk_MessageCallback. */
#define YK_MSG_ALARM_INPUT 2
#define YK_MSG_MOTION 3
#define YK_MSG_VIDEO_LOSS 4
#define YK_MSG_TAMPER 5

typedef void (*Yk_StateCallback)(int32_t login, const char* host, int32_t port, intptr_t user);
/* states: int32[128], bytes = 512 */
typedef void (*Yk_MessageCallback)(int32_t type, int32_t login, const int32_t* states, int32_t bytes,
                                   const char* host, int32_t port, intptr_t user);
/* One raw frame; data valid only during the call. kind YK_STREAM_VIDEO: data is the bytes of
 * a still picture (stream number 2). kind YK_STREAM_VIDEO_FRAME: data points to one
 * Yk_VideoFrame (a live or replayed picture with its time) and length is its size. kind
 * YK_STREAM_AUDIO: data points to one Yk_AudioFrame and length is its size. */
typedef void (*Yk_StreamCallback)(int32_t play, int32_t kind, const uint8_t* data, int32_t length, intptr_t user);

#define YK_STREAM_VIDEO 0
#define YK_STREAM_AUDIO 1
#define YK_STREAM_VIDEO_FRAME 2

/* One picture of a stream, as the camera sent it. Its time and its sound's are on one time
 * line: the stream's own (RTCP sender reports, else the PLAY answer's RTP-Info, else the two
 * tracks' first RTP times taken as one instant), in ms, carried past the RTP clock's wrap.
 * The line's 0 is the stream's first frame; the other track's frames may lie before it. */
typedef struct Yk_VideoFrame {
    uint8_t codec;        /* 0 H.264, 4 H.265, 1 JPEG */
    uint8_t key;          /* 1 for a key picture, when the SDK knows it */
    uint8_t reserved[2];
    uint32_t sequence;    /* counts the stream's pictures from 0 */
    int64_t timestamp;    /* ms on the stream's time line */
    uint32_t rtp_time;    /* the RTP time as it came */
    uint32_t length;
    const uint8_t* data;
} Yk_VideoFrame;

/* One audio frame of a stream, as the camera sent it. */
typedef struct Yk_AudioFrame {
    uint8_t codec;        /* 10 G.711 mu-law, 1 G.711 A-law, 4 G.726, 9 AAC, 0 unknown */
    uint8_t rate;         /* sample-rate code: 2 8000 Hz (and unknown rates), 4 16000 Hz, 8 32000 Hz */
    uint8_t size;         /* sample-size code: 1 for 4- or 8-bit samples, else 2 */
    uint8_t stereo;       /* 1 for two channels */
    uint32_t sequence;    /* counts the stream's audio frames from 0 */
    uint32_t rtp_time;    /* the RTP time as it came */
    int64_t timestamp;    /* ms on the stream's time line, shared with its pictures */
    uint32_t length;
    const uint8_t* data;
} Yk_AudioFrame;

typedef struct Yk_SearchRecord {
    int32_t onvif;        /* 1 for an ONVIF device-service result */
    char address[256];    /* host when the path is /onvif/device_service, else the whole URL */
    int32_t port;
} Yk_SearchRecord;

typedef struct Yk_RecordInfo {
    int32_t state;
    int32_t reserved;     /* never written */
    int64_t start;
    int64_t end;
} Yk_RecordInfo;

#ifdef __cplusplus
static_assert(sizeof(Yk_SearchRecord) == 264, "Yk_SearchRecord is 264 bytes");
static_assert(sizeof(Yk_RecordInfo) == 24, "Yk_RecordInfo is 24 bytes");
#else
_Static_assert(sizeof(Yk_SearchRecord) == 264, "Yk_SearchRecord is 264 bytes");
_Static_assert(sizeof(Yk_RecordInfo) == 24, "Yk_RecordInfo is 24 bytes");
#endif

int32_t Yk_SDK_Init(Yk_StateCallback callback, intptr_t user);
int32_t Yk_SDK_Cleanup(void);
/* out: int32[2] = {channel count, 1} on success */
int32_t Yk_SDK_Login(const char* host, int32_t port, const char* user, const char* password, int32_t mode,
                     int32_t* out);
int32_t Yk_SDK_Logout(int32_t login);
int32_t Yk_SDK_RealPlay(int32_t login, int32_t channel, Yk_StreamCallback callback, intptr_t user, int32_t stream);
int32_t Yk_SDK_StopRealPlay(int32_t play);
int32_t Yk_SDK_PTZControl(int32_t login, int32_t channel, int32_t cmd, int32_t arg0, int32_t arg1, int32_t arg2,
                          int32_t stop);
intptr_t Yk_SDK_SetDVRMessCallBack(Yk_MessageCallback callback, intptr_t user);
int32_t Yk_SDK_StartListen(int32_t login);
int32_t Yk_SDK_StopListen(int32_t login);
int32_t Yk_SDK_SetAlarmPort(int32_t port);
int32_t Yk_SDK_SearchDevices(Yk_SearchRecord* buffer, int32_t size, int32_t* written, int32_t wait_ms, int32_t kind);
int32_t Yk_SDK_QueryRecord(int32_t login, int32_t channel, int32_t start, int32_t end, int32_t max_count,
                           int32_t keep_alive, Yk_RecordInfo* records, int32_t* count);
int32_t Yk_SDK_StartRecord(int32_t login, int32_t channel, int32_t start, int32_t end, Yk_StreamCallback callback,
                           intptr_t user);
int32_t Yk_SDK_StopRecord(int32_t play);

#ifdef __cplusplus
}
#endif

#endif
