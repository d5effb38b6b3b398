// The device-transport library as its callers see it: four exports, the IDatarelay object,
// the blocks it exchanges with Nexcore and the three callbacks Nexcore registers.
//
// Every operation keeps its place in the object's table; the slot number is noted beside it
// because the callers name operations by that number in their own documentation. Results:
// a negative value is a failure unless an operation says otherwise. Login handles, play
// handles, talk handles and link handles are plain ints; 0 or less never names a session.
//
// An operation that the host does not carry out yet answers DATARELAY_ERR_NOT_SUPPORTED, so a
// host only overrides what it really does.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define DATARELAY_API extern "C" __attribute__((visibility("default")))
#else
#define DATARELAY_API extern "C"
#endif

// Error codes of the library itself (device plug-ins report their own codes beside these).
enum DatarelayError : int {
    DATARELAY_OK = 0,
    DATARELAY_ERR_NOT_SUPPORTED = -9000,  // the operation is not carried out by this host
    DATARELAY_ERR_PARAM = -9001,          // a null or malformed argument
    DATARELAY_ERR_NOT_INITIALISED = -9002,
    DATARELAY_ERR_NO_SESSION = -9003      // the handle names no open session
};

// Login record built by Nexcore from a login (401) or modification (402) request. Texts are
// NUL-terminated; the record holds no address, so it keeps its 988-byte layout on 64 bit.
struct DeviceLoginInfo {
    char szDeviceId[64];   // the main program's device id as decimal text
    int32_t nIsLogin;      // 1 in a login, 0 in a modification
    int32_t nAddingMode;
    char szAddress[256];   // IP address or host name (a serial number for some kinds)
    int32_t nPort;
    char szUser[64];
    char szPassword[64];
    int32_t nManufactory;  // manufacturer kind: selects the device plug-in
    char szAddress2[256];
    int32_t nPort2;
    char szAddress3[256];
    int32_t nPort3;
    int32_t nSkipInfo;     // 1 or more: do not query the device information after login
};
static_assert(sizeof(DeviceLoginInfo) == 988, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nIsLogin) == 64, "login record layout");
static_assert(offsetof(DeviceLoginInfo, szAddress) == 72, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nPort) == 328, "login record layout");
static_assert(offsetof(DeviceLoginInfo, szUser) == 332, "login record layout");
static_assert(offsetof(DeviceLoginInfo, szPassword) == 396, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nManufactory) == 460, "login record layout");
static_assert(offsetof(DeviceLoginInfo, szAddress2) == 464, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nPort2) == 720, "login record layout");
static_assert(offsetof(DeviceLoginInfo, szAddress3) == 724, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nPort3) == 980, "login record layout");
static_assert(offsetof(DeviceLoginInfo, nSkipInfo) == 984, "login record layout");

// Sizes of the blocks the library fills or takes by value.
enum : int {
    DATARELAY_MODEL_TEXT_SIZE = 128,
    DATARELAY_SERIAL_TEXT_SIZE = 64,
    DATARELAY_CHANNEL_INFO_SIZE = 64,      // one per channel, filled by GetChannelInfo
    DATARELAY_SEARCH_ENTRY_SIZE = 620,     // one LAN or cloud search result
    DATARELAY_SEARCH_CAPACITY = 256,       // entries Nexcore hands to SearchDevices
    DATARELAY_RECORD_FILE_SIZE = 616,      // one record-file descriptor
    DATARELAY_SEARCH_CONDITION_SIZE = 160,
    DATARELAY_REALPLAY_PARAM_SIZE = 144,
    DATARELAY_RECORD_QUERY_SIZE = 64
};

