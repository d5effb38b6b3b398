#include "VendorLibrary.h"

namespace kelmar {

std::string PluginFolder()
{
    // This frame is linked into each plug-in, so the object holding this function is the
    // plug-in itself.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&PluginFolder), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* OpenVendorLibrary(const std::string& file, VendorSearch search)
{
    const std::string folder = PluginFolder();
    void* library = nullptr;
    if (search == VendorSearch::PluginFolderOnly) {
        if (!folder.empty())
            library = ::dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        library = ::dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library)
        KLOG(LOG_FATAL, "load %s fail: %s", file.c_str(), ::dlerror());
    return library;
}

} // namespace kelmar
