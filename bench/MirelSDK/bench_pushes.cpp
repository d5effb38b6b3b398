// 5,000 heartbeat pushes from 64 clients at once, each a new connection from the terminal's own
// address: through the SDK's listener (sender check, parsing, session look-up, the device-info
// callback) beside a bare CivetWeb server with the same options that only answers "OK".
#include <benchmark/benchmark.h>
#include <civetweb.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/SessionManager.h"
#include "support/face_terminal_peer.h"

namespace {

constexpr int kPushes = 5000;
constexpr int kClients = 64;
const char* kTerminal = "127.0.0.81";

std::atomic<int> g_callbacks{0};
void on_heartbeat(int64_t, Mrl_DeviceInfoRecord*, int64_t) { ++g_callbacks; }

// One push from the terminal's address; true when "200" came back.
bool push(int port, const std::string& request)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, kTerminal, &from.sin_addr);
    bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    bool ok = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string reply;
        char buf[512];
        ssize_t n;
        while ((n = recv(s, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
        ok = reply.compare(0, 12, "HTTP/1.1 200") == 0;
    }
    ::close(s);
    return ok;
}

int run_load(benchmark::State& state, int port)
{
    const std::string body =
        "{\"deviceKey\":\"84E0F420576700A4\",\"time\":\"1700000123\",\"ip\":\"127.0.0.81\",\"personCount\":\"3\","
        "\"faceCount\":\"7\",\"version\":\"V1.2\"}";
    const std::string request = "POST /heartbeat HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::atomic<int> ok{0};
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                for (int i = c; i < kPushes; i += kClients)
                    if (push(port, request)) ++ok;
            });
        for (auto& t : clients) t.join();
    }
    state.counters["pushes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPushes), benchmark::Counter::kIsRate);
    state.counters["answered"] = ok.load();
    return ok.load();
}

void BM_SdkListener(benchmark::State& state)
{
    mirel_test::FaceTerminalPeer terminal(kTerminal);
    if (!terminal.ok()) return state.SkipWithError("no terminal");
    mirel::CSessionManager m(mirel::Settings{}, std::make_shared<mirel::SystemClock>());
    const int port = test_tools::free_port();
    m.Init("127.0.0.1", port);
    int32_t step = -1;
    const int64_t h = m.Login(kTerminal, terminal.port(), terminal.password().c_str(), &step, 0, 3000);
    if (!h || !m.GetDeviceInfo(h, on_heartbeat, 0)) return state.SkipWithError("no session");
    g_callbacks = 0;
    run_load(state, port);
    state.counters["callbacks"] = g_callbacks.load();
    m.UnInit();
}
BENCHMARK(BM_SdkListener)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int bare_ok(mg_connection* conn, void*)
{
    char buf[4096];
    while (mg_read(conn, buf, sizeof buf) > 0) {
    }
    mg_printf(conn, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
    return 200;
}

void BM_BareCivetweb(benchmark::State& state)
{
    const int port = test_tools::free_port();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const char* options[] = {"listening_ports", address.c_str(), "num_threads", "1", "connection_queue", "32",
                             "listen_backlog", "64", "request_timeout_ms", "10000", "enable_keep_alive", "no", nullptr};
    mg_callbacks callbacks{};
    mg_context* ctx = mg_start(&callbacks, nullptr, options);
    if (!ctx) return state.SkipWithError("no server");
    mg_set_request_handler(ctx, "/", bare_ok, nullptr);
    run_load(state, port);
    mg_stop(ctx);
}
BENCHMARK(BM_BareCivetweb)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
