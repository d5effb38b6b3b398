// The simulated face servers: logins, the analysis start, cameras and the libraries each is
// watched against, analysis nodes, free commands and counters, all kept in memory for the
// life of the process, so that what one login changes the next query shows.
#include "FaceServerSdk.h"
#include "FsServerFile.h"

#include "SimCallLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fssim {
namespace {

struct Server {
    ServerConfig config;
    std::vector<CameraConfig> cameras;
    std::vector<std::string> commands;
    int32_t nextKey = 1;
};

struct Login {
    size_t server = 0;
    bool started = false;
};

struct Sim {
    std::mutex mutex;
    bool loaded = false;
    std::vector<Server> servers;
    std::map<int32_t, Login> logins;
    int32_t nextLogin = 1;
    simsupport::CallLog log{{10000, 5000, 0, 0}};

    static Sim& Get()
    {
        static Sim sim;
        return sim;
    }

    void Replace(std::vector<ServerConfig> configs)
    {
        servers.clear();
        logins.clear();
        for (ServerConfig& c : configs) {
            Server s;
            s.cameras = c.cameras;
            s.config = std::move(c);
            servers.push_back(std::move(s));
        }
        loaded = true;
    }

    // The first call reads the file the environment names; a file that can not be read
    // leaves no server, and says why once.
    void LoadFromEnvironment()
    {
        if (loaded)
            return;
        loaded = true;
        const char* path = std::getenv("ORVANE_FACESERVER_SERVERS");
        if (!path || !*path)
            return;
        std::vector<ServerConfig> configs;
        std::string error;
        if (!LoadServerFile(path, &configs, &error)) {
            std::fprintf(stderr, "faceserver: %s\n", error.c_str());
            return;
        }
        Replace(std::move(configs));
    }

    void Record(const Server& server, const std::string& call)
    {
        const std::string line = call + " " + server.config.address + ":" + std::to_string(server.config.port);
        log.Add(line);
        if (!server.config.callLog.empty())
            simsupport::AppendLine(server.config.callLog, simsupport::LocalStampMillis() + " " + line);
    }
};

std::string Text(const void* record, size_t offset, size_t size)
{
    const char* p = static_cast<const char*>(record) + offset;
    return std::string(p, strnlen(p, size));
}

int32_t Word(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(record) + offset, 4);
    return value;
}

void PutText(void* record, size_t offset, size_t size, const std::string& text)
{
    char* p = static_cast<char*>(record) + offset;
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

void PutWord(void* record, size_t offset, int32_t value)
{
    std::memcpy(static_cast<char*>(record) + offset, &value, 4);
}

void WriteCamera(const CameraConfig& c, void* out)
{
    std::memset(out, 0, FSNET_CAMERA_SIZE);
    PutText(out, FSNET_CAMERA_KEY, FSNET_CAMERA_KEY_SIZE, c.key);
    PutText(out, FSNET_CAMERA_ADDRESS, FSNET_CAMERA_ADDRESS_SIZE, c.address);
    PutWord(out, FSNET_CAMERA_PORT, c.port);
    PutWord(out, FSNET_CAMERA_CHANNEL, c.channel);
    PutWord(out, FSNET_CAMERA_EXTRA, c.extra);
    PutWord(out, FSNET_CAMERA_LIBRARY_COUNT, static_cast<int32_t>(c.libraries.size()));
    for (size_t i = 0; i < c.libraries.size(); ++i)
        PutText(out, FSNET_CAMERA_LIBRARY_IDS + i * FSNET_CAMERA_LIBRARY_SIZE, FSNET_CAMERA_LIBRARY_SIZE,
                c.libraries[i]);
}

// Runs body(server, login) under the lock for a login handle; the login's error otherwise.
template <typename Body>
int32_t WithLogin(int32_t handle, Body body)
{
    Sim& sim = Sim::Get();
    std::lock_guard<std::mutex> guard(sim.mutex);
    sim.LoadFromEnvironment();
    const auto login = sim.logins.find(handle);
    if (login == sim.logins.end())
        return FSNET_ERR_NOT_LOGGED_IN;
    return body(sim, sim.servers[login->second.server], login->second);
}

std::vector<CameraConfig>::iterator CameraOf(Server& server, const std::string& key)
{
    return std::find_if(server.cameras.begin(), server.cameras.end(),
                        [&](const CameraConfig& c) { return c.key == key; });
}

// A key text as the caller passed it: non-empty and within the record's field.
bool GoodText(const char* text, size_t field) { return text && *text && strnlen(text, field) < field; }

} // namespace
} // namespace fssim

using namespace fssim;

