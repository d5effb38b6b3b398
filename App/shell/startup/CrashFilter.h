#pragma once

#include <QString>

// The process-wide crash filter. On a fatal signal it writes "yyyyMMddHHmmss.dmp" (local
// time of the crash, mode 0600) into the folder given at installation: the signal, the
// faulting address and a backtrace of the crashing thread; no memory image. Then the
// signal takes its default course, so the process ends as it would have.
namespace CrashFilter {

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. Everything the
// handler needs (folder, UTC offset) is prepared here, so the handler itself only makes
// async-signal-safe calls.
bool install(const QString& dumpFolder);

// The dump name for a moment given as seconds since 1970 plus the local UTC offset in
// seconds: 14 digits and ".dmp". Written into out (at least 19 bytes); no allocation.
void dumpName(long long utcSeconds, long utcOffsetSeconds, char* out);

} // namespace CrashFilter
