// What the library says when it is loaded: one line of its build settings, so a log shows
// which build of the SDK a program ran; and the local UTC offset, read once before any thread
// needs it.
#include <atomic>
#include <cstdint>

#include "bt/log.h"
#include "bt/tick.h"

namespace bt {
namespace {

const char* processor()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__i386__)
    return "x86";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__arm__)
    return "arm";
#else
    return "other";
#endif
}

struct load_banner {
    load_banner()
    {
#if defined(NDEBUG)
        const int release = 1;
#else
        const int release = 0;
#endif
        log_printf("SkyvaultPlatformSDK build: os=Linux release=%d unicode=utf-8 atomic=%d cpu=%s 32bit=%d "
                   "sizeof(intptr_t)=%u sizeof(void*)=%u sizeof(int)=%u sizeof(long)=%u\n",
                   release, ATOMIC_INT_LOCK_FREE == 2 ? 1 : 0, processor(), sizeof(void*) == 4 ? 1 : 0,
                   static_cast<unsigned>(sizeof(intptr_t)), static_cast<unsigned>(sizeof(void*)),
                   static_cast<unsigned>(sizeof(int)), static_cast<unsigned>(sizeof(long)));
        utc_offset();
    }
};

const load_banner banner_at_load;

}  // namespace
}  // namespace bt
