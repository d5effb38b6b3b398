// The reply to a login or a modification of a device, built from one snapshot of the device
// and the copy of its channel names taken after it.
#pragma once

#include "ProtoRecord.h"

#include <cstdint>

struct DeviceSnapshot;

// Fills reply from request and the device's snapshot s; names is the reply's own copy of the
// channel names (null when the device has none) holding copied records. The channel count the
// reply carries is the copy's: the host reads as many records as the count says, and a
// reconnect between the snapshot and the copy may have changed the device's count.
void FillLoginReplyFrom(ProtoRecord& reply, const ProtoRecord& request, const DeviceSnapshot& s, void* names,
                        int32_t copied, int result);
