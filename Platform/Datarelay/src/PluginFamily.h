// What the host does differently per device-plug-in family (manufacturer kind). Each mapping
// is a table, so a family's behaviour is read in one place.
#pragma once

#include "DatarelayAlarmData.h"

#include <cstdint>

// Login refusals: the plug-in's code → the code the main program knows. Codes not listed
// keep the plug-in's own, and the main program retries those (network errors, time-outs).
struct LoginErrorRow {
    int32_t manufactory; // 0: every family without rows of its own
    int32_t pluginCode;
    int32_t hostCode;
};

constexpr LoginErrorRow kLoginErrorTable[] = {
    // qxdevice: the vendor's login errors one by one.
    {1, -9931, -9998}, // invalid password
    {1, -9930, -9998}, // invalid user name
    {1, -9927, -9996}, // user locked
    {1, -9926, -9996}, // user in the black list
    // dhdevice: invalid password or user; locked or in the black list. Its time-out (-9930)
    // and network errors stay retryable.
    {2, -9932, -9998},
    {2, -9931, -9998},
    {2, -9928, -9996},
    {2, -9927, -9996},
    // The other families report a wrong password as -9932 and a locked user as -9931.
    {0, -9932, -9998},
    {0, -9931, -9996},
};

inline int32_t MapLoginError(int32_t manufactory, int32_t pluginCode)
{
    bool ownRows = false;
    for (const LoginErrorRow& row : kLoginErrorTable)
        ownRows = ownRows || row.manufactory == manufactory;
    const int32_t family = ownRows ? manufactory : 0;
    for (const LoginErrorRow& row : kLoginErrorTable)
        if (row.manufactory == family && row.pluginCode == pluginCode)
            return row.hostCode;
    return pluginCode;
}

// Start-up, talk and seeking per family.
struct FamilyTraits {
    int32_t manufactory;
    bool initTakesPort;     // SDK_Init's third argument is a listener port, not the host
    bool talkFormatFromDevice; // SDK_ApplyTalk gives the format record SDK_StartTalk takes
    int64_t seekNoOffset;   // the "no offset" value of a time seek
    // The plug-in's login mode for a device added by reverse registration, and for every
    // other adding mode; -1 hands the adding mode over as it is.
    int32_t registeredLoginMode;
    int32_t otherLoginMode;
    // The plug-in's registrations are kept by address: a registered device logs in by the
    // serial it registered with.
    bool loginBySerial;
    bool upgrades; // SDK_StartUpgrade / SDK_StopUpgrade serve the upgrade slots
    // Alarms are listened to for the whole cloud account (from its login to its logout),
    // not per device.
    bool accountAlarms;
};

constexpr FamilyTraits kFamilyTable[] = {
    {1, true, true, -1, -1, -1, false, false, false}, // qxdevice refuses an offset of 0
    {2, false, true, -1, 2, 0, true, true, false},    // dhdevice: talk format and registrations
    {8, false, false, 0, -1, -1, false, false, true}, // clouddevice: the account's alarms
    {0, false, false, 0, -1, -1, false, false, false},
};

inline const FamilyTraits& TraitsOf(int32_t manufactory)
{
    for (const FamilyTraits& traits : kFamilyTable)
        if (traits.manufactory == manufactory)
            return traits;
    return kFamilyTable[sizeof kFamilyTable / sizeof kFamilyTable[0] - 1];
}

// Intelligent events: the plug-in's record kind → the alarm-data kind Nexcore reads.
struct IntelligentKindRow {
    int32_t pluginKind;
    int32_t alarmDataKind;
    bool perItem; // the record is an array: one alarm-data record per item
};

constexpr IntelligentKindRow kIntelligentKindTable[] = {
    {12, DATARELAY_ALARM_EVENT_11, false},
    {16, DATARELAY_ALARM_EVENT_11, false},
    {17, DATARELAY_ALARM_EVENT_11, false},
    {13, DATARELAY_ALARM_EVENT_12, true},
    {14, DATARELAY_ALARM_EVENT_13, true},
    {15, DATARELAY_ALARM_EVENT_14, false},
    {19, DATARELAY_ALARM_PICTURE_16, false},
};

// A picture the host fetched on request comes back with the record size of the vendor's
// picture record, and becomes alarm-data kind 33.
constexpr int32_t kFetchedPictureRecordSize = 312;

inline const IntelligentKindRow* IntelligentKindOf(int32_t pluginKind)
{
    for (const IntelligentKindRow& row : kIntelligentKindTable)
        if (row.pluginKind == pluginKind)
            return &row;
    return nullptr;
}
