/* Orvane's stand-in for the qx-family network SDK.
 *
 * It simulates recorders, cameras, decoders and face devices in-process from a device file
 * (see QxDeviceFile.h for the format): logins check credentials and give the vendor's login
 * errors, live and playback streams carry real H.264 or H.265 in "QXAV" frames, alarms and
 * intelligent events with their pictures come from the SDK's own threads on request and on
 * the device file's schedule, talk sends device audio and decodes what it receives, the
 * registration listener is real TCP, and control calls are recorded (in memory and, when the
 * device file names one, in a call-log file).
 *
 * Driving the simulated devices from outside the program (tests of the running program):
 *   ORVANE_QXNETSDK_DEVICES   the device file, loaded by QXNET_Init.
 *   ORVANE_QXNETSDK_CALLLOG   (also ORVANE_QXNETSDK_CALL_LOG) a file every recorded call is
 *                             appended to, one line each: time, device, call, arguments.
 *   ORVANE_QXNETSDK_CONTROL   a FIFO (created when missing) read from QXNET_Init to
 *                             QXNET_Cleanup; its commands are listed in QxSimDriver.cpp
 *                             (offline, online, linklost, alarm, event, delay).
 *
 * The QXNET_ functions are what a device plug-in or the configuration console resolves by
 * name; the QXSIM_ functions drive the simulation (tests and benchmarks).
 *
 * Conventions: a result of 0 is a failure (QXNET_GetLastError then gives the reason),
 * handles are above 0, time-outs are in milliseconds, blocks belong to the caller, handlers
 * run on the SDK's threads and get back the user value they were registered with.
 */
#ifndef ORVANE_QXNETSDK_H
#define ORVANE_QXNETSDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QXNET_API extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define QXNET_API __attribute__((visibility("default")))
#endif

/* Vendor error codes (QXNET_GetLastError). The login errors run from 0x80000064 and their
 * value modulo 10 indexes the login texts. */
enum {
    QXNET_ERR_NONE = 0,
    QXNET_ERR_NETWORK = (int32_t)0x80000064,      /* device unreachable */
    QXNET_ERR_PASSWORD = (int32_t)0x80000065,
    QXNET_ERR_USER = (int32_t)0x80000066,
    QXNET_ERR_TIMEOUT = (int32_t)0x80000067,
    QXNET_ERR_ALREADY = (int32_t)0x80000068,
    QXNET_ERR_LOCKED = (int32_t)0x80000069,
    QXNET_ERR_BLACKLIST = (int32_t)0x8000006A,
    QXNET_ERR_NOT_INITIALISED = 3,
    QXNET_ERR_HANDLE = 4,        /* unknown handle */
    QXNET_ERR_CHANNEL = 5,       /* no such channel */
    QXNET_ERR_PARAMETER = 7,
    QXNET_ERR_NO_FILE = 8,       /* no such recording */
    QXNET_ERR_BUFFER_SMALL = 9,
    QXNET_ERR_UNSUPPORTED = 10,
    QXNET_ERR_BIND = 11,         /* listener address can not be bound */
    QXNET_ERR_NOT_FOUND = 12     /* no such group, person, image or node */
};

/* Login modes: 0 direct, 8 through the registration listener (by address), 9 the device
 * that registered last. */
enum { QXNET_LOGIN_DIRECT = 0, QXNET_LOGIN_REGISTERED = 8, QXNET_LOGIN_LAST_REGISTERED = 9 };

/* Message types of the message handler. */
enum {
    QXNET_MSG_EXTERNAL_ALARM = 0x2101,
    QXNET_MSG_MOTION = 0x2102,
    QXNET_MSG_VIDEO_LOST = 0x2103,
    QXNET_MSG_BLIND = 0x2104,
    QXNET_MSG_DISK_FULL = 0x2106,
    QXNET_MSG_DISK_ERROR = 0x2107
};

/* Device-state queries (QXNET_QueryDevState). */
enum {
    QXNET_STATE_DISK = 4,           /* 3076 bytes: count, then 12-byte disk entries */
    QXNET_STATE_RECORD = 3,
    QXNET_STATE_PROTOCOL = 8,       /* 4 bytes: protocol version */
    QXNET_STATE_TALK_FORMATS = 9,   /* 4932 bytes */
    QXNET_STATE_RECORD_RANGE = 22,  /* 176 bytes */
    QXNET_STATE_TYPE_TEXT = 33,     /* 64 bytes */
    QXNET_STATE_ALARM = 0x1100      /* 104 bytes */
};

