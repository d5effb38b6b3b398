/* Orvane's stand-in for the dh-family network SDK: simulated recorders and cameras read from
 * a device file (ORVANE_DHNETSDK_DEVICES). Declared here by us, by name; only the calls
 * dhdevice makes exist, with the records and callbacks it relies on.
 *
 * Every call records one line in the call log (DHSIM_CallLog, and the file named by
 * ORVANE_DHNETSDK_CALLLOG when set). Passwords are never recorded.
 *
 * Device file ([device] sections, "key = value", '#' comments):
 *   address, port, user, password, serial, device_type, alarm_inputs, alarm_outputs, disks
 *   legacy_only = 1        the device answers DHNET_LoginEx with DHNET_ERR_LEGACY_ONLY
 *   locked = 1             the user is locked: right credentials are refused
 *   channels = N
 *   title = CHANNEL, TEXT  (repeatable) the channel titles the configuration text carries
 *   stream = PATH[, h265]  raw Annex B stream relative to the file's folder
 *   audio = PATH           the channels' sound track: raw G.711 µ-law, 8000 Hz, mono ("{channel}"
 *                          in it is the channel number from 0); streams then carry one audio
 *                          frame per picture, both stamped with the picture's media time
 *   frame_interval_ms = pause after each picture (default 40)
 *   recording = CHANNEL, START, END, SIZE[, TYPE]   times "YYYY-MM-DD HH:MM:SS" (local)
 *   talk_formats = 2, 4    the encodings the device offers (2 A-law, 4 u-law)
 *   alarm_schedule = MS, COMMAND, CHANNEL, start|end  alarm messages MS after start-up
 *
 * Control FIFO (ORVANE_DHNETSDK_CONTROL), one command a line:
 *   offline DEV | online DEV | alarm DEV CHANNEL KIND start|end | event DEV CHANNEL TYPE PICTURE
 * with DEV the device's address; KIND a message command number (0x2101...) or "input",
 * "videoloss", "blind", "diskfull", "diskerror".
 */
#ifndef ORVANE_DHNETSDK_H
#define ORVANE_DHNETSDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DHNET_API __attribute__((visibility("default")))

/* Errors of DHNET_GetLastError. */
enum {
    DHNET_ERR_NONE = 0,
    DHNET_ERR_NETWORK = 0x80000002,
    DHNET_ERR_HANDLE = 0x80000004,
    DHNET_ERR_PARAM = 0x80000007,
    DHNET_ERR_NO_RECORD = 0x80000009,
    DHNET_ERR_NOT_SUPPORTED = 0x8000004F,
    DHNET_ERR_PASSWORD = 0x80000064,
    DHNET_ERR_USER = 0x80000065,
    DHNET_ERR_TIMEOUT = 0x80000066,
    DHNET_ERR_RELOGIN = 0x80000067,
    DHNET_ERR_LOCKED = 0x80000068,
    DHNET_ERR_BLACKLIST = 0x80000069,
    DHNET_ERR_LEGACY_ONLY = 0x80000481,
    DHNET_ERR_FILE = 0x80000490
};

enum { DHNET_LOGIN_IN_SIZE = 216, DHNET_LOGIN_OUT_SIZE = 240, DHNET_LEGACY_INFO_SIZE = 53,
       DHNET_RECORD_SIZE = 196, DHNET_SEARCH_RESULT_SIZE = 3232, DHNET_SEARCH_REQUEST_SIZE = 80,
       DHNET_LOG_ENTRY_SIZE = 108, DHNET_TALK_FORMAT_SIZE = 76 };

typedef struct DHNET_Time {
    uint32_t year, month, day, hour, minute, second;
} DHNET_Time;

typedef void (*DHNET_DisconnectFn)(int32_t login, const char* address, int32_t port, intptr_t user);
typedef int32_t (*DHNET_MessageFn)(int32_t command, int32_t login, const char* buffer, uint32_t length,
                                   const char* address, int32_t port, intptr_t user);
typedef void (*DHNET_DataFn)(int32_t handle, uint32_t dataType, const uint8_t* data, uint32_t length, intptr_t user);
typedef void (*DHNET_PositionFn)(int32_t handle, uint32_t total, uint32_t position, intptr_t user);
typedef int32_t (*DHNET_PlaybackDataFn)(int32_t handle, uint32_t dataType, const uint8_t* data, uint32_t length,
                                        intptr_t user);
typedef void (*DHNET_TalkFn)(int32_t talk, const uint8_t* data, uint32_t length, uint8_t audioFlag, intptr_t user);
typedef int32_t (*DHNET_IvsFn)(int32_t analyser, uint32_t eventType, void* record, uint8_t* picture,
                               uint32_t pictureLength, intptr_t user, int32_t recordLength, void* reserved);
typedef void (*DHNET_SearchFn)(int32_t search, const void* result, void* user);
typedef int32_t (*DHNET_RegisterFn)(int32_t listener, const char* address, uint16_t port, int32_t command,
                                    const char* serial, uint32_t length, intptr_t user);
