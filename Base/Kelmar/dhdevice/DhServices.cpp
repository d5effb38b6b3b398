// Services not tied to a stream: the LAN device search, the auto-registration server and the
// firmware upgrade.
#include "DhSdk.h"
#include "DhState.h"
#include "KelmarPlugin.h"
#include "Logger.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <vector>

using kelmar::LOG_ERROR;

namespace dh {

// A dotted IPv4 address: four decimal parts of at most 255, digits only; a part may be a
// single 0 but no longer part may begin with 0.
bool DottedAddress(const char* text)
{
    int parts = 0;
    const char* at = text;
    while (true) {
        const char* start = at;
        int value = 0;
        while (*at >= '0' && *at <= '9') {
            value = value * 10 + (*at - '0');
            if (value > 255)
                return false;
            ++at;
        }
        const long length = at - start;
        if (length == 0 || length > 3 || (length > 1 && *start == '0'))
            return false;
        ++parts;
        if (*at == '\0')
            break;
        if (*at != '.' || parts == 4)
            return false;
        ++at;
    }
    return parts == 4;
}

namespace {

std::vector<std::string> LocalAddresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        addresses.push_back(text);
    }
    ::freeifaddrs(list);
    return addresses;
}

std::string Field(const uint8_t* p, size_t size)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

void OnDhSearchResult(int32_t, const void* result, void*)
{
    if (!result)
        return;
    std::vector<uint8_t> r(static_cast<const uint8_t*>(result), static_cast<const uint8_t*>(result) + DHNET_SEARCH_RESULT_SIZE);
    const std::string address = Field(r.data() + 4, 64);
    int32_t port = 0;
    std::memcpy(&port, r.data() + 68, 4);
    if (address.empty() || port == 0 || !DottedAddress(address.c_str()))
        return;
    SDK_NetDevInfo info;
    std::memset(&info, 0, sizeof info);
    info.family = 2;
    std::snprintf(info.address, sizeof info.address, "%s", address.c_str());
    info.port = port;
    std::snprintf(info.text1, sizeof info.text1, "%s", Field(r.data() + 72, 64).c_str());
    std::snprintf(info.text2, sizeof info.text2, "%s", Field(r.data() + 136, 64).c_str());
    std::snprintf(info.text3, sizeof info.text3, "%s", Field(r.data() + 200, 40).c_str());
    std::snprintf(reinterpret_cast<char*>(info.extra), 32, "%s", Field(r.data() + 240, 32).c_str());
    State& state = Global();
    std::lock_guard<std::mutex> guard(state.searchLock);
    for (const SDK_NetDevInfo& known : state.DhSearchList)
        if (std::strcmp(known.address, info.address) == 0 && known.port == info.port &&
            std::strcmp(known.text1, info.text1) == 0 && std::strcmp(known.text2, info.text2) == 0 &&
            std::strcmp(known.text3, info.text3) == 0 &&
            std::strncmp(reinterpret_cast<const char*>(known.extra), reinterpret_cast<const char*>(info.extra), 32) == 0)
            return;
    state.DhSearchList.push_back(info);
}

int32_t OnDhRegister(int32_t, const char* address, uint16_t port, int32_t command, const char* serial, uint32_t,
                     intptr_t)
{
    if (!serial)
        return -1;
    SDK_RegisterDeviceInfo record;
    std::memset(&record, 0, sizeof record);
    std::snprintf(record.familyTag, sizeof record.familyTag, "dahua");
    std::snprintf(record.address, sizeof record.address, "%s", address ? address : "");
    std::snprintf(record.identity3, sizeof record.identity3, "%s", serial);
    record.port = port;
    State& state = Global();
    if (command == 1) {
        bool fresh = false;
        {
            std::lock_guard<kelmar::PluginLock> guard(state.pluginLock);
            auto it = state.DhRegisterTable.find(serial);
            if (it != state.DhRegisterTable.end() && std::strcmp(it->second.address, record.address) != 0) {
                // The serial belongs to the device that registered it until that one leaves:
                // a second address never receives the credentials of a mode-2 login.
                KLOG(LOG_ERROR, "registration of %s from %s refused: held by %s", serial, record.address,
                     it->second.address);
                return -1;
            }
            fresh = it == state.DhRegisterTable.end();
            state.DhRegisterTable[serial] = record;
        }
        if (fresh)
            DispatchRegister(record);
    } else if (command == -1) {
        bool erased = false;
        {
            std::lock_guard<kelmar::PluginLock> guard(state.pluginLock);
            auto it = state.DhRegisterTable.find(serial);
            // Only the holder may end its registration.
            if (it != state.DhRegisterTable.end() && std::strcmp(it->second.address, record.address) == 0) {
                state.DhRegisterTable.erase(it);
                erased = true;
            }
        }
        if (erased) {
            record.state = 1;
            DispatchRegister(record);
        }
    }
    return 0;
}

