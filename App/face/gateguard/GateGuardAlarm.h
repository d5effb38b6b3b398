#pragma once
// One event a gate-guard terminal pushed, as the manager hands it to the pages. It travels
// by value through queued signals (registered as the metatype "GateGuardAlarm"), so no
// receiver has to free it and none can free it twice.
#include <QMetaType>
#include <QString>

#include <cstdint>

struct GateGuardAlarm {
    // 0 stranger, 1 face, 2 face without permission, 3 card, 4 card without permission,
    // kGateUnknownKind for a type text the terminal should not send.
    int32_t nType = 0;
    QString strPicPath;  // the stored picture; empty when none could be stored
    int64_t llTime = 0;  // seconds since 1970 (UTC)
    char szPersonId[128] = {};
    QString strName;
    QString strICNumber;
};

Q_DECLARE_METATYPE(GateGuardAlarm)

// The kind of a record whose type text is none of the five known ones: it keeps its person
// look-up, and the pages show no event type for it.
constexpr int32_t kGateUnknownKind = 5;

// The kind of a terminal's type text ("face_0" ... "card_1"); kGateUnknownKind otherwise.
int32_t gateEventKind(const char* typeText);

// Registers the metatype once; safe from any thread.
void registerGateGuardAlarmType();
