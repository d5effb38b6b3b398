// Process-wide state of qxdevice besides the frame's dispatcher: the qx additions to the
// dispatcher (intelligent-event, register, revlink and download callbacks, the event
// sequence counter), the listener and the settings read at start-up.
#pragma once

#include "KelmarPlugin.h"
#include "PluginLock.h"
#include "QxNetSdk.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace qx {

struct DownloadEntry {
    SDK_StreamCallback fn = nullptr;
    void* user = nullptr;
};

struct RevlinkEntry {
    SDK_RegisterCallback fn = nullptr;
    void* user = nullptr;
    int32_t loginHandle = 0;
    intptr_t tag = 0;
};

// What the revlink callback receives as its user block.
struct RevlinkUser {
    void* user;
    int32_t loginHandle;
    intptr_t tag;
};

struct State {
    std::atomic<SDK_IMessageCallback> textFn{nullptr};
    std::atomic<SDK_IMessageCallback> pictureFn{nullptr};
    std::atomic<SDK_VideoDataCallback> dataFn{nullptr};
    std::atomic<SDK_RegisterCallback> registerFn{nullptr};
    std::atomic<void*> registerUser{nullptr};

    kelmar::PluginLock mapsLock;
    std::map<int32_t, RevlinkEntry> revlinks;     // by login handle
    std::map<int32_t, DownloadEntry> downloads;   // by host handle

    kelmar::PluginLock sequenceLock;
    uint32_t sequence = 0;

    // The registration listener.
    kelmar::PluginLock listenLock;
    int32_t listenHandle = 0;
    int32_t initPort = 0;

    // Where the debug files go: empty (the default) writes none.
    std::string debugFolder;
    // The address listeners bind when the caller names none.
    std::string listenAddress = "127.0.0.1";
};

State& Global();

// The next event sequence number: after 0xFFFFFFFF comes 1.
uint32_t NextSequence();
// Appends one line to a debug file of the debug folder; nothing when the setting is off.
void DebugFileLine(const char* file, const char* line);
// Writes one trace line where a developer watching the plug-in reads it: the debugger output
// of the vendor's own platform has no counterpart here, so it is standard error.
void DebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Event path (QxEvents.cpp).
int32_t OnQxMessage(int32_t type, int32_t login, const void* buffer, int32_t length, intptr_t user);
int32_t OnQxAlarmInfo(int32_t login, const void* record, intptr_t user);
void OnQxEventPicture(int32_t login, const QXNET_EventPicture* picture, intptr_t user);
// False when a worker thread could not be started; none is left running then.
bool StartEventWorkers();
void StopEventWorkers();
#ifdef ORVANE_TEST_HOOKS
// The waiter and pending-picture counts, for the sweeper's tests.
size_t PendingPictureCount();
size_t WaiterCount();
#endif

// Reverse registration (QxRegister.cpp).
int32_t OnQxRegister(int32_t listenHandle, const char* address, int32_t port, int32_t status,
                     const QXNET_RegisterRecord* record, intptr_t user);
int32_t StartListener(const char* address, int32_t port);
void StopListener();

} // namespace qx

namespace qx {
// Removes every pending picture and every waiter older than 30 s (the sweeper's pass).
void SweepExpired(int64_t now);
} // namespace qx
