// The qx-family player library over the shared decoding core.
#include "qxplay.h"

#define VP(name) QXPLAY_##name
#include "vendor_play_shim.inc"
