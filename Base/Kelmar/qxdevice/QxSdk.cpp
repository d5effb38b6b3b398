#include "QxSdk.h"

#include "Logger.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace qx {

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
    // Never unloaded: SDK threads may run until the process ends.
    void* library = ::dlopen((OwnFolder() + "libqxnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        library = ::dlopen("libqxnetsdk.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        KLOG(kelmar::LOG_FATAL, "load libqxnetsdk.so fail: %s", ::dlerror());
        return false;
    }
    Api api;
    bool complete = true;
#define QX_API_RESOLVE(ret, name, params)                                                    \
    api.name = reinterpret_cast<name##_Fn>(::dlsym(library, #name));                         \
    if (!api.name) {                                                                         \
        KLOG(kelmar::LOG_FATAL, "libqxnetsdk.so lacks %s", #name);                           \
        complete = false;                                                                    \
    }
    QXNET_FUNCTIONS(QX_API_RESOLVE)
#undef QX_API_RESOLVE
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

int32_t LastError()
{
    return g_loaded ? static_cast<int32_t>(g_api.QXNET_GetLastError()) : 0;
}

} // namespace qx
