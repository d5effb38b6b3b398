#pragma once

namespace liveview {
// Registers the live view's compiled-in pictures (and the core widgets' ones); the library
// is static, so its resource initializer is linked in only when called. Idempotent.
void ensureResources();
} // namespace liveview
