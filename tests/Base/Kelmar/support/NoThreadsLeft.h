// Runs a piece of a test where no new thread can be had, as on a machine whose user has used
// up its processes: in a child process that drops to an unprivileged user whose process limit
// (which counts threads) is already reached. The child's exit code is the body's result.
#pragma once

#include <functional>

namespace kelmartest {

// What RunWhereNoThreadStarts returns when the child could not be set up (not root, or a
// thread still started); a test reports it rather than passing.
constexpr int kNoThreadsNotArranged = 77;

// What it returns when an exception left the body (what it said goes to stderr).
constexpr int kUncaughtInBody = 99;

// ThreadSanitizer ends a child of a threaded process that asks for a thread, which is just
// what these tests do; the sanitizer build of the other phase runs them.
#if defined(__SANITIZE_THREAD__)
#define KELMAR_SKIP_WITHOUT_THREAD_LIMITS() GTEST_SKIP() << "a forked child may not start threads under ThreadSanitizer"
#else
#define KELMAR_SKIP_WITHOUT_THREAD_LIMITS() (void)0
#endif

// The body's result (0..255), or 1000 + the signal that ended the child.
int RunWhereNoThreadStarts(const std::function<int()>& body);

} // namespace kelmartest
