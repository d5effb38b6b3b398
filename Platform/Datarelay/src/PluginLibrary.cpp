#include "PluginLibrary.h"

#include "LibraryLoader.h"

namespace {

// The folder this library was loaded from: the program folder.
std::string OwnFolder()
{
    return orvane::loader::FolderOf(reinterpret_cast<const void*>(&OwnFolder));
}

} // namespace

std::string PluginLibrary::FileForKind(int manufactory)
{
    switch (manufactory) {
    case 1: return "libqxdevice.so";
    case 2: return "libdhdevice.so";
    case 3: return "libhikdevice.so";
    case 6: return "libonvifbridge.so";
    case 8: return "libclouddevice.so";
    default: return {};
    }
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& file, std::string* error)
{
    // Only the program folder is searched: a plug-in is never taken from elsewhere.
    void* handle = orvane::loader::OpenFirst({OwnFolder() + file}, error);
    if (!handle)
        return nullptr;
    std::unique_ptr<PluginLibrary> library(new PluginLibrary());
    library->m_file = file;
#define DATARELAY_PLUGIN_RESOLVE(ret, name, params)                                           \
    orvane::loader::Resolve(handle, #name, &library->m_exports.name);
    KELMAR_SDK_EXPORTS(DATARELAY_PLUGIN_RESOLVE)
    KELMAR_SDK_OPTIONAL_EXPORTS(DATARELAY_PLUGIN_RESOLVE)
#undef DATARELAY_PLUGIN_RESOLVE
    // The exports every host call relies on; the rest are checked where they are used.
    const PluginExports& e = library->m_exports;
    if (!e.SDK_Init || !e.SDK_CleanUp || !e.SDK_Login || !e.SDK_Logout || !e.SDK_GetLastError ||
        !e.SDK_SetMessageCallBack || !e.SDK_GetTypeNum) {
        if (error)
            *error = file + " lacks the SDK_ exports of a device plug-in";
        // Left loaded: unloading a library whose initialisers ran is not worth the risk.
        return nullptr;
    }
    return library;
}
