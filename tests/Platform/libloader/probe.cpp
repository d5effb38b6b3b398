// A module with one function to find by name and a way to ask it where it was loaded from.
#include "LibraryLoader.h"

#include <algorithm>
#include <string>

extern "C" __attribute__((visibility("default"))) int LibloaderProbeAnswer()
{
    return 42;
}

// Copies the folder the module's own copy of the loader reports into buffer.
extern "C" __attribute__((visibility("default"))) void LibloaderProbeFolder(char* buffer, int size)
{
    const std::string folder =
        orvane::loader::FolderOf(reinterpret_cast<const void*>(&LibloaderProbeAnswer));
    folder.copy(buffer, static_cast<std::size_t>(size) - 1);
    buffer[std::min<std::size_t>(folder.size(), static_cast<std::size_t>(size) - 1)] = '\0';
}
