// One port of the manager and the process-wide table the plug-ins' callbacks find it in.
#pragma once

#include "IDorvMPlayer.h"
#include "PlayerPlugin.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

struct HostPort {
    enum class Mode { Idle, Stream, File };

    int id = -1;
    int playerKind = 0;
    // Serialises every operation on the port, feeding included.
    std::mutex mutex;

    Mode mode = Mode::Idle;
    int openMode = 0;
    int bufferBytes = 0;
    int streamFlags = 0;
    bool playRequested = false;
    DorvWindowHandle window = 0;

    // The plug-in bound to the port, and its own port; none until the stream tells which.
    const PlayerPlugin* plugin = nullptr;
    int32_t pluginPort = -1;

    // Settings kept for the plug-in until it is bound.
    bool sound = false;
    int volume = -1;
    bool colourSet = false;
    int colour[4] = {64, 64, 64, 64};
    std::map<int, int> overlays;
    int speedStep = 0;

    // Callbacks, read by the plug-ins' threads under the table's lock.
    DorvDrawCallback draw = nullptr;
    void* drawUser = nullptr;
    DorvFileEventCallback fileEventA = nullptr;
    void* fileUserA = nullptr;
    DorvFileEventCallback fileEventB = nullptr;
    void* fileUserB = nullptr;
};

namespace porttable {

// A new port with a process-wide unique id.
std::shared_ptr<HostPort> Create(int playerKind);
std::shared_ptr<HostPort> Find(int id);
// Changes the callback fields of a port under the table's lock, where the callbacks read them.
void UpdateCallbacks(HostPort& port, const std::function<void(HostPort&)>& change);
// Removes the port and waits until no callback for it runs any more.
void Remove(int id);

// The plug-ins' callbacks: find the port by id or by (family, plug-in port) and run f with
// a copy of what it needs, outside the table's lock, counted so that Remove can wait.
void OnDraw(PlayerFamily family, int32_t pluginPort, uintptr_t drawingContext);
void OnFileEvent(PlayerFamily family, int32_t pluginPort, bool end);

// Records which host port owns a plug-in port, for the callbacks that name only the latter.
void Bind(PlayerFamily family, int32_t pluginPort, int id);
void Unbind(PlayerFamily family, int32_t pluginPort);

}  // namespace porttable
