// An alternate signal stack for the calling thread, so that the crash filter's handler
// (installed with SA_ONSTACK) can still run and write its dump when the thread overflowed its
// own stack. The kernel keeps one alternate stack per thread; a thread without one dies on a
// stack overflow without a word. Worker threads call EnsureThreadSignalStack() first thing;
// the stack is theirs until they end, when the one they had before is put back.
#pragma once

#include <signal.h>
#include <sys/mman.h>

#include <cstddef>

namespace orvane {

// The size of the stacks made here (also how a test tells them from others).
constexpr std::size_t kThreadSignalStackBytes = 192 * 1024;

namespace detail {

struct ThreadSignalStack {
    void* memory = nullptr;
    stack_t previous{};

    ~ThreadSignalStack()
    {
        if (!memory)
            return;
        // Put back what the thread had (or switch it off), then free ours.
        if (previous.ss_flags & SS_DISABLE) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        } else {
            ::sigaltstack(&previous, nullptr);
        }
        ::munmap(memory, kThreadSignalStackBytes);
    }
};

} // namespace detail

// Gives the calling thread a signal stack of its own for the rest of its life; true when it
// has one (also when an earlier call gave it).
inline bool EnsureThreadSignalStack()
{
    static thread_local detail::ThreadSignalStack held;
    if (held.memory)
        return true;
    void* memory = ::mmap(nullptr, kThreadSignalStackBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t alt{};
    alt.ss_sp = memory;
    alt.ss_size = kThreadSignalStackBytes;
    alt.ss_flags = 0;
    stack_t previous{};
    if (::sigaltstack(&alt, &previous) != 0) {
        ::munmap(memory, kThreadSignalStackBytes);
        return false;
    }
    held.previous = previous;
    held.memory = memory;
    return true;
}

} // namespace orvane
