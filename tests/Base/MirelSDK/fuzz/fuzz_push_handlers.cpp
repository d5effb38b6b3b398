// Fuzz target over the session manager's push handlers as the listener calls them, with one
// terminal logged in (a scripted loopback terminal that accepts every command), heartbeat and
// recognition callbacks set and listening on. The first input byte picks the handler and the
// sender (the terminal's own address or another); the rest is the push body. Whatever reaches
// a callback must be terminated text and a picture within its body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../../Ftp/support/loopback_tools.h"
#include "session/SessionManager.h"
#include "support/scripted_http_peer.h"

namespace {

size_t g_bodySize = 0;

template <size_t N>
void check_terminated(const char (&field)[N])
{
    if (strnlen(field, N) >= N) std::abort();
}

void on_heartbeat(int64_t, Mrl_DeviceInfoRecord* r, int64_t)
{
    check_terminated(r->deviceKey);
    check_terminated(r->ip);
    check_terminated(r->version);
}

void on_event(int64_t, Mrl_EventRecord* r, int64_t)
{
    check_terminated(r->deviceKey);
    check_terminated(r->personId);
    check_terminated(r->ip);
    check_terminated(r->type);
    check_terminated(r->path);
    if (r->pictureLength < 0 || static_cast<size_t>(r->pictureLength) > g_bodySize) std::abort();
    if (r->pictureLength > 0 && !r->picture) std::abort();
    volatile unsigned char sum = 0;
    for (int32_t i = 0; i < r->pictureLength; ++i) sum = sum + r->picture[i];
}

struct World {
    mirel_test::ScriptedHttpPeer terminal{"127.0.0.1", [](int fd, const std::string&) {
        const std::string body = "{\"result\":1,\"success\":true,\"data\":\"84E0F420576700A4\"}";
        mirel_test::ScriptedHttpPeer::write_all(
            fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }};
    mirel::CSessionManager manager{mirel::Settings{}, std::make_shared<mirel::SystemClock>()};
    int64_t handle = 0;

    World()
    {
        if (terminal.port() <= 0 || !manager.Init("127.0.0.1", test_tools::free_port())) std::abort();
        manager.SetEventCallback(on_event, 7);
        int32_t step = -1;
        handle = manager.Login("127.0.0.1", terminal.port(), "12345678", &step, 1, 3000);
        if (!handle || !manager.GetDeviceInfo(handle, on_heartbeat, 9) || !manager.StartListen(handle)) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string source = (data[0] & 2) ? "127.0.0.9" : "127.0.0.1";
    g_bodySize = body.size();
    if (data[0] & 1)
        world.manager.OnRecognition(body, source);
    else
        world.manager.OnHeartbeat(body, source);
    return 0;
}
