// TEMPORARY until Nexcore is merged.
#include "NexcoreStandIn.h"
int InitNexcore() { return 0; }
INexcore* CreateNexcore() { return nullptr; }
int DestroyNexcore(INexcore*) { return 0; }
int UninitNexcore() { return 0; }
