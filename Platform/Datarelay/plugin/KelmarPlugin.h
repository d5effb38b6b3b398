/* The flat interface every Orvane device plug-in exports and every plug-in host calls.
 *
 * One header for both sides: a plug-in defines the SDK_ functions (marking them with
 * SDK_EXPORT), a host resolves them by name with dlsym and calls them through the
 * matching SDK_xxx_Fn pointer types.
 *
 * Layout rules on this 64-bit platform: handles, channels, counts and codes are 32-bit
 * signed; a field that carries an address, a function or a user value is pointer-sized
 * (it keeps its name and place, the records grow accordingly); every record layout is
 * pinned below with static assertions. Data handed to a callback belongs to the plug-in
 * and is valid only during the call.
 *
 * Time: a plug-in reads the wall clock (seconds since 1970) from the host process's
 * `int64_t KelmarClockNow(void)` when the process exports one, else from the system; a host
 * that drives time itself (a test) ages alarm flags without waiting.
 */
#ifndef KELMAR_PLUGIN_H
#define KELMAR_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KELMAR_EXTERN_C extern "C"
#else
#define KELMAR_EXTERN_C
#endif
#define SDK_EXPORT KELMAR_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records ------------------------------------------------------------------- */

typedef struct SDK_Time {
    int32_t size; /* dhdevice writes 28; the other plug-ins leave it alone */
    int32_t year, month, day, hour, minute, second;
} SDK_Time;

typedef struct SDK_DeviceInfo {
    int32_t size; /* 60 */
    char serialNumber[48];
    uint8_t alarmInputs;
    uint8_t alarmOutputs;
    uint8_t disks;
    uint8_t deviceType;
    uint8_t analogChannels;
    uint8_t reserved1;
    uint8_t ipChannels; /* low 8 bits */
    uint8_t reserved2;
} SDK_DeviceInfo;

/* Host record-type codes of SDK_QueryRecordFile and SDK_RecordFile. */
enum { SDK_RECORD_ALL_CODE_LIMIT = 6 };

typedef struct SDK_RecordFile {
    int32_t size; /* 276 */
    int32_t channel;
    int32_t recordType;
    char fileName[128];
    int32_t fileSize; /* hikdevice: KiB */
    SDK_Time startTime;
    SDK_Time endTime;
    char cardNumber[64];
    uint8_t reserved[12];
} SDK_RecordFile;

enum { SDK_DATA_HEADER = 1, SDK_DATA_STREAM = 2 };

typedef struct SDK_StreamRecord {
    int32_t size; /* 20 for live data, 0 for playback data (the 32-bit value kept) */
    int32_t hostHandle;
    int32_t dataType; /* SDK_DATA_HEADER or SDK_DATA_STREAM */
    const uint8_t* data;
    int32_t length;
} SDK_StreamRecord;

typedef struct SDK_PositionRecord {
    int32_t size; /* 12 */
    int32_t hostHandle;
    int32_t position; /* percent, 0 to 100 */
} SDK_PositionRecord;

typedef struct SDK_NetDevInfo {
    int32_t family; /* 1 qxdevice, 2 dhdevice, 6 onvifbridge, 8 clouddevice */
    char address[128];
    int32_t port;
    char text1[128];
    char text2[128];
    char text3[128];
    uint8_t extra[100];
} SDK_NetDevInfo;

typedef struct SDK_RegisterDeviceInfo {
    char familyTag[32];
    char identity1[32];
    char identity2[32];
    char address[256];
    char identity3[256];
    int32_t port;
    int32_t registerValue;
    int32_t state; /* 0 registered, 1 lost */
} SDK_RegisterDeviceInfo;

typedef struct SDK_IntelliEvent {
    int32_t majorCode;
    int32_t minorCode;
    int32_t channel;
    int32_t sequence;
    char eventTime[64];
    char beginTime[64];
    char endTime[64];
    char sequenceText[128];
    int32_t boxCount;
    const int32_t* boxes;      /* four int32 per box */
    const void* faceCompare;   /* qxdevice face events, else null */
} SDK_IntelliEvent;

typedef struct SDK_IntelliEventItem {
    int32_t majorCode;
    int32_t minorCode;
    int32_t channel;
    int32_t sequence;
    char eventTime[64];
    char beginTime[64];
    char endTime[64];
    char sequenceText[128];
    uint8_t zero[64];
    int32_t box[4];
} SDK_IntelliEventItem;

