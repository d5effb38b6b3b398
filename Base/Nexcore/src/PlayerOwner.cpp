#include "PlayerOwner.h"

#include "Nexcore.h"

IDorvMPlayer* PlayerManagerOf(const Nexcore& owner)
{
    return owner.PlayerManager();
}

void RelayDrawOf(Nexcore& owner, NexWindowHandle window, void* drawingContext)
{
    owner.RelayDraw(window, drawingContext);
}

void RelayFileEventOf(Nexcore& owner, int port, bool first)
{
    owner.RelayFileEvent(port, first);
}
