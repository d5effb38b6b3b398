#pragma once

#include <cstdint>

// The bytes the program's heap holds for it right now, as the allocator counts them: what was
// allocated and not yet freed. Freed blocks the allocator keeps for reuse (the sanitizer's
// quarantine and caches, glibc's free lists) and pages it has not handed back are not in it,
// so it moves only with what the program holds, unlike the resident size.
namespace LiveHeap {

int64_t bytes();

}  // namespace LiveHeap