// Blocks that cross by value. Their fields belong to the live-view and playback sides; here
// they are sized byte blocks so that both sides agree on what is copied.
struct RealplayParam { unsigned char data[DATARELAY_REALPLAY_PARAM_SIZE]; };
struct RecordSearchCondition { unsigned char data[DATARELAY_SEARCH_CONDITION_SIZE]; };
struct RecordFileDescriptor { unsigned char data[DATARELAY_RECORD_FILE_SIZE]; };
struct RecordQuery { unsigned char data[DATARELAY_RECORD_QUERY_SIZE]; };
static_assert(sizeof(RealplayParam) == 144, "block size");
static_assert(sizeof(RecordSearchCondition) == 160, "block size");
static_assert(sizeof(RecordFileDescriptor) == 616, "block size");
static_assert(sizeof(RecordQuery) == 64, "block size");

// Kinds of device event.
enum DatarelayEventKind : int32_t {
    DATARELAY_EVENT_CONNECTION = 0,   // data: word 0 login handle, word 2 state (>= 0 back online)
    DATARELAY_EVENT_LIVE_STREAM = 2,
    DATARELAY_EVENT_PLAYBACK = 8,
    DATARELAY_EVENT_PROGRESS = 9,
    DATARELAY_EVENT_ALARM = 10,
    DATARELAY_EVENT_TALK_AUDIO = 21,
    DATARELAY_EVENT_RELAY_A = 30,     // data: words 0-2
    DATARELAY_EVENT_RELAY_B = 31,
    DATARELAY_EVENT_RELAY_C = 32,
    DATARELAY_EVENT_REGISTER_ONLINE = 34,   // data: see DatarelayRegisterEventData
    DATARELAY_EVENT_UPGRADE = 35,           // data: word 0 device value, words 1-2 progress
    DATARELAY_EVENT_REGISTER_OFFLINE = 36
};

// One device event, passed by value. It was six 32-bit words; the fourth points to the
// kind's data and is pointer-sized here, so the record grows to 32 bytes.
struct DatarelayDeviceEvent {
    int32_t nKind;
    int32_t nValue1;
    int32_t nValue2;
    void* pData;          // the kind's data, valid only during the callback; may be null
    int32_t nValue4;
    int32_t nValue5;
};
static_assert(offsetof(DatarelayDeviceEvent, nValue2) == 8, "event layout");
static_assert(offsetof(DatarelayDeviceEvent, pData) == 16, "event layout");
static_assert(offsetof(DatarelayDeviceEvent, nValue4) == 24, "event layout");
static_assert(sizeof(DatarelayDeviceEvent) == 32, "event layout");

// Data of event 0 (connection): the login handle, a word not used, the state (negative: the
// device was lost; 0 or more: it is back).
struct DatarelayConnectionData {
    int32_t nHandle;
    int32_t nReserved;
    int32_t nState;
};
static_assert(offsetof(DatarelayConnectionData, nState) == 8, "event data layout");

// Data of events 2 (live stream), 8 (playback) and 21 (talk audio): the real-play, play or
// talk handle, the sub-kind (live and playback: 1 stream header, 2 stream data; talk: not
// used), the bytes and their count.
// The third field points to the bytes and is pointer-sized here; the bytes are valid only
// during the callback.
struct DatarelayStreamData {
    int32_t nHandle;
    int32_t nSubKind;
    const void* pData;
    int32_t nLength;
};
static_assert(offsetof(DatarelayStreamData, pData) == 8, "event data layout");
static_assert(offsetof(DatarelayStreamData, nLength) == 16, "event data layout");

// Data of event 9 (progress): the play or transfer handle and the percentage reached.
struct DatarelayProgressData {
    int32_t nHandle;
    int32_t nPercent;
};

// Data of event 10 (device alarm): login handle, channel (or alarm input) index, the alarm
// sub-kind (AlarmType), the state (1 start, 2 end), a further value, then a text from byte 20.
struct DatarelayAlarmEventData {
    int32_t nHandle;
    int32_t nChannel;
    int32_t nSubKind;
    int32_t nState;
    int32_t nValue;
    char szText[64];
};
static_assert(offsetof(DatarelayAlarmEventData, szText) == 20, "event data layout");

