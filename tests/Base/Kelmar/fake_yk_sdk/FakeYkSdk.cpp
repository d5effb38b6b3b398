// A stand-in for SkyvaultPlatformSDK with the same fifteen Yk_SDK_ exports, loaded by the tests
// in its place (its soname is the SDK's, so onvifbridge binds to it), to drive onvifbridge
// through the Datarelay host with streams, search results and refusals the test chooses.
//
// The test steers it through files in the folder named by ORVANE_FAKE_YK_DIR, read at each
// call:
//   fail    names of calls to refuse, one per line (Login, RealPlay, StopRealPlay, PTZControl,
//           SearchDevices); a refused call answers the SDK's code for it
//   stream  the path of an H.264 Annex B file every live stream delivers once, in chunks of
//           1 to 4 NAL units (each chunk starts at a start code), from a seeded generator
//   seed    the generator's seed (default 1)
//   search  search results, one per line: "<onvif flag> <port> <address>"
//   hold    while this file exists, live streams deliver nothing; every call into the
//           library looks again and lets held streams go on
//   calls   (written) one line per PTZ command and stop: "PTZ <login> <channel> <code> <stop>",
//           "STOP <play>"
#include "Yk_SDK.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string control_path(const char* name)
{
    const char* dir = std::getenv("ORVANE_FAKE_YK_DIR");
    return dir ? std::string(dir) + "/" + name : std::string();
}

