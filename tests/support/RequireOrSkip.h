// What a test needs from the machine (a network namespace, a locale, a Python module). Under
// CI (the CI variable set) the machine is prepared for every test, so a missing capability is
// a failure naming it; elsewhere the test is skipped with the same words. GoogleTest counts a
// skipped test as passed, so a silent skip under CI would hide the test for good.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

inline bool underCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

} // namespace testsupport

// Returns from the test (or SetUp) unless the condition holds. `what` names what is missing.
#define REQUIRE_OR_SKIP(condition, what)                                                                 \
    switch (0)                                                                                           \
    case 0:                                                                                              \
    default:                                                                                             \
        if (condition) {                                                                                 \
        } else if (::testsupport::underCi())                                                             \
            GTEST_FAIL() << "missing under CI: " << what;                                                \
        else                                                                                             \
            GTEST_SKIP() << "missing: " << what
