// The registration listener: real TCP on the address it is given. A registering device
// connects and sends one line, "REGISTER address port serial" or "LOST address port serial";
// the listener answers "OK" after its handler has run. A device that registered can then be
// logged in through the registration (login modes 8 and 9).
#include "QxSimState.h"

#include "LineServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace qxsim {

namespace {

// Port of the listener opened last, atomic because QXSIM_ListenerPort reads it without the SDK's
// mutex. Stopping a listener leaves it unchanged.
std::atomic<int32_t> g_lastPort{0};

// Registrations kept for logins through them; past this the oldest goes (a client could
// otherwise grow the list without bound by registering ever new addresses).
constexpr size_t kMaxRegistrations = 1024;

// Handles one connection. A line that doesn't arrive in time, has another verb or lacks an address
// gets no answer and never reaches the handler.
void Serve(Listener* listener, int client, const std::string& peer, int32_t peerPort)
{
    std::string line;
    if (!simsupport::ReadLineBefore(client, &line))
        return;
    std::istringstream words(line);
    std::string verb, address, serial;
    int port = 0;
    words >> verb >> address >> port >> serial;
    const int32_t status = verb == "REGISTER" ? 1 : verb == "LOST" ? -1 : 0;
    if (status == 0 || address.empty())
        return;
    Sdk& sdk = Sdk::Get();
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        auto& list = sdk.registered;
        // Both verbs first drop the entry with the same address and port. A repeated REGISTER
        // therefore replaces its entry and moves it to the back, which keeps the front the oldest;
        // a LOST simply leaves it out.
        for (auto it = list.begin(); it != list.end();)
            it = it->address == address && it->port == port ? list.erase(it) : it + 1;
        if (status == 1) {
            // Checked after the removal above, so a device registering again in a full list pushes
            // nobody out: 1024 entries become 1023, then 1024 again.
            if (list.size() >= kMaxRegistrations) {
                sdk.Record(nullptr, "registration of " + list.front().address + ":" + std::to_string(list.front().port) +
                                        " dropped: " + std::to_string(kMaxRegistrations) + " kept at most");
                list.erase(list.begin());
            }
            list.push_back(Registered{address, static_cast<uint16_t>(port), serial});
        }
        // A device that isn't configured still gets its call recorded, with a null device.
        const int index = sdk.FindDevice(address.c_str(), static_cast<uint16_t>(port));
        sdk.Record(index >= 0 ? &sdk.devices[static_cast<size_t>(index)] : nullptr,
                   verb + " from " + peer + " serial=" + serial);
    }
    // The record only borrows its texts, so this string needs a name that outlives the handler
    // call. A handler that keeps any of them must copy them. The mutex is already released here,
    // so the handler can call SDK functions that lock it.
    const std::string portText = std::to_string(port);
    QXNET_RegisterRecord record{1, serial.c_str(), address.c_str(), portText.c_str()};
    if (listener->fn)
        listener->fn(listener->handle, peer.c_str(), peerPort, status, &record, listener->user);
    // The terminating zero isn't sent. MSG_NOSIGNAL turns a peer that has already gone into an
    // ignored error instead of a SIGPIPE.
    const char reply[] = "OK\n";
    (void)::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
}

// Each connection is served on its own, its line due within the deadline.
void ListenLoop(Listener* listener)
{
    simsupport::LineServer::Run(listener->fd, listener->wakeFd[0], [listener](int client, const sockaddr_in& from) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        Serve(listener, client, text, ntohs(from.sin_port));
    });
}

} // namespace

// Also cleans up a listener that was only partly opened: descriptors still at -1 are skipped and a
// thread never started isn't joined.
void CloseListener(const std::shared_ptr<Listener>& listener)
{
    if (listener->wakeFd[1] >= 0) {
        const char stop = 1;
        (void)::write(listener->wakeFd[1], &stop, 1);
    }
    if (listener->thread.joinable())
        listener->thread.join();
    // Closed only after the join, since the system could give a freed descriptor number to another
    // file while the thread still used it.
    for (int fd : {listener->fd, listener->wakeFd[0], listener->wakeFd[1]})
        if (fd >= 0)
            ::close(fd);
    listener->fd = listener->wakeFd[0] = listener->wakeFd[1] = -1;
}

} // namespace qxsim

using namespace qxsim;

// Returns the listener's handle, or 0 with the error set; handles count up from 1, so 0 is free to
// mean failure.
QXNET_API int32_t QXNET_ListenServer(const char* address, uint16_t port, int32_t, QXNET_RegisterFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (!address || ::inet_pton(AF_INET, address, &local.sin_addr) != 1)
        return Fail(QXNET_ERR_PARAMETER), 0;
    auto listener = std::make_shared<Listener>();
    listener->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener->fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listener->fd < 0 || ::bind(listener->fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listener->fd, 16) != 0 || ::pipe2(listener->wakeFd, O_CLOEXEC) != 0) {
        CloseListener(listener);
        return Fail(QXNET_ERR_BIND), 0;
    }
    // With port 0 the system picks a free port at bind; reading the address back gives the real
    // number.
    socklen_t size = sizeof local;
    ::getsockname(listener->fd, reinterpret_cast<sockaddr*>(&local), &size);
    g_lastPort = ntohs(local.sin_port);
    // The handler, its user value and the handle are set before the thread starts, because Serve
    // reads them without a lock.
    listener->fn = fn;
    listener->user = user;
    Sdk& sdk = Sdk::Get();
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        listener->handle = sdk.nextHandle++;
        sdk.listeners[listener->handle] = listener;
        sdk.Record(nullptr, std::string("ListenServer ") + address + ":" + std::to_string(g_lastPort.load()));
    }
    listener->thread = std::thread(ListenLoop, listener.get());
    Succeed();
    return listener->handle;
}

QXNET_API QXBOOL QXNET_StopListenServer(int32_t listenHandle)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::shared_ptr<Listener> listener;
    {
        // Finding and erasing under one lock lets a single caller take the listener; a second stop
        // of the same handle gets QXNET_ERR_HANDLE.
        std::lock_guard<std::mutex> guard(sdk.mutex);
        auto it = sdk.listeners.find(listenHandle);
        if (it == sdk.listeners.end())
            return Fail(QXNET_ERR_HANDLE);
        listener = it->second;
        sdk.listeners.erase(it);
        sdk.Record(nullptr, "StopListenServer");
    }
    // Runs without the mutex: Serve locks it too, so joining while holding it could leave both
    // sides waiting. The local shared_ptr keeps the listener alive for its thread until then.
    CloseListener(listener);
    Succeed();
    return 1;
}

QXNET_API int32_t QXSIM_ListenerPort(void)
{
    return g_lastPort.load();
}

// Plays the device's side and blocks for the answer. It returns 1 only when "OK" came back, thus
// after the listener's handler has run, and 0 for every failure.
QXNET_API int32_t QXSIM_Register(const char* address, uint16_t port, const char* deviceAddress, uint16_t devicePort,
                                 const char* serial, int32_t status)
{
    if (!address || !deviceAddress)
        return 0;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    if (::inet_pton(AF_INET, address, &remote.sin_addr) != 1)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    int ok = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
        char line[512];
        std::snprintf(line, sizeof line, "%s %s %u %s\n", status > 0 ? "REGISTER" : "LOST", deviceAddress, devicePort,
                      serial && *serial ? serial : "-");
        if (::send(fd, line, std::strlen(line), MSG_NOSIGNAL) > 0) {
            std::string reply;
            ok = simsupport::ReadLineBefore(fd, &reply) && reply == "OK" ? 1 : 0;
        }
    }
    ::close(fd);
    return ok;
}
