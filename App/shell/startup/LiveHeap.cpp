#include "LiveHeap.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_LIVE_HEAP_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_LIVE_HEAP_SANITIZER 1
#endif
#endif

#ifdef ORVANE_LIVE_HEAP_SANITIZER
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
#include <cstddef>
// GCC's runtime exports the sanitizers' allocator interface but ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif
#else
#include <malloc.h>
#endif

namespace LiveHeap {

int64_t bytes()
{
#ifdef ORVANE_LIVE_HEAP_SANITIZER
    // The sanitizer allocator's count of the bytes asked for and not yet freed; a block in
    // the quarantine counts as freed.
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    // Every arena's chunks in use, and the blocks too large for an arena, mapped on their own.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace LiveHeap
