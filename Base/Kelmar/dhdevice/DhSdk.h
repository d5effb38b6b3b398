// dhdevice's binding to the vendor network SDK: the library is loaded on first use from the
// plug-in's own folder and every function is resolved by name. The configuration SDK is
// linked at load time.
#pragma once

#include "DhNetSdk.h"

namespace dh {

struct Api {
#define DH_API_MEMBER(ret, name, params) name##_Fn name = nullptr;
    DHNET_FUNCTIONS(DH_API_MEMBER)
#undef DH_API_MEMBER
};

bool LoadApi();
bool ApiLoaded();
const Api& Sdk();
int LastError();

} // namespace dh

#define DH_REQUIRE_SDK(code)                                                                 \
    do {                                                                                     \
        if (!::dh::ApiLoaded())                                                              \
            return (code);                                                                   \
    } while (0)
