#include "VendorLibrary.h"

#include <vector>

namespace kelmar {

std::string PluginFolder()
{
    // This frame is linked into each plug-in, so the object holding this function is the
    // plug-in itself.
    return orvane::loader::FolderOf(reinterpret_cast<const void*>(&PluginFolder));
}

void* OpenVendorLibrary(const std::string& file, VendorSearch search)
{
    const std::string folder = PluginFolder();
    std::vector<std::string> files;
    if (search == VendorSearch::PluginFolderOnly) {
        if (!folder.empty())
            files.push_back(folder + file);
    } else {
        files = {folder + file, file};
    }
    std::string reason;
    void* library = orvane::loader::OpenFirst(files, &reason);
    if (!library)
        KLOG(LOG_FATAL, "load %s fail: %s", file.c_str(), reason.c_str());
    return library;
}

} // namespace kelmar
