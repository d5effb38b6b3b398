#pragma once

#include <mutex>
#include <shared_mutex>

namespace kelmar {

// A vendor SDK calls a playback's data and position handlers from its own threads as soon as
// the start call has made the handle, which can be before the dispatcher knows that handle:
// the first pictures, or the end of a short recording, would be dropped. A start holds the
// gate exclusively until its handle is registered; a handler passes through it first, so it
// waits for a start under way and never finds its handle unknown. Each plug-in has its own.
inline std::shared_mutex& PlaybackStartGate()
{
    static std::shared_mutex gate;
    return gate;
}

inline void PassPlaybackStartGate()
{
    std::shared_lock<std::shared_mutex> pass(PlaybackStartGate());
}

} // namespace kelmar
