/* Orvane's stand-in for the hik-family network SDK.
 *
 * It simulates devices in-process from a device file (see DeviceFile.h for the format):
 * logins check credentials, live and playback streams carry real H.264 after a 40-byte
 * stream header, alarms, device messages, exceptions and talk audio are raised on request
 * from the SDK's own threads, and PTZ and configuration calls are recorded and answered.
 *
 * The NET_DVR_ functions are what a device plug-in resolves by name; the HCSIM_ functions
 * drive the simulation (tests and benchmarks).
 *
 * Driving the simulated devices from outside the program (tests of the running program):
 *   ORVANE_HCNETSDK_DEVICES   the device file, loaded by NET_DVR_Init.
 *   ORVANE_HCNETSDK_CALLLOG   (also ORVANE_HCNETSDK_CALL_LOG) a file every recorded call is
 *                             appended to, one line each: local time, then the call and its
 *                             arguments; control commands are logged there too.
 *   ORVANE_HCNETSDK_CONTROL   a FIFO (created when missing) read from NET_DVR_Init to
 *                             NET_DVR_Cleanup, one command per line:
 *     offline DEV                       the device stops answering (logins and streams fail)
 *     online DEV                        it answers again
 *     linklost DEV                      the connection breaks: a link-lost exception for every
 *                                       login, and the device is off line until "online"
 *     alarm DEV KIND CHANNEL start|end  an alarm goes on (sent at once and repeated every
 *                                       alarm_repeat_ms while on, as devices do) or off;
 *                                       CHANNEL and KIND may come in either order. As a
 *                                       device does, one record of a kind sets every
 *                                       channel (or disk) of the kind that is on; alarm
 *                                       inputs go one input to a record. The call log
 *                                       notes each record sent ("raised alarm
 *                                       ADDRESS:PORT TYPE CHANNELS")
 *     event DEV TYPE CHANNEL PICTURE    an intelligent event of a vendor event type number
 *                                       with a picture file, pushed as a device record
 *                                       (HCSDK_EventRecord followed by the picture bytes)
 *   DEV is the device's address, or "address:port" where two devices share one address.
 *   KIND is motion, input, videoloss, tampering, diskfull, unformatted, diskerror or the
 *   vendor alarm type number; CHANNEL is the video channel number for motion, videoloss and
 *   tampering, the alarm input number (from 1) for input and the disk number (from 1) for
 *   the disk kinds. A line that can not be carried out is logged with "refused" and why.
 *   The device file may also hold an alarm schedule (see DeviceFile.h) that raises the same
 *   alarms by itself, counted from NET_DVR_Init. With ORVANE_HCNETSDK_SCHEDULE_CLOCK=manual
 *   the schedule's clock stands still until the FIFO command "advance MS" moves it.
 */
#ifndef ORVANE_HCNETSDK_H
#define ORVANE_HCNETSDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HCSDK_API extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define HCSDK_API __attribute__((visibility("default")))
#endif

typedef int32_t HCBOOL; /* non-zero on success */

/* Error codes of NET_DVR_GetLastError. */
enum {
    HCSDK_ERR_NONE = 0,
    HCSDK_ERR_PASSWORD = 1,        /* wrong user name or password */
    HCSDK_ERR_NO_RIGHT = 2,
    HCSDK_ERR_NOT_INITIALISED = 3,
    HCSDK_ERR_CHANNEL = 4,         /* no such channel */
    HCSDK_ERR_TOO_MANY_LINKS = 5,
    HCSDK_ERR_CONNECT = 7,         /* device unreachable */
    HCSDK_ERR_SEND = 8,
    HCSDK_ERR_COMMAND = 12,        /* command not supported */
    HCSDK_ERR_PARAMETER = 17,
    HCSDK_ERR_NO_FILE = 19,        /* no such recording */
    HCSDK_ERR_RESOURCE = 41,       /* no thread could be started */
    HCSDK_ERR_BUFFER_SMALL = 43,
    HCSDK_ERR_HANDLE = 44,         /* unknown handle */
    HCSDK_ERR_USER_LOCKED = 47,
    HCSDK_ERR_BIND = 72            /* listener address can not be bound */
};