typedef void (*DHNET_UpgradeFn)(int32_t login, int32_t upgrade, int32_t total, int32_t done, intptr_t user);

/* X(result, name, parameters): every function of the SDK, for binding by name. */
#define DHNET_FUNCTIONS(X)                                                                                 \
    X(int32_t, DHNET_Init, (DHNET_DisconnectFn fn, intptr_t user))                                        \
    X(void, DHNET_Cleanup, (void))                                                                        \
    X(uint32_t, DHNET_GetLastError, (void))                                                               \
    X(int32_t, DHNET_SetNetworkParam, (const void* record48))                                             \
    X(int32_t, DHNET_LoginEx, (const void* in216, void* out240))                                          \
    X(int32_t, DHNET_LoginLegacy, (const char* address, uint16_t port, const char* user,                 \
                                   const char* password, int32_t mode, void* parameter, void* info53,     \
                                   int32_t* error))                                                        \
    X(int32_t, DHNET_Logout, (int32_t login))                                                             \
    X(void, DHNET_SetMessageCallback, (DHNET_MessageFn fn, intptr_t user))                                \
    X(int32_t, DHNET_StartListen, (int32_t login))                                                        \
    X(int32_t, DHNET_StartListenEx, (int32_t login))                                                      \
    X(int32_t, DHNET_StopListen, (int32_t login))                                                         \
    X(int32_t, CLIENT_RealPlay, (int32_t login, int32_t channel, intptr_t window, int32_t playType))      \
    X(int32_t, DHNET_SetRealDataCallback, (int32_t play, DHNET_DataFn fn, intptr_t user))                 \
    X(int32_t, CLIENT_StopRealPlay, (int32_t play))                                                       \
    X(int32_t, DHNET_CapturePicture, (int32_t play, const char* path))                                    \
    X(int32_t, DHNET_MakeKeyFrame, (int32_t login, int32_t channel, int32_t sub))                         \
    X(int32_t, CLIENT_QueryRecordFile, (int32_t login, int32_t channel, int32_t type,                     \
                                        const DHNET_Time* start, const DHNET_Time* end, const char* card,  \
                                        void* buffer, int32_t size, int32_t* count, int32_t waitMs,        \
                                        int32_t byTime))                                                   \
    X(int32_t, DHNET_PlayBackByRecordFile, (int32_t login, const void* record196, intptr_t window,        \
                                            DHNET_PositionFn pos, intptr_t posUser,                        \
                                            DHNET_PlaybackDataFn data, intptr_t dataUser))                 \
    X(int32_t, DHNET_PlayBackByTime, (int32_t login, int32_t channel, const DHNET_Time* start,            \
                                      const DHNET_Time* end, intptr_t window, DHNET_PositionFn pos,        \
                                      intptr_t posUser, DHNET_PlaybackDataFn data, intptr_t dataUser))     \
    X(int32_t, DHNET_StopPlayBack, (int32_t handle))                                                      \
    X(int32_t, DHNET_PausePlayBack, (int32_t handle, uint8_t pause))                                      \
    X(int32_t, DHNET_SeekPlayBack, (int32_t handle, uint32_t seconds, uint32_t bytes))                    \
    X(int32_t, DHNET_FastPlayBack, (int32_t handle))                                                      \
    X(int32_t, DHNET_SlowPlayBack, (int32_t handle))                                                      \
    X(int32_t, DHNET_QueryDevState, (int32_t login, int32_t type, void* buffer, int32_t size,             \
                                     int32_t* returned, int32_t waitMs))                                   \
    X(int32_t, DHNET_SetDeviceMode, (int32_t login, int32_t type, const void* value))                     \
    X(int32_t, DHNET_StartTalk, (int32_t login, DHNET_TalkFn fn, intptr_t user))                          \
    X(int32_t, DHNET_TalkSendData, (int32_t talk, const uint8_t* data, uint32_t length))                  \
    X(int32_t, DHNET_StopTalk, (int32_t talk))                                                            \
    X(int32_t, DHNET_RealLoadPicture, (int32_t login, int32_t channel, uint32_t eventType,                \
                                       int32_t wantPictures, DHNET_IvsFn fn, intptr_t user,                \
                                       void* reserved))                                                    \
    X(int32_t, CLIENT_DHPTZControlEx, (int32_t login, int32_t channel, int32_t code, int32_t p1,          \
                                       int32_t p2, int32_t p3, uint8_t stop))                              \
    X(int32_t, DHNET_GetDevConfig, (int32_t login, uint32_t command, int32_t channel, void* buffer,       \
                                    uint32_t size, uint32_t* returned, int32_t waitMs))                    \
    X(int32_t, DHNET_SetDevConfig, (int32_t login, uint32_t command, int32_t channel, const void* buffer, \
                                    uint32_t size, int32_t waitMs))                                        \
    X(int32_t, DHNET_GetNewDevConfig, (int32_t login, const char* name, int32_t channel, char* buffer,    \
                                       uint32_t size, int32_t* error, int32_t waitMs))                     \
    X(int32_t, DHNET_QueryDeviceTime, (int32_t login, DHNET_Time* time, int32_t waitMs))                  \
    X(int32_t, DHNET_SetupDeviceTime, (int32_t login, const DHNET_Time* time))                            \
    X(int32_t, DHNET_QueryIOState, (int32_t login, int32_t kind, void* buffer, int32_t size,              \
                                    int32_t* returned, int32_t waitMs))                                    \
    X(int32_t, DHNET_IOControl, (int32_t login, int32_t kind, const void* buffer, int32_t size))          \
    X(int32_t, DHNET_QueryLog, (int32_t login, const void* query108, void* buffer, int32_t size,          \
                                int32_t* returned, int32_t waitMs))                                        \
    X(int32_t, DHNET_RebootDev, (int32_t login))                                                          \
    X(int32_t, DHNET_GetDVRIPByResolveSvr, (const char* server, uint16_t port, const char* name,          \
                                            uint16_t nameLength, const char* serial,                       \
                                            uint16_t serialLength, char* address))                         \
    X(int32_t, DHNET_StartSearchDevicesEx, (const void* request80, void* reply4))                         \
    X(int32_t, DHNET_StopSearchDevices, (int32_t search))                                                 \
    X(int32_t, DHNET_ListenServer, (const char* address, uint16_t port, int32_t waitMs,                   \
                                    DHNET_RegisterFn fn, intptr_t user))                                   \
    X(int32_t, DHNET_StopListenServer, (int32_t listener))                                                \
    X(int32_t, DHNET_StartUpgrade, (int32_t login, int32_t type, const char* path, DHNET_UpgradeFn fn,    \
                                    intptr_t user))                                                        \
    X(int32_t, DHNET_SendUpgrade, (int32_t upgrade))                                                      \
    X(int32_t, DHNET_StopUpgrade, (int32_t upgrade))