void OnDhUpgradeProgress(int32_t, int32_t upgrade, int32_t total, int32_t done, intptr_t)
{
    DispatchUpgradeProgress(upgrade, total, done);
}

} // namespace
} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_GetNetDevInfo(SDK_NetDevInfo* list, int32_t* count, int32_t waitMs)
{
    if (!list || !count || *count < 1)
        return -1;
    DH_REQUIRE_SDK(-1);
    State& state = Global();
    {
        std::lock_guard<std::mutex> guard(state.searchLock);
        state.DhSearchList.clear();
    }
    std::vector<int32_t> searches;
    for (const std::string& address : LocalAddresses()) {
        DHNET_SearchRequest request;
        std::memset(&request, 0, sizeof request);
        std::snprintf(request.localAddress, sizeof request.localAddress, "%s", address.c_str());
        request.callback = OnDhSearchResult;
        request.user = count;
        uint8_t reply[4] = {};
        const int32_t handle = Sdk().DHNET_StartSearchDevicesEx(&request, reply);
        if (handle != 0)
            searches.push_back(handle);
    }
    // The answers come while the search runs: it runs for the time the caller gives.
    if (waitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    for (int32_t handle : searches)
        Sdk().DHNET_StopSearchDevices(handle);
    std::lock_guard<std::mutex> guard(state.searchLock);
    const int32_t n = std::min(*count, static_cast<int32_t>(state.DhSearchList.size()));
    for (int32_t i = 0; i < n; ++i)
        list[i] = state.DhSearchList[static_cast<size_t>(i)];
    *count = n;
    return 0;
}

SDK_EXPORT int32_t SDK_StartReverseServer(const char* address, int32_t port, SDK_RegisterCallback fn, void* user)
{
    if (port <= 0 || port > 65535)
        return -1;
    DH_REQUIRE_SDK(-1);
    State& state = Global();
    if (fn) {
        std::lock_guard<std::mutex> guard(state.callbacks);
        state.registerCallback = fn;
        state.registerUser = user;
    }
    const int32_t old = state.listenHandle.exchange(0);
    if (old > 0)
        Sdk().DHNET_StopListenServer(old);
    // Loopback when no address is configured: the listener reaches no further than asked.
    const int32_t handle = Sdk().DHNET_ListenServer(address && *address ? address : "127.0.0.1",
                                                    static_cast<uint16_t>(port), 0, OnDhRegister, 0);
    if (handle <= 0)
        return -1;
    state.listenHandle = handle;
    return 0;
}

SDK_EXPORT int32_t SDK_StopReverseServer(void)
{
    State& state = Global();
    const int32_t handle = state.listenHandle.exchange(0);
    if (handle > 0 && ApiLoaded())
        Sdk().DHNET_StopListenServer(handle);
    return 0;
}

SDK_EXPORT int32_t SDK_StartUpgrade(int32_t loginHandle, const char* path, void* user, SDK_UpgradeCallback fn)
{
    DH_REQUIRE_SDK(-1);
    char file[260] = {};
    if (path)
        std::snprintf(file, sizeof file, "%s", path);
    const int32_t handle = Sdk().DHNET_StartUpgrade(loginHandle, 1, file, OnDhUpgradeProgress, 0);
    if (handle > 0) {
        State& state = Global();
        {
            std::lock_guard<std::mutex> guard(state.callbacks);
            state.upgradeCallback = fn;
            state.upgradeUser = user;
        }
        if (Sdk().DHNET_SendUpgrade(handle) == 1)
            return 0; // the progress reports carry the upgrade's handle
        Sdk().DHNET_StopUpgrade(handle);
    }
    // A refusal is negative whatever the vendor's code: the host reads 0 or more as started.
    const int error = LastError();
    return error > 0 ? -error : (error < 0 ? error : -1);
}

SDK_EXPORT int32_t SDK_StopUpgrade(int32_t upgradeHandle)
{
    DH_REQUIRE_SDK(-1);
    return Sdk().DHNET_StopUpgrade(upgradeHandle);
}