typedef struct SDK_EventPicture {
    int32_t channel;
    int32_t sequence;
    char eventTime[64];
    int32_t pictureClass;
    int32_t pictureType;
    const uint8_t* picture;
    int32_t pictureLength;
    uint8_t isPath;
    char path[195];
} SDK_EventPicture;

/* Kinds of SDK_MessageCallback. */
enum SDK_AlarmKind {
    SDK_ALARM_VIDEO_LOST = 1,
    SDK_ALARM_INPUT = 2,
    SDK_ALARM_MOTION = 3,
    SDK_ALARM_BLIND = 4,
    SDK_ALARM_DISK_FULL = 5,
    SDK_ALARM_DISK_ERROR = 6,
    SDK_ALARM_DISK_UNFORMATTED = 8,
    SDK_ALARM_VENDOR_NOTICE_12 = 12,
    SDK_ALARM_VENDOR_NOTICE_15 = 15,
    SDK_ALARM_VENDOR_RECORD = 18
};

enum SDK_IMessageKind {
    SDK_IMSG_INTELLIGENT = 12,
    SDK_IMSG_OBJECT = 13,
    SDK_IMSG_ANALYSIS = 14,
    SDK_IMSG_VEHICLE = 15,
    SDK_IMSG_FACE = 16,
    SDK_IMSG_DIAGNOSIS = 17,
    SDK_IMSG_PICTURE = 19
};

/* Stream callback kinds of the _V30 forms. */
enum { SDK_STREAM_LIVE = 2, SDK_STREAM_PLAYBACK = 3, SDK_STREAM_POSITION = 4 };

/* A week of recording or arming times: 7 days x 8 segments x {start h, m, s, end h, m, s}. */
typedef struct SDK_WeekSchedule {
    int32_t segment[7][8][6];
} SDK_WeekSchedule;

typedef struct SDK_LinkChannel {
    int32_t count; /* 64, or 0 */
    uint8_t linked[64];
    uint8_t reserved[64];
    SDK_WeekSchedule schedule;
} SDK_LinkChannel;

typedef struct SDK_ChannelCfg {
    char name[32];
    uint8_t unwritten1[5];
    uint8_t mainStream[5];
    uint8_t mainStreamCopy[5];
    uint8_t subStream[5];
    uint8_t subStreamCopy[5];
    uint8_t subStreamCopy2[5];
    uint8_t unwritten2[2];
    uint8_t zero1[31];
    uint8_t unwritten3;
    uint8_t zero2[31];
    uint8_t unwritten4;
    uint8_t zero3[8];
    int32_t osdX;
    int32_t osdY;
    uint8_t zero4[8];
    uint8_t osdShow;
    uint8_t unwritten5[3];
    uint8_t zero5[8];
    int32_t nameX;
    int32_t nameY;
    uint8_t zero6[8];
    uint8_t nameShow;
    uint8_t unwritten6[3];
    uint8_t zero7[8];
    int32_t maskX;
    int32_t maskY;
    int32_t maskWidth;
    int32_t maskHeight;
    uint8_t maskEnabled;
    uint8_t unwritten7[3];
} SDK_ChannelCfg;

/* Query of SDK_GetDeviceLog. */
typedef struct SDK_LogQuery {
    int32_t reserved0;
    int32_t logType;
    int32_t reserved1;
    int32_t start[6]; /* year, month, day, hour, minute, second */
    int32_t reserved2;
    int32_t end[6];
    int32_t reserved3[2];
    int32_t maxRecords;
} SDK_LogQuery;

typedef struct SDK_LogRecord {
    int32_t zero;
    int32_t time[6];
    int32_t code;
    char text[16];
    uint8_t detail[16];
    int32_t valueIndex; /* 1 to 4, 0 when none */
    int32_t value;
} SDK_LogRecord;

typedef struct SDK_DiskEntry {
    uint32_t capacity;
    uint32_t freeSpace;
    uint8_t state;
    uint8_t zero[3];
} SDK_DiskEntry;

typedef struct SDK_DiskInfo {
    int32_t count;
    SDK_DiskEntry disks[33];
} SDK_DiskInfo;

