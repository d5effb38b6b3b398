/* cloudsdk: the cloud platform's devices (account login, device list, live and recorded
 * video as raw frames with their sound, records, PTZ, alarm outputs, alarms with their
 * pictures, status and talk) behind one flat C interface. One header for both sides: cloudsdk defines the
 * exports, clouddevice calls them.
 *
 * Threads: cloudsdk runs its platform on a thread of its own. The status, exception and
 * alarm callbacks run on that thread (the alarms of recorder queries too); an export called
 * from one of them runs there at once. The data callback runs on the kit's player threads.
 * An export that waits for the cloud blocks its caller (a caller with a Qt event loop keeps
 * it turning) and every wait has a time limit, after which the export answers its failure
 * value. A Qt application object must exist before the first export is called.
 *
 * Text arguments and fields are UTF-8. User values are pointer-sized and come back
 * unchanged; the data callback carries one 64-bit user value.
 *
 * Settings: cloudsdk.ini in the program folder, section [cloud]: saasHost and saasPort (the
 * account login service), appKey and credential (the kit's start; the credential is kept
 * sealed by the installation's secret box). Tests name another settings file with
 * ORVANE_CLOUDSDK_SETTINGS, a PEM file of certificate authorities trusted beside the system's
 * with ORVANE_CLOUD_EXTRA_CA, and shorter limits with ORVANE_CLOUDSDK_POST_MS, _KIT_MS,
 * _PTZ_MS, _WATCH_MS and _TRANSFER_MS.
 */
#ifndef ZERUV_H
#define ZERUV_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZERUV_EXTERN_C extern "C"
#else
#define ZERUV_EXTERN_C
#endif
#define ZERUV_API ZERUV_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZerUV_DeviceInfo {
    char iotId[64];
    int32_t kind; /* 0 "IPC", 1 "NVR", -1 other */
    char name[128];
    char deviceId[32]; /* the id every export takes */
    int32_t status;    /* 1 online, 3 offline */
    char address[32];
    int32_t port;
    int32_t alarmChannels;
    int32_t channelCount;
} ZerUV_DeviceInfo;

typedef struct ZerUV_ChannelInfo {
    int32_t status;
    char name[128];
} ZerUV_ChannelInfo;

typedef struct ZerUV_RecordFile {
    char name[128];
    int64_t begin; /* seconds since 1970 */
    int64_t end;
    int64_t size; /* bytes */
    int32_t recordType;
    int32_t unused;
} ZerUV_RecordFile;

typedef struct ZerUV_AlarmPicture {
    int32_t kind; /* 0 full picture, 1 thumbnail */
    char path[128];
} ZerUV_AlarmPicture;

/* Every byte that no field fills is zero. */
typedef struct ZerUV_AlarmRecord {
    char eventId[32];
    char deviceId[64];
    char iotId[64];
    int32_t channel; /* from 0; -1 for the device itself */
    int32_t reserved;
    int64_t eventTime; /* seconds since 1970 */
    int32_t pictureCount;
    ZerUV_AlarmPicture picture[2];
    int32_t eventType;
} ZerUV_AlarmRecord;

typedef void (*ZerUV_StatusCallback)(const char* deviceId, int32_t channel, int32_t status, intptr_t user1,
                                     intptr_t user2);
/* code 0 live player error, 1 playback player error, 2 talk error, 3 session lost or
 * credential invalid. */
typedef void (*ZerUV_ExceptionCallback)(int32_t code, int32_t handle, intptr_t user1, intptr_t user2);
typedef void (*ZerUV_AlarmCallback)(const ZerUV_AlarmRecord* record, intptr_t user1, intptr_t user2);
typedef void (*ZerUV_DeviceInfoCallback)(const ZerUV_DeviceInfo* info, intptr_t user1, intptr_t user2);
/* The data callback's flag: ZERUV_FRAME_VIDEO a picture (the raw encoded frame),
 * ZERUV_FRAME_AUDIO sound (data: a ZerUV_AudioFrame, then the encoded sound; size counts
 * both), any other value a frame that is neither. */
