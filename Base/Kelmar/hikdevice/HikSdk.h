// hikdevice's binding to the vendor network SDK: the library is loaded on first use from
// the plug-in's own folder and every function is resolved by name.
#pragma once

#include "HcNetSdk.h"

namespace hik {

struct Api {
#define HIK_API_MEMBER(ret, name, params) name##_Fn name = nullptr;
    HCSDK_FUNCTIONS(HIK_API_MEMBER)
#undef HIK_API_MEMBER
};

// Loads the library and resolves every function; false (and a log line) when it is missing.
bool LoadApi();
bool ApiLoaded();
const Api& Sdk();

// The vendor's last error and its text, for log lines.
int LastError();
const char* LastErrorText();

} // namespace hik

// Exports that need the vendor SDK return `code` while it is not loaded.
#define HIK_REQUIRE_SDK(code)                                                                \
    do {                                                                                     \
        if (!::hik::ApiLoaded())                                                             \
            return (code);                                                                   \
    } while (0)
