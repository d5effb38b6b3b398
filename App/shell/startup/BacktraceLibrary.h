#pragma once

#include <QString>

// The crash-backtrace library the program loads at start-up. Its alternate signal stack is
// where the crash filter's handler runs after a stack overflow, and the handler stays
// installed to the last instruction: so the library is loaded never to be unloaded.
namespace BacktraceLibrary {

// Loads libbacktrace.so from the folder (RTLD_NODELETE, never closed). An empty text on
// success, the loader's error otherwise.
QString load(const QString& folder);

} // namespace BacktraceLibrary
