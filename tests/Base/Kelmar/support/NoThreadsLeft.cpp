#include "NoThreadsLeft.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

namespace kelmartest {

int RunWhereNoThreadStarts(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return kNoThreadsNotArranged;
    if (child == 0) {
        // The limit binds only a user without the privilege to pass it, so the child gives
        // its root rights up (nobody's ids) after lowering the soft limit to nothing.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NPROC, &limit);
        limit.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(kNoThreadsNotArranged);
        try {
            std::thread probe([] {});
            probe.join();
            ::_exit(kNoThreadsNotArranged); // the limit did not hold: nothing would be shown
        } catch (const std::system_error&) {
        }
        // _exit: the parent's atexit work (and the leak check, which needs a thread of its
        // own) is not the child's to run.
        // Nothing may leave the body: an exception would run the rest of the test program in
        // the child.
        int result = kUncaughtInBody;
        try {
            result = body() & 0xFF;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "exception out of the body: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "exception out of the body\n");
        }
        std::fflush(stderr);
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return kNoThreadsNotArranged;
    if (WIFSIGNALED(status))
        return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace kelmartest
