#include "QxSdk.h"

#include "VendorLibrary.h"

namespace qx {

namespace {
kelmar::VendorApi<Api> g_api;
} // namespace

bool LoadApi()
{
    const auto fill = [](kelmar::VendorResolver& resolver, Api& api) {
#define QX_API_RESOLVE(ret, name, params) resolver.Take(#name, &api.name);
        QXNET_FUNCTIONS(QX_API_RESOLVE)
#undef QX_API_RESOLVE
    };
    return g_api.Load("libqxnetsdk.so", kelmar::VendorSearch::PluginFolderThenSearchPath, fill);
}

bool ApiLoaded()
{
    return g_api.Loaded();
}

const Api& Sdk()
{
    return g_api.Get();
}

int32_t LastError()
{
    return ApiLoaded() ? static_cast<int32_t>(Sdk().QXNET_GetLastError()) : 0;
}

} // namespace qx
