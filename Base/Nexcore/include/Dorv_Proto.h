// The message record that carries every command from the main program to Nexcore and every
// reply and notice back, with its codes, result codes and routing categories.
#pragma once

#include <cstddef>
#include <cstdint>

// One record. Integers are signed 32-bit unless noted. nParam4, nParam5 and nParam7 carry
// memory addresses or window handles in some messages and are pointer-sized, which moves
// every later field: the record is 1,352 bytes here. Texts are NUL-terminated; Nexcore never
// trusts the terminator and forces a NUL into the last byte of each buffer it reads.
struct Dorv_Proto_t {
    int32_t nMsgId;      // message code (ProtoMsgId_t); a reply carries the code of its request
    int32_t nParam1;     // caller's value, copied unchanged into every reply
    int32_t nParam2;     // request argument; in replies the result (ProtoResult_t or a count)
    int32_t nParam3;     // mostly the channel index counted from 0; the port in a login
    intptr_t nParam4;    // a value, or the address of memory handed out with a reply or notice
    intptr_t nParam5;    // a value, or an address (the login reply: the channel information)
    int32_t nParam6;
    intptr_t nParam7;    // a window handle, a time in seconds since 1970, or a value
    int32_t nParam8;
    int64_t llValue1;
    int64_t llValue2;
    char szDevId[256];   // device id as decimal text; the device address in a login
    char szText[256];    // a path (UTF-8), a name, a time text; user NUL password in a login
    char byExtra[768];   // binary block or third text; the device id text in a login
};
static_assert(offsetof(Dorv_Proto_t, nParam1) == 4, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam2) == 8, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam3) == 12, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam4) == 16, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam5) == 24, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam6) == 32, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam7) == 40, "record layout");
static_assert(offsetof(Dorv_Proto_t, nParam8) == 48, "record layout");
static_assert(offsetof(Dorv_Proto_t, llValue1) == 56, "record layout");
static_assert(offsetof(Dorv_Proto_t, llValue2) == 64, "record layout");
static_assert(offsetof(Dorv_Proto_t, szDevId) == 72, "record layout");
static_assert(offsetof(Dorv_Proto_t, szText) == 328, "record layout");
static_assert(offsetof(Dorv_Proto_t, byExtra) == 584, "record layout");
static_assert(sizeof(Dorv_Proto_t) == 1352, "record layout");
static_assert(sizeof(intptr_t) == sizeof(void*), "address fields hold a pointer");

// Routing categories: the processor a code range belongs to.
enum ProtoCategory : int32_t {
    PROTO_CATEGORY_NONE = 0,
    PROTO_CATEGORY_HOST = 1,          // the main program, through the notice callback
    PROTO_CATEGORY_REALMONITOR = 3,
    PROTO_CATEGORY_DATACENTER = 4,
    PROTO_CATEGORY_PLAYBACK = 5,
    PROTO_CATEGORY_PTZ = 6,
    PROTO_CATEGORY_VOICETALK = 7,
    PROTO_CATEGORY_ALARM = 9,
    PROTO_CATEGORY_FACECOMPARE = 10,
    PROTO_CATEGORY_DECODE = 11
};

// Result codes in nParam2 of a reply.
enum ProtoResult_t : int32_t {
    PROTO_OK = 0,
    PROTO_ERR_FAILED = static_cast<int32_t>(0x81000001u),      // the device-side operation failed
    PROTO_ERR_CREATE = static_cast<int32_t>(0x81000003u),      // creating an object failed
    PROTO_ERR_PARAM = static_cast<int32_t>(0x81000005u),       // bad argument
    PROTO_ERR_NO_DEVICE = static_cast<int32_t>(0x81000006u),   // device or object not registered
    PROTO_ERR_OFFLINE = static_cast<int32_t>(0x81000009u),     // device not logged in
    PROTO_ERR_NOT_STARTED = static_cast<int32_t>(0x8100000au), // nothing running to stop
    PROTO_ERR_INCOMPLETE = static_cast<int32_t>(0x8100000bu)   // a result was cut short (more exists)
};

