// The dh-family player library over the shared decoding core.
#include "dhplay.h"

#define VP(name) DHPLAY_##name
#include "vendor_play_shim.inc"
