#pragma once

namespace orvane {
// Registers the compiled-in pictures of the core widgets. The widget library is static, so
// its resource initializer is only linked in when some code calls it; every widget that
// loads a picture calls this first (idempotent, cheap).
void ensureCoreResources();
} // namespace orvane