FSNET_API int32_t FSNET_Login(const char* address, int32_t port, const char* user, const char* password)
{
    if (!address || !user || !password || port <= 0)
        return FSNET_ERR_PARAM;
    Sim& sim = Sim::Get();
    std::lock_guard<std::mutex> guard(sim.mutex);
    sim.LoadFromEnvironment();
    for (size_t i = 0; i < sim.servers.size(); ++i) {
        const Server& s = sim.servers[i];
        if (s.config.address != address || s.config.port != port)
            continue;
        if (s.config.user != user || s.config.password != password) {
            sim.Record(s, "Login refused");
            return FSNET_ERR_PASSWORD;
        }
        const int32_t handle = sim.nextLogin++;
        sim.logins[handle] = Login{i, false};
        sim.Record(s, "Login");
        return handle;
    }
    return FSNET_ERR_NO_SERVER;
}

FSNET_API int32_t FSNET_Logout(int32_t login)
{
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        sim.Record(server, "Logout");
        sim.logins.erase(login);
        return 0;
    });
}

FSNET_API int32_t FSNET_Start(int32_t login)
{
    return WithLogin(login, [&](Sim& sim, Server& server, Login& l) {
        l.started = true;
        sim.Record(server, "Start");
        return 0;
    });
}

FSNET_API int32_t FSNET_GetNodes(int32_t login, void* out, int32_t max, int32_t* count)
{
    if (count)
        *count = 0;
    if (!out || max <= 0 || !count)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim&, Server& server, Login&) {
        int32_t n = 0;
        for (const NodeConfig& node : server.config.nodes) {
            if (n >= max)
                break;
            void* record = static_cast<char*>(out) + static_cast<size_t>(n) * FSNET_NODE_SIZE;
            std::memset(record, 0, FSNET_NODE_SIZE);
            PutText(record, FSNET_NODE_NAME, FSNET_NODE_ADDRESS - FSNET_NODE_NAME, node.name);
            PutText(record, FSNET_NODE_ADDRESS, FSNET_NODE_PORT - FSNET_NODE_ADDRESS, node.address);
            PutWord(record, FSNET_NODE_PORT, node.port);
            PutWord(record, FSNET_NODE_STATE, node.state);
            ++n;
        }
        *count = n;
        return 0;
    });
}

FSNET_API int32_t FSNET_GetCameras(int32_t login, void* out, int32_t max, int32_t* count)
{
    if (count)
        *count = 0;
    if (!out || max <= 0 || !count)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim&, Server& server, Login& l) {
        if (!l.started)
            return static_cast<int32_t>(FSNET_ERR_NOT_STARTED);
        int32_t n = 0;
        for (const CameraConfig& c : server.cameras) {
            if (n >= max)
                break;
            WriteCamera(c, static_cast<char*>(out) + static_cast<size_t>(n) * FSNET_CAMERA_SIZE);
            ++n;
        }
        *count = n;
        return 0;
    });
}

FSNET_API int32_t FSNET_AddCamera(int32_t login, void* camera, int32_t mode)
{
    if (!camera || mode < 0)
        return FSNET_ERR_PARAM;
    const std::string address = Text(camera, FSNET_CAMERA_ADDRESS, FSNET_CAMERA_ADDRESS_SIZE);
    const int32_t port = Word(camera, FSNET_CAMERA_PORT), channel = Word(camera, FSNET_CAMERA_CHANNEL);
    if (address.empty() || address.size() >= FSNET_CAMERA_ADDRESS_SIZE || port < 0 || channel < 0)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        auto known = std::find_if(server.cameras.begin(), server.cameras.end(), [&](const CameraConfig& c) {
            return c.address == address && c.port == port && c.channel == channel;
        });
        if (known == server.cameras.end()) {
            if (static_cast<int32_t>(server.cameras.size()) >= server.config.maxCameras) {
                sim.Record(server, "AddCamera full");
                return static_cast<int32_t>(FSNET_ERR_FULL);
            }
            CameraConfig c;
            // A key the file's cameras do not already use.
            do
                c.key = "fs-cam-" + std::to_string(server.nextKey++);
            while (CameraOf(server, c.key) != server.cameras.end());
            c.address = address;
            c.port = port;
            c.channel = channel;
            c.extra = Word(camera, FSNET_CAMERA_EXTRA);
            server.cameras.push_back(std::move(c));
            known = server.cameras.end() - 1;
        }
        PutText(camera, FSNET_CAMERA_KEY, FSNET_CAMERA_KEY_SIZE, known->key);
        sim.Record(server, "AddCamera " + known->key + " mode=" + std::to_string(mode));
        return 0;
    });
}

