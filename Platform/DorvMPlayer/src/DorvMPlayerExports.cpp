#include "DorvMPlayerManager.h"

#include <new>

DORVMPLAYER_API int InitDorvMPlayer()
{
    return 0;
}

DORVMPLAYER_API IDorvMPlayer* CreateDorvMPlayer()
{
    return new (std::nothrow) CDorvMPlayerManager();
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
