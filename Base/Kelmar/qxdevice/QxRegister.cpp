// The reverse-registration listener: devices register with a listener of the SDK, and each
// registration or loss reaches the host as a 620-byte record.
#include "KelmarPlugin.h"
#include "QxSdk.h"
#include "QxState.h"

#include <cstdio>
#include <cstring>

namespace qx {

namespace {
void CopyBounded(char* target, size_t size, const char* text)
{
    if (text)
        std::snprintf(target, size, "%s", text);
}
} // namespace

int32_t OnQxRegister(int32_t, const char* address, int32_t port, int32_t status, const QXNET_RegisterRecord* record,
                     intptr_t)
{
    if (!record)
        return -1;
    SDK_RegisterDeviceInfo info;
    std::memset(&info, 0, sizeof info);
    CopyBounded(info.familyTag, sizeof info.familyTag, "qx");
    CopyBounded(info.address, sizeof info.address, address);
    // The record is a value and three texts: the first text goes to 352, the second and third
    // to 32 and 64.
    CopyBounded(info.identity3, sizeof info.identity3, record->text1);
    info.port = port & 0xFFFF;
    if (status == 1) {
        CopyBounded(info.identity1, sizeof info.identity1, record->text2);
        CopyBounded(info.identity2, sizeof info.identity2, record->text3);
        info.registerValue = record->value;
    }
    info.state = status == -1 ? 1 : 0;
    SDK_RegisterCallback fn = Global().registerFn.load();
    if (fn)
        fn(10, &info, Global().registerUser.load());
    return 0;
}

// Stops a running listener and starts one on the address (the configured one when none).
int32_t StartListener(const char* address, int32_t port)
{
    State& state = Global();
    std::lock_guard<kelmar::PluginLock> guard(state.listenLock);
    if (state.listenHandle > 0)
        Sdk().QXNET_StopListenServer(state.listenHandle);
    // A listener never opens on every interface unless the setting says so.
    const char* bind = address && *address && std::strcmp(address, "0.0.0.0") != 0 ? address
                                                                                    : state.listenAddress.c_str();
    state.listenHandle = Sdk().QXNET_ListenServer(bind, static_cast<uint16_t>(port), 0, OnQxRegister, 0);
    return state.listenHandle;
}

void StopListener()
{
    State& state = Global();
    std::lock_guard<kelmar::PluginLock> guard(state.listenLock);
    if (state.listenHandle > 0 && ApiLoaded())
        Sdk().QXNET_StopListenServer(state.listenHandle);
    state.listenHandle = 0;
}

} // namespace qx

using namespace qx;

SDK_EXPORT int32_t SDK_StartReverseServer(const char* address, int32_t port, SDK_RegisterCallback fn, void* user)
{
    QX_REQUIRE_SDK(-1);
    if (port == 0) {
        std::lock_guard<kelmar::PluginLock> guard(Global().listenLock);
        port = Global().initPort;
    }
    if (port == 0)
        return -1;
    if (fn) {
        Global().registerUser = user;
        Global().registerFn = fn;
    }
    return StartListener(address, port) > 0 ? 0 : -1;
}

// Closes the listener: a server the operator stopped takes no more registrations.
SDK_EXPORT int32_t SDK_StopReverseServer(void)
{
    QX_REQUIRE_SDK(-1);
    StopListener();
    return 0;
}
