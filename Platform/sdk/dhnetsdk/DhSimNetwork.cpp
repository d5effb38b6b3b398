// The services of the simulated dh SDK that are not tied to a login's stream: the LAN device
// search (real UDP: a probe from each local address, answered by the simulated devices), the
// auto-registration listener (real TCP: devices register and leave over a connection) and the
// firmware upgrade (reads the file, reports progress from its own thread).
#include "DhSimState.h"

#include "LineServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace dhsim {
namespace {

// Sent and compared without its terminating zero, hence the "sizeof kProbe - 1" wherever it is
// used.
constexpr const char kProbe[] = "DHSIM-SEARCH";

// One socket served by a thread that a pipe wakes to end it.
struct Worker {
    int fd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;

    // Takes over the socket only when it returns true. On false the caller closes the socket
    // itself, and there is no destructor that would close it a second time.
    bool Open(int socketFd)
    {
        fd = socketFd;
        return ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0;
    }
    // Ends the thread and releases the descriptors; a second call finds nothing left to do. It
    // waits for the thread, so it must not run on that thread, nor under a lock the thread may
    // still need.
    void Close()
    {
        if (wake[1] >= 0) {
            const char byte = 1;
            if (::write(wake[1], &byte, 1) < 0) {
                // Nothing else to do: the thread also ends when the socket closes.
            }
        }
        // Joined before the descriptors are closed, so the thread cannot poll a number the system
        // has meanwhile given to another file.
        if (thread.joinable())
            thread.join();
        for (int* p : {&fd, &wake[0], &wake[1]}) {
            if (*p >= 0)
                ::close(*p);
            *p = -1;
        }
    }
    // Waits for the socket; false when woken to end.
    bool Wait(int timeoutMs = -1)
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, timeoutMs);
        // The wake pipe wins when both are readable. Its byte is never read here, so once woken
        // each later wait returns false too.
        return n > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & POLLIN);
    }
};

// The state behind the services, guarded by its mutex. The threads get raw pointers to the map
// entries, so the entries are held by unique_ptr: they keep their address when moved out of a map,
// and must be joined before they are freed.
struct Net {
    std::mutex mutex;
    // The devices' search port on each local address a search came from: one port for all.
    std::map<std::string, std::unique_ptr<Worker>> responders;
    uint16_t responderPort = 0;
    std::map<int32_t, std::unique_ptr<Worker>> searches;
    std::map<int32_t, std::unique_ptr<Worker>> listeners;
    struct Upgrade {
        int32_t login = 0;
        std::string path;
        DHNET_UpgradeFn fn = nullptr;
        intptr_t user = 0;
        // Atomic because the upgrade thread reads it without a lock. The other fields are filled
        // in before that thread starts and stay as they are.
        std::atomic<bool> stop{false};
        std::thread thread;
    };
    std::map<int32_t, std::unique_ptr<Upgrade>> upgrades;
    // One counter serves searches, listeners and upgrades. It is separate from the counter for
    // streams and talks, so a number may occur in both.
    int32_t next = 1;
};

Net& N()
{
    // Never deleted: destroying a std::thread that is still joinable would terminate the process
    // at exit.
    static Net* net = new Net();
    return *net;
}

