// Runs a piece of a test where no new thread can be had, as on a machine whose user has used
// up its processes: the process lowers its soft process limit (which counts threads) to
// nothing and drops to an unprivileged user, which is then already over it.
//
// The piece runs in a fresh copy of the test program, a death test of gtest's thread-safe
// style, which runs the test again from its start up to the piece. A child forked straight
// from the test process would carry none of that process's other threads, only their locks:
// one held by a plug-in's worker (or by the allocator) at the fork stays held in the child for
// ever, and the child hangs as soon as it takes it.
#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace kelmartest {

// The exit code when the limit could not be arranged (not root, or a thread still started);
// what was missing goes to stderr, which the failure shows.
constexpr int kNoThreadsNotArranged = 77;

// The exit code when an exception left the body (what it said goes to stderr).
constexpr int kUncaughtInBody = 99;

// Takes the thread limit in this process, runs the body and exits with its result (0..255).
// Only for the statement of a death test: the process never returns from here.
[[noreturn]] void ExitWhereNoThreadStarts(const std::function<int()>& body);

} // namespace kelmartest

// Expects the body, run where no thread can be had, to give 0. Messages may follow with <<;
// a failure shows the exit code (or the signal) and what the body wrote on stderr.
#define KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS(body)                                                                \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                   \
    EXPECT_EXIT(::kelmartest::ExitWhereNoThreadStarts(body), ::testing::ExitedWithCode(0), "")
