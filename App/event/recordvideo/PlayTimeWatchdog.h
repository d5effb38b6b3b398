#pragma once

#include <cstdint>
#include <functional>

// Watches a recorded playback once a second: it asks to stop when the play time has not
// moved for five ticks (unless the playback is paused or stepping), or when more than 30
// seconds have played since the first play time reported for this start.
class PlayTimeWatchdog
{
public:
    // playTime: the latest play time (seconds) reported for the window, 0 when none;
    // holding: whether the playback is paused or stepping.
    PlayTimeWatchdog(std::function<int64_t()> playTime, std::function<bool()> holding);

    // A start, a resume or a stop: everything counts again from zero.
    void reset();
    // One tick; true when the playback must stop (the watchdog has reset itself then).
    bool tick();

    int ticks() const { return m_ticks; }
    int stallCount() const { return m_stalls; }
    int64_t base() const { return m_base; }

private:
    std::function<int64_t()> m_playTime;
    std::function<bool()> m_holding;
    int64_t m_base = 0;
    int m_ticks = 0;
    int64_t m_lastElapsed = 0;
    int m_stalls = 0;
    bool m_hasBase = false;
};