// Port 0 lets the system choose a free one. Returns -1 with nothing left open if the address does
// not parse or the bind fails.
int UdpSocket(const char* address, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (::inet_pton(AF_INET, address, &at.sin_addr) != 1 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void PutText(uint8_t* field, size_t size, const std::string& text)
{
    // Copies at most size - 1 bytes and writes no terminator, so the field must be zeroed
    // beforehand. A 64-byte field holds 63 characters and its final zero.
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

// The simulated devices answer a probe with one result each. The socket is bound to one local
// address, and a probe is answered only when it also comes from that address, as the search's
// own socket sends it: a datagram with another (perhaps forged) source would turn the 12-byte
// probe into kilobytes of answers sent anywhere.
void Respond(Worker* worker, in_addr local)
{
    while (worker->Wait()) {
        // Larger than a probe, so a longer datagram shows up with a different length and is
        // dropped instead of being cut down to a match.
        char probe[64];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(worker->fd, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n != static_cast<ssize_t>(sizeof kProbe - 1) || std::memcmp(probe, kProbe, sizeof kProbe - 1) != 0)
            continue;
        if (fromLength != sizeof from || from.sin_family != AF_INET || from.sin_addr.s_addr != local.s_addr)
            continue;
        // Built under the SDK's lock and sent after it is released, so sending does not hold up
        // other calls.
        std::vector<std::vector<uint8_t>> results;
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            for (const Device& device : sdk.devices) {
                // An offline device stays silent, so a search does not find it.
                if (!device.online->load())
                    continue;
                std::vector<uint8_t> r(DHNET_SEARCH_RESULT_SIZE, 0);
                PutText(r.data() + 4, 64, device.cfg.address);
                const int32_t port = device.cfg.port;
                std::memcpy(r.data() + 68, &port, 4);
                PutText(r.data() + 72, 64, device.cfg.serial);
                // A device with 4 channels answers with the text DH-SIM-4 here, and with an
                // address ending in 14 in the next field.
                PutText(r.data() + 136, 64, "DH-SIM-" + std::to_string(device.cfg.channels));
                PutText(r.data() + 200, 40, "02:00:00:00:00:" + std::to_string(10 + device.cfg.channels));
                PutText(r.data() + 240, 32, "2.800.0000000.0.R");
                results.push_back(std::move(r));
            }
        }
        for (const auto& r : results)
            ::sendto(worker->fd, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

// The devices' search port on the local address; wanted 0 keeps the port in use (or takes a
// free one). Another wanted port moves every address to it. 0 when it cannot be had.
uint16_t EnsureResponder(const std::string& address, uint16_t wanted)
{
    in_addr local{};
    // Parsed before anything is changed, so a bad address leaves the running responders alone.
    if (::inet_pton(AF_INET, address.c_str(), &local) != 1)
        return 0;
    Net& net = N();
    std::lock_guard<std::mutex> guard(net.mutex);
    // All responders share one port, so a new one closes them all. Only the given address is
    // opened again here; the others return with the next search from them. Closing joins their
    // threads under net.mutex, which works because Respond() takes only the SDK's lock.
    if (wanted != 0 && wanted != net.responderPort) {
        for (auto& r : net.responders)
            r.second->Close();
        net.responders.clear();
        net.responderPort = 0;
    }
    if (net.responders.count(address))
        return net.responderPort;
    // With no port wanted and none in use this passes 0 and the system picks one. The port is then
    // read back from the socket, and later addresses use it too.
    const int fd = UdpSocket(address.c_str(), wanted != 0 ? wanted : net.responderPort);
    if (fd < 0)
        return 0;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    auto worker = std::make_unique<Worker>();
    if (!worker->Open(fd)) {
        ::close(fd);
        return 0;
    }
    worker->thread = std::thread(Respond, worker.get(), local);
    net.responders[address] = std::move(worker);
    net.responderPort = ntohs(bound.sin_port);
    return net.responderPort;
}

void Collect(Worker* worker, DHNET_SearchFn fn, void* user, int32_t handle)
{
    // One byte more than a result, so that a longer datagram gives a different length and is not
    // passed on as a valid one.
    std::vector<uint8_t> result(DHNET_SEARCH_RESULT_SIZE + 1);
    while (worker->Wait()) {
        const ssize_t n = ::recv(worker->fd, result.data(), result.size(), 0);
        // Called on the search's own thread. The buffer is used again for the next answer, so the
        // callback must copy what it wants to keep.
        if (n == DHNET_SEARCH_RESULT_SIZE && fn)
            fn(handle, result.data(), user);
    }
}

// "REGISTER <command> <serial> <port>": the device's address is the connection's. Each
// connection is served on its own, its line due within the deadline.
void Listen(Worker* worker, int32_t handle, DHNET_RegisterFn fn, intptr_t user)
{
    simsupport::LineServer::Run(worker->fd, worker->wake[0], [&](int client, const sockaddr_in& peer) {
        std::string line;
        if (!simsupport::ReadLineBefore(client, &line))
            return;
        std::istringstream in(line);
        std::string word, serial;
        int command = 0, port = 0;
        // A line that does not parse, starts with another word or has a serial of 64 characters or
        // more gets no reply at all, which DHSIM_Register reports as -1.
        if (!(in >> word >> command >> serial >> port) || word != "REGISTER" || serial.size() >= 64)
            return;
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            sdk.Record(std::string(address) + " register " + std::to_string(command) + " " + serial);
        }
        // Called without the SDK's lock, so the handler may itself use calls that take it. The
        // reply waits for its result; with no handler the device is told -1.
        const int32_t result = fn ? fn(handle, address, static_cast<uint16_t>(port), command, serial.c_str(),
                                       static_cast<uint32_t>(serial.size()), user)
                                  : -1;
        const std::string reply = "DONE " + std::to_string(result) + "\n";
        if (::send(client, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) {
            // The device went away; nothing to tell it.
        }
    });
}

// Reads the file in blocks of 64 KiB and reports after each. A file of 150000 bytes gives 0,
// 65536, 131072 and 150000. The stop flag is looked at between blocks, so a stop waits for the
// callback in progress.
void RunUpgrade(Net::Upgrade* upgrade, int32_t handle)
{
    std::ifstream in(upgrade->path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const int64_t total = static_cast<int64_t>(in.tellg());
    in.seekg(0);
    std::vector<char> chunk(64 * 1024);
    int64_t done = 0;
    upgrade->fn(upgrade->login, handle, static_cast<int32_t>(total), 0, upgrade->user);
    while (!upgrade->stop && in && done < total) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last block is usually short and leaves the stream in a failed state, yet gcount()
        // still holds what was read, so done reaches the total.
        done += in.gcount();
        upgrade->fn(upgrade->login, handle, static_cast<int32_t>(total), static_cast<int32_t>(done), upgrade->user);
    }
}

} // namespace

void StopNetworkServices()
{
    Net& net = N();
    std::map<int32_t, std::unique_ptr<Worker>> searches, listeners;
    std::map<int32_t, std::unique_ptr<Net::Upgrade>> upgrades;
    std::map<std::string, std::unique_ptr<Worker>> responders;
    {
        // The maps are emptied under the lock and the threads joined after it. A callback still
        // running may call functions here that take net.mutex, and joining under the lock could
        // then wait for ever.
        std::lock_guard<std::mutex> guard(net.mutex);
        searches.swap(net.searches);
        listeners.swap(net.listeners);
        upgrades.swap(net.upgrades);
        responders.swap(net.responders);
        net.responderPort = 0;
    }
    for (auto& w : searches)
        w.second->Close();
    for (auto& w : listeners)
        w.second->Close();
    for (auto& u : upgrades) {
        u.second->stop = true;
        // An upgrade that was prepared but not sent has no thread to join.
        if (u.second->thread.joinable())
            u.second->thread.join();
    }
    for (auto& r : responders)
        r.second->Close();
}

} // namespace dhsim

using namespace dhsim;

extern "C" {

// Returns the port in use, or 0 on failure. Passing 0 keeps the current port or lets the system
// choose one.
DHNET_API int32_t DHSIM_SetSearchPort(uint16_t port)
{
    // Loopback, as every other listener of the stand-ins; a search from another local
    // address opens the port there too.
    return EnsureResponder("127.0.0.1", port);
}

// Searches from the given local address: the responders there are opened if needed, one probe is
// sent, and answers reach the callback from a thread until DHNET_StopSearchDevices. The callback
// may run before this call has returned the handle.
DHNET_API int32_t DHNET_StartSearchDevicesEx(const void* request80, void* reply4)
{
    DHSIM_ENTER(0);
    if (!request80)
        return Fail(DHNET_ERR_PARAM);
    DHNET_SearchRequest request;
    std::memcpy(&request, request80, sizeof request);
    // The caller's text may fill the whole field, so the end is forced before it is used as a
    // string.
    request.localAddress[sizeof request.localAddress - 1] = '\0';
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record(std::string(request.localAddress) + " DHNET_StartSearchDevicesEx");
    }
    const char* portText = std::getenv("ORVANE_DHNETSDK_SEARCH_PORT");
    const uint16_t port =
        EnsureResponder(request.localAddress, portText ? static_cast<uint16_t>(std::atoi(portText)) : 0);
    // A second socket on a port of its own, from which the probe leaves and to which the answers
    // return.
    const int fd = UdpSocket(request.localAddress, 0);
    // Both results are checked together, so the socket is closed when only the responder failed.
    if (port == 0 || fd < 0) {
        if (fd >= 0)
            ::close(fd);
        return Fail(DHNET_ERR_NETWORK);
    }
    // The probe goes to the devices' port at the local address it leaves from.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, request.localAddress, &to.sin_addr);
    auto worker = std::make_unique<Worker>();
    if (!worker->Open(fd)) {
        ::close(fd);
        return Fail(DHNET_ERR_NETWORK);
    }
    Net& net = N();
    std::lock_guard<std::mutex> guard(net.mutex);
    const int32_t handle = net.next++;
    worker->thread = std::thread(Collect, worker.get(), request.callback, request.user, handle);
    if (::sendto(fd, kProbe, sizeof kProbe - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        // The thread is already running, so it has to be ended and joined before the worker goes
        // out of scope. The handle was not entered in the map yet.
        worker->Close();
        return Fail(DHNET_ERR_NETWORK);
    }
    net.searches[handle] = std::move(worker);
    if (reply4)
        std::memset(reply4, 0, 4);
    Succeed();
    return handle;
}

DHNET_API int32_t DHNET_StopSearchDevices(int32_t search)
{
    DHSIM_ENTER(0);
    std::unique_ptr<Worker> worker;
    {
        Net& net = N();
        std::lock_guard<std::mutex> guard(net.mutex);
        auto it = net.searches.find(search);
        if (it == net.searches.end())
            return Fail(DHNET_ERR_HANDLE);
        // Taken out of the map under the lock and closed outside it, so a callback in progress can
        // still use the other services. After the join no further results arrive, which also means
        // this call must not come from the search's own callback.
        worker = std::move(it->second);
        net.searches.erase(it);
    }
    worker->Close();
    Succeed();
    return 1;
}

// Opens a TCP port for devices that report in by themselves. Each accepted line goes through
// Listen() to the handler, with the returned handle as its first argument.
DHNET_API int32_t DHNET_ListenServer(const char* address, uint16_t port, int32_t, DHNET_RegisterFn fn, intptr_t user)
{
    DHSIM_ENTER(0);
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record(std::string(address ? address : "") + " DHNET_ListenServer port " + std::to_string(port));
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(DHNET_ERR_NETWORK);
    // Address reuse lets the port be bound again at once after a stop, while old connections are
    // still winding down.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (!address || ::inet_pton(AF_INET, address, &at.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return Fail(DHNET_ERR_NETWORK);
    }
    auto worker = std::make_unique<Worker>();
    if (!worker->Open(fd)) {
        ::close(fd);
        return Fail(DHNET_ERR_NETWORK);
    }
    Net& net = N();
    std::lock_guard<std::mutex> guard(net.mutex);
    const int32_t handle = net.next++;
    worker->thread = std::thread(Listen, worker.get(), handle, fn, user);
    net.listeners[handle] = std::move(worker);
    Succeed();
    return handle;
}

DHNET_API int32_t DHNET_StopListenServer(int32_t listener)
{
    DHSIM_ENTER(0);
    std::unique_ptr<Worker> worker;
    {
        Net& net = N();
        std::lock_guard<std::mutex> guard(net.mutex);
        auto it = net.listeners.find(listener);
        if (it == net.listeners.end())
            return Fail(DHNET_ERR_HANDLE);
        worker = std::move(it->second);
        net.listeners.erase(it);
    }
    // Joins the listening thread with net.mutex already released. The SDK's lock is taken only
    // after this, because Listen() needs it for a line it is still handling.
    worker->Close();
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_StopListenServer " + std::to_string(listener));
    Succeed();
    return 1;
}

// Plays a device that registers with the listener, and waits for the answer. Returns what the
// handler returned; -1 also stands for a failure on the way, so the two cannot be told apart.
DHNET_API int32_t DHSIM_Register(const char* listenAddress, uint16_t port, const char* serial, const char* deviceAddress,
                                 uint16_t devicePort, int32_t command)
{
    if (!listenAddress || !serial || !deviceAddress)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Bound to the device's address first, because the listener takes the address from the
    // connection and not from the line. The local port stays 0 and is chosen by the system; the
    // device's port travels as text.
    if (::inet_pton(AF_INET, deviceAddress, &from.sin_addr) != 1 || ::inet_pton(AF_INET, listenAddress, &to.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string line = "REGISTER " + std::to_string(command) + " " + serial + " " + std::to_string(devicePort) + "\n";
    std::string reply;
    const bool ok = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()) &&
                    simsupport::ReadLineBefore(fd, &reply);
    ::close(fd);
    // The listener answers after its handler returned: the registration is complete.
    return ok && reply.rfind("DONE ", 0) == 0 ? std::atoi(reply.c_str() + 5) : -1;
}

// Only prepares the upgrade: the file must open and a callback must be given, but nothing is read
// or reported until DHNET_SendUpgrade.
DHNET_API int32_t DHNET_StartUpgrade(int32_t login, int32_t type, const char* path, DHNET_UpgradeFn fn, intptr_t user)
{
    DHSIM_ENTER(0);
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- DHNET_StartUpgrade " + std::to_string(login) + " type " + std::to_string(type) + " " +
                   (path ? path : ""));
        if (!sdk.DeviceOf(login))
            return 0;
    }
    if (!path || !fn || !std::ifstream(path, std::ios::binary))
        return Fail(DHNET_ERR_FILE);
    auto upgrade = std::make_unique<Net::Upgrade>();
    upgrade->login = login;
    upgrade->path = path;
    upgrade->fn = fn;
    upgrade->user = user;
    Net& net = N();
    std::lock_guard<std::mutex> guard(net.mutex);
    const int32_t handle = net.next++;
    net.upgrades[handle] = std::move(upgrade);
    Succeed();
    return handle;
}

DHNET_API int32_t DHNET_SendUpgrade(int32_t upgrade)
{
    DHSIM_ENTER(0);
    Net& net = N();
    std::lock_guard<std::mutex> guard(net.mutex);
    auto it = net.upgrades.find(upgrade);
    // A thread stays joinable even after it has finished, so each handle can be sent only once,
    // also when the first run is complete.
    if (it == net.upgrades.end() || it->second->thread.joinable())
        return Fail(DHNET_ERR_HANDLE);
    it->second->thread = std::thread(RunUpgrade, it->second.get(), upgrade);
    Succeed();
    return 1;
}

DHNET_API int32_t DHNET_StopUpgrade(int32_t upgrade)
{
    DHSIM_ENTER(0);
    std::unique_ptr<Net::Upgrade> entry;
    {
        Net& net = N();
        std::lock_guard<std::mutex> guard(net.mutex);
        auto it = net.upgrades.find(upgrade);
        if (it == net.upgrades.end())
            return Fail(DHNET_ERR_HANDLE);
        // Moving the pointer leaves the object where it is, so the running thread keeps a valid
        // address. The entry is freed at the end of this function, after the join.
        entry = std::move(it->second);
        net.upgrades.erase(it);
    }
    entry->stop = true;
    if (entry->thread.joinable())
        entry->thread.join();
    Succeed();
    return 1;
}

} // extern "C"