/* The search request (80 bytes): the local address text at 0 (32 bytes), the result
 * callback at 32 and its user value at 40 (pointer-sized). */
typedef struct DHNET_SearchRequest {
    char localAddress[32];
    DHNET_SearchFn callback;
    void* user;
    uint8_t reserved[DHNET_SEARCH_REQUEST_SIZE - 48];
} DHNET_SearchRequest;

#define DHNET_DECLARE(ret, name, params) DHNET_API ret name params;
DHNET_FUNCTIONS(DHNET_DECLARE)
#undef DHNET_DECLARE
#define DHNET_POINTER(ret, name, params) typedef ret(*name##_Fn) params;
DHNET_FUNCTIONS(DHNET_POINTER)
#undef DHNET_POINTER

/* ---- Simulation controls, for tests --------------------------------------------------- */
DHNET_API int32_t DHSIM_LoadDeviceFile(const char* path);
/* Raises an alarm message (its flag array as given) on every listening login of a device. */
DHNET_API int32_t DHSIM_RaiseMessage(const char* address, int32_t command, const void* buffer, uint32_t length);
/* Raises an intelligent event of a type on a channel, with a picture file's bytes or none. */
DHNET_API int32_t DHSIM_RaiseEvent(const char* address, int32_t channel, uint32_t eventType, const void* record,
                                   uint32_t recordLength, const char* picturePath);
DHNET_API int32_t DHSIM_SetOnline(const char* address, int32_t online);
DHNET_API int32_t DHSIM_SendDeviceAudio(int32_t talk, const uint8_t* data, uint32_t length);
/* What the device received from a talk (the G.711 frames' samples decoded to 16-bit PCM). */
DHNET_API int32_t DHSIM_ReceivedTalkPcm(const char* address, int16_t* out, int32_t capacity);
DHNET_API int32_t DHSIM_ReceivedTalkFrames(const char* address, uint8_t* out, int32_t capacity);
/* Registers (command 1) or leaves (-1) with the listener at the port, over TCP. */
DHNET_API int32_t DHSIM_Register(const char* listenAddress, uint16_t port, const char* serial,
                                 const char* deviceAddress, uint16_t devicePort, int32_t command);
/* Answers a search on this port instead of the default one. */
DHNET_API int32_t DHSIM_SetSearchPort(uint16_t port);
DHNET_API int32_t DHSIM_CallLog(char* out, int32_t capacity);
DHNET_API void DHSIM_ClearCallLog(void);
DHNET_API void DHSIM_FailNext(const char* function, uint32_t error);
/* Waits until the SDK's event thread has nothing queued. */
DHNET_API int32_t DHSIM_Flush(int32_t waitMs);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(DHNET_SearchRequest) == DHNET_SEARCH_REQUEST_SIZE, "DHNET_SearchRequest");
static_assert(sizeof(DHNET_Time) == 24, "DHNET_Time");
#endif

#endif
