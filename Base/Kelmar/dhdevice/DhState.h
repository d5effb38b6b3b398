// Process-wide state of dhdevice besides the frame's dispatcher: the registration table and
// listener, the callbacks that only dh reports use, and the event sequence counter.
#pragma once

#include "KelmarPlugin.h"
#include "PluginLock.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dh {

struct State {
    kelmar::PluginLock pluginLock; // the registration table
    std::map<std::string, SDK_RegisterDeviceInfo> DhRegisterTable;
    std::atomic<int32_t> listenHandle{0};

    std::mutex callbacks; // the fields below
    SDK_IMessageCallback textCallback = nullptr;
    SDK_IMessageCallback pictureCallback = nullptr;
    SDK_RegisterCallback registerCallback = nullptr;
    void* registerUser = nullptr;
    SDK_UpgradeCallback upgradeCallback = nullptr;
    void* upgradeUser = nullptr;

    std::mutex sequenceLock;
    int32_t sequence = 100;

    std::mutex searchLock;
    std::vector<SDK_NetDevInfo> DhSearchList;
};

State& Global();

// Dispatch of the dh-only reports, on vendor threads.
bool DispatchIntelliEvent(int32_t kind, int32_t login, const void* record, int32_t length);
bool DispatchEventPicture(int32_t login, const void* record, int32_t length);
void DispatchRegister(const SDK_RegisterDeviceInfo& record);
void DispatchUpgradeProgress(int32_t handle, int32_t total, int32_t done);
int32_t NextEventSequence();

// The vendor's message hook, installed by SDK_SetMessageCallBack.
int32_t OnDhMessage(int32_t command, int32_t login, const char* buffer, uint32_t length, const char* address,
                    int32_t port, intptr_t user);

// Local time broken down, and back; false when the breakdown fails.
bool BreakDown(int64_t seconds, DHNET_Time* out);
int64_t BuildUp(const DHNET_Time& time);

} // namespace dh