FSNET_API int32_t FSNET_PutCamera(int32_t login, const void* camera)
{
    if (!camera)
        return FSNET_ERR_PARAM;
    const std::string key = Text(camera, FSNET_CAMERA_KEY, FSNET_CAMERA_KEY_SIZE);
    const std::string address = Text(camera, FSNET_CAMERA_ADDRESS, FSNET_CAMERA_ADDRESS_SIZE);
    if (key.empty() || address.empty() || address.size() >= FSNET_CAMERA_ADDRESS_SIZE ||
        Word(camera, FSNET_CAMERA_PORT) < 0 || Word(camera, FSNET_CAMERA_CHANNEL) < 0)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        const auto c = CameraOf(server, key);
        if (c == server.cameras.end())
            return static_cast<int32_t>(FSNET_ERR_NOT_FOUND);
        c->address = address;
        c->port = Word(camera, FSNET_CAMERA_PORT);
        c->channel = Word(camera, FSNET_CAMERA_CHANNEL);
        c->extra = Word(camera, FSNET_CAMERA_EXTRA);
        sim.Record(server, "PutCamera " + key);
        return 0;
    });
}

FSNET_API int32_t FSNET_RemoveCamera(int32_t login, const char* key)
{
    if (!GoodText(key, FSNET_CAMERA_KEY_SIZE))
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        const auto c = CameraOf(server, key);
        if (c == server.cameras.end())
            return static_cast<int32_t>(FSNET_ERR_NOT_FOUND);
        server.cameras.erase(c);
        sim.Record(server, std::string("RemoveCamera ") + key);
        return 0;
    });
}

FSNET_API int32_t FSNET_BindCamera(int32_t login, const char* key, const char* library)
{
    if (!GoodText(key, FSNET_CAMERA_KEY_SIZE) || !GoodText(library, FSNET_CAMERA_LIBRARY_SIZE))
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        const auto c = CameraOf(server, key);
        if (c == server.cameras.end())
            return static_cast<int32_t>(FSNET_ERR_NOT_FOUND);
        if (std::find(c->libraries.begin(), c->libraries.end(), library) != c->libraries.end())
            return static_cast<int32_t>(FSNET_ERR_EXISTS);
        if (c->libraries.size() >= FSNET_CAMERA_LIBRARIES)
            return static_cast<int32_t>(FSNET_ERR_FULL);
        c->libraries.emplace_back(library);
        sim.Record(server, std::string("BindCamera ") + key + " " + library);
        return 0;
    });
}

FSNET_API int32_t FSNET_UnbindCamera(int32_t login, const char* key, const char* library)
{
    if (!GoodText(key, FSNET_CAMERA_KEY_SIZE) || !GoodText(library, FSNET_CAMERA_LIBRARY_SIZE))
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        const auto c = CameraOf(server, key);
        if (c == server.cameras.end())
            return static_cast<int32_t>(FSNET_ERR_NOT_FOUND);
        const auto bound = std::find(c->libraries.begin(), c->libraries.end(), library);
        if (bound == c->libraries.end())
            return static_cast<int32_t>(FSNET_ERR_NOT_FOUND);
        c->libraries.erase(bound);
        sim.Record(server, std::string("UnbindCamera ") + key + " " + library);
        return 0;
    });
}

FSNET_API int32_t FSNET_Command(int32_t login, int32_t kind, const char* text)
{
    if ((kind != 1 && kind != 2) || !text || !*text)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim& sim, Server& server, Login&) {
        server.commands.emplace_back(text);
        sim.Record(server, "Command " + std::to_string(kind) + " " + text);
        return 0;
    });
}

FSNET_API int32_t FSNET_GetCounters(int32_t login, int32_t* cameras, int32_t* bindings, int32_t* commands)
{
    if (!cameras || !bindings || !commands)
        return FSNET_ERR_PARAM;
    return WithLogin(login, [&](Sim&, Server& server, Login&) {
        int32_t bound = 0;
        for (const CameraConfig& c : server.cameras)
            bound += static_cast<int32_t>(c.libraries.size());
        *cameras = static_cast<int32_t>(server.cameras.size());
        *bindings = bound;
        *commands = static_cast<int32_t>(server.commands.size());
        return 0;
    });
}

FSNET_API int32_t FSSIM_LoadServerFile(const char* path, char* error, int32_t errorSize)
{
    std::vector<ServerConfig> configs;
    std::string why;
    if (!path || !LoadServerFile(path, &configs, &why)) {
        if (error && errorSize > 0)
            std::snprintf(error, static_cast<size_t>(errorSize), "%s", path ? why.c_str() : "no path");
        return -1;
    }
    Sim& sim = Sim::Get();
    std::lock_guard<std::mutex> guard(sim.mutex);
    sim.Replace(std::move(configs));
    return 0;
}

FSNET_API int32_t FSSIM_CallLog(char* out, int32_t size)
{
    return Sim::Get().log.CopyTo(out, size);
}

FSNET_API void FSSIM_ClearCallLog(void)
{
    Sim::Get().log.Clear();
}