/* Answers of the find-next calls. */
enum { HCSDK_FIND_SUCCESS = 1000, HCSDK_FIND_NOMORE = 1001, HCSDK_FIND_BUSY = 1002 };

/* Data types of the stream callbacks. */
enum { HCSDK_DATA_HEADER = 1, HCSDK_DATA_STREAM = 2 };

/* Commands of NET_DVR_PlayBackControl. */
enum {
    HCSDK_PLAY_START = 1,
    HCSDK_PLAY_PAUSE = 3,
    HCSDK_PLAY_RESUME = 4,
    HCSDK_PLAY_SLOWER = 5,
    HCSDK_PLAY_FASTER = 6,
    HCSDK_PLAY_SET_BYTE = 12,
    HCSDK_PLAY_GET_POS = 13
};

/* Message handler commands and exception types. */
enum { HCSDK_COMM_ALARM = 0x4000, HCSDK_COMM_DEVICE_RECORD = 0x1500 };
enum {
    HCSDK_EXCEPTION_LINK_LOST = 0x8000,
    HCSDK_EXCEPTION_PREVIEW = 0x8001,
    HCSDK_EXCEPTION_ALARM_LINK_LOST = 0x8002,
    HCSDK_EXCEPTION_PLAYBACK = 0x8003
};

/* Configuration commands. */
enum {
    HCSDK_CFG_DEVICE = 100,
    HCSDK_CFG_GET_TIME = 118,
    HCSDK_CFG_SET_TIME = 119,
    HCSDK_CFG_GET_PICTURE = 1002,
    HCSDK_CFG_SET_PICTURE = 1003,
    HCSDK_CFG_RECORD_PLAN = 1004,
    HCSDK_CFG_ALARM_INPUT = 1024,
    HCSDK_CFG_COMPRESSION = 1040,
    HCSDK_CFG_CHANNEL_NAME = 6179
};
enum {
    HCSDK_CFG_DEVICE_SIZE = 132,
    HCSDK_CFG_PICTURE_SIZE = 7752,
    HCSDK_CFG_RECORD_PLAN_SIZE = 508,
    HCSDK_CFG_ALARM_INPUT_SIZE = 1020,
    HCSDK_CFG_COMPRESSION_SIZE = 116,
    HCSDK_CFG_CHANNEL_NAME_SIZE = 77140
};

/* Recording plan (command 1004): per day an all-day flag and its type, then 8 segments. */
typedef struct HCSDK_RecordSegment {
    uint8_t startHour, startMinute, endHour, endMinute;
    uint8_t recordType;
    uint8_t reserved[3];
} HCSDK_RecordSegment;
typedef struct HCSDK_RecordDay {
    uint16_t allDay;
    uint8_t recordType;
    uint8_t reserved;
} HCSDK_RecordDay;
typedef struct HCSDK_RecordPlan {
    uint32_t size;
    uint32_t enabled;
    HCSDK_RecordDay days[7];
    HCSDK_RecordSegment segments[7][8];
    uint8_t reserved[24];
} HCSDK_RecordPlan;

typedef struct HCSDK_Time {
    uint32_t year, month, day, hour, minute, second;
} HCSDK_Time;

/* Login reply. */
typedef struct HCSDK_DeviceInfo {
    uint8_t serialNumber[48];
    uint8_t alarmInputs;    /* 48 */
    uint8_t alarmOutputs;   /* 49 */
    uint8_t disks;          /* 50 */
    uint8_t deviceType;     /* 51 */
    uint8_t analogChannels; /* 52 */
    uint8_t firstAnalog;    /* 53 */
    uint8_t audioChannels;  /* 54 */
    uint8_t ipChannelsLow;  /* 55 */
    uint8_t reserved1[10];
    uint8_t firstIp;        /* 66 */
    uint8_t reserved2;
    uint8_t ipChannelsHigh; /* 68 */
    uint8_t reserved3[11];
} HCSDK_DeviceInfo;

