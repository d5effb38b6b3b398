#pragma once

namespace orvane {
// Registers the shell's compiled-in pictures (title bar, cloud account dialog). The shell is
// a static library, so its resource initializers are only linked in when called; every
// widget of the shell that loads such a picture calls this first (idempotent, cheap).
void ensureShellResources();
} // namespace orvane
