/*
 * Turns numbers from one side into the other side's by table lookup and by switch. Both functions
 * are stateless, and unknown input yields a neutral result instead of an error: -1 for a command,
 * a report of kind 0 and length 0 for an alarm.
 */
#include "OnvifTables.h"

#include "KelmarPlugin.h"
#include "Logger.h"

namespace onvifbridge {

int32_t YkPtzCode(int32_t hostCommand)
{
    static const int32_t table[27] = {-1, 0,  1,  2,  3,  32, 34, 33, 34, 4,  5,  7,  8,  9,
                                      10, 16, 17, 18, 15, -1, -1, -1, 14, -1, -1, 52, 53};
    // Entry 0 is only a filler that lets the command index the table directly, so the check and
    // the table size must change together.
    if (hostCommand < 1 || hostCommand > 26)
        return -1;
    return table[hostCommand];
}

AlarmReport ConvertAlarm(int32_t type, const int32_t* values, int32_t count)
{
    AlarmReport report;
    const char* overflow = nullptr;
    int32_t limit = 0;
    switch (type) {
    case 2:
        report.kind = SDK_ALARM_INPUT;
        report.length = 16;
        limit = 16;
        overflow = "Yk_ExternalAlarm Num = %d, is bigger than %d";
        break;
    case 3:
        report.kind = SDK_ALARM_MOTION;
        report.length = 256;
        limit = 256;
        overflow = "Yk_AlarmType_Motion Num = %d, is bigger than %d";
        break;
    case 4:
        report.kind = SDK_ALARM_VIDEO_LOST;
        report.length = 256;
        limit = 256;
        overflow = "Yk_VIDEOLOST_ALARM Num = %d, is bigger than %d";
        break;
    case 5:
        report.kind = SDK_ALARM_BLIND;
        report.length = 256;
        limit = 256;
        overflow = "Yk_SHELTER_ALARM Num = %d, is bigger than %d";
        break;
    default:
        return report;
    }
    // Channel alarms keep every channel the SDK reports (recorders have more than 16);
    // alarm inputs stay at 16, the host's room for them.
    for (int32_t i = 0; values && i < count; ++i) {
        // Entry 17 of an input alarm ends the loop even if it is zero; the 16 flags already set
        // are still returned.
        if (i >= limit) {
            KLOG(kelmar::LOG_FATAL, overflow, limit, limit);
            break;
        }
        if (values[i] != 0)
            report.flags[i] = 1;
    }
    return report;
}

} // namespace onvifbridge
