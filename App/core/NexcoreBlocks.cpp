#include "NexcoreApi.h"

#include <cstdlib>

void* allocNexcoreBlock(size_t bytes)
{
    return std::calloc(1, bytes);
}

void freeNexcoreBlock(void* block)
{
    std::free(block);
}