typedef int32_t QXBOOL;

typedef struct QXNET_Time {
    int32_t year, month, day, hour, minute, second;
} QXNET_Time;

#pragma pack(push, 1)
/* What a login tells of the device: serial text and five byte values. */
typedef struct QXNET_DeviceInfo {
    char serial[48];
    uint8_t alarmInputs;
    uint8_t alarmOutputs;
    uint8_t disks;
    uint8_t deviceType;
    uint8_t channels;
} QXNET_DeviceInfo;
#pragma pack(pop)

/* One recording (196 bytes). */
typedef struct QXNET_RecordFile {
    int32_t channel;
    char fileName[128];
    int32_t size;
    QXNET_Time start;
    QXNET_Time end;
    int32_t driveNumber;
    int32_t startCluster;
    uint8_t recordType;
    uint8_t flags[3];
} QXNET_RecordFile;

/* Record-search query (592 bytes). */
typedef struct QXNET_RecordQuery {
    int32_t channel;
    int32_t frame;
    int32_t type;
    QXNET_Time start;
    QXNET_Time end;
    char card[20];
    uint8_t reserved[592 - 80];
} QXNET_RecordQuery;

/* Playback request of QXNET_PlayBackByTimeEx (572 bytes). */
typedef struct QXNET_PlayRequest {
    int32_t channel;
    int32_t streamType;
    QXNET_Time start;
    QXNET_Time end;
    intptr_t window;
    uint8_t reserved[572 - 64];
} QXNET_PlayRequest;

/* An event picture handed to the picture handler. */
typedef struct QXNET_EventPicture {
    const uint8_t* data;
    int32_t length;
    int32_t reserved;
    int32_t channel;
    char eventName[32];
    int32_t ignore;    /* non-zero: the picture is to be ignored */
    int32_t type;      /* 1, 2, 3 */
} QXNET_EventPicture;

/* Data of the intelligent-data handler. */
typedef struct QXNET_IntelliData {
    const uint8_t* data;
    int32_t length;
    const void* context;   /* null: nothing to report */
    intptr_t value;
    int32_t time[6];       /* year (full), month, day, hour, minute, second */
} QXNET_IntelliData;

typedef struct QXNET_Revlink {
    char text[256];
    int32_t value1;
    int32_t value2;
} QXNET_Revlink;

/* What a registering device says of itself. */
typedef struct QXNET_RegisterRecord {
    int32_t value;
    const char* text1;
    const char* text2;
    const char* text3;
} QXNET_RegisterRecord;

/* Alarm-information record: the offsets the handler reads. */
enum {
    QXNET_ALARM_CHANNEL = 0,
    QXNET_ALARM_ACTION = 8,
    QXNET_ALARM_TYPE = 12,
    QXNET_ALARM_EVENT_NAME = 208,
    QXNET_ALARM_TIME = 372,          /* six int32 */
    QXNET_ALARM_FACE_BLOCK = 18704,  /* types 133, 134: a recognition record */
    QXNET_ALARM_SUB_KIND = 18708,    /* type 103 */
    QXNET_FACE_RECORD_SIZE = 3692,
    QXNET_ALARM_INFO_SIZE = 18704 + 3692
};

/* Block sizes of the calls. */
enum {
    QXNET_ABILITY_SIZE = 4356,        /* word 0: 1 = talk; byte 7: 1 = intelligent events */
    QXNET_TALK_FORMATS_SIZE = 4932,
    QXNET_TALK_ABILITY_SIZE = 832,     /* the device-attribute block */
    QXNET_CHANNEL_NAMES_SIZE = 2696,
    QXNET_CHANNEL_BLOCK_SIZE = 384,
    QXNET_DEVICE_BLOCK_SIZE = 592,
    QXNET_NVR_CONFIG_SIZE = 14092,
    QXNET_USER_RECORD_SIZE = 2112,
    QXNET_USER_TABLE_SIZE = 497792,
    QXNET_SEARCH_ENTRY_SIZE = 156,
    QXNET_LOG_ENTRY_SIZE = 108,
    QXNET_FACE_GROUP_SIZE = 972,
    QXNET_FACE_PERSON_SIZE = 1004,
    QXNET_FACE_IMAGE_SIZE = 212,
    QXNET_FACE_FOUND_SIZE = 3024,
    QXNET_FACE_CONDITION_SIZE = 812,
    QXNET_FACE_HISTORY_CONDITION_SIZE = 324,
    QXNET_ALARM_PICTURE_SIZE = 312
};

