#pragma once

// Registers the compiled-in pictures of the input widgets, tab widget, switch and busy
// indicator. The library is static, so its resource table is linked only when something
// refers to it; every widget that names one of these pictures calls this first.
void ensureInputWidgetResources();
