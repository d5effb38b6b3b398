#include "HikSdk.h"

#include "Logger.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace hik {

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
    // From the folder this plug-in was loaded from (the program folder) and nowhere else: a
    // bare name would let the library search path or any library of that name already in
    // the process stand in for the vendor SDK. Never unloaded: vendor threads may run until
    // the process ends.
    const std::string folder = OwnFolder();
    void* library = folder.empty() ? nullptr : ::dlopen((folder + "libhcnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        KLOG(kelmar::LOG_FATAL, "load libhcnetsdk.so fail: %s", ::dlerror());
        return false;
    }
    Api api;
    bool complete = true;
#define HIK_API_RESOLVE(ret, name, params)                                                   \
    api.name = reinterpret_cast<name##_Fn>(::dlsym(library, #name));                         \
    if (!api.name) {                                                                         \
        KLOG(kelmar::LOG_FATAL, "libhcnetsdk.so lacks %s", #name);                           \
        complete = false;                                                                    \
    }
    HCSDK_FUNCTIONS(HIK_API_RESOLVE)
#undef HIK_API_RESOLVE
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
    return g_loaded ? static_cast<int>(g_api.NET_DVR_GetLastError()) : 0;
}

const char* LastErrorText()
{
    return g_loaded ? g_api.NET_DVR_GetErrorMsg(nullptr) : "";
}

} // namespace hik
