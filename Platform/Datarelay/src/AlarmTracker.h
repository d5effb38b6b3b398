// Turns the alarm reports of the device plug-ins into alarm starts and ends per login,
// alarm kind and channel. Plug-ins that report flag arrays (a flag that drops is an end)
// are followed as they are; for plug-ins that report only starts, an alarm not reported
// again for more than 5 seconds ends.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

struct AlarmChange {
    int32_t handle;
    int32_t channel;
    int32_t subKind; // the alarm type the main program knows
    int32_t state;   // 1 start, 2 end
};

class AlarmTracker {
public:
    // The alarm type of a plug-in message kind, or -1 when the kind is no start/end alarm.
    static int32_t SubKindOf(int32_t pluginKind);

    // A plug-in report: kind, flag bytes. Returns the starts and ends it makes.
    std::vector<AlarmChange> Report(int32_t handle, int32_t pluginKind, const uint8_t* flags, int32_t length,
                                    int64_t now);
    // Ends the alarms of start-only sources that were not reported for more than 5 seconds.
    std::vector<AlarmChange> Age(int64_t now);
    // Forgets a login (logout): its alarms end without a report.
    void Forget(int32_t handle);
    void SetStartOnly(int32_t handle, bool startOnly);

private:
    struct Active {
        int64_t lastReport;
    };
    using Key = std::tuple<int32_t, int32_t, int32_t>; // handle, sub-kind, channel
    std::mutex m_mutex;
    std::map<Key, Active> m_active;
    std::map<int32_t, bool> m_startOnly;
};