/* The history condition (QXNET_FACE_HISTORY_CONDITION_SIZE bytes): six int32 each for the
 * start and end, texts NUL-terminated within 32 bytes, the picture search's path as a
 * 64-bit address (UTF-8, NUL-terminated) followed by its length; zero everywhere else.
 * Sex: 0 any, 1 female, 2 male (a recognition record keeps 1 male, 2 female). */
enum {
    QXNET_FACE_HISTORY_PARAM = 4,
    QXNET_FACE_HISTORY_START = 8,
    QXNET_FACE_HISTORY_END = 32,
    QXNET_FACE_HISTORY_NAME = 56,
    QXNET_FACE_HISTORY_SEX = 88,
    QXNET_FACE_HISTORY_AGE_FROM = 92,
    QXNET_FACE_HISTORY_AGE_TO = 96,
    QXNET_FACE_HISTORY_ID_TYPE = 100,
    QXNET_FACE_HISTORY_ID_NUMBER = 132,
    QXNET_FACE_HISTORY_MUSTACHE = 164,
    QXNET_FACE_HISTORY_MODE = 168,
    QXNET_FACE_HISTORY_VALUE_180 = 180,
    QXNET_FACE_HISTORY_VALUE_184 = 184,
    QXNET_FACE_HISTORY_PICTURE = 188,
    QXNET_FACE_HISTORY_PICTURE_LENGTH = 196
};

/* The recognition record (QXNET_FACE_RECORD_SIZE bytes): the offsets this SDK fills. */
enum {
    QXNET_FACE_RECORD_ID = 0,
    QXNET_FACE_RECORD_CHANNEL = 32,
    QXNET_FACE_RECORD_TIME = 36,          /* six int32 */
    QXNET_FACE_RECORD_LIBRARY = 92,
    QXNET_FACE_RECORD_PERSON_KEY = 124,
    QXNET_FACE_RECORD_NAME = 156,
    QXNET_FACE_RECORD_SEX = 188,
    QXNET_FACE_RECORD_ID_TYPE = 196,
    QXNET_FACE_RECORD_ID_NUMBER = 228,
    QXNET_FACE_RECORD_TEXT = 388,
    QXNET_FACE_RECORD_SIMILARITY = 1160,
    QXNET_FACE_RECORD_IMAGE = 1164,       /* a face image record: the library picture */
    QXNET_FACE_RECORD_CAPTURE_REF = 1380,
    QXNET_FACE_RECORD_STRANGER_COUNT = 1692,
    QXNET_FACE_RECORD_TEMPERATURE = 1696
};

/* Handlers. */
typedef void (*QXNET_DisconnectFn)(int32_t login, const char* address, int32_t port, intptr_t user);
typedef int32_t (*QXNET_MessageFn)(int32_t type, int32_t login, const void* buffer, int32_t length, intptr_t user);
typedef int32_t (*QXNET_AlarmInfoFn)(int32_t login, const void* record, intptr_t user);
typedef void (*QXNET_PictureFn)(int32_t login, const QXNET_EventPicture* picture, intptr_t user);
typedef void (*QXNET_IntelliDataFn)(int32_t login, const QXNET_IntelliData* data, intptr_t user);
typedef void (*QXNET_RevlinkFn)(int32_t login, const QXNET_Revlink* record, intptr_t user);
typedef int32_t (*QXNET_RegisterFn)(int32_t listenHandle, const char* address, int32_t port, int32_t status,
                                    const QXNET_RegisterRecord* record, intptr_t user);
/* Data type 0 is stream data. */
typedef void (*QXNET_RealDataFn)(int32_t handle, int32_t dataType, const uint8_t* data, int32_t length, intptr_t user);
/* downloaded -1: the end. */
typedef void (*QXNET_PositionFn)(int32_t handle, int32_t total, int32_t downloaded, intptr_t user);
typedef void (*QXNET_TimeDownloadFn)(int32_t handle, int32_t total, int32_t downloaded, int32_t index,
                                     QXNET_RecordFile file, intptr_t user);
/* flag 1: device audio, decoded to 16-bit PCM mono 8 kHz. */
typedef void (*QXNET_TalkFn)(int32_t handle, const uint8_t* data, int32_t length, uint8_t flag, intptr_t user);
typedef void (*QXNET_AlarmPictureFn)(int32_t login, const void* record312, intptr_t user);
typedef void (*QXNET_FaceProgressFn)(int32_t handle, int32_t done, int32_t total, intptr_t user);
typedef void (*QXNET_FaceExportFn)(int32_t handle, int32_t done, int32_t total, const char* path, intptr_t user,
                                   intptr_t user2);

