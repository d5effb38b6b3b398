#include "PluginLibrary.h"

#include <dlfcn.h>

namespace {

std::string OwnFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
    const std::string path = OwnFolder() + file;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = ::dlerror();
        return nullptr;
    }
    std::unique_ptr<PluginLibrary> library(new PluginLibrary());
    library->m_file = file;
#define DATARELAY_PLUGIN_RESOLVE(ret, name, params)                                           \
    library->m_exports.name = reinterpret_cast<name##_Fn>(::dlsym(handle, #name));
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
