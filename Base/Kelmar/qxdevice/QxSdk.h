// qxdevice's binding to the qx network SDK: the library is loaded on first use from the
// plug-in's own folder and every function is resolved by name.
#pragma once

#include "QxNetSdk.h"

namespace qx {

struct Api {
#define QX_API_MEMBER(ret, name, params) name##_Fn name = nullptr;
    QXNET_FUNCTIONS(QX_API_MEMBER)
#undef QX_API_MEMBER
};

bool LoadApi();
bool ApiLoaded();
const Api& Sdk();
int32_t LastError();

} // namespace qx

#define QX_REQUIRE_SDK(code)                                                                 \
    do {                                                                                     \
        if (!::qx::ApiLoaded())                                                              \
            return (code);                                                                   \
    } while (0)