/* Live-view requests. */
typedef struct HCSDK_ClientInfo {
    int32_t channel;
    uint32_t linkMode; /* bit 31 set: sub stream */
    void* window;
    const char* multicast;
    int32_t reserved;
} HCSDK_ClientInfo;
typedef struct HCSDK_PreviewInfo {
    int32_t channel;
    uint32_t streamType; /* 0 main, 1 sub */
    uint32_t linkMode;
    void* window;
    uint32_t blocked;
    uint32_t passback;
    uint8_t previewMode;
    uint8_t reserved[31];
} HCSDK_PreviewInfo;

/* The 40-byte stream header that opens every live and playback stream. It is the header the
 * hik player library opens a stream with, so the two stand-ins speak the same format
 * (little-endian): "OVHK", version 1, codec (1 H.264, 2 H.265, 0 found from the data),
 * width, height and frame rate (0 = unknown), zero up to 40 bytes. */
typedef struct HCSDK_StreamHeader {
    char magic[4];          /* "OVHK" */
    uint16_t version;       /* 1 */
    uint16_t videoCodec;    /* 1: H.264 (Annex B) */
    uint16_t width;
    uint16_t height;
    uint16_t frameRate;
    uint8_t reserved[26];
} HCSDK_StreamHeader;

/* Record search. */
typedef struct HCSDK_FileCond {
    int32_t channel;
    uint32_t fileType; /* 0xff every type */
    uint32_t byCard;
    uint8_t cardNumber[32];
    HCSDK_Time start;
    HCSDK_Time end;
    uint32_t reserved;
} HCSDK_FileCond;
typedef struct HCSDK_FindData {
    char fileName[100];
    HCSDK_Time start; /* 100 */
    HCSDK_Time end;   /* 124 */
    uint32_t fileSize; /* 148, bytes */
    char cardNumber[32]; /* 152 */
    uint8_t locked;
    uint8_t fileType; /* 185 */
    uint8_t reserved[2];
} HCSDK_FindData;

/* Alarm pushed with HCSDK_COMM_ALARM. */
typedef struct HCSDK_Alarmer {
    uint8_t valid[8];
    int32_t loginHandle; /* 8 */
    char serialNumber[48];
    char deviceAddress[128];
    uint16_t linkPort;
    uint8_t reserved[14];
} HCSDK_Alarmer;
typedef struct HCSDK_AlarmInfo {
    uint32_t alarmType;   /* 0 input, 1 disk full, 2 video lost, 3 motion, 4 unformatted, 5 disk error, 6 tampering, ... */
    uint32_t alarmInputNumber; /* 4 */
    uint8_t alarmOutputs[160];
    uint8_t channels[64]; /* 168 */
    uint8_t disks[33];    /* 232 */
    uint8_t reserved[3];
} HCSDK_AlarmInfo;

/* An intelligent event pushed with HCSDK_COMM_DEVICE_RECORD; the picture follows. */
typedef struct HCSDK_EventRecord {
    uint32_t size;          /* of this header */
    uint32_t eventType;     /* 4, vendor event type */
    int32_t channel;        /* 8 */
    uint32_t pictureLength; /* 12 */
    HCSDK_Time time;        /* 16 */
    char serialNumber[48];  /* 40 */
} HCSDK_EventRecord;

/* Device work state. */
typedef struct HCSDK_DiskState {
    uint32_t capacity; /* MB */
    uint32_t freeSpace;
    uint32_t state;    /* 0 normal, 1 not formatted, 2 error */
} HCSDK_DiskState;
typedef struct HCSDK_ChannelState {
    uint8_t recording;
    uint8_t signal;
    uint8_t hardware;
    uint8_t reserved;
    uint8_t details[888];
} HCSDK_ChannelState;
typedef struct HCSDK_WorkState {
    uint32_t deviceState;
    HCSDK_DiskState disks[33];
    HCSDK_ChannelState channels[64];
    uint8_t alarmInputs[32];
    uint8_t alarmOutputs[32];
} HCSDK_WorkState;

typedef struct HCSDK_LogRecord {
    HCSDK_Time time;
    uint32_t majorType;  /* 24 */
    uint32_t minorType;  /* 28 */
    char text[16];       /* 32 */
    char altText[16];    /* 48 */
    uint8_t detail[16];  /* 64 */
    uint32_t reserved;   /* 80 */
    uint32_t values[4];  /* 84 */
} HCSDK_LogRecord;

