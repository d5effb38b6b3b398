#include "AlarmTracker.h"

namespace {
constexpr int64_t kExpirySeconds = 5;
}

int32_t AlarmTracker::SubKindOf(int32_t pluginKind)
{
    switch (pluginKind) {
    case 1: return 2;   // video lost
    case 3: return 3;   // motion
    case 4: return 4;   // video blind
    case 2: return 5;   // alarm input
    case 5: return 20;  // disk full
    case 6: return 21;  // disk error
    default: return -1;
    }
}

std::vector<AlarmChange> AlarmTracker::Report(int32_t handle, int32_t pluginKind, const uint8_t* flags,
                                              int32_t length, int64_t now)
{
    std::vector<AlarmChange> changes;
    const int32_t subKind = SubKindOf(pluginKind);
    if (subKind < 0 || !flags || length <= 0)
        return changes;
    // Disk alarms concern the device: any flag set means the alarm is on.
    const bool device = subKind == 20 || subKind == 21;
    const int32_t count = device ? 1 : length;
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool startOnly = m_startOnly.count(handle) && m_startOnly[handle];
    for (int32_t i = 0; i < count; ++i) {
        bool on = flags[i] != 0;
        if (device) {
            on = false;
            for (int32_t j = 0; j < length; ++j)
                on = on || flags[j] != 0;
        }
        const Key key{handle, subKind, i};
        auto it = m_active.find(key);
        if (on) {
            if (it == m_active.end()) {
                m_active[key] = Active{now};
                changes.push_back(AlarmChange{handle, i, subKind, 1});
            } else {
                it->second.lastReport = now;
            }
        } else if (it != m_active.end() && !startOnly) {
            m_active.erase(it);
            changes.push_back(AlarmChange{handle, i, subKind, 2});
        }
    }
    return changes;
}

std::vector<AlarmChange> AlarmTracker::Age(int64_t now)
{
    std::vector<AlarmChange> changes;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_active.begin(); it != m_active.end();) {
        const int32_t handle = std::get<0>(it->first);
        const bool startOnly = m_startOnly.count(handle) && m_startOnly[handle];
        if (startOnly && now - it->second.lastReport > kExpirySeconds) {
            changes.push_back(AlarmChange{handle, std::get<2>(it->first), std::get<1>(it->first), 2});
            it = m_active.erase(it);
        } else {
            ++it;
        }
    }
    return changes;
}

void AlarmTracker::Forget(int32_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_active.begin(); it != m_active.end();)
        it = std::get<0>(it->first) == handle ? m_active.erase(it) : std::next(it);
    m_startOnly.erase(handle);
}

void AlarmTracker::SetStartOnly(int32_t handle, bool startOnly)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startOnly[handle] = startOnly;
}
