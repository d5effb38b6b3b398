#include "NoThreadsLeft.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

namespace kelmartest {

void ExitWhereNoThreadStarts(const std::function<int()>& body)
{
    // The limit binds only a user without the privilege to pass it, so the process gives its
    // root rights up (nobody's ids, in every thread) after lowering the soft limit to nothing.
    struct rlimit limit {};
    ::getrlimit(RLIMIT_NPROC, &limit);
    limit.rlim_cur = 0;
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        std::fprintf(stderr, "the test needs root to take a user's thread limit\n");
        std::fflush(stderr);
        ::_exit(kNoThreadsNotArranged);
    }
    try {
        std::thread probe([] {});
        probe.join();
        std::fprintf(stderr, "a thread still started under the limit: the test would show nothing\n");
        std::fflush(stderr);
        ::_exit(kNoThreadsNotArranged);
    } catch (const std::system_error&) {
    }
    // Nothing may leave the body, or the death test would report the exception, not the result.
    int result = kUncaughtInBody;
    try {
        result = body() & 0xFF;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception out of the body: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "exception out of the body\n");
    }
    std::fflush(stderr);
    // _exit: the program's atexit work (and the leak check, which needs a thread of its own)
    // is not to run in a process left without threads.
    ::_exit(result);
}

} // namespace kelmartest