/* X(result, name, parameters): every SDK function. */
#define QXNET_FUNCTIONS(X)                                                                            \
    X(QXBOOL, QXNET_Init, (QXNET_DisconnectFn fn, intptr_t user))                                      \
    X(QXBOOL, QXNET_Cleanup, (void))                                                                   \
    X(uint32_t, QXNET_GetLastError, (void))                                                            \
    X(QXBOOL, QXNET_SetAlarmInfoCallBack, (int32_t login, QXNET_AlarmInfoFn fn, intptr_t user))        \
    X(QXBOOL, QXNET_SetMessCallBack, (QXNET_MessageFn fn, intptr_t user))                              \
    X(int32_t, QXNET_Login, (const char* address, uint16_t port, const char* user, const char* password, \
                             int32_t mode, const char* extra, QXNET_DeviceInfo* info, int32_t* error))    \
    X(QXBOOL, QXNET_Logout, (int32_t login))                                                           \
    X(QXBOOL, QXNET_GetDevAbility, (int32_t login, void* record, int32_t length, int32_t timeoutMs))   \
    X(QXBOOL, QXNET_SetPictureCallBack, (int32_t login, QXNET_PictureFn fn, intptr_t user))            \
    X(QXBOOL, QXNET_SetIntelliDataCallBack, (int32_t login, QXNET_IntelliDataFn fn, intptr_t user))    \
    X(QXBOOL, QXNET_StartAlarmListen, (int32_t login))                                                 \
    X(QXBOOL, QXNET_StartListen, (int32_t login))                                                      \
    X(QXBOOL, QXNET_StopListen, (int32_t login))                                                       \
    X(QXBOOL, QXNET_SetRevlinkCallBack, (int32_t login, QXNET_RevlinkFn fn, intptr_t user))            \
    X(int32_t, QXNET_ListenServer, (const char* address, uint16_t port, int32_t mode, QXNET_RegisterFn fn, \
                                    intptr_t user))                                                   \
    X(QXBOOL, QXNET_StopListenServer, (int32_t listenHandle))                                          \
    X(QXBOOL, QXNET_QueryDevState, (int32_t login, int32_t kind, void* out, int32_t length,           \
                                    int32_t* returned, int32_t timeoutMs))                            \
    X(QXBOOL, QXNET_GetDevConfig, (int32_t login, int32_t command, int32_t channel, void* out,        \
                                   int32_t length, int32_t* returned, int32_t timeoutMs))              \
    X(QXBOOL, QXNET_SetDevConfig, (int32_t login, int32_t command, int32_t channel, const void* block, \
                                   int32_t length, int32_t timeoutMs))                                 \
    X(QXBOOL, QXNET_QueryIOState, (int32_t login, int32_t kind, void* out, int32_t length,            \
                                   int32_t* count, int32_t timeoutMs))                                 \
    X(QXBOOL, QXNET_IOControl, (int32_t login, int32_t kind, const void* block, int32_t length,       \
                                int32_t timeoutMs))                                                   \
    X(QXBOOL, QXNET_RebootDev, (int32_t login))                                                        \
    X(QXBOOL, QXNET_MakeKeyFrame, (int32_t login, int32_t channel, int32_t stream))                   \
    X(QXBOOL, QXNET_QueryDeviceTime, (int32_t login, QXNET_Time* out, int32_t timeoutMs))             \
    X(QXBOOL, QXNET_SetupDeviceTime, (int32_t login, const QXNET_Time* time))                         \
    X(QXBOOL, QXNET_QueryLog, (int32_t login, const void* query108, void* out, int32_t length,        \
                               int32_t* count, int32_t timeoutMs))                                    \
    X(QXBOOL, QXNET_QueryUserInfo, (int32_t login, void* table, int32_t timeoutMs))                   \
    X(QXBOOL, QXNET_OperateUserInfo, (int32_t login, int32_t operation, const void* record,           \
                                      const void* extra, int32_t timeoutMs))                          \
    X(QXBOOL, QXNET_GetNewDevConfig, (int32_t login, const char* name, char* out, int32_t length,     \
                                      int32_t* returned, int32_t timeoutMs))                          \
    X(QXBOOL, QXNET_SetNewDevConfig, (int32_t login, const char* text, int32_t length,                \
                                      int32_t* restart, int32_t* error, int32_t timeoutMs))           \
    X(int32_t, QXNET_GetNvrConfig, (int32_t login, void* block14092))                                 \
    X(int32_t, QXNET_SetNvrConfig, (int32_t login, const void* block14092))                           \
    X(QXBOOL, QXNET_SearchDevices, (void* out, int32_t length, int32_t* returned, int32_t timeoutMs,  \
                                    int32_t flags))                                                   \
    X(QXBOOL, QXNET_GetDVRIPByResolveSvr, (const char* server, uint16_t port, const char* name,       \
                                           uint16_t nameLength, const char* serial,                   \
                                           uint16_t serialLength, char* outAddress))                  \
    X(QXBOOL, QXNET_SetRedirect, (int32_t login, const void* record1460))                             \
    X(QXBOOL, QXNET_GetChannelNames, (int32_t login, void* block2696))                                \
    X(QXBOOL, QXNET_QueryChannelName, (int32_t login, char* out, int32_t length, int32_t* returned,   \
                                       int32_t timeoutMs))                                            \
    X(QXBOOL, QXNET_GetChannelPreviewCfg, (int32_t login, int32_t channel, int32_t* value,            \
                                           int32_t* length))                                          \
    X(QXBOOL, QXNET_GetDevPreviewCfg, (int32_t login, int32_t* value))                                \
    X(QXBOOL, QXNET_GetJsonConfig, (int32_t login, int32_t kind, int32_t a, int32_t b, char* out,     \
                                    int32_t length, int32_t* returned, int32_t timeoutMs))            \
    X(QXBOOL, QXNET_SetJsonConfig, (int32_t login, int32_t kind, int32_t a, int32_t b,                \
                                    const char* text, int32_t length, int32_t timeoutMs))             \
    X(QXBOOL, QXNET_GetOverlayObjects, (int32_t login, int32_t channel, void* out, int32_t max,       \
                                        int32_t* returned))                                           \
    X(QXBOOL, QXNET_YWPTZControlEx, (int32_t login, int32_t channel, int32_t command, int32_t p1,     \
                                     int32_t p2, int32_t p3, uint8_t stop))                           \
    X(QXBOOL, QXNET_LinkPTZControl, (int32_t login, int32_t channel, int32_t command,                 \
                                     const void* param16))                                            \
    X(QXBOOL, QXNET_DownloadAlarmPicture, (int32_t login, const void* request768,                     \
                                           QXNET_AlarmPictureFn fn, intptr_t user))                   \
    X(QXBOOL, QXNET_CapturePicture, (int32_t realHandle, const char* path))                           \
    X(int32_t, QXNET_RealPlay, (int32_t login, int32_t channel, intptr_t window, int32_t mode))       \
    X(QXBOOL, QXNET_StopRealPlay, (int32_t realHandle))                                               \
    X(QXBOOL, QXNET_SetRealDataCallBack, (int32_t realHandle, QXNET_RealDataFn fn, intptr_t user))    \
    X(int32_t, QXNET_PlayBackByRecordFile, (int32_t login, const QXNET_RecordFile* file,              \
                                            intptr_t window, QXNET_PositionFn posFn, intptr_t posUser, \
                                            QXNET_RealDataFn dataFn, intptr_t dataUser))              \
    X(int32_t, QXNET_PlayBackByTime, (int32_t login, int32_t channel, const QXNET_Time* start,        \
                                      const QXNET_Time* end, intptr_t window, QXNET_PositionFn posFn,  \
                                      intptr_t posUser, QXNET_RealDataFn dataFn, intptr_t dataUser))  \
    X(int32_t, QXNET_PlayBackByTimeEx, (int32_t login, const QXNET_PlayRequest* request,              \
                                        QXNET_PositionFn posFn, intptr_t posUser,                     \
                                        QXNET_RealDataFn dataFn, intptr_t dataUser))                  \
    X(QXBOOL, QXNET_PausePlayBack, (int32_t playHandle, uint8_t pause))                               \
    X(QXBOOL, QXNET_SeekPlayBack, (int32_t playHandle, int32_t time, int32_t offset))                 \
    X(QXBOOL, QXNET_StopPlayBack, (int32_t playHandle))                                               \
    X(int32_t, QXNET_DownloadByRecordFile, (int32_t login, const QXNET_RecordFile* file,              \
                                            const char* path, QXNET_PositionFn fn, intptr_t user))     \
    X(int32_t, QXNET_DownloadByTime, (int32_t login, int32_t channel, int32_t type,                   \
                                      const QXNET_Time* start, const QXNET_Time* end,                 \
                                      const char* path, QXNET_TimeDownloadFn fn, intptr_t user))      \
    X(QXBOOL, QXNET_StopDownload, (int32_t downloadHandle))                                           \
    X(QXBOOL, QXNET_QueryRecordFile, (int32_t login, const QXNET_RecordQuery* query,                  \
                                      QXNET_RecordFile* out, int32_t length, int32_t* count,          \
                                      int32_t timeoutMs))                                             \
    X(QXBOOL, QXNET_GetTalkAbility, (int32_t login, void* record832))                                 \
    X(QXBOOL, QXNET_SetDeviceMode, (int32_t login, int32_t mode, const void* value))                  \
    X(int32_t, QXNET_StartChannelTalk, (int32_t login, int32_t channel, QXNET_TalkFn fn,              \
                                        intptr_t user))                                               \
    X(int32_t, QXNET_StartTalk, (int32_t login, QXNET_TalkFn fn, intptr_t user))                     \
    X(int32_t, QXNET_TalkSendData, (int32_t talkHandle, const uint8_t* data, int32_t length))         \
    X(QXBOOL, QXNET_StopTalk, (int32_t talkHandle))                                                   \
    X(QXBOOL, QXNET_AudioEncode, (const uint8_t* in, int32_t inLength, uint8_t* out,                  \
                                  int32_t* outLength, const void* format8, int32_t sampleRate))      \
    X(QXBOOL, QXNET_SearchDecodeNode, (int32_t login, intptr_t a2, intptr_t a3, intptr_t a4,          \
                                       int32_t timeoutMs))                                            \
    X(QXBOOL, QXNET_AddDecodeNode, (int32_t login, intptr_t node, char* text256, int32_t length,      \
                                    int32_t* nodeError, int32_t timeoutMs))                           \
    X(QXBOOL, QXNET_DelDecodeNode, (int32_t login, const char* text))                                 \
    X(QXBOOL, QXNET_ResetDecodeNode, (int32_t login, int32_t a, int32_t b))                           \
    X(QXBOOL, QXNET_GetNodeState, (int32_t login, intptr_t out, int32_t timeoutMs))                   \
    X(QXBOOL, QXNET_GetVideoOutCfg, (int32_t login, intptr_t block, int32_t timeoutMs))               \
    X(QXBOOL, QXNET_SetVideoOutCfg, (int32_t login, intptr_t block, int32_t timeoutMs))               \
    X(QXBOOL, QXNET_VideoOutShowName, (int32_t login, intptr_t a, uint8_t show))                      \
    X(QXBOOL, QXNET_GetVirtualMatrix, (int32_t login, intptr_t a, intptr_t block, int32_t timeoutMs)) \
    X(QXBOOL, QXNET_SetVirtualMatrix, (int32_t login, intptr_t a, intptr_t block, int32_t timeoutMs)) \
    X(QXBOOL, QXNET_OpenDecodeWindow, (int32_t login, intptr_t output, const int32_t* rect4,          \
                                       int32_t* windowId, int32_t flag))                              \
    X(QXBOOL, QXNET_CloseDecodeWindow, (int32_t login, intptr_t output, int32_t windowId))            \
    X(QXBOOL, QXNET_MoveDecodeWindow, (int32_t login, intptr_t output, intptr_t windowId,             \
                                       const int32_t* rect4))                                         \
    X(QXBOOL, QXNET_SetTopWindow, (int32_t login, intptr_t a, intptr_t b))                            \
    X(QXBOOL, QXNET_StartWindowPlay, (int32_t login, intptr_t a, intptr_t b, intptr_t c))            \
    X(QXBOOL, QXNET_StopWindowPlay, (int32_t login, intptr_t a, intptr_t b, intptr_t c))             \
    X(QXBOOL, QXNET_StartScenePlay, (int32_t login, intptr_t a, intptr_t b))                          \
    X(QXBOOL, QXNET_StopScenePlay, (int32_t login, intptr_t a, intptr_t b))                           \
    X(QXBOOL, QXNET_SetPlanPlay, (int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t timeoutMs)) \
    X(QXBOOL, QXNET_GetPlanPlay, (int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t* result, \
                                  int32_t timeoutMs))                                                 \
    X(QXBOOL, QXNET_ControlPlanPlay, (int32_t login, intptr_t a, int32_t command))                   \
    X(QXBOOL, QXNET_GetPlanState, (int32_t login, intptr_t a, int32_t* result))                       \
    X(QXBOOL, QXNET_GetDecoderState, (int32_t login, void* out))                                      \
    X(QXBOOL, QXNET_GetDecChannelState, (int32_t login, intptr_t channel, void* out))                 \
    X(QXBOOL, QXNET_GetDecPlayState, (int32_t login, intptr_t channel, void* out))                    \
    X(QXBOOL, QXNET_GetDecTourState, (int32_t login, intptr_t channel, intptr_t a, void* out))        \
    X(QXBOOL, QXNET_SetDecMode, (int32_t login, intptr_t output, intptr_t mode))                      \
    X(QXBOOL, QXNET_SetDecPlayByChannel, (int32_t login, intptr_t channel, const void* list))         \
    X(QXBOOL, QXNET_SetDecPlayByList, (int32_t login, intptr_t channel, const void* list))            \
    X(QXBOOL, QXNET_ControlDecPlay, (int32_t login, intptr_t channel, intptr_t command))              \
    X(QXBOOL, QXNET_FaceAddGroup, (int32_t login, void* group972, intptr_t a3, intptr_t a4,           \
                                   int32_t timeoutMs))                                                \
    X(QXBOOL, QXNET_FaceGetAllGroups, (int32_t login, void* out, int32_t max, int32_t* count,         \
                                       intptr_t a5))                                                  \
    X(QXBOOL, QXNET_FaceModifyGroup, (int32_t login, const void* group972, int32_t timeoutMs))        \
    X(QXBOOL, QXNET_FaceDelGroup, (int32_t login, const char* groupId))                               \
    X(QXBOOL, QXNET_FaceAddPerson, (int32_t login, const char* groupId, void* person1004,             \
                                    intptr_t a4, intptr_t a5, int32_t timeoutMs))                     \
    X(QXBOOL, QXNET_FaceModifyPerson, (int32_t login, const char* groupId, const void* person1004,    \
                                       int32_t timeoutMs))                                            \
    X(QXBOOL, QXNET_FaceDelPerson, (int32_t login, const char* personId))                             \
    X(QXBOOL, QXNET_FaceFindPerson, (int32_t login, const void* condition812, void* out,              \
                                     int32_t max, int32_t* count, int32_t timeoutMs))                 \
    X(QXBOOL, QXNET_FaceAddImage, (int32_t login, intptr_t a2, intptr_t a3, intptr_t a4,              \
                                   void* image212, intptr_t a6))                                      \
    X(QXBOOL, QXNET_FaceGetImage, (int32_t login, intptr_t a2, intptr_t a3, intptr_t a4,              \
                                   intptr_t a5))                                                      \
    X(QXBOOL, QXNET_FaceDelImage, (int32_t login, const char* imageId))                               \
    X(int32_t, QXNET_FaceStartFindHistory, (int32_t login, const void* condition324,                  \
                                            int32_t timeoutMs))                                       \
    X(QXBOOL, QXNET_FaceFetchHistory, (int32_t findHandle, void* out, int32_t max, int32_t* fetched,  \
                                       int32_t timeoutMs))                                            \
    X(QXBOOL, QXNET_FaceStopFindHistory, (int32_t findHandle))                                        \
    X(int32_t, QXNET_FaceExportData, (int32_t login, const void* request548, QXNET_FaceExportFn fn,   \
                                      intptr_t user))                                                 \
    X(QXBOOL, QXNET_FaceExportControl, (int32_t handle, int32_t command))                             \
    X(int32_t, QXNET_FaceImportData, (int32_t login, const void* request548, QXNET_FaceProgressFn fn, \
                                      intptr_t user))                                                 \
    X(QXBOOL, QXNET_FaceImportControl, (int32_t handle, int32_t command))                             \
    X(int32_t, QXNET_FaceBatchAdd, (int32_t login, const void* request556, QXNET_FaceProgressFn fn,   \
                                    intptr_t user))                                                   \
    X(QXBOOL, QXNET_FaceBatchAddControl, (int32_t handle, int32_t command))

