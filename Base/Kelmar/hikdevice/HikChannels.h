// Channel numbering: the host counts from 0, analog channels first, then IP channels.
#pragma once

#include <cstdint>

namespace hik {

int32_t VendorChannel(int32_t loginHandle, int32_t index);
int32_t HostChannel(int32_t loginHandle, int32_t vendorIndex);

} // namespace hik