// Message codes. R: request (its reply has the same code); N: notice raised by Nexcore.
enum ProtoMsgId_t : int32_t {
    LOT_DataCenter_MarkDevice = 101,
    LOT_DataCenter_UnmarkDevice = 102,

    LOT_RealMonitor_StartRealPlay = 201,
    LOT_RealMonitor_StartWebServerRealplay = 202,
    LOT_RealMonitor_StopRealPlay = 204,
    LOT_RealMonitor_StopWebServerRealplay = 205,
    LOT_RealMonitor_StartRealRecord = 208,
    LOT_RealMonitor_StopRealRecord = 209,
    LOT_RealMonitor_CaptureRealPicture = 210,
    LOT_RealMonitor_SetChannelIvsShow = 217,
    LOT_RealMonitor_EnableDrawCallback = 218,
    LOT_RealMonitor_SetDisplayRegion = 221,
    LOT_RealMonitor_SetZoomRect = 222,

    LOT_DataCenter_LoginDevice = 401,            // R, and N on a change of a device's connection
    LOT_DataCenter_ModifyDevice = 402,
    LOT_DataCenter_LogoutDevice = 403,
    LOT_DataCenter_DeviceAction = 411,
    LOT_DataCenter_GetDeviceTime = 412,
    LOT_DataCenter_DevVerifyTime = 413,
    LOT_DataCenter_SearchDevice = 414,
    LOT_DataCenter_SearchCloudDevice = 415,
    LOT_DataCenter_StartRegisterServer = 416,
    LOT_DataCenter_RegisterDeviceOnline = 417,   // N
    LOT_DataCenter_RegisterDeviceOffline = 418,  // N
    LOT_DataCenter_StopRegisterServer = 419,
    LOT_DataCenter_StartDeviceLink = 420,
    LOT_DataCenter_StopDeviceLink = 421,

    LOT_Playback_SearchRecordFile = 501,
    LOT_Playback_CloseRecordSearch = 502,
    LOT_Playback_StartPlayback = 503,
    LOT_Playback_PausePlayback = 504,
    LOT_Playback_StopPlayback = 505,
    LOT_Playback_SyncPlayback = 506,
    LOT_Playback_PlayTimeNotice = 507,           // N
    LOT_Playback_StartPlaybackSave = 508,
    LOT_Playback_StopPlaybackSave = 509,
    LOT_Playback_StartDownloadRecord = 510,
    LOT_Playback_StopDownloadRecord = 511,
    LOT_Playback_DownloadProgress = 512,         // N
    LOT_Playback_SetDisplayRegion = 514,
    LOT_Playback_SetZoomRect = 515,
    LOT_Playback_PlayFileEventA = 516,           // N
    LOT_Playback_CapturePlaybackPicture = 517,
    LOT_Playback_PlayFileEventB = 518,           // N
    LOT_Playback_SetChannelIvsShow = 519,

    LOT_PTZ_PtzDirectionControl = 601,
    LOT_PTZ_PtzLensControl = 602,
    LOT_PTZ_PtzGotoPreset = 603,
    LOT_PTZ_Ptz3DPosition = 607,
    LOT_PTZ_PtzExtendedControl = 608,
    LOT_PTZ_PtzPresetControl = 609,
    LOT_PTZ_PtzTrackControl = 610,

    LOT_VoiceTalk_StartTalk = 701,
    LOT_VoiceTalk_StopTalk = 702,
    LOT_VoiceTalk_StartTalkRecord = 703,
    LOT_VoiceTalk_StopTalkRecord = 704,

    LOT_Alarm_DeviceAlarm = 801,                 // N
    LOT_Alarm_ControlAlarmOut = 802,
    LOT_Alarm_IntelligentAlarm = 804,            // N
    LOT_Alarm_QueryAlarmState = 805,
    LOT_Alarm_QueryHistoryAlarmEx = 806,
    LOT_Alarm_ReleaseAlarmRecords = 807,
    LOT_Alarm_ReleaseHistoryAlarm = 808,
    LOT_Alarm_StartAlarmVideo = 809,
    LOT_Alarm_StopAlarmVideo = 810,
    LOT_Alarm_FaceDownload = 811,                // R, and N

