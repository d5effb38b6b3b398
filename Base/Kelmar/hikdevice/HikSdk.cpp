#include "HikSdk.h"

#include "VendorLibrary.h"

namespace hik {

namespace {
kelmar::VendorApi<Api> g_api;
} // namespace

bool LoadApi()
{
    const auto fill = [](kelmar::VendorResolver& resolver, Api& api) {
#define HIK_API_RESOLVE(ret, name, params) resolver.Take(#name, &api.name);
        HCSDK_FUNCTIONS(HIK_API_RESOLVE)
#undef HIK_API_RESOLVE
    };
    return g_api.Load("libhcnetsdk.so", kelmar::VendorSearch::PluginFolderOnly, fill);
}

bool ApiLoaded()
{
    return g_api.Loaded();
}

const Api& Sdk()
{
    return g_api.Get();
}

int LastError()
{
    return ApiLoaded() ? static_cast<int>(Sdk().NET_DVR_GetLastError()) : 0;
}

const char* LastErrorText()
{
    return ApiLoaded() ? Sdk().NET_DVR_GetErrorMsg(nullptr) : "";
}

} // namespace hik
