#include "QxEventTables.h"

#include <iterator>

namespace qx {

namespace {

struct Pair {
    int32_t from;
    int32_t to;
};

template <size_t N>
bool Find(const Pair (&table)[N], int32_t from, int32_t* to)
{
    for (const Pair& p : table)
        if (p.from == from) {
            *to = p.to;
            return true;
        }
    return false;
}

const Pair kBehaviourTypes[] = {{250, 26},  {251, 27},  {252, 28},  {253, 29},  {254, 30},  {255, 31},  {256, 32},
                                {257, 37},  {258, 38},  {259, 41},  {260, 42},  {261, 43},  {262, 44},  {263, 45},
                                {264, 46},  {265, 47},  {266, 48},  {267, 49},  {268, 701}, {269, 702}, {270, 703},
                                {152, 201}, {162, 202}, {157, 203}, {160, 204}, {1, 205},   {158, 206}};
const Pair kObjectTypes[] = {{200, 71}, {201, 72}, {202, 73}, {203, 75}, {204, 74}, {205, 76},
                             {206, 77}, {207, 80}, {208, 83}, {209, 84}, {210, 85}};
const Pair kAnalysisTypes[] = {{101, 101}, {102, 105}, {106, 199}, {108, 116}, {109, 112}, {110, 120}, {111, 121},
                               {112, 122}, {113, 123}, {114, 124}, {115, 125}, {116, 126}, {117, 119}, {118, 127},
                               {119, 117}, {128, 130}, {136, 207}, {141, 208}, {400, 800}, {401, 801}, {402, 802},
                               {135, 803}, {107, 0}};
const Pair kFaceTypes[] = {{100, 131}, {133, 188}, {134, 189}};

const Pair kBehaviourMinor[] = {{26, 51}, {27, 59}, {28, 60}, {29, 61}, {30, 62}, {31, 63}, {32, 57},
                                {37, 66}, {38, 54}, {41, 67}, {42, 68}, {43, 69}, {44, 70}, {45, 71},
                                {46, 72}, {47, 73}, {48, 74}, {49, 75}, {701, 76}, {702, 77}, {703, 78}};
const Pair kDiagnosisMinor[] = {{201, 651}, {202, 652}, {203, 653}, {204, 654}, {205, 655}, {206, 656}};
const Pair kObjectCodes[] = {{71, 103}, {72, 104}, {73, 102}, {74, 101}, {75, 105}, {76, 106},
                             {77, 114}, {80, 115}, {83, 117}, {84, 120}, {85, 121}};
const Pair kAnalysisCodes[] = {{101, 408}, {105, 404}, {106, 402}, {107, 403}, {116, 428}, {112, 418},
                               {120, 433}, {121, 434}, {122, 435}, {123, 436}, {124, 437}, {125, 438},
                               {126, 439}, {127, 440}, {119, 431}, {117, 429}, {130, 443}, {199, 430},
                               {207, 444}, {208, 445}, {800, 446}, {801, 447}, {802, 448}, {803, 449}};
const Pair kFaceMajor[] = {{131, 201}, {188, 202}, {189, 206}};
const Pair kMessageKinds[] = {{0x2101, 2}, {0x2102, 3}, {0x2103, 1}, {0x2104, 4}, {0x2106, 5}, {0x2107, 6}};
const Pair kPlainKinds[] = {{2, 4}, {3, 1}, {4, 2}};

} // namespace

bool EventCodeOf(int32_t alarmType, int32_t subKind, EventGroup* group, int32_t* code)
{
    if (Find(kBehaviourTypes, alarmType, code)) {
        *group = kBehaviour;
        return true;
    }
    if (alarmType >= 150 && alarmType <= 162) {
        *group = kBehaviour; // other video-diagnosis types: code 0, dropped by the formatter
        *code = 0;
        return true;
    }
    if (Find(kObjectTypes, alarmType, code) || (alarmType >= 211 && alarmType <= 249 && (*code = 0, true))) {
        *group = kObject;
        return true;
    }
    if (alarmType == 103) {
        *group = kAnalysis;
        *code = subKind == 1 ? 107 : 106;
        return true;
    }
    if (Find(kAnalysisTypes, alarmType, code)) {
        *group = kAnalysis;
        return true;
    }
    if (Find(kFaceTypes, alarmType, code)) {
        *group = kFace;
        return true;
    }
    return false;
}

bool BehaviourCodes(int32_t code, int32_t* major, int32_t* minor)
{
    if (Find(kBehaviourMinor, code, minor)) {
        *major = 50;
        return true;
    }
    if (Find(kDiagnosisMinor, code, minor)) {
        *major = 650;
        return true;
    }
    return false;
}

int32_t ObjectCode(int32_t code)
{
    int32_t to = 0;
    return Find(kObjectCodes, code, &to) ? to : 0;
}

int32_t AnalysisCode(int32_t code)
{
    int32_t to = 0;
    return Find(kAnalysisCodes, code, &to) ? to : 0;
}

bool FaceCodes(int32_t code, int32_t* major, int32_t* minor)
{
    if (!Find(kFaceMajor, code, major))
        return false;
    *minor = *major;
    return true;
}

int32_t MessageKindOf(int32_t messageType)
{
    int32_t to = 0;
    return Find(kMessageKinds, messageType, &to) ? to : 0;
}

int32_t PlainAlarmKindOf(int32_t alarmType)
{
    int32_t to = 0;
    return Find(kPlainKinds, alarmType, &to) ? to : 0;
}

} // namespace qx
