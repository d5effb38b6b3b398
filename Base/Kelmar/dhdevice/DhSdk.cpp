#include "DhSdk.h"

#include "Logger.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace dh {

namespace {
Api g_api;
std::atomic<bool> g_loaded{false};
std::mutex g_loadMutex;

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

bool LoadApi()
{
    std::lock_guard<std::mutex> guard(g_loadMutex);
    if (g_loaded)
        return true;
    // Only from the folder this plug-in came from (the program folder), never unloaded:
    // vendor threads may run until the process ends.
    const std::string folder = OwnFolder();
    void* library = folder.empty() ? nullptr : ::dlopen((folder + "libdhnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        KLOG(kelmar::LOG_FATAL, "load libdhnetsdk.so fail: %s", ::dlerror());
        return false;
    }
    Api api;
    bool complete = true;
#define DH_API_RESOLVE(ret, name, params)                                                    \
    api.name = reinterpret_cast<name##_Fn>(::dlsym(library, #name));                         \
    if (!api.name) {                                                                         \
        KLOG(kelmar::LOG_FATAL, "libdhnetsdk.so lacks %s", #name);                           \
        complete = false;                                                                    \
    }
    DHNET_FUNCTIONS(DH_API_RESOLVE)
#undef DH_API_RESOLVE
    if (!complete)
        return false;
    g_api = api;
    g_loaded = true;
    return true;
}

bool ApiLoaded()
{
    return g_loaded.load();
}

const Api& Sdk()
{
    return g_api;
}

int LastError()
{
    return g_loaded ? static_cast<int>(g_api.DHNET_GetLastError()) : 0;
}

} // namespace dh
