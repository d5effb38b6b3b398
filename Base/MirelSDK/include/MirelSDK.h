#ifndef MIRELSDK_H
#define MIRELSDK_H
/* MirelSDK: drives face-recognition access terminals over their HTTP/JSON protocol.
 *
 * Calling order: Mrl_Init (with the event listener's address, or a null ip to run without
 * one), the callback setters, Mrl_Login per terminal and commands on the returned handles,
 * Mrl_Logout per session, Mrl_UnInit last (it logs every session out itself).
 *
 * Results: 1 for success and 0 for failure (a 0 handle for Mrl_Login); a failure stores a
 * code (MRL_ERR_*) for the calling thread, which Mrl_GetLastError reads and success never
 * clears. Callbacks run on the library's own threads; the records they receive are valid
 * only during the call. The pushes of one terminal reach their callbacks one at a time and in
 * their order, those of different terminals may arrive side by side. Texts are UTF-8 and zero-terminated; a value that does not fit a
 * fixed field with its terminator is skipped, not cut. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MRL_API __attribute__((visibility("default")))
#else
#define MRL_API
#endif

enum {
    MRL_ERR_NOT_INITIALISED = 20,
    MRL_ERR_EXCHANGE = 21,       /* the connection failed or never started; talk did not connect */
    MRL_ERR_NO_REPLY = 22,       /* no reply within the wait */
    MRL_ERR_RESULT = 23,         /* "result" is not 1, or the reply is not JSON */
    MRL_ERR_NOT_SUCCESS = 24,    /* "result" is 1 but "success" is false */
    MRL_ERR_NO_SESSION = 25,
    MRL_ERR_ARGUMENT = 26,
    MRL_ERR_PICTURE = 28,        /* the FTP fetch of the picture failed */
    MRL_ERR_BUFFER = 29,         /* the caller's buffer is too small, or the talk channel could not be made */
    MRL_ERR_NO_LISTEN_ADDRESS = 30,
    MRL_ERR_OTHER_LISTEN_ADDRESS = 31,
    MRL_ERR_TALK_STATE = 32
};

/* The daily pass periods a Mrl_PassTimeInfo can carry. */
#define MRL_MAX_PASS_PERIODS 16

typedef struct Mrl_DeviceInfoRecord {
    char deviceKey[128];
    int64_t time;
    char ip[128];
    int32_t personCount;
    int32_t faceCount;
    char version[32];
} Mrl_DeviceInfoRecord;

typedef struct Mrl_EventRecord {
    char deviceKey[128];
    char personId[128];
    int64_t time;
    char ip[128];
    char type[32];           /* "face_0", "face_1", "face_2", "card_0", "card_1", ... as sent */
    char path[1024];         /* the terminal's location of the event picture */
    unsigned char* picture;  /* the decoded inline picture or null; owned by the library */
    int32_t pictureLength;
    int32_t event;           /* 0 when the push has none */
} Mrl_EventRecord;

typedef struct Mrl_PersonInfo {
    char id[128];
    char idcardNum[128];
    char name[128];
} Mrl_PersonInfo;

typedef struct Mrl_FaceInfo {
    char personId[128];
    char faceId[128];
    /* Create and update: the picture bytes to upload. Query: a buffer of dataLength + 1 bytes
     * that receives the feature text, or null to learn dataLength first. A feature longer
     * than the dataLength passed with a buffer is not copied: the query fails with
     * MRL_ERR_BUFFER and dataLength holds the length needed. */
    unsigned char* data;
    int32_t dataLength;
    char featureKey[128];
    char path[1024];
} Mrl_FaceInfo;

typedef struct Mrl_TimeInfo {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
} Mrl_TimeInfo;

typedef struct Mrl_PassPeriod {
    int16_t startHour;
    int16_t startMinute;
    int16_t startSecond;
    int16_t endHour;
    int16_t endMinute;
    int16_t endSecond;
} Mrl_PassPeriod;

