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

void RelayFileEventOf(Nexcore& owner, int port, bool first)
{
    owner.fileEvents.emplace_back(port, first);
}