typedef struct SDK_PreviewConfig {
    uint8_t bytes[8];
    int32_t value8;   /* 2 */
    int32_t value12;  /* 0 */
    int32_t value16;  /* 0 */
} SDK_PreviewConfig;

/* SDK_GetDevConfig: the device-configuration values kept at the vendor reply's offsets. */
typedef struct SDK_DevConfig {
    int32_t size; /* 144 */
    uint8_t unwritten1[88];
    int32_t value92;
    int32_t value96;
    uint8_t unwritten2[23];
    uint8_t value123;
    uint8_t unwritten3[20];
} SDK_DevConfig;

/* ---- Callbacks ------------------------------------------------------------------ */

typedef void (*SDK_DisconnectCallback)(int32_t hostId, intptr_t value, void* user);
typedef void (*SDK_MessageCallback)(int32_t kind, int32_t hostId, const void* buffer, int32_t length,
                                    int32_t reserved, void* user);
/* Code 9: a vendor record of the login; buffer is an SDK_StreamRecord (size 32, host id,
 * data type 18, the record's bytes and length), valid during the call. */
typedef void (*SDK_LoginCallback)(int32_t code, const void* buffer, void* user);
typedef void (*SDK_LiveDataCallback)(int32_t hostHandle, int32_t dataType, const uint8_t* buffer,
                                     int32_t length, int32_t reserved, void* user);
typedef void (*SDK_PlaybackDataCallback)(int32_t hostHandle, int32_t dataType, const uint8_t* buffer,
                                         int32_t length, void* user);
typedef void (*SDK_PositionCallback)(int32_t hostHandle, int32_t total, int32_t position, void* user);
typedef void (*SDK_StreamCallback)(int32_t kind, const void* record, void* user);
typedef int32_t (*SDK_TalkDataCallback)(int32_t hostHandle, const uint8_t* buffer, int32_t length,
                                        void* user);
typedef void (*SDK_RegisterCallback)(int32_t kind, const void* record, void* user);
typedef void (*SDK_IMessageCallback)(int32_t kind, int32_t hostId, const void* records, int32_t count,
                                     void* user);
typedef void (*SDK_VideoDataCallback)(int32_t hostHandle, int32_t dataType, const uint8_t* buffer,
                                      int32_t length, void* user);
typedef void (*SDK_UpgradeCallback)(int32_t handle, int32_t progress, void* user);

/* ---- Failure codes ------------------------------------------------------------- */

enum SDK_Error {
    SDK_ERR_LOGIN_REFUSED_LAST = -9926,
    SDK_ERR_LOGIN_REFUSED_2 = -9931,
    SDK_ERR_LOGIN_PASSWORD = -9932,
    SDK_ERR_DISK_STATE = -9933,
    SDK_ERR_RECORD_STATE = -9934,
    SDK_ERR_REBOOT = -9935,
    SDK_ERR_STOP_LISTEN = -9936,
    SDK_ERR_START_LISTEN = -9937,
    SDK_ERR_TALK_QUERY = -9938,
    SDK_ERR_START_TALK_2 = -9939,
    SDK_ERR_PTZ = -9940,
    SDK_ERR_SET_TIME = -9941,
    SDK_ERR_GET_TIME = -9942,
    SDK_ERR_SEND_TALK = -9944,
    SDK_ERR_STOP_TALK = -9947,
    SDK_ERR_START_TALK = -9948,
    SDK_ERR_RECORD_SEARCH = -9953,
    SDK_ERR_PLAYBACK_HOOK = -9954,
    SDK_ERR_PAUSE = -9956,
    SDK_ERR_SEEK = -9957,
    SDK_ERR_STOP_PLAYBACK = -9958,
    SDK_ERR_START_PLAYBACK = -9959,
    SDK_ERR_KEY_FRAME = -9963,
    SDK_ERR_LIVE_HOOK = -9964,
    SDK_ERR_STOP_LIVE = -9966,
    SDK_ERR_START_LIVE = -9967,
    SDK_ERR_LOGOUT = -9971,
    SDK_ERR_CLEANUP_LISTENER = -9973,
    SDK_ERR_LISTENER = -9974,
    SDK_ERR_LOGIN = -9979,
    SDK_ERR_RESOLVE = -9980,
    SDK_ERR_CLEANUP = -9982,
    SDK_ERR_STARTUP = -9983,
    SDK_ERR_MESSAGE_HOOK = -9984,
    SDK_ERR_INVALID_ARGUMENT = -9999
};