#define QXNET_DECLARE(ret, name, params) QXNET_API ret name params;
QXNET_FUNCTIONS(QXNET_DECLARE)
#undef QXNET_DECLARE
#define QXNET_POINTER(ret, name, params) typedef ret(*name##_Fn) params;
QXNET_FUNCTIONS(QXNET_POINTER)
#undef QXNET_POINTER

/* ---- Simulation controls ------------------------------------------------------------- */

/* Replaces the simulated devices with those of a device file; 0 on success, else -1 with a
 * message naming the line. ORVANE_QXNETSDK_DEVICES names a file QXNET_Init loads. */
QXNET_API int32_t QXSIM_LoadDeviceFile(const char* path, char* error, int32_t errorLength);
/* Plain alarm through the message handler (type QXNET_MSG_...), buffer of 256 channel flags. */
QXNET_API int32_t QXSIM_RaiseMessage(const char* address, uint16_t port, int32_t type, int32_t channel,
                                     int32_t on);
/* Alarm-information record (QXNET_ALARM_INFO_SIZE bytes) from the alarm thread: fills the
 * channel, action, type, event name and the device's present time. */
QXNET_API int32_t QXSIM_RaiseAlarmInfo(const char* address, uint16_t port, int32_t channel, int32_t action,
                                       int32_t type, const char* eventName);
