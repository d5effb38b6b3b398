#include "PlayerOwner.h"
#include "WrapperOwner.h"

IDorvMPlayer* PlayerManagerOf(const Nexcore& owner)
{
    return owner.manager;
}

void RelayDrawOf(Nexcore& owner, NexWindowHandle window, void*)
{
    owner.drawnWindows.push_back(window);
}