/* ---- Exports ------------------------------------------------------------------- */

/* X(result type, name, parameter list): the exports hikdevice carries, which every host
 * relies on. "Values" of stubs are pointer-sized. */
#define KELMAR_SDK_EXPORTS(X)                                                                   \
    X(int32_t, SDK_Init, (SDK_DisconnectCallback onDisconnect, intptr_t value, void* user))     \
    X(int32_t, SDK_CleanUp, (void))                                                             \
    X(int32_t, SDK_SetPrintDebugSwitch, (int32_t value))                                        \
    X(int32_t, SDK_GetLastError, (void))                                                        \
    X(int32_t, SDK_GetTypeNum, (void))                                                          \
    X(int32_t, SDK_GetVideoHeadSize, (void))                                                    \
    X(int32_t, SDK_SetNetLevel, (int32_t level))                                                \
    X(int32_t, SDK_Login, (int32_t hostId, const char* address, int32_t port, const char* user, \
                           const char* password, SDK_DeviceInfo* info, int32_t mode))           \
    X(int32_t, SDK_Logout, (int32_t loginHandle))                                               \
    X(int32_t, SDK_GetDVRIPByResolveSvr, (const char* server, uint16_t serverPort,              \
                                          const char* name, uint16_t nameLength,                \
                                          const char* serial, uint16_t serialLength,            \
                                          char* outAddress))                                    \
    X(int32_t, SDK_RebootDev, (int32_t loginHandle))                                            \
    X(int32_t, SDK_GetNetDevInfo, (SDK_NetDevInfo* list, int32_t* count, int32_t waitMs))       \
    X(int32_t, SDK_GetNetChlInfo, (int32_t loginHandle, void* list))                            \
    X(int32_t, SDK_RealPlay, (int32_t loginHandle, int32_t hostHandle, int32_t channel,         \
                              SDK_LiveDataCallback fn, void* user, intptr_t reserved,           \
                              intptr_t window, int32_t streamType, const char* multicast))      \
    X(int32_t, SDK_RealPlay_V30, (int32_t loginHandle, int32_t hostHandle, int32_t channel,     \
                                  SDK_StreamCallback fn, void* user, intptr_t reserved,         \
                                  intptr_t window, int32_t streamType, intptr_t reserved2))     \
    X(int32_t, SDK_StopRealPlay, (int32_t realPlayHandle, int32_t key))                         \
    X(int32_t, SDK_MakeKeyFrame, (int32_t loginHandle, int32_t channel, intptr_t reserved))     \
    X(int32_t, SDK_CapturePicture, (int32_t realPlayHandle, const char* path))                  \
    X(int32_t, SDK_SetRealPlayDataCallBack, (intptr_t v1, intptr_t v2, intptr_t v3,             \
                                             intptr_t v4, intptr_t v5))                         \
    X(int32_t, SDK_SetIVideoCallBack, (SDK_VideoDataCallback fn))                               \
    X(int32_t, SDK_QueryRecordFile, (int32_t loginHandle, int32_t channel, int32_t type,        \
                                     const SDK_Time* start, const SDK_Time* end,                \
                                     int32_t maxCount, SDK_RecordFile* records, int32_t* count, \
                                     intptr_t reserved1, intptr_t reserved2, uint8_t cardFlag,  \
                                     const char* cardNumber, intptr_t reserved3))              \
    X(int32_t, SDK_PlayBackByRecordFile, (int32_t hostHandle, int32_t loginHandle,              \
                                          const void* recordFile, intptr_t window,              \
                                          SDK_PositionCallback posFn, int32_t extra,            \
                                          SDK_PlaybackDataCallback dataFn, void* user))         \
    X(int32_t, SDK_PlayBackByRecordFile_V30, (int32_t hostHandle, int32_t loginHandle,          \
                                              const void* recordFile, intptr_t window,          \
                                              SDK_StreamCallback posFn, int32_t extra,          \
                                              SDK_StreamCallback dataFn, void* user))           \
    X(int32_t, SDK_PlayBackByTime, (int32_t hostHandle, int32_t loginHandle, int32_t channel,   \
                                    const SDK_Time* start, const SDK_Time* end,                 \
                                    intptr_t window, SDK_PositionCallback posFn,                \
                                    int32_t extra, SDK_PlaybackDataCallback dataFn,             \
                                    void* user))                                                \
    X(int32_t, SDK_PlayBackByTime_V30, (int32_t hostHandle, int32_t loginHandle,                \
                                        int32_t channel, intptr_t reserved,                     \
                                        const SDK_Time* start, const SDK_Time* end,             \
                                        intptr_t window, SDK_StreamCallback posFn,              \
                                        int32_t extra, SDK_StreamCallback dataFn, void* user))  \
    X(int32_t, SDK_StopPlayBack, (int32_t playbackHandle, int32_t hostHandle))                  \
    X(int32_t, SDK_PausePlayBack, (int32_t playbackHandle, uint8_t pause))                      \
    X(int32_t, SDK_SeekPlayBack, (int32_t hostHandle, int32_t playbackHandle, int64_t time,     \
                                  int64_t offset))                                              \
    X(int32_t, SDK_PlayBackScale, (int32_t hostHandle, int32_t playbackHandle,                  \
                                   int32_t numerator, int32_t denominator))                     \
    X(int32_t, SDK_DownByFile, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,             \
                                intptr_t v5, intptr_t v6, intptr_t v7))                         \
    X(int32_t, SDK_DownByTime, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,             \
                                intptr_t v5, intptr_t v6, intptr_t v7, intptr_t v8,             \
                                intptr_t v9))                                                   \
    X(int32_t, SDK_StopDown, (int32_t downloadHandle))                                          \
    X(int32_t, SDK_GetVideoDate, (int32_t loginHandle, void* out))                              \
    X(int32_t, SDK_ApplyTalk, (int32_t loginHandle, int32_t value, void* out))                  \
    X(int32_t, SDK_StartTalk, (int32_t hostHandle, int32_t loginHandle, intptr_t reserved,      \
                               const int32_t* format, SDK_TalkDataCallback fn, void* user))     \
    X(int32_t, SDK_SendTalkData, (int32_t talkHandle, const uint8_t* data, int32_t length))     \
    X(int32_t, SDK_StopTalk, (int32_t talkHandle))                                              \
    X(int32_t, SDK_PtzControl, (int32_t loginHandle, int32_t channel, int32_t command,          \
                                uint8_t stop, int32_t parameter, int32_t speedOrPreset,         \
                                intptr_t reserved))                                             \
    X(int32_t, SDK_SetMessageCallBack, (SDK_MessageCallback fn, void* user))                    \
    X(int32_t, SDK_SetMessCallback_V30, (int32_t loginHandle, SDK_LoginCallback fn,             \
                                         void* user))                                           \
    X(int32_t, SDK_SetMessageCallBackEx, (intptr_t v1, intptr_t v2))                            \
    X(int32_t, SDK_SetIMessageCallBack, (SDK_IMessageCallback first,                            \
                                         SDK_IMessageCallback second))                          \
    X(int32_t, SDK_StartListen, (int32_t loginHandle))                                          \
    X(int32_t, SDK_StopListen, (int32_t loginHandle, int32_t alarmHandle))                      \
    X(int32_t, SDK_GetDevAlarmInfo, (int32_t loginHandle, void* out))                           \
    X(int32_t, SDK_GetDevConfig, (int32_t loginHandle, SDK_DevConfig* out, intptr_t r1,         \
                                  intptr_t r2, intptr_t r3))                                    \
    X(int32_t, SDK_SetDevConfig, (int32_t loginHandle, int32_t value, const void* record))      \
    X(int32_t, SDK_GetDVRLinkChannel, (int32_t loginHandle, int32_t channel, int32_t kind,      \
                                       SDK_LinkChannel* out))                                   \
    X(int32_t, SDK_GetChannelCfg, (int32_t loginHandle, SDK_ChannelCfg* out, int32_t count,     \
                                   int32_t* outCount))                                          \
    X(int32_t, SDK_GetChannelName, (int32_t loginHandle, int32_t channel, char* out,            \
                                    int32_t length))                                            \
    X(int32_t, SDK_SetChannelName, (int32_t loginHandle, int32_t channel, const char* name))    \
    X(int32_t, SDK_GetPreviewConfig, (int32_t loginHandle, int32_t channel,                     \
                                      SDK_PreviewConfig* out))                                  \
    X(int32_t, SDK_GetDvrRecordConfig, (int32_t loginHandle, int32_t channel,                   \
                                        SDK_WeekSchedule* first, SDK_WeekSchedule* second,      \
                                        SDK_WeekSchedule* third))                               \
    X(int32_t, SDK_GetDeviceLog, (int32_t loginHandle, const SDK_LogQuery* query,               \
                                  SDK_LogRecord* out, int32_t size, int32_t* count))            \
    X(int32_t, SDK_GetDiskInfo, (int32_t loginHandle, SDK_DiskInfo* out))                       \
    X(int32_t, SDK_GetDevDiskState, (int32_t loginHandle, int32_t* noSpace, int32_t* diskError)) \
    X(int32_t, SDK_GetDevRecordState, (int32_t loginHandle, uint8_t* out, int32_t length))      \
    X(int32_t, SDK_GetIOStateData, (int32_t loginHandle, int32_t port, int32_t* out))           \
    X(int32_t, SDK_ControlIOData, (int32_t loginHandle, int32_t port, int32_t value))           \
    X(int32_t, SDK_GetDeviceTime, (int32_t loginHandle, int64_t* time))                         \
    X(int32_t, SDK_SetDeviceTime, (int32_t loginHandle, int64_t time))                          \
    X(int32_t, SDK_CreateNvrUser, (int32_t loginHandle, const void* record))                    \
    X(int32_t, SDK_SetNvrConfig, (int32_t loginHandle, const void* record))                     \
    X(int32_t, SDK_CtrlAirCondition, (intptr_t v1, intptr_t v2))                                \
    X(int32_t, SDK_SetAirConditionInfo, (intptr_t v1, intptr_t v2, intptr_t v3))                \
    X(int32_t, SDK_OpenIVAConfig, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,          \
                                   intptr_t v5))                                                \
    X(int32_t, SDK_SearchDecodeNode, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))      \
    X(int32_t, SDK_ControlDecodeNode, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))     \
    X(int32_t, SDK_GetNodeState, (intptr_t v1, intptr_t v2))                                    \
    X(int32_t, SDK_OpenDecodeWindow, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,       \
                                      intptr_t v5, intptr_t v6, intptr_t v7))                   \
    X(int32_t, SDK_MoveDecodeWindow, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,       \
                                      intptr_t v5, intptr_t v6, intptr_t v7))                   \
    X(int32_t, SDK_ContorlDecodeWinPlay, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,   \
                                          intptr_t v5))                                         \
    X(int32_t, SDK_ControlDecodePlanPlay, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,  \
                                           intptr_t v5, intptr_t v6))                           \
    X(int32_t, SDK_ControlScenePlay, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))      \
    X(int32_t, SDK_GetVideoOutCfg, (intptr_t v1, intptr_t v2))                                  \
    X(int32_t, SDK_SetVideoOutCfg, (intptr_t v1, intptr_t v2))                                  \
    X(int32_t, SDK_GetVirtualMatrix, (intptr_t v1, intptr_t v2, intptr_t v3))                   \
    X(int32_t, SDK_SetVirtualMatrix, (intptr_t v1, intptr_t v2, intptr_t v3))                   \
    X(int32_t, SDK_SetTopWindow, (intptr_t v1, intptr_t v2, intptr_t v3))                       \
    X(int32_t, SDK_VideoOutShowName, (intptr_t v1, intptr_t v2, intptr_t v3))                   \
    X(int32_t, SDK_GetDECState, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,            \
                                 intptr_t v5))                                                  \
    X(int32_t, SDK_ControlDECPlay, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,         \
                                    intptr_t v5))                                               \
    X(int32_t, SDK_SetDECMode, (intptr_t v1, intptr_t v2, intptr_t v3))                         \
    X(int32_t, SDK_StartReverseServer, (const char* address, int32_t port,                      \
                                        SDK_RegisterCallback fn, void* user))                   \
    X(int32_t, SDK_StopReverseServer, (void))                                                   \
    X(int32_t, SDK_SetRevlinkCallback, (int32_t loginHandle, intptr_t value, intptr_t fn,       \
                                        void* user))                                            \
    X(int32_t, SDK_RedirectDevice, (int32_t loginHandle, const char* server, int32_t port,      \
                                    intptr_t value))                                            \
    X(int32_t, SDK_StartUpgrade, (int32_t loginHandle, const char* path, void* user,            \
                                  SDK_UpgradeCallback fn))                                      \
    X(int32_t, SDK_StopUpgrade, (int32_t upgradeHandle))