/* Callbacks. */
typedef void (*HCSDK_ExceptionCallback)(uint32_t type, int32_t loginHandle, int32_t handle, void* user);
typedef void (*HCSDK_DataCallback)(int32_t handle, uint32_t dataType, uint8_t* buffer, uint32_t length,
                                   void* user);
typedef void (*HCSDK_VoiceCallback)(int32_t talkHandle, char* buffer, uint32_t length, uint8_t audioFlag,
                                    void* user);
typedef HCBOOL (*HCSDK_MessageCallback)(int32_t command, HCSDK_Alarmer* alarmer, char* alarmInfo,
                                        uint32_t length, void* user);

/* X(result, name, parameters) of every NET_DVR_ function, resolved by name by the plug-in. */
#define HCSDK_FUNCTIONS(X)                                                                        \
    X(HCBOOL, NET_DVR_Init, (void))                                                               \
    X(HCBOOL, NET_DVR_Cleanup, (void))                                                            \
    X(HCBOOL, NET_DVR_SetExceptionCallBack_V30, (uint32_t message, void* window,                  \
                                                 HCSDK_ExceptionCallback fn, void* user))         \
    X(uint32_t, NET_DVR_GetLastError, (void))                                                     \
    X(const char*, NET_DVR_GetErrorMsg, (int32_t* error))                                         \
    X(void*, NET_DVR_InitG722Encoder, (void))                                                     \
    X(void*, NET_DVR_InitG722Decoder, (int32_t bitRate))                                          \
    X(void, NET_DVR_ReleaseG722Encoder, (void* encoder))                                          \
    X(void, NET_DVR_ReleaseG722Decoder, (void* decoder))                                          \
    X(HCBOOL, NET_DVR_EncodeG722Frame, (void* encoder, const uint8_t* pcm, uint8_t* frame))       \
    X(HCBOOL, NET_DVR_DecodeG722Frame, (void* decoder, const uint8_t* frame, uint8_t* pcm))       \
    X(int32_t, NET_DVR_Login_V30, (const char* address, uint16_t port, const char* user,          \
                                   const char* password, HCSDK_DeviceInfo* info))                 \
    X(HCBOOL, NET_DVR_Logout_V30, (int32_t loginHandle))                                          \
    X(int32_t, NET_DVR_RealPlay_V30, (int32_t loginHandle, HCSDK_ClientInfo* info,                \
                                      HCSDK_DataCallback fn, void* user, HCBOOL blocked))         \
    X(int32_t, NET_DVR_RealPlay_V40, (int32_t loginHandle, HCSDK_PreviewInfo* info,               \
                                      HCSDK_DataCallback fn, void* user))                         \
    X(HCBOOL, NET_DVR_SetRealDataCallBack, (int32_t handle, HCSDK_DataCallback fn, void* user))   \
    X(HCBOOL, NET_DVR_StopRealPlay, (int32_t handle))                                             \
    X(HCBOOL, NET_DVR_MakeKeyFrame, (int32_t loginHandle, int32_t channel))                       \
    X(HCBOOL, NET_DVR_CapturePicture, (int32_t handle, const char* path))                         \
    X(HCBOOL, NET_DVR_RebootDVR, (int32_t loginHandle))                                           \
    X(HCBOOL, NET_DVR_GetDVRIPByResolveSvr, (const char* server, uint16_t serverPort,             \
                                             const char* name, uint16_t nameLength,               \
                                             const char* serial, uint16_t serialLength,           \
                                             char* outAddress))                                   \
    X(int32_t, NET_DVR_FindFile_V30, (int32_t loginHandle, HCSDK_FileCond* cond))                 \
    X(int32_t, NET_DVR_FindNextFile_V30, (int32_t findHandle, HCSDK_FindData* data))              \
    X(HCBOOL, NET_DVR_FindClose_V30, (int32_t findHandle))                                        \
    X(int32_t, NET_DVR_PlayBackByName, (int32_t loginHandle, const char* fileName, void* window)) \
    X(int32_t, NET_DVR_PlayBackByTime, (int32_t loginHandle, int32_t channel,                     \
                                        const HCSDK_Time* start, const HCSDK_Time* end,           \
                                        void* window))                                            \
    X(HCBOOL, NET_DVR_SetPlayDataCallBack, (int32_t handle, HCSDK_DataCallback fn, void* user))   \
    X(HCBOOL, NET_DVR_PlayBackControl, (int32_t handle, uint32_t command, uint32_t value,         \
                                        uint32_t* out))                                           \
    X(HCBOOL, NET_DVR_StopPlayBack, (int32_t handle))                                             \
    X(int32_t, NET_DVR_StartVoiceCom_MR_V30, (int32_t loginHandle, uint32_t voiceChannel,         \
                                              HCSDK_VoiceCallback fn, void* user))                \
    X(HCBOOL, NET_DVR_VoiceComSendData, (int32_t talkHandle, const char* buffer, uint32_t length)) \
    X(HCBOOL, NET_DVR_StopVoiceCom, (int32_t talkHandle))                                         \
    X(HCBOOL, NET_DVR_SetDVRMessageCallBack_V30, (HCSDK_MessageCallback fn, void* user))          \
    X(int32_t, NET_DVR_StartListen_V30, (const char* address, uint16_t port,                      \
                                         HCSDK_MessageCallback fn, void* user))                   \
    X(HCBOOL, NET_DVR_StopListen_V30, (int32_t listenHandle))                                     \
    X(int32_t, NET_DVR_SetupAlarmChan_V30, (int32_t loginHandle))                                 \
    X(HCBOOL, NET_DVR_CloseAlarmChan_V30, (int32_t alarmHandle))                                  \
    X(HCBOOL, NET_DVR_PTZControlWithSpeed_Other, (int32_t loginHandle, int32_t channel,           \
                                                  uint32_t command, uint32_t stop,                \
                                                  uint32_t speed))                                \
    X(HCBOOL, NET_DVR_PTZPreset_Other, (int32_t loginHandle, int32_t channel, uint32_t command,   \
                                        uint32_t preset))                                         \
    X(HCBOOL, NET_DVR_RemoteControl, (int32_t loginHandle, uint32_t command, const void* record,  \
                                      uint32_t size))                                             \
    X(HCBOOL, NET_DVR_GetDVRConfig, (int32_t loginHandle, uint32_t command, int32_t channel,       \
                                     void* buffer, uint32_t size, uint32_t* returned))            \
    X(HCBOOL, NET_DVR_SetDVRConfig, (int32_t loginHandle, uint32_t command, int32_t channel,       \
                                     const void* buffer, uint32_t size))                          \
    X(HCBOOL, NET_DVR_GetDVRWorkState_V30, (int32_t loginHandle, HCSDK_WorkState* state))         \
    X(HCBOOL, NET_DVR_GetAlarmOut_V30, (int32_t loginHandle, uint8_t* state))                     \
    X(HCBOOL, NET_DVR_SetAlarmOut, (int32_t loginHandle, int32_t port, int32_t value))            \
    X(int32_t, NET_DVR_FindDVRLog, (int32_t loginHandle, int32_t mode, uint32_t majorType,        \
                                    uint32_t minorType, const HCSDK_Time* start,                  \
                                    const HCSDK_Time* end))                                       \
    X(int32_t, NET_DVR_FindNextLog, (int32_t findHandle, HCSDK_LogRecord* record))                \
    X(HCBOOL, NET_DVR_FindLogClose, (int32_t findHandle))