/* The same with the caller's whole record. */
QXNET_API int32_t QXSIM_RaiseAlarmRecord(const char* address, uint16_t port, const void* record, int32_t length);
/* An event picture through the picture handler. */
QXNET_API int32_t QXSIM_RaisePicture(const char* address, uint16_t port, int32_t channel, const char* eventName,
                                     int32_t type, const void* data, int32_t length);
/* A face event of a face device: kind 0 capture (alarm type 100), 1 match (133), 2 stranger
 * (134); the captured picture (JPEG, may be absent) goes first through the picture handler,
 * then the alarm with its recognition record, which joins the device's history. A match
 * names the person by its UTF-8 name (null or empty: the device's first person). */
QXNET_API int32_t QXSIM_RaiseFaceEvent(const char* address, uint16_t port, int32_t kind, int32_t channel,
                                       const void* picture, int32_t length, int32_t similarity,
                                       int32_t temperature, const char* personName);
/* The last history condition a face device was given (QXNET_FACE_HISTORY_CONDITION_SIZE
 * bytes copied into out); 0 when none was given since the devices were loaded. */
QXNET_API int32_t QXSIM_LastHistoryCondition(void* out, int32_t capacity);
/* Intelligent data through the intelligent-data handler. */
QXNET_API int32_t QXSIM_RaiseIntelliData(const char* address, uint16_t port, intptr_t value, const void* data,
                                         int32_t length);
