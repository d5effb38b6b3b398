#include "PlayerPlugin.h"

#include "LibraryLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex g_pluginsMutex;
std::map<PlayerFamily, std::unique_ptr<PlayerPlugin>>& Plugins()
{
    static std::map<PlayerFamily, std::unique_ptr<PlayerPlugin>> plugins;
    return plugins;
}

void* OpenPluginFile(const char* name)
{
    const std::string dir = ProgramDirectory();
    // CMake names modules with the "lib" prefix; a plug-in copied by hand may lack it.
    return orvane::loader::OpenFirst({dir + "/lib" + name + ".so", dir + "/" + name + ".so"});
}

}  // namespace

std::string ProgramDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string full(path);
    const std::size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

const PlayerPlugin* LoadPlayerPlugin(PlayerFamily family, PlaySDK_DecodeCallback decode,
                                     PlaySDK_FileEndCallback fileEnd)
{
    const char* name = PluginNameOf(family);
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_pluginsMutex);
    auto& plugins = Plugins();
    auto it = plugins.find(family);
    if (it != plugins.end())
        return it->second.get();

    void* handle = OpenPluginFile(name);
    if (!handle)
        return nullptr;
    auto plugin = std::make_unique<PlayerPlugin>();
    plugin->family = family;
    plugin->handle = handle;
    PlayerPlugin& p = *plugin;
    // Taken in the list's order, stopping at the first export the plug-in lacks.
    bool complete = true;
#define DORVM_PLAYER_BIND(name)                                                                \
    complete = complete && orvane::loader::Resolve(handle, "PlaySDK_" #name, &p.name);
    DORVM_PLAYER_EXPORTS(DORVM_PLAYER_BIND)
#undef DORVM_PLAYER_BIND
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    p.Init(0);
    p.SetGlobalDecCallBack(decode);
    p.SetGlobalFileEndCallBack(fileEnd);
    const PlayerPlugin* result = plugin.get();
    plugins.emplace(family, std::move(plugin));
    return result;
}
