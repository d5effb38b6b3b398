#include "DhSdk.h"

#include "VendorLibrary.h"

namespace dh {

namespace {
kelmar::VendorApi<Api> g_api;
} // namespace

bool LoadApi()
{
    const auto fill = [](kelmar::VendorResolver& resolver, Api& api) {
#define DH_API_RESOLVE(ret, name, params) resolver.Take(#name, &api.name);
        DHNET_FUNCTIONS(DH_API_RESOLVE)
#undef DH_API_RESOLVE
    };
    return g_api.Load("libdhnetsdk.so", kelmar::VendorSearch::PluginFolderOnly, fill);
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
    return ApiLoaded() ? static_cast<int>(Sdk().DHNET_GetLastError()) : 0;
}

} // namespace dh
