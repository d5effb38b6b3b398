// The player manager. It will host the player plug-ins; until then it is ready to serve but
// has no player to hand out, so every port request fails.
#pragma once

#include "IDorvMPlayer.h"

class CDorvMPlayerManager final : public IDorvMPlayer {
public:
    int Init() override { return 1; }
    int Uninit() override { return 0; }
};
