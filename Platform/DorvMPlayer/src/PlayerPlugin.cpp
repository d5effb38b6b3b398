#include "PlayerPlugin.h"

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

template <typename F>
bool Bind(void* handle, const char* name, F* slot)
{
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

void* OpenPluginFile(const char* name)
{
    const std::string dir = ProgramDirectory();
    // CMake names modules with the "lib" prefix; a plug-in copied by hand may lack it.
    for (const std::string& file : {dir + "/lib" + name + ".so", dir + "/" + name + ".so"}) {
        if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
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
    const bool complete =
        Bind(handle, "PlaySDK_Init", &p.Init) && Bind(handle, "PlaySDK_SetGlobalDecCallBack", &p.SetGlobalDecCallBack) &&
        Bind(handle, "PlaySDK_SetGlobalFileEndCallBack", &p.SetGlobalFileEndCallBack) &&
        Bind(handle, "PlaySDK_SetFileEndCallBack", &p.SetFileEndCallBack) &&
        Bind(handle, "PlaySDK_SetFileRefCallBack", &p.SetFileRefCallBack) &&
        Bind(handle, "PlaySDK_RigisterDrawFun", &p.RigisterDrawFun) &&
        Bind(handle, "PlaySDK_GetFreePort", &p.GetFreePort) && Bind(handle, "PlaySDK_ReleasePort", &p.ReleasePort) &&
        Bind(handle, "PlaySDK_SetStreamOpenMode", &p.SetStreamOpenMode) &&
        Bind(handle, "PlaySDK_OpenStream", &p.OpenStream) && Bind(handle, "PlaySDK_InputData", &p.InputData) &&
        Bind(handle, "PlaySDK_CloseStream", &p.CloseStream) && Bind(handle, "PlaySDK_OpenFile", &p.OpenFile) &&
        Bind(handle, "PlaySDK_CloseFile", &p.CloseFile) && Bind(handle, "PlaySDK_Play", &p.Play) &&
        Bind(handle, "PlaySDK_Stop", &p.Stop) && Bind(handle, "PlaySDK_Pause", &p.Pause) &&
        Bind(handle, "PlaySDK_Fast", &p.Fast) && Bind(handle, "PlaySDK_Slow", &p.Slow) &&
        Bind(handle, "PlaySDK_PlayOneByOne", &p.PlayOneByOne) && Bind(handle, "PlaySDK_SetPlayPos", &p.SetPlayPos) &&
        Bind(handle, "PlaySDK_GetPlayPos", &p.GetPlayPos) &&
        Bind(handle, "PlaySDK_ResetSourceBuffer", &p.ResetSourceBuffer) &&
        Bind(handle, "PlaySDK_PlaySound", &p.PlaySound) && Bind(handle, "PlaySDK_StopSound", &p.StopSound) &&
        Bind(handle, "PlaySDK_SetVolume", &p.SetVolume) && Bind(handle, "PlaySDK_GetVolume", &p.GetVolume) &&
        Bind(handle, "PlaySDK_AdjustColor", &p.AdjustColor) && Bind(handle, "PlaySDK_GetColor", &p.GetColor) &&
        Bind(handle, "PlaySDK_SetDisplayRegion", &p.SetDisplayRegion) &&
        Bind(handle, "PlaySDK_GetPictureSize", &p.GetPictureSize) &&
        Bind(handle, "PlaySDK_CapturePicture", &p.CapturePicture) &&
        Bind(handle, "PlaySDK_GetPlayTime", &p.GetPlayTime) && Bind(handle, "PlaySDK_GetFileTime", &p.GetFileTime) &&
        Bind(handle, "PlaySDK_GetPlayingTime", &p.GetPlayingTime) &&
        Bind(handle, "PlaySDK_SetIvsEnable", &p.SetIvsEnable);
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
