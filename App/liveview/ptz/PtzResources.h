#pragma once

namespace liveview {
// Registers the PTZ panel's pictures (":/ptz/") with the live view's and the core's.
void ensurePtzResources();
} // namespace liveview
