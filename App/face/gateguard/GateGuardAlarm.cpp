#include "GateGuardAlarm.h"

#include <cstring>

int32_t gateEventKind(const char* typeText)
{
    static const struct {
        const char* text;
        int32_t kind;
    } kinds[] = {{"face_2", 0}, {"face_0", 1}, {"face_1", 2}, {"card_0", 3}, {"card_1", 4}};
    if (typeText) {
        for (const auto& k : kinds) {
            if (std::strcmp(typeText, k.text) == 0)
                return k.kind;
        }
    }
    return kGateUnknownKind;
}

void registerGateGuardAlarmType()
{
    static const int id = qRegisterMetaType<GateGuardAlarm>("GateGuardAlarm");
    (void)id;
}