#define HCSDK_DECLARE(ret, name, params) HCSDK_API ret name params;
HCSDK_FUNCTIONS(HCSDK_DECLARE)
#undef HCSDK_DECLARE
#define HCSDK_POINTER(ret, name, params) typedef ret(*name##_Fn) params;
HCSDK_FUNCTIONS(HCSDK_POINTER)
#undef HCSDK_POINTER

/* ---- Simulation control ---------------------------------------------------------- */

/* Replaces the simulated devices with those of a device file; 0, or -1 (text in error). */
HCSDK_API int32_t HCSIM_LoadDeviceFile(const char* path, char* error, int32_t errorLength);
/* Alarm raised by a device; delivered from the SDK's event thread to every login of the
 * device that armed an alarm channel or, when a listener runs, to the listener's handler. */
HCSDK_API int32_t HCSIM_RaiseAlarm(const char* address, uint16_t port, const HCSDK_AlarmInfo* alarm);
HCSDK_API int32_t HCSIM_RaiseDeviceRecord(const char* address, uint16_t port, const void* record,
                                          uint32_t length);
/* A push reaching the listeners from any peer, claiming the given login handle: what a
 * stranger on the network can send. The number of listeners it went to. */
HCSDK_API int32_t HCSIM_PushFrom(const char* address, int32_t loginHandle, const HCSDK_AlarmInfo* alarm);
/* Raises an exception for every login of the device; type HCSDK_EXCEPTION_LINK_LOST also
 * takes the device off line (logins and streams fail until HCSIM_SetOnline). */