#define ZERUV_FRAME_VIDEO 0
#define ZERUV_FRAME_OTHER 1
#define ZERUV_FRAME_AUDIO 2
#define ZERUV_AUDIO_G711U 1
#define ZERUV_AUDIO_G711A 2
typedef struct ZerUV_AudioFrame {
    int32_t codec;      /* ZERUV_AUDIO_ */
    int32_t sampleRate; /* Hz */
    int32_t channels;
    int32_t reserved;
    int64_t stampMs;    /* media time in milliseconds, on the clock of the stream's pictures */
} ZerUV_AudioFrame;
typedef void (*ZerUV_DataCallback)(int32_t handle, const uint8_t* data, int32_t size, int32_t flag, uint64_t user);

ZERUV_API void* ZerUV_Init(ZerUV_StatusCallback callback, intptr_t user1, intptr_t user2);
ZERUV_API int32_t ZerUV_Cleanup(void);
ZERUV_API int32_t ZerUV_SetExceptionCallback(ZerUV_ExceptionCallback callback, intptr_t user1, intptr_t user2);
ZERUV_API int32_t ZerUV_Login(const char* account, const char* password);
ZERUV_API int32_t ZerUV_Logout(void);
ZERUV_API int32_t ZerUV_SearchDevice(ZerUV_DeviceInfoCallback callback, intptr_t user1, intptr_t user2);
ZERUV_API int32_t ZerUV_GetChannelInfo(const char* deviceId, int32_t channel, ZerUV_ChannelInfo* out);
ZERUV_API int64_t ZerUV_Realplay(const char* deviceId, int32_t channel, int32_t streamType, ZerUV_DataCallback callback,
                                 uint64_t user);
ZERUV_API int64_t ZerUV_Playback(const char* deviceId, int32_t channel, int32_t recordType, int64_t begin, int64_t end,
                                 ZerUV_DataCallback callback, uint64_t user);
ZERUV_API int32_t ZerUV_Playback_Pause(int64_t handle);
ZERUV_API int32_t ZerUV_Playback_Resume(int64_t handle);
ZERUV_API int32_t ZerUV_Playback_Seek(int64_t handle, int32_t position, int32_t unused);
ZERUV_API int32_t ZerUV_Playback_SetSpeed(int64_t handle, int32_t speed);
ZERUV_API int32_t ZerUV_Stop(int64_t handle);
ZERUV_API int32_t ZerUV_PtzControl(const char* deviceId, int32_t channel, int32_t actionType, int32_t step,
                                   int32_t action);
ZERUV_API int32_t ZerUV_QueryDeviceRecordFiles(const char* deviceId, int32_t channel, int64_t begin, int64_t end,
                                               int32_t recordType, ZerUV_RecordFile* files, int32_t capacity,
                                               int32_t* count);
ZERUV_API uint8_t ZerUV_IOControl(const char* deviceId, int32_t output, int32_t value);
ZERUV_API uint8_t ZerUV_QueryIOStatus(const char* deviceId, uint64_t* mask);
ZERUV_API int32_t ZerUV_StartAlarmListen(ZerUV_AlarmCallback callback, intptr_t user1, intptr_t user2);
ZERUV_API int32_t ZerUV_StopAlarmListen(void);
ZERUV_API uint8_t ZerUV_StartTalk(const char* deviceId);
ZERUV_API int32_t ZerUV_StopTalk(void);

#ifdef __cplusplus
} /* extern "C" */
#define ZERUV_STATIC_ASSERT static_assert
#else
#define ZERUV_STATIC_ASSERT _Static_assert
#endif

ZERUV_STATIC_ASSERT(sizeof(ZerUV_DeviceInfo) == 276, "ZerUV_DeviceInfo");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_DeviceInfo, deviceId) == 196, "ZerUV_DeviceInfo");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_DeviceInfo, channelCount) == 272, "ZerUV_DeviceInfo");
ZERUV_STATIC_ASSERT(sizeof(ZerUV_ChannelInfo) == 132, "ZerUV_ChannelInfo");
ZERUV_STATIC_ASSERT(sizeof(ZerUV_RecordFile) == 160, "ZerUV_RecordFile");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_RecordFile, recordType) == 152, "ZerUV_RecordFile");
ZERUV_STATIC_ASSERT(sizeof(ZerUV_AlarmRecord) == 448, "ZerUV_AlarmRecord");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_AlarmRecord, eventTime) == 168, "ZerUV_AlarmRecord");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_AlarmRecord, picture) == 180, "ZerUV_AlarmRecord");
ZERUV_STATIC_ASSERT(offsetof(ZerUV_AlarmRecord, eventType) == 444, "ZerUV_AlarmRecord");

#endif /* ZERUV_H */