    LOT_FaceCompare_NotSupported = 901,
    LOT_FaceCompare_OpenChannel, LOT_FaceCompare_ChannelSetList, LOT_FaceCompare_ChannelSetParams,
    LOT_FaceCompare_ChannelCompare, LOT_FaceCompare_SearchByPicture, LOT_FaceCompare_ChannelSearchPicture,
    LOT_FaceCompare_LoginServer, LOT_FaceCompare_LogoutServer, LOT_FaceCompare_QueryServerList,
    LOT_FaceCompare_QueryFaceLibs, LOT_FaceCompare_QueryServerListB, LOT_FaceCompare_QueryServerListC,
    LOT_FaceCompare_AddCamera, LOT_FaceCompare_PutCamera, LOT_FaceCompare_RemoveCamera,
    LOT_FaceCompare_ListCameras, LOT_FaceCompare_TextCommandA, LOT_FaceCompare_TextCommandB,
    LOT_FaceCompare_QueryServerCounters,
    LOT_DataCenter_RelayEvent921 = 921,          // N
    LOT_DataCenter_RelayEvent922 = 922,          // N
    LOT_DataCenter_RelayEvent923 = 923,          // N

    LOT_Decode_QueryScene = 1001,
    LOT_Decode_SetSplit = 1002,
    LOT_Decode_PollingControl = 1003,
    LOT_Decode_EnableNVDecoderNode = 1004,
    LOT_Decode_ModifyNVDecoder = 1005,
    LOT_Decode_QueryNVDecoder = 1006,
    LOT_Decode_TextCommand = 1007,
    LOT_Decode_QueryNodeState = 1008,
    LOT_Decode_BlockCommand = 1009,
    LOT_Decode_SetVirtualMatrix = 1010,
    LOT_Decode_QueryNodeWindows = 1011,
    LOT_Decode_WindowControl = 1012,
    LOT_Decode_WindowState = 1013,
    LOT_Decode_PlayChannel = 1014,
    LOT_Decode_ClearWindows = 1015,
    LOT_Decode_SendScene = 1016,
    LOT_DataCenter_UpgradeDevice = 1017,
    LOT_DataCenter_CancelUpgradeDevice = 1018,
    LOT_DataCenter_UpgradeProgress = 1019,       // N
    LOT_Decode_AlarmVideoSpaceFull = 1020,       // N
    LOT_Decode_AlarmPictureSpaceFull = 1021      // N
};

// Alarm-type codes (nParam2 of 801 and 804). The 75 codes in use lie in 0-5, 20-22 and
// 50-282; the alarm table of the main program names each of them.
enum AlarmType : int32_t {
    ALARM_TYPE_FIRST = 0,
    ALARM_TYPE_VIDEO_LOSS = 2,
    ALARM_TYPE_MOTION = 3,
    ALARM_TYPE_VIDEO_BLOCK = 4,
    ALARM_TYPE_ALARM_OUT = 5,
    ALARM_TYPE_LAST = 282
};

inline constexpr bool InAlarmTypeRange(int32_t code)
{
    return (code >= 0 && code <= 5) || (code >= 20 && code <= 22) || (code >= 50 && code <= 282);
}

// The routing category of a code; PROTO_CATEGORY_NONE outside every range.
inline constexpr int32_t ProtoCategoryOf(int32_t code)
{
    if (code >= 201 && code <= 223)
        return PROTO_CATEGORY_REALMONITOR;
    if ((code >= 101 && code <= 103) || (code >= 401 && code <= 421))
        return PROTO_CATEGORY_DATACENTER;
    if (code >= 501 && code <= 519)
        return PROTO_CATEGORY_PLAYBACK;
    if (code >= 601 && code <= 610)
        return PROTO_CATEGORY_PTZ;
    if (code >= 701 && code <= 704)
        return PROTO_CATEGORY_VOICETALK;
    if (code >= 801 && code <= 811)
        return PROTO_CATEGORY_ALARM;
    if (code >= 901 && code <= 923)
        return PROTO_CATEGORY_FACECOMPARE;
    if (code >= 1001 && code <= 1021)
        return PROTO_CATEGORY_DECODE;
    return PROTO_CATEGORY_NONE;
}
