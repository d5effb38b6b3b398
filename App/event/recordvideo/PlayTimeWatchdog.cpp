#include "PlayTimeWatchdog.h"

PlayTimeWatchdog::PlayTimeWatchdog(std::function<int64_t()> playTime, std::function<bool()> holding)
    : m_playTime(std::move(playTime)), m_holding(std::move(holding))
{
}

void PlayTimeWatchdog::reset()
{
    m_base = 0;
    m_ticks = 0;
    m_lastElapsed = 0;
    m_stalls = 0;
    m_hasBase = false;
}

bool PlayTimeWatchdog::tick()
{
    const int64_t t = m_playTime ? m_playTime() : 0;
    // The base is the first play time reported after the start, also when it comes only
    // after the first tick: measured from 0 the elapsed time would be the whole date and
    // the playback would be stopped the moment its first play time arrives.
    if (!m_hasBase && t > 0) {
        m_base = t;
        m_hasBase = true;
    }
    ++m_ticks;
    const int64_t elapsed = m_hasBase ? t - m_base : 0;
    if (elapsed != m_lastElapsed)
        m_lastElapsed = elapsed;
    else
        ++m_stalls;
    if (m_stalls >= 5) {
        const bool holding = m_holding && m_holding();
        m_stalls = 0;
        if (!holding) {
            reset();
            return true;
        }
        return false;
    }
    if (elapsed > 30) {
        reset();
        return true;
    }
    return false;
}