typedef struct Mrl_PassTimeInfo {
    char personId[128];
    int32_t count; /* the first count entries of periods are sent */
    Mrl_PassPeriod periods[MRL_MAX_PASS_PERIODS];
} Mrl_PassTimeInfo;

typedef struct Mrl_PermissionInfo {
    char personId[128];
    Mrl_TimeInfo time; /* the permission's end */
} Mrl_PermissionInfo;

typedef struct Mrl_RecordQuery {
    int32_t kind; /* 0 recognition records, 1 IC-card records */
    char personId[128];
    int32_t length;
    int32_t index;
    int32_t useTimeRange;
    Mrl_TimeInfo startTime;
    Mrl_TimeInfo endTime;
} Mrl_RecordQuery;

typedef struct Mrl_RecordPage {
    int32_t index;
    int32_t length;
    int32_t size;
    int32_t total;
} Mrl_RecordPage;

typedef struct Mrl_RecordInfo {
    int64_t id;
    char path[1024];
    char personId[128];
    int32_t state;
    int64_t time;
    int32_t type;
} Mrl_RecordInfo;

typedef struct Mrl_ConfigInfo {
    char companyName[128];
    int32_t recRank;
    int32_t identifyDistance;
    int32_t idetifyScores;
    int32_t saveIdentifyTime;
    int32_t ttsModType;
    char ttsModContent[32];
    int32_t comModType;
    char comModContent[64];
    int32_t displayModType;
    char displayModContent[32];
    char slogan[128];
    char intro[128];
    int32_t recStrangerType;
    int32_t recStrangerTimesThreshold;
    int32_t ttsModStrangerType;
    char ttsModStrangerContent[32];
    int32_t multiplayerDetection;
    char wg[128];
    int32_t wgValue;
} Mrl_ConfigInfo;

typedef void (*Mrl_DisconnectCallback)(int64_t handle, const char* ip, int32_t port, int64_t user);
typedef void (*Mrl_EventCallback)(int64_t handle, Mrl_EventRecord* record, int64_t user);
typedef void (*Mrl_TalkCallback)(int64_t handle, const char* data, int32_t length, int32_t flag, int64_t user);
typedef void (*Mrl_DeviceInfoCallback)(int64_t handle, Mrl_DeviceInfoRecord* record, int64_t user);

/* Life cycle and settings. Mrl_Init returns 0 and starts nothing when the listen address
 * cannot be bound. */
MRL_API int Mrl_Init(const char* listenIp, int32_t listenPort);
MRL_API int Mrl_SetListenIpAndPort(const char* listenIp, int32_t listenPort);
MRL_API int Mrl_UnInit(void);
MRL_API void Mrl_SetDisConnectCallback(Mrl_DisconnectCallback fn, int64_t user);
MRL_API void Mrl_SetEventCallback(Mrl_EventCallback fn, int64_t user);
MRL_API void Mrl_SetTalkCallback(Mrl_TalkCallback fn, int64_t user);
MRL_API int32_t Mrl_GetLastError(void);

/* Sessions. waitPolls bounds each of the login's exchanges in milliseconds. */
MRL_API int64_t Mrl_Login(const char* ip, int32_t port, const char* unused, const char* password, int32_t* failStep,
                          int32_t enableHeartbeatPush, int32_t waitPolls);
MRL_API int Mrl_Logout(int64_t handle);
MRL_API int Mrl_GetDeviceKey(int64_t handle, char* buffer, int32_t bufferLength);
MRL_API int Mrl_GetDeviceInfo(int64_t handle, Mrl_DeviceInfoCallback fn, int64_t user);
MRL_API int Mrl_StartListen(int64_t handle);
MRL_API int Mrl_StopListen(int64_t handle);
MRL_API int Mrl_StartTalk(int64_t handle);
MRL_API int Mrl_StopTalk(int64_t handle);
MRL_API int Mrl_SendTalkData(int64_t handle, const char* data, int32_t length);

