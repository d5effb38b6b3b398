// Crash-backtrace helper. Nothing is exported: the program only loads it. On load it
//  - calls the unwinder once, so that libgcc's unwinder is loaded and initialised now and
//    a later backtrace() inside a signal handler allocates nothing;
//  - gives the loading thread an alternate signal stack, so that a handler installed with
//    SA_ONSTACK still runs when the crash was a stack overflow.
#include <execinfo.h>
#include <signal.h>

#include <cstdlib>

namespace {

struct Preparer
{
    Preparer()
    {
        void* frames[4];
        (void)::backtrace(frames, 4);

        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            static char altStack[64 * 1024];
            stack_t alt{};
            alt.ss_sp = altStack;
            alt.ss_size = sizeof(altStack);
            alt.ss_flags = 0;
            (void)::sigaltstack(&alt, nullptr);
        }
    }
};

const Preparer preparer;

} // namespace