/* Exports that only some plug-ins carry (the cloud account, qxdevice's linkage, alarm
 * picture, defence and overlay calls and its face library). A host resolves them where it
 * needs them and copes with their absence. */
#define KELMAR_SDK_OPTIONAL_EXPORTS(X)                                                          \
    X(int32_t, SDK_LoginCloudFY, (const char* account, const char* password))                   \
    X(int32_t, SDK_LogoutCloudFY, (void))                                                       \
    X(int32_t, SDK_LinkPTZControl, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))        \
    X(int32_t, SDK_DownloadAlarmPicture, (intptr_t v1, intptr_t v2))                            \
    X(int32_t, SDK_GetSetDefendStatus, (intptr_t v1, intptr_t v2, intptr_t v3))                 \
    X(int32_t, SDK_GetOverlayObject, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,       \
                                      intptr_t v5))                                             \
    X(int32_t, SDK_FACE_AddGroup, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))         \
    X(int32_t, SDK_FACE_DelGroup, (intptr_t v1, intptr_t v2))                                   \
    X(int32_t, SDK_FACE_ModifyGroup, (intptr_t v1, intptr_t v2))                                \
    X(int32_t, SDK_FACE_GetAllGroups, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,      \
                                       intptr_t v5))                                            \
    X(int32_t, SDK_FACE_AddPerson, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,         \
                                    intptr_t v5))                                               \
    X(int32_t, SDK_FACE_DelPerson, (intptr_t v1, intptr_t v2))                                  \
    X(int32_t, SDK_FACE_ModifyPerson, (intptr_t v1, intptr_t v2, intptr_t v3))                  \
    X(int32_t, SDK_FACE_GetPersonByCond, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,   \
                                          intptr_t v5))                                         \
    X(int32_t, SDK_FACE_AddFaceImage, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,      \
                                       intptr_t v5, intptr_t v6))                               \
    X(int32_t, SDK_FACE_DelFaceImage, (intptr_t v1, intptr_t v2))                               \
    X(int32_t, SDK_FACE_GetFaceImage, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,      \
                                       intptr_t v5))                                            \
    X(int32_t, SDK_FACE_BatchAdd, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))         \
    X(int32_t, SDK_FACE_BatchAddControl, (intptr_t v1, intptr_t v2))                            \
    X(int32_t, SDK_FACE_ImportData, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))       \
    X(int32_t, SDK_FACE_ImportControl, (intptr_t v1, intptr_t v2))                              \
    X(int32_t, SDK_FACE_ExportData, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4))       \
    X(int32_t, SDK_FACE_ExportControl, (intptr_t v1, intptr_t v2))                              \
    X(int32_t, SDK_FACE_SearchHistory, (intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,     \
                                        intptr_t v5))

