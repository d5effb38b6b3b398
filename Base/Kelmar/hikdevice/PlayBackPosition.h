// The playback-position poller: the vendor gives no progress callback, so this thread asks
// for the position of every running playback about twice a second and reports it.
#pragma once

#include "PluginLock.h"
#include "ThreadBase.h"

#include <cstdint>
#include <list>

namespace hik {

class CPlayBackPosition : public kelmar::ThreadBase {
public:
    CPlayBackPosition();
    ~CPlayBackPosition() override;

    int32_t Run() override;

    static void Add(int32_t playbackHandle);
    static void Remove(int32_t playbackHandle);
    static bool Contains(int32_t playbackHandle);
};

} // namespace hik