/* Terminal commands. Counts: *count holds the capacity of the caller's array on entry and
 * the number of entries filled on return; with a null array (person and record queries) it
 * receives the number the terminal returned. */
MRL_API int Mrl_PersonCreate(int64_t handle, const Mrl_PersonInfo* person, Mrl_PersonInfo* out);
MRL_API int Mrl_PersonUpdate(int64_t handle, const Mrl_PersonInfo* person);
MRL_API int Mrl_PersonDelete(int64_t handle, const char* id);
MRL_API int Mrl_PersonQuery(int64_t handle, const char* id, Mrl_PersonInfo* out, int32_t* count);
MRL_API int Mrl_PersonCreatePassTime(int64_t handle, const Mrl_PassTimeInfo* passTime);
MRL_API int Mrl_PersonDeletePassTime(int64_t handle, const char* personId);
MRL_API int Mrl_PersonCreatePermissions(int64_t handle, const Mrl_PermissionInfo* permission);
MRL_API int Mrl_PersonDeletePermissions(int64_t handle, const char* personId);
MRL_API int Mrl_FaceCreate(int64_t handle, const Mrl_FaceInfo* face, Mrl_FaceInfo* out);
MRL_API int Mrl_FaceUpdate(int64_t handle, const Mrl_FaceInfo* face);
MRL_API int Mrl_FaceDelete(int64_t handle, const char* faceId);
MRL_API int Mrl_PersonFaceDelete(int64_t handle, const char* personId);
MRL_API int Mrl_FaceQuery(int64_t handle, const char* personId, Mrl_FaceInfo* out, int32_t* count);
MRL_API int Mrl_RecordsQuery(int64_t handle, const Mrl_RecordQuery* query, Mrl_RecordPage* page,
                             Mrl_RecordInfo* records, int32_t* count);
MRL_API int Mrl_RecordsDelete(int64_t handle, int32_t kind, const Mrl_TimeInfo* before);
MRL_API int Mrl_ConfigBasic(int64_t handle, const Mrl_ConfigInfo* config, Mrl_ConfigInfo* out);
MRL_API int Mrl_TimeSync(int64_t handle, int64_t seconds);
MRL_API int Mrl_ICCardRegister(int64_t handle, const char* personId, Mrl_PersonInfo* out);

/* Pictures: mode 0 fetches "ftp://host[:port]/path" from the session's own terminal. */
MRL_API int Mrl_DownloadPicture(int64_t handle, int32_t mode, const char* url, const char* localPath);

#ifdef __cplusplus
} /* extern "C" */

/* Sends one fixed command to the test terminal named by the environment; always 1. */
MRL_API int Mrl_Test();
#endif

/* The layouts that hold pointers, as the program and the library both compile them. */
#if defined(__cplusplus)
static_assert(sizeof(void*) != 8 || (offsetof(Mrl_EventRecord, picture) == 1448 &&
                                     offsetof(Mrl_EventRecord, pictureLength) == 1456 &&
                                     offsetof(Mrl_EventRecord, event) == 1460 && sizeof(Mrl_EventRecord) == 1464),
              "Mrl_EventRecord layout");
static_assert(sizeof(void*) != 8 || (offsetof(Mrl_FaceInfo, data) == 256 && offsetof(Mrl_FaceInfo, dataLength) == 264 &&
                                     offsetof(Mrl_FaceInfo, featureKey) == 268 && offsetof(Mrl_FaceInfo, path) == 396 &&
                                     sizeof(Mrl_FaceInfo) == 1424),
              "Mrl_FaceInfo layout");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(void*) != 8 || (offsetof(Mrl_EventRecord, picture) == 1448 && sizeof(Mrl_EventRecord) == 1464),
               "Mrl_EventRecord layout");
_Static_assert(sizeof(void*) != 8 || (offsetof(Mrl_FaceInfo, data) == 256 && sizeof(Mrl_FaceInfo) == 1424),
               "Mrl_FaceInfo layout");
#endif

#endif /* MIRELSDK_H */