HCSDK_API int32_t HCSIM_RaiseException(const char* address, uint16_t port, uint32_t type, int32_t handle);
HCSDK_API int32_t HCSIM_SetOnline(const char* address, uint16_t port, int32_t online);
/* Device audio towards the client, delivered on the SDK's event thread in one piece. */
HCSDK_API int32_t HCSIM_SendDeviceAudio(int32_t talkHandle, const void* data, uint32_t length, uint8_t flag);
/* Bytes the device received from the client on a talk (frames as sent). */
HCSDK_API int32_t HCSIM_ReceivedTalkData(int32_t talkHandle, void* out, int32_t capacity);
/* The recorded control calls, one line each, "\n"-separated; returns the full length. Only
 * the newest few thousand lines are kept. */
HCSDK_API int32_t HCSIM_CallLog(char* out, int32_t capacity);
HCSDK_API void HCSIM_ClearCallLog(void);
/* The next call of the named function fails with the given error. */
HCSDK_API void HCSIM_FailNext(const char* function, uint32_t error);
/* Virtual time for the streams' pace: while on, a stream waiting for its next picture moves
 * the clock there at once, and the clock moves otherwise only by HCSIM_AdvanceClock. */
HCSDK_API void HCSIM_UseVirtualClock(int32_t on);
HCSDK_API void HCSIM_AdvanceClock(uint32_t microseconds);
/* The streams' clock (steady or virtual) in microseconds. */
HCSDK_API int64_t HCSIM_ClockMicroseconds(void);
/* Replaces a configuration block of a device (command, vendor channel). */
HCSDK_API int32_t HCSIM_SetConfig(const char* address, uint16_t port, uint32_t command, int32_t channel,
                                  const void* data, uint32_t length);
/* Waits until the event thread has delivered everything raised so far; 0 or -1 on timeout. */
HCSDK_API int32_t HCSIM_Flush(int32_t timeoutMs);

#ifdef __cplusplus
} /* extern "C" */
#define HCSDK_STATIC_ASSERT static_assert
#else
#define HCSDK_STATIC_ASSERT _Static_assert
#endif
HCSDK_STATIC_ASSERT(sizeof(HCSDK_DeviceInfo) == 80, "device info");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_StreamHeader) == 40, "stream header");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_FileCond) == 96, "file condition");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_FindData) == 188, "find data");
HCSDK_STATIC_ASSERT(offsetof(HCSDK_FindData, fileType) == 185, "find data");
HCSDK_STATIC_ASSERT(offsetof(HCSDK_AlarmInfo, channels) == 168, "alarm info");
HCSDK_STATIC_ASSERT(offsetof(HCSDK_AlarmInfo, disks) == 232, "alarm info");
HCSDK_STATIC_ASSERT(offsetof(HCSDK_Alarmer, loginHandle) == 8, "alarmer");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_EventRecord) == 88, "event record");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_ChannelState) == 892, "channel state");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_LogRecord) == 100, "log record");
HCSDK_STATIC_ASSERT(sizeof(HCSDK_RecordPlan) == 508, "record plan");

#endif /* ORVANE_HCNETSDK_H */
