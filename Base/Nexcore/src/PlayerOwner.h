// What the player wrapper needs of its owner, the Nexcore object: the player manager and the
// draw hook. Kept apart so the wrapper depends on these two calls only.
#pragma once

#include "IDorvMPlayer.h"
#include "INexcore.h"

class Nexcore;

// The owner's player manager; null outside Init and Uninit.
IDorvMPlayer* PlayerManagerOf(const Nexcore& owner);
// Hands a drawn picture of the window to the owner's draw hook.
void RelayDrawOf(Nexcore& owner, NexWindowHandle window, void* drawingContext);
// Hands a file event of a player port to the owner's local-file playbacks.
void RelayFileEventOf(Nexcore& owner, int port, bool first);