// Data of the registration events 34 and 36, read as 32-bit words d[]: d[0] the port,
// 256 bytes of address text from d[1] on, d[33] a value, 256 bytes of text from d[139] on.
enum : int {
    DATARELAY_REGISTER_EVENT_SIZE = 139 * 4 + 256
};

// Callbacks run on the library's own threads; the last argument is the user value given to
// Init, handed back unchanged.
typedef void (*DatarelayDeviceEventCallback)(DatarelayDeviceEvent event, void* user);
// Intelligent-alarm data: kind, login handle, payload (valid for the call only), size.
typedef void (*DatarelayAlarmDataCallback)(int kind, int handle, const void* payload, int size,
                                           void* user);
// Alarm video: login handle, flag, channel, time text, a value, data, size.
typedef void (*DatarelayAlarmVideoCallback)(int handle, int flag, int channel, const char* timeText,
                                            int value, const void* data, int size, void* user);

class IDatarelay {
public:
    /* 0 */ virtual ~IDatarelay() = default;

    // Session of the library. Init registers the callbacks (the alarm-data callback twice: one
    // for each alarm-data source); Uninit stops every thread of the library, and no callback
    // runs once it has returned.
    /* 1 */ virtual int Init(DatarelayDeviceEventCallback /*deviceEvent*/,
                             DatarelayAlarmDataCallback /*alarmData*/,
                             DatarelayAlarmDataCallback /*alarmData2*/,
                             DatarelayAlarmVideoCallback /*alarmVideo*/, void* /*user*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 2 */ virtual int Uninit() { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Devices. LoginDevice returns a login handle (>= 1) or a negative error code; *error
    // receives the plug-in's detail.
    /* 3 */ virtual int LoginDevice(const DeviceLoginInfo* /*info*/, int* /*error*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 4 */ virtual int LogoutDevice(int /*handle*/, int* /*error*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // model: DATARELAY_MODEL_TEXT_SIZE bytes, serial: DATARELAY_SERIAL_TEXT_SIZE bytes.
    /* 5 */ virtual int GetDeviceInfo(int /*handle*/, int* /*error*/, char* /*model*/, int* /*channelCount*/,
                                      int* /*secondCount*/, char* /*serial*/, int* /*value3*/, int* /*value1*/,
                                      int* /*value2*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 6 */ virtual int DeviceAction(int /*handle*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 7 */ virtual int GetDeviceTime(int /*handle*/, int64_t* /*secondsSince1970*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 8 */ virtual int SetDeviceTime(int /*handle*/, int64_t /*secondsSince1970*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Live streams.
    /* 9 */ virtual int StartRealPlay(int /*handle*/, RealplayParam /*param*/, int* /*error*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // The name is the one every caller knows.
    /* 10 */ virtual int StopRealpaly(int /*realPlayHandle*/, int* /*error*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Recordings. sequence points to the caller's request number and is passed on unchanged.
    // SearchRecordFiles: count holds, on entry, how many descriptors results has room for (at
    // least 1), and on return how many were written; never more than that room.
    /* 11 */ virtual int SearchRecordFiles(int /*handle*/, int /*channel*/, int /*key*/,
                                           RecordSearchCondition /*condition*/, int* /*sequence*/,
                                           RecordFileDescriptor* /*results*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 12 */ virtual int StartPlaybackByFile(int /*handle*/, RecordFileDescriptor /*file*/, int* /*sequence*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // Playbacks by time and downloads.
    /* 13 */ virtual int StartPlaybackByTime(int /*handle*/, int /*channel*/, int /*key*/,
                                             RecordFileDescriptor /*range*/, int* /*sequence*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Firmware upgrade: >= 0 accepted, progress follows as DATARELAY_EVENT_UPGRADE events.
    /* 14 */ virtual int UpgradeDevice(int /*handle*/, const char* /*firmwarePath*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 15 */ virtual int CancelUpgradeDevice(int /*handle*/, int /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    /* 16 */ virtual int StopPlayback(int /*playHandle*/, int* /*sequence*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 17 */ virtual int PausePlayback(int /*playHandle*/, int* /*sequence*/, int /*pause*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 18 */ virtual int Reserved18() { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 19 */ virtual int SyncPlayback(int /*playHandle*/, int* /*sequence*/, int /*value1*/, int /*value2*/,
                                      int /*value3*/, int64_t /*time*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 20 */ virtual int SetPlaybackSpeed(int /*playHandle*/, int /*divisor*/, int /*multiplier*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Voice talk: StartTalk returns a talk handle.
    /* 21 */ virtual int StartTalk(int /*handle*/, int /*channel*/, int* /*sequence*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 22 */ virtual int StopTalk(int /*talkHandle*/, int* /*sequence*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 23 */ virtual int SendTalkData(int /*talkHandle*/, int* /*sequence*/, const void* /*data*/, int /*length*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    /* 24 */ virtual int PtzControl(int /*handle*/, int /*channel*/, int* /*error*/, int /*command*/, int /*stop*/,
                                    int /*parameter*/, int /*word1*/, int /*word2*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // LAN or cloud device search into DATARELAY_SEARCH_ENTRY_SIZE-byte entries; *count holds
    // the capacity on entry and the number written on return.
    /* 25 */ virtual int SearchDevices(int /*searchValue*/, void* /*entries*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 26 */ virtual int SetAlarmOutput(int /*handle*/, int /*output*/, int /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // Device link of an encoding device to a server: returns a link handle (>= 1).
    /* 27 */ virtual int StartDeviceLink(const char* /*serial*/, const char* /*user*/, const char* /*password*/,
                                         const char* /*serverAddress*/, int /*value1*/, int /*value2*/,
                                         const char* /*text*/, int /*value3*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 28 */ virtual int StopDeviceLink(int /*linkHandle*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 29 */ virtual int QueryRecords(int /*handle*/, int /*channel*/, int /*kind*/, RecordQuery /*query*/,
                                      int* /*sequence*/, void* /*records*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 30 */ virtual int SetFaceComparePath(const char* /*folder*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 31 */ virtual int SearchPicture(const void* /*picture*/, int /*length*/, int /*count*/, void* /*hits*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Decoders (handle first).
    /* 32 */ virtual int DecoderQueryScene(int /*handle*/, int /*subCommand*/, int /*valueA*/, int /*valueB*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 33 */ virtual int DecoderSetSplit(int /*handle*/, int /*output*/, void* /*splitBlock*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 34 */ virtual int DecoderPollingControl(int /*handle*/, int /*subCommand*/, int /*valueA*/, int /*valueB*/, void* /*list*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 35 */ virtual int Reserved35() { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Pass-through operations without a caller in the system.
    /* 36 */ virtual int PassThrough36(intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 37 */ virtual int PassThrough37(intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 38 */ virtual int PassThrough38(intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Decoders, continued.
    /* 39 */ virtual int DecodeDeviceSet(int /*handle*/, const void* /*sourceTable*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 40 */ virtual int DecodeDeviceAccount(int /*handle*/, const void* /*account*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 41 */ virtual int DecoderEnableNode(int /*handle*/, intptr_t /*parameter*/, int /*value*/, int* /*out*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 42 */ virtual int DecoderModifyNode(int /*handle*/, int /*action*/, intptr_t /*parameter*/, char* /*text256*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 43 */ virtual int DecoderQueryNode(int /*handle*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 44 */ virtual int DecoderQueryMonitorInfo(int /*handle*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 45 */ virtual int DecoderBlockCommand(int /*handle*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 46 */ virtual int DecoderTextCommand(int /*handle*/, const char* /*text*/, int /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 47 */ virtual int DecoderSetVirtualMatrix(int /*handle*/, int /*value*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 48 */ virtual int DecoderQueryVirtualMatrix(int /*handle*/, int /*value*/, void* /*block*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 49 */ virtual int DecoderWindowControl(int /*handle*/, intptr_t /*parameter*/, const char* /*text*/, int* /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 50 */ virtual int DecoderWindowCommand(int /*handle*/, intptr_t /*parameter*/, const char* /*text*/, int /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 51 */ virtual int DecoderSetWindowState(int /*handle*/, const char* /*text*/, int /*value*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 52 */ virtual int DecoderPlayChannel(int /*handle*/, int /*mode*/, int /*channel*/, intptr_t /*parameter*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 53 */ virtual int DecoderClearWindows(int /*handle*/, int /*mode*/, intptr_t /*parameter*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 54 */ virtual int DecoderSendScene(int /*handle*/, int /*mode*/, int* /*value*/, intptr_t /*parameter*/,
                                          const char* /*text*/, int /*value2*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Face servers, keyed by the login id FaceServerLogin returns.
    /* 55 */ virtual int FaceServerLogin(const char* /*address*/, int /*port*/, const char* /*user*/,
                                         const char* /*password*/, int* /*error*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 56 */ virtual int FaceServerQueryList(int /*id*/, void* /*buffer*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 57 */ virtual int FaceServerQueryLibs(int /*id*/, int /*kind*/, const char* /*text*/, void* /*buffer*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 58 */ virtual int FaceServerQueryListB(int /*id*/, int /*kind*/, const char* /*text*/, void* /*buffer*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 59 */ virtual int FaceServerQueryListC(int /*id*/, int /*kind*/, const char* /*text*/, void* /*buffer*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 60 */ virtual int FaceServerAddCamera(int /*id*/, void* /*record*/, int /*mode*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 61 */ virtual int FaceServerBindCamera(int /*id*/, void* /*record*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 62 */ virtual int FaceServerPutCamera(int /*id*/, void* /*record*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 63 */ virtual int FaceServerRemoveCamera(int /*id*/, const char* /*key*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 64 */ virtual int FaceServerUnbindCamera(int /*id*/, const char* /*key*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 65 */ virtual int FaceServerTextCommandA(int /*id*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 66 */ virtual int FaceServerTextCommandB(int /*id*/, const char* /*text*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 67 */ virtual int FaceServerStart(int /*id*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 68 */ virtual int FaceServerLogout(int /*id*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 69 */ virtual int FaceServerGetCameras(int /*id*/, void* /*buffer*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 70 */ virtual int FaceServerGetCounters(int /*id*/, int* /*a*/, int* /*b*/, int* /*c*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 71 */ virtual int FaceServerComparePicture(int /*id*/, int /*kind*/, int /*flag*/, const void* /*picture*/,
                                                  int /*length*/, const void* /*entry*/, int /*reserved*/,
                                                  int /*threshold*/, void* /*hits*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Channel information after login: count records of DATARELAY_CHANNEL_INFO_SIZE bytes.
    /* 72 */ virtual int GetChannelInfo(int /*handle*/, int /*count*/, void* /*buffer*/) { return DATARELAY_ERR_NOT_SUPPORTED; }

    // Device calls keyed by a login handle (the face library of face-capable devices among
    // them). Generic ones have no caller in the system.
    /* 73 */ virtual int DeviceCall73(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 74 */ virtual int GetFaceLibs(int /*handle*/, void* /*libs*/, int /*capacity*/, int* /*count*/, int /*timeoutMs*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 75 */ virtual int DeviceCall75(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 76 */ virtual int DeviceCall76(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 77 */ virtual int AddFacePerson(int /*handle*/, const char* /*libraryId*/, const void* /*person*/,
                                       char* /*personIdOut*/, int /*personIdSize*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 78 */ virtual int ModifyFacePerson(int /*handle*/, const char* /*libraryId*/, const void* /*person*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 79 */ virtual int DeviceCall79(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 80 */ virtual int QueryFacePersons(int /*handle*/, const void* /*condition*/, void* /*persons*/,
                                          int /*capacity*/, int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 81 */ virtual int AddFacePicture(int /*handle*/, const char* /*personId*/, const char* /*data*/, int /*length*/,
                                        void* /*pictureOut*/, int /*timeoutMs*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 82 */ virtual int DownloadFacePicture(int /*handle*/, const void* /*picture*/, char* /*path*/, int /*pathLength*/,
                                             int* /*size*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 83 */ virtual int DeleteFacePicture(int /*handle*/, const void* /*picture*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 84 */ virtual int DeviceCall84(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 85 */ virtual int DeviceCall85(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 86 */ virtual int DeviceCall86(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 87 */ virtual int DeviceCall87(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 88 */ virtual int DeviceCall88(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 89 */ virtual int DeviceCall89(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 90 */ virtual int SearchFaceRecords(int /*handle*/, void* /*condition*/, void* /*results*/, int /*maxCount*/,
                                           int* /*count*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 91 */ virtual int FaceTextRequest(int /*handle*/, const char* /*pictureReference*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // Fills the overlay regions of a stored event picture.
    /* 92 */ virtual int DownloadEventPicture(const char* /*path*/, int /*pathLength*/, void* /*regions*/,
                                              int /*regionCount*/, int /*reserved*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 93 */ virtual int DeviceCall93(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // kind 1: *data receives the linked PTZ channel; kind 2: data holds a rectangle (4 ints).
    /* 94 */ virtual int GetChannelStreamInfo(int /*handle*/, int /*channel*/, int /*kind*/, int* /*data*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // Cloud account: LoginCloudAccount returns an account handle (> 0).
    /* 95 */ virtual int LoginCloudAccount(const char* /*account*/, const char* /*password*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 96 */ virtual int LogoutCloudAccount(int /*accountHandle*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 97 */ virtual int DeviceCall97(int /*handle*/, intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/, intptr_t /*d*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    // Active-registration listen server.
    /* 98 */ virtual int StartRegisterServer(const char* /*listenAddress*/, int /*port*/) { return DATARELAY_ERR_NOT_SUPPORTED; }
    /* 99 */ virtual int StopRegisterServer() { return DATARELAY_ERR_NOT_SUPPORTED; }
};

// The face-server operations (55 to 71) as a class that implements them all declares them in
// its body: one list for every such class, which therefore cannot drift apart.
#define DATARELAY_FACE_SERVER_OVERRIDES                                                                             \
    int FaceServerLogin(const char* address, int port, const char* user, const char* password, int* error) override; \
    int FaceServerQueryList(int id, void* buffer, int* count) override;                                                \
    int FaceServerQueryLibs(int id, int kind, const char* text, void* buffer, int* count) override;                  \
    int FaceServerQueryListB(int id, int kind, const char* text, void* buffer, int* count) override;                 \
    int FaceServerQueryListC(int id, int kind, const char* text, void* buffer, int* count) override;                 \
    int FaceServerAddCamera(int id, void* record, int mode) override;                                                  \
    int FaceServerBindCamera(int id, void* record, const char* text) override;                                         \
    int FaceServerPutCamera(int id, void* record) override;                                                            \
    int FaceServerRemoveCamera(int id, const char* key) override;                                                      \
    int FaceServerUnbindCamera(int id, const char* key, const char* text) override;                                    \
    int FaceServerTextCommandA(int id, const char* text) override;                                                     \
    int FaceServerTextCommandB(int id, const char* text) override;                                                     \
    int FaceServerStart(int id) override;                                                                              \
    int FaceServerLogout(int id) override;                                                                             \
    int FaceServerGetCameras(int id, void* buffer, int* count) override;                                               \
    int FaceServerGetCounters(int id, int* a, int* b, int* c) override;                                                \
    int FaceServerComparePicture(int id, int kind, int flag, const void* picture, int length, const void* entry,     \
                                 int reserved, int threshold, void* hits) override

DATARELAY_API int InitDatarelay();
// The library's object; null when it cannot be created.
DATARELAY_API IDatarelay* CreateDatarelay();
// Null is ignored.
DATARELAY_API int DestroyDatarelay(IDatarelay* relay);
DATARELAY_API int UninitDatarelay();