/* Prototypes, for the plug-ins that define them. */
#define KELMAR_DECLARE_EXPORT(ret, name, params) SDK_EXPORT ret name params;
KELMAR_SDK_EXPORTS(KELMAR_DECLARE_EXPORT)
KELMAR_SDK_OPTIONAL_EXPORTS(KELMAR_DECLARE_EXPORT)
#undef KELMAR_DECLARE_EXPORT

/* Pointer types, for the hosts that resolve them: SDK_Login_Fn and so on. */
#define KELMAR_DECLARE_POINTER(ret, name, params) typedef ret(*name##_Fn) params;
KELMAR_SDK_EXPORTS(KELMAR_DECLARE_POINTER)
KELMAR_SDK_OPTIONAL_EXPORTS(KELMAR_DECLARE_POINTER)
#undef KELMAR_DECLARE_POINTER

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Pinned layouts -------------------------------------------------------------- */
#ifdef __cplusplus
#define KELMAR_STATIC_ASSERT static_assert
#else
#define KELMAR_STATIC_ASSERT _Static_assert
#endif
KELMAR_STATIC_ASSERT(sizeof(SDK_Time) == 28, "SDK_Time");
KELMAR_STATIC_ASSERT(sizeof(SDK_DeviceInfo) == 60, "SDK_DeviceInfo");
KELMAR_STATIC_ASSERT(offsetof(SDK_DeviceInfo, ipChannels) == 58, "SDK_DeviceInfo");
KELMAR_STATIC_ASSERT(sizeof(SDK_RecordFile) == 276, "SDK_RecordFile");
KELMAR_STATIC_ASSERT(offsetof(SDK_RecordFile, startTime) == 144, "SDK_RecordFile");
KELMAR_STATIC_ASSERT(offsetof(SDK_RecordFile, cardNumber) == 200, "SDK_RecordFile");
KELMAR_STATIC_ASSERT(offsetof(SDK_StreamRecord, data) == 16, "SDK_StreamRecord");
KELMAR_STATIC_ASSERT(sizeof(SDK_StreamRecord) == 32, "SDK_StreamRecord");
KELMAR_STATIC_ASSERT(sizeof(SDK_PositionRecord) == 12, "SDK_PositionRecord");
KELMAR_STATIC_ASSERT(sizeof(SDK_NetDevInfo) == 620, "SDK_NetDevInfo");
KELMAR_STATIC_ASSERT(sizeof(SDK_RegisterDeviceInfo) == 620, "SDK_RegisterDeviceInfo");
KELMAR_STATIC_ASSERT(offsetof(SDK_IntelliEvent, boxes) == 344, "SDK_IntelliEvent");
KELMAR_STATIC_ASSERT(sizeof(SDK_IntelliEvent) == 360, "SDK_IntelliEvent");
KELMAR_STATIC_ASSERT(offsetof(SDK_IntelliEventItem, box) == 400, "SDK_IntelliEventItem");
KELMAR_STATIC_ASSERT(sizeof(SDK_IntelliEventItem) == 416, "SDK_IntelliEventItem");
KELMAR_STATIC_ASSERT(offsetof(SDK_EventPicture, picture) == 80, "SDK_EventPicture");
KELMAR_STATIC_ASSERT(offsetof(SDK_EventPicture, isPath) == 92, "SDK_EventPicture");
KELMAR_STATIC_ASSERT(sizeof(SDK_WeekSchedule) == 1344, "SDK_WeekSchedule");
KELMAR_STATIC_ASSERT(offsetof(SDK_LinkChannel, schedule) == 132, "SDK_LinkChannel");
KELMAR_STATIC_ASSERT(sizeof(SDK_ChannelCfg) == 212, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, mainStream) == 37, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, zero1) == 64, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, osdX) == 136, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, osdShow) == 152, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, nameX) == 164, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, nameShow) == 180, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, maskX) == 192, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_ChannelCfg, maskEnabled) == 208, "SDK_ChannelCfg");
KELMAR_STATIC_ASSERT(offsetof(SDK_LogQuery, start) == 12, "SDK_LogQuery");
KELMAR_STATIC_ASSERT(offsetof(SDK_LogQuery, end) == 40, "SDK_LogQuery");
KELMAR_STATIC_ASSERT(offsetof(SDK_LogQuery, maxRecords) == 72, "SDK_LogQuery");
KELMAR_STATIC_ASSERT(sizeof(SDK_LogRecord) == 72, "SDK_LogRecord");
KELMAR_STATIC_ASSERT(offsetof(SDK_LogRecord, valueIndex) == 64, "SDK_LogRecord");
KELMAR_STATIC_ASSERT(sizeof(SDK_DiskEntry) == 12, "SDK_DiskEntry");
KELMAR_STATIC_ASSERT(sizeof(SDK_PreviewConfig) == 20, "SDK_PreviewConfig");
KELMAR_STATIC_ASSERT(sizeof(SDK_DevConfig) == 144, "SDK_DevConfig");
KELMAR_STATIC_ASSERT(offsetof(SDK_DevConfig, value92) == 92, "SDK_DevConfig");
KELMAR_STATIC_ASSERT(offsetof(SDK_DevConfig, value123) == 123, "SDK_DevConfig");

#endif /* KELMAR_PLUGIN_H */
