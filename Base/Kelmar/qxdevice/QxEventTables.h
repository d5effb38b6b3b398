// The tables of the event path: vendor alarm types to queue groups and event codes, and the
// event codes to the host's major and minor codes.
#pragma once

#include <cstdint>

namespace qx {

enum EventGroup { kBehaviour = 0, kObject = 1, kAnalysis = 2, kVehicle = 3, kSpare = 4, kFace = 5, kGroupCount = 6 };

// The first queue of each group (of 16).
constexpr int kGroupQueue[kGroupCount] = {0, 3, 6, 9, 12, 13};

// Group and event code of an intelligent alarm type; false when the type is dropped.
bool EventCodeOf(int32_t alarmType, int32_t subKind, EventGroup* group, int32_t* code);

// Host codes by event code; false when the code has no entry (no callback for the single
// records, codes 0 for the item arrays).
bool BehaviourCodes(int32_t code, int32_t* major, int32_t* minor);
int32_t ObjectCode(int32_t code);
int32_t AnalysisCode(int32_t code);
bool FaceCodes(int32_t code, int32_t* major, int32_t* minor);

// Plain alarms: a message type to a host alarm kind, 0 when unmapped.
int32_t MessageKindOf(int32_t messageType);
// Plain alarm-information types (2, 3, 4) to their host kind, 0 for the others.
int32_t PlainAlarmKindOf(int32_t alarmType);

} // namespace qx
