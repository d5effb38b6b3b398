// Opening a library at run time and taking its functions by name. Every library is opened
// with RTLD_NOW (a missing symbol fails the open, not a later call) and RTLD_LOCAL (its symbols
// stay out of the process's global scope, so two plug-ins that carry the same names do not
// bind to each other).
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

namespace orvane {
namespace loader {

// The folder, with its trailing '/', of the loaded file (program or library) that holds the
// code or data at address; empty when the loader does not know it. Callers pass one of their
// own functions, so that a copy of this code in each library answers for its own library.
std::string FolderOf(const void* address);

// Opens the first of the files that opens, in their order; null when none does. With error
// given, it receives the loader's reason for the last failure; without it, the reason is left
// pending for the caller's own dlerror().
void* OpenFirst(const std::vector<std::string>& files, std::string* error = nullptr);

// Takes one function of an opened library into slot: false, and slot null, when the library
// lacks it.
template <typename Fn>
bool Resolve(void* library, const char* name, Fn* slot)
{
    *slot = reinterpret_cast<Fn>(::dlsym(library, name));
    return *slot != nullptr;
}

} // namespace loader
} // namespace orvane
