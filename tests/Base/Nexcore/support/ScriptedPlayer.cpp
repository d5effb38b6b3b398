#include "ScriptedPlayer.h"

#include "IDorvMPlayer.h"
#include "PlaybackPlayer.h"
#include "RecordingPlayer.h"

#include <atomic>
#include <new>

namespace {
std::atomic<int> g_initResult{1};
std::atomic<int> g_initCalls{0};
std::atomic<int> g_uninitCalls{0};

class ScriptedPlayer final : public PlaybackPlayerBase {
public:
    int Init() override
    {
        ++g_initCalls;
        return g_initResult.load();
    }
    int Uninit() override
    {
        ++g_uninitCalls;
        return 0;
    }
};
}  // namespace

namespace playerdouble {
void Reset()
{
    g_initResult = 1;
    g_initCalls = 0;
    g_uninitCalls = 0;
}
void SetInitResult(int result)
{
    g_initResult = result;
}
int InitCalls()
{
    return g_initCalls;
}
int UninitCalls()
{
    return g_uninitCalls;
}
}  // namespace playerdouble

DORVMPLAYER_API int InitDorvMPlayer()
{
    return 0;
}
DORVMPLAYER_API IDorvMPlayer* CreateDorvMPlayer()
{
    return new (std::nothrow) ScriptedPlayer();
}
DORVMPLAYER_API int DestroyDorvMPlayer(IDorvMPlayer* player)
{
    delete player;
    return 0;
}
DORVMPLAYER_API int UninitDorvMPlayer()
{
    return 0;
}
