/*
 * Finds the running program's folder through /proc/self/exe, loads a plug-in from there and fills
 * each PlaySdk pointer by its export name. load answers an empty string on success, the loader's
 * message, or the names it could not resolve.
 */
#include "plugin_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

std::string programDirectory() {
    char buf[PATH_MAX] = {};
    // readlink adds no terminator, so the string is built from the returned count; a failure gives
    // an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

std::string PlaySdk::load(const std::string& pluginName) {
    name = pluginName;
    const std::string path = programDirectory() + "/lib" + pluginName + ".so";
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return dlerror();
    std::string missing;
#define PLAYSDK_RESOLVE(fn)                                                                   \
    fn = reinterpret_cast<decltype(fn)>(dlsym(handle, "PlaySDK_" #fn));                        \
    if (!fn) missing += " PlaySDK_" #fn;
    PLAYSDK_EXPORTS(PLAYSDK_RESOLVE)
#undef PLAYSDK_RESOLVE
    return missing.empty() ? std::string() : "missing:" + missing;
}
