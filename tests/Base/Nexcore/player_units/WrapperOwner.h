// A stand-in for the Nexcore object as the player wrapper sees it: the player manager it calls
// and the draw hook it relays to.
#pragma once

#include "IDorvMPlayer.h"
#include "INexcore.h"

#include <utility>
#include <vector>

class Nexcore {
public:
    IDorvMPlayer* manager = nullptr;
    std::vector<NexWindowHandle> drawnWindows;
    // File events relayed: (port, first callback).
    std::vector<std::pair<int, bool>> fileEvents;
};