/* Device link lost (the disconnect handler runs, the device goes off line) and back. */
QXNET_API int32_t QXSIM_SetOnline(const char* address, uint16_t port, int32_t online);
/* Device audio to a talk, and what the device decoded of the talk (16-bit PCM); talk handle 0
 * names the talk that started last. */
QXNET_API int32_t QXSIM_SendDeviceAudio(int32_t talkHandle, const void* pcm, int32_t length);
QXNET_API int32_t QXSIM_ReceivedTalkData(int32_t talkHandle, void* out, int32_t capacity);
/* A simulated device registers with a listener of this process (real TCP to address:port);
 * status 1 registration, -1 loss. */
QXNET_API int32_t QXSIM_Register(const char* address, uint16_t port, const char* deviceAddress, uint16_t devicePort,
                                 const char* serial, int32_t status);
/* The port the last registration listener of this process bound. */
QXNET_API int32_t QXSIM_ListenerPort(void);
/* The call log: control calls, one line each. Returns the length (without the end). */
QXNET_API int32_t QXSIM_CallLog(char* out, int32_t capacity);
QXNET_API void QXSIM_ClearCallLog(void);
/* The next call of the function fails with error. */
QXNET_API void QXSIM_FailNext(const char* function, uint32_t error);
/* Waits until the SDK's alarm thread has delivered everything raised so far. */
QXNET_API int32_t QXSIM_Flush(int32_t timeoutMs);
/* Runs the device file's alarm schedule up to this moment (seconds since 1970). */
QXNET_API int32_t QXSIM_RunSchedule(int64_t now);

#include "QxNetSdkConfig.h"

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(QXNET_DeviceInfo) == 53, "QXNET_DeviceInfo");
static_assert(sizeof(QXNET_RecordFile) == 196, "QXNET_RecordFile");
static_assert(sizeof(QXNET_RecordQuery) == 592, "QXNET_RecordQuery");
static_assert(sizeof(QXNET_PlayRequest) == 572 + 4, "QXNET_PlayRequest");
static_assert(sizeof(QXNET_Revlink) == 264, "QXNET_Revlink");
#endif

#endif /* ORVANE_QXNETSDK_H */
