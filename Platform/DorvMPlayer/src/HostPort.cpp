#include "HostPort.h"

#include <condition_variable>

namespace porttable {

namespace {

struct Table {
    std::mutex mutex;
    std::condition_variable idle;
    std::map<int, std::shared_ptr<HostPort>> ports;
    std::map<std::pair<PlayerFamily, int32_t>, int> byPluginPort;
    std::map<int, int> inFlight;  // callbacks running per port id
    int nextId = 0;
};

Table& T()
{
    static Table table;
    return table;
}

// Runs call outside the lock while counting it as in flight for the port.
template <typename F>
void Dispatch(Table& t, std::unique_lock<std::mutex>& lock, int id, F call)
{
    ++t.inFlight[id];
    lock.unlock();
    call();
    lock.lock();
    if (--t.inFlight[id] == 0)
        t.inFlight.erase(id);
    t.idle.notify_all();
}

// The port a plug-in's port is bound to, or null; expects t.mutex held.
HostPort* BoundPort(Table& t, PlayerFamily family, int32_t pluginPort)
{
    auto owner = t.byPluginPort.find({family, pluginPort});
    if (owner == t.byPluginPort.end())
        return nullptr;
    auto it = t.ports.find(owner->second);
    return it == t.ports.end() ? nullptr : it->second.get();
}

}  // namespace

std::shared_ptr<HostPort> Create(int playerKind)
{
    Table& t = T();
    auto port = std::make_shared<HostPort>();
    port->playerKind = playerKind;
    std::lock_guard<std::mutex> lock(t.mutex);
    // Ids are not reused while a port with that id lives; they wrap long before overflow.
    do {
        t.nextId = t.nextId >= 0x3FFFFFFF ? 0 : t.nextId + 1;
    } while (t.ports.count(t.nextId) != 0);
    port->id = t.nextId;
    t.ports[port->id] = port;
    return port;
}

std::shared_ptr<HostPort> Find(int id)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.ports.find(id);
    return it == t.ports.end() ? nullptr : it->second;
}

void UpdateCallbacks(HostPort& port, const std::function<void(HostPort&)>& change)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    change(port);
}

void Remove(int id)
{
    Table& t = T();
    std::unique_lock<std::mutex> lock(t.mutex);
    t.ports.erase(id);
    t.idle.wait(lock, [&] { return t.inFlight.count(id) == 0; });
}

void Bind(PlayerFamily family, int32_t pluginPort, int id)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byPluginPort[{family, pluginPort}] = id;
}

void Unbind(PlayerFamily family, int32_t pluginPort)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byPluginPort.erase({family, pluginPort});
}

void OnDraw(PlayerFamily family, int32_t pluginPort, uintptr_t drawingContext)
{
    Table& t = T();
    std::unique_lock<std::mutex> lock(t.mutex);
    HostPort* port = BoundPort(t, family, pluginPort);
    if (!port || !port->draw)
        return;
    const DorvDrawCallback draw = port->draw;
    void* user = port->drawUser;
    const int id = port->id;
    Dispatch(t, lock, id, [&] { draw(id, reinterpret_cast<void*>(drawingContext), user); });
}

void OnFileEvent(PlayerFamily family, int32_t pluginPort, bool end)
{
    Table& t = T();
    std::unique_lock<std::mutex> lock(t.mutex);
    HostPort* port = BoundPort(t, family, pluginPort);
    if (!port)
        return;
    const DorvFileEventCallback callback = end ? port->fileEventB : port->fileEventA;
    void* user = end ? port->fileUserB : port->fileUserA;
    if (!callback)
        return;
    const int id = port->id;
    Dispatch(t, lock, id, [&] { callback(id, user); });
}

}  // namespace porttable