std::string read_control(const char* name)
{
    std::ifstream f(control_path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool refused(const char* call)
{
    std::istringstream lines(read_control("fail"));
    std::string line;
    while (std::getline(lines, line))
        if (line == call) return true;
    return false;
}

void log_call(const std::string& line)
{
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    std::ofstream(control_path("calls"), std::ios::app) << line << "\n";
}

std::vector<size_t> start_codes(const std::vector<uint8_t>& s)
{
    std::vector<size_t> at;
    for (size_t i = 0; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && (s[i + 2] == 1 || (s[i + 2] == 0 && s[i + 3] == 1))) {
            at.push_back(i);
            i += 2;
        }
    return at;
}

struct play {
    std::thread feeder;
    std::atomic<bool> stop{false};
};

bool held()
{
    return std::ifstream(control_path("hold")).good();
}

// Held streams wait here; each export wakes them to look at the control folder again.
std::mutex hold_lock;
std::condition_variable hold_changed;

void poke()
{
    std::lock_guard<std::mutex> g(hold_lock);
    hold_changed.notify_all();
}

std::mutex state_lock;
int32_t next_login = 100;
int32_t next_play = 1;
std::set<int32_t> logins;
std::map<int32_t, std::unique_ptr<play>> plays;

void feed(int32_t handle, play* self, Yk_StreamCallback callback, intptr_t user)
{
    const std::string path = read_control("stream");
    std::ifstream f(path.substr(0, path.find('\n')), std::ios::binary);
    const std::vector<uint8_t> s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string seed_text = read_control("seed");
    std::mt19937 rng(seed_text.empty() ? 1u : static_cast<unsigned>(std::strtoul(seed_text.c_str(), nullptr, 10)));
    const std::vector<size_t> starts = start_codes(s);
    for (size_t i = 0; i < starts.size();) {
        {
            std::unique_lock<std::mutex> g(hold_lock);
            hold_changed.wait(g, [&] { return self->stop.load() || !held(); });
        }
        if (self->stop.load())
            return;
        const size_t take = 1 + rng() % 4;
        const size_t from = starts[i];
        const size_t to = i + take < starts.size() ? starts[i + take] : s.size();
        callback(handle, 0, s.data() + from, static_cast<int32_t>(to - from), user);
        i += take;
    }
}

void join_all()
{
    std::map<int32_t, std::unique_ptr<play>> gone;
    {
        std::lock_guard<std::mutex> g(state_lock);
        gone.swap(plays);
    }
    for (auto& p : gone)
        p.second->stop = true;
    poke();
    for (auto& p : gone)
        if (p.second->feeder.joinable()) p.second->feeder.join();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t Yk_SDK_Init(Yk_StateCallback, intptr_t) { return 0; }

__attribute__((visibility("default"))) int32_t Yk_SDK_Cleanup(void)
{
    join_all();
    std::lock_guard<std::mutex> g(state_lock);
    logins.clear();
    return 0;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_Login(const char*, int32_t, const char*, const char*, int32_t mode,
                                                            int32_t* out)
{
    if (mode != 1) return YK_ERR_ARGUMENT;
    if (refused("Login")) return 8 - YK_INNER_BASE;
    std::lock_guard<std::mutex> g(state_lock);
    const int32_t login = next_login++;
    logins.insert(login);
    if (out) {
        out[0] = 4;
        out[1] = 1;
    }
    return login;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_Logout(int32_t login)
{
    std::lock_guard<std::mutex> g(state_lock);
    return logins.erase(login) ? 0 : YK_ERR_HANDLE;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_RealPlay(int32_t login, int32_t, Yk_StreamCallback callback,
                                                               intptr_t user, int32_t)
{
    if (refused("RealPlay")) return YK_ERR_STREAM_OPEN;
    std::lock_guard<std::mutex> g(state_lock);
    if (!logins.count(login)) return YK_ERR_HANDLE;
    const int32_t handle = next_play++;
    std::unique_ptr<play> p(new play);
    if (callback) p->feeder = std::thread(feed, handle, p.get(), callback, user);
    plays[handle] = std::move(p);
    return handle;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_StopRealPlay(int32_t handle)
{
    std::unique_ptr<play> p;
    {
        std::lock_guard<std::mutex> g(state_lock);
        auto it = plays.find(handle);
        if (it != plays.end()) {
            p = std::move(it->second);
            plays.erase(it);
        }
    }
    if (p) {
        p->stop = true;
        poke();
        if (p->feeder.joinable()) p->feeder.join();
    }
    log_call("STOP " + std::to_string(handle));
    if (!p) return YK_ERR_HANDLE;
    return refused("StopRealPlay") ? YK_ERR_NO_STREAM : 0;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_PTZControl(int32_t login, int32_t channel, int32_t cmd, int32_t,
                                                                 int32_t, int32_t, int32_t stop)
{
    poke();
    log_call("PTZ " + std::to_string(login) + " " + std::to_string(channel) + " " + std::to_string(cmd) + " " +
             std::to_string(stop));
    if (refused("PTZControl")) return YK_ERR_NOT_LOGGED_IN;
    std::lock_guard<std::mutex> g(state_lock);
    return logins.count(login) ? 0 : YK_ERR_HANDLE;
}

__attribute__((visibility("default"))) intptr_t Yk_SDK_SetDVRMessCallBack(Yk_MessageCallback, intptr_t user)
{
    return user;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_StartListen(int32_t) { return 0; }
__attribute__((visibility("default"))) int32_t Yk_SDK_StopListen(int32_t) { return 0; }

__attribute__((visibility("default"))) int32_t Yk_SDK_SetAlarmPort(int32_t port)
{
    return port >= 1 && port <= 65534 ? 0 : YK_ERR_GENERIC;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_SearchDevices(Yk_SearchRecord* buffer, int32_t size,
                                                                    int32_t* written, int32_t, int32_t kind)
{
    if (kind != 1) return YK_ERR_ARGUMENT;
    if (refused("SearchDevices")) return 13 - YK_INNER_BASE;
    const int32_t room = size / static_cast<int32_t>(sizeof(Yk_SearchRecord));
    std::istringstream lines(read_control("search"));
    std::string line;
    int32_t n = 0;
    while (n < room && std::getline(lines, line)) {
        std::istringstream words(line);
        Yk_SearchRecord r;
        std::memset(&r, 0, sizeof r);
        std::string address;
        if (!(words >> r.onvif >> r.port)) continue;
        std::getline(words >> std::ws, address);
        std::snprintf(r.address, sizeof r.address, "%s", address.c_str());
        buffer[n++] = r;
    }
    if (written) *written = n * static_cast<int32_t>(sizeof(Yk_SearchRecord));
    return 0;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_QueryRecord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                                  Yk_RecordInfo*, int32_t* count)
{
    if (count) *count = 0;
    return 0;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_StartRecord(int32_t, int32_t, int32_t, int32_t, Yk_StreamCallback,
                                                                  intptr_t)
{
    return YK_ERR_GENERIC;
}

__attribute__((visibility("default"))) int32_t Yk_SDK_StopRecord(int32_t) { return YK_ERR_HANDLE; }

}  // extern "C"
