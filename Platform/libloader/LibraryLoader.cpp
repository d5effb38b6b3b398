#include "LibraryLoader.h"

namespace orvane {
namespace loader {

std::string FolderOf(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* OpenFirst(const std::vector<std::string>& files, std::string* error)
{
    for (const std::string& file : files) {
        if (void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    if (error) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "";
    }
    return nullptr;
}

} // namespace loader
} // namespace orvane
