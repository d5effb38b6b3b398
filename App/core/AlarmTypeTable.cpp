#include "AlarmTypeTable.h"

#include <QtGlobal>

namespace {

// Codes 151 and 155 are both unknown faces as the devices report them; 154 has no name.
const AlarmTypeName kNames[] = {
    {0, QT_TRANSLATE_NOOP("EventPlanManage", "N/A")},
    {1, QT_TRANSLATE_NOOP("EventPlanManage", "General")},
    {2, QT_TRANSLATE_NOOP("EventPlanManage", "Video Loss")},
    {3, QT_TRANSLATE_NOOP("EventPlanManage", "Motion Detect")},
    {4, QT_TRANSLATE_NOOP("EventPlanManage", "Video Block")},
    {5, QT_TRANSLATE_NOOP("EventPlanManage", "Out Alarm")},
    {20, QT_TRANSLATE_NOOP("EventPlanManage", "Disk Full")},
    {21, QT_TRANSLATE_NOOP("EventPlanManage", "Disk Error")},
    {22, QT_TRANSLATE_NOOP("EventPlanManage", "Device Offline")},
    {50, QT_TRANSLATE_NOOP("EventPlanManage", "ATM detect")},
    {51, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Paste")},
    {52, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Face")},
    {53, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Except Face")},
    {54, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Enter")},
    {55, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Leave")},
    {56, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Long Time")},
    {57, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Except Keyboard")},
    {58, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Except Card Region")},
    {59, QT_TRANSLATE_NOOP("EventPlanManage", "ATM Except Shield")},
    {60, QT_TRANSLATE_NOOP("EventPlanManage", "Multiple Facial")},
    {61, QT_TRANSLATE_NOOP("EventPlanManage", "Fake Keyboard")},
    {62, QT_TRANSLATE_NOOP("EventPlanManage", "Fake Cardreader")},
    {63, QT_TRANSLATE_NOOP("EventPlanManage", "Phone Fraud")},
    {75, QT_TRANSLATE_NOOP("EventPlanManage", "Tank detect")},
    {76, QT_TRANSLATE_NOOP("EventPlanManage", "Smash")},
    {77, QT_TRANSLATE_NOOP("EventPlanManage", "Tank Lie Down")},
    {78, QT_TRANSLATE_NOOP("EventPlanManage", "Tank Baggage")},
    {79, QT_TRANSLATE_NOOP("EventPlanManage", "Tank Gathering")},
    {80, QT_TRANSLATE_NOOP("EventPlanManage", "Tank Fighting")},
    {81, QT_TRANSLATE_NOOP("EventPlanManage", "Tank Hijacking")},
    {82, QT_TRANSLATE_NOOP("EventPlanManage", "Forceful Push")},
    {83, QT_TRANSLATE_NOOP("EventPlanManage", "Flame Detection")},
    {100, QT_TRANSLATE_NOOP("EventPlanManage", "SSB detect")},
    {101, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Trail")},
    {102, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Baggage")},
    {103, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Lingering")},
    {104, QT_TRANSLATE_NOOP("EventPlanManage", "SSB LieDown")},
    {105, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Gathering")},
    {106, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Active Invalid")},
    {107, QT_TRANSLATE_NOOP("EventPlanManage", "SSB SUSTRAILING")},
    {108, QT_TRANSLATE_NOOP("EventPlanManage", "SSB HIJACK")},
    {109, QT_TRANSLATE_NOOP("EventPlanManage", "SSB Human Number")},
    {110, QT_TRANSLATE_NOOP("EventPlanManage", "SSB FIGHT")},
    {150, QT_TRANSLATE_NOOP("EventPlanManage", "Human Face")},
    {151, QT_TRANSLATE_NOOP("EventPlanManage", "Face Unknown")},
    {152, QT_TRANSLATE_NOOP("EventPlanManage", "Except Face")},
    {153, QT_TRANSLATE_NOOP("EventPlanManage", "Face Known")},
    {155, QT_TRANSLATE_NOOP("EventPlanManage", "Face Unknown")},
    {180, QT_TRANSLATE_NOOP("EventPlanManage", "BZS detect")},
    {181, QT_TRANSLATE_NOOP("EventPlanManage", "BZS Cross Line")},
    {182, QT_TRANSLATE_NOOP("EventPlanManage", "BZS Cross Twoline")},
    {183, QT_TRANSLATE_NOOP("EventPlanManage", "BZS Enter Area")},
    {184, QT_TRANSLATE_NOOP("EventPlanManage", "BZS_WANDER")},
    {185, QT_TRANSLATE_NOOP("EventPlanManage", "BZS Object Move")},
    {186, QT_TRANSLATE_NOOP("EventPlanManage", "BZS LEGACY")},
    {187, QT_TRANSLATE_NOOP("EventPlanManage", "BZS DENSITY")},
    {188, QT_TRANSLATE_NOOP("EventPlanManage", "BZS TRAFFIC")},
    {189, QT_TRANSLATE_NOOP("EventPlanManage", "BZS RETROGRADE")},
    {190, QT_TRANSLATE_NOOP("EventPlanManage", "BZS STANDINGPUNISH")},
    {191, QT_TRANSLATE_NOOP("EventPlanManage", "BZS DRESSCODE")},
    {192, QT_TRANSLATE_NOOP("EventPlanManage", "MOTOR DETECTION")},
    {193, QT_TRANSLATE_NOOP("EventPlanManage", "NONMOTOR DETECTION")},
    {194, QT_TRANSLATE_NOOP("EventPlanManage", "SMARTMOTION DETECTION")},
    {195, QT_TRANSLATE_NOOP("EventPlanManage", "Human Detection")},
    {196, QT_TRANSLATE_NOOP("EventPlanManage", "Rioter Detection")},
    {197, QT_TRANSLATE_NOOP("EventPlanManage", "Parking Detection")},
    {200, QT_TRANSLATE_NOOP("EventPlanManage", "VQD detect")},
    {201, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Blue")},
    {202, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Color")},
    {203, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Cover")},
    {204, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Shift")},
    {205, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Loss")},
    {206, QT_TRANSLATE_NOOP("EventPlanManage", "VQD Change")},
    {280, QT_TRANSLATE_NOOP("EventPlanManage", "Thermal Detection")},
    {281, QT_TRANSLATE_NOOP("EventPlanManage", "Fire Detection")},
    {282, QT_TRANSLATE_NOOP("EventPlanManage", "Thermal Abnormal")},
};

static_assert(sizeof(kNames) / sizeof(kNames[0]) == 76, "every named alarm type is listed once");

}  // namespace

const AlarmTypeName* alarmTypeNames(size_t& count)
{
    count = sizeof(kNames) / sizeof(kNames[0]);
    return kNames;
}
