#pragma once

// The data-logic library's public interface as the core uses it: the message record, the
// codes, the INexcore object and its exports.
#include "INexcore.h"

#include <cstddef>

// Blocks that travel by address between the core and Nexcore (search results, decoder
// blocks) are allocated and freed with the C allocator on both sides.
void* allocNexcoreBlock(size_t bytes);
void freeNexcoreBlock(void* block);
