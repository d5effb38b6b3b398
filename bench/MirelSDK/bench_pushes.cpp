// 5,000 heartbeat pushes from 64 clients at once, each a new connection from its terminal's
// address (64 addresses; the first one is logged in): through the SDK's listener (sender check,
// parsing, session look-up, the device-info callback) beside a bare CivetWeb server that only
// answers "OK"; and the same pushes through the listener while one slow sender always holds a
// connection (a large push announced and trickled, opened again whenever it is cut off), timed
// in the same run against the pushes without it.
#include <benchmark/benchmark.h>
#include <civetweb.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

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

std::string terminal_address(int c) { return c == 0 ? std::string(kTerminal) : "127.0.1." + std::to_string(c); }

// One push from a terminal's address; true when "200" came back.
bool push(int port, const std::string& request, const std::string& address)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &from.sin_addr);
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

std::string heartbeat_request()
{
    const std::string body =
        "{\"deviceKey\":\"84E0F420576700A4\",\"time\":\"1700000123\",\"ip\":\"127.0.0.81\",\"personCount\":\"3\","
        "\"faceCount\":\"7\",\"version\":\"V1.2\"}";
    return "POST /heartbeat HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The 5,000 pushes once; the number answered 200.
int push_all(int port)
{
    const std::string request = heartbeat_request();
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = c; i < kPushes; i += kClients)
                if (push(port, request, terminal_address(c))) ++ok;
        });
    for (auto& t : clients) t.join();
    return ok.load();
}

int run_load(benchmark::State& state, int port)
{
    std::atomic<int> ok{0};
    for (auto _ : state) ok += push_all(port);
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

// Holds one connection to the listener from its own address until told to stop: a push of
// 100,000 bytes announced, then a byte every 100 ms; when the listener cuts it off, another.
class SlowSender {
public:
    explicit SlowSender(int port) : thread_([this, port] { run(port); }) {}
    ~SlowSender()
    {
        stop_ = true;
        thread_.join();
    }
    int connections() const { return connections_.load(); }

private:
    void run(int port)
    {
        while (!stop_) {
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            inet_pton(AF_INET, "127.0.2.1", &from.sin_addr);
            bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
            if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                ++connections_;
                const std::string head = "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\n";
                bool open = send(s, head.data(), head.size(), MSG_NOSIGNAL) > 0;
                while (open && !stop_) {
                    pollfd p{s, POLLIN, 0};
                    if (poll(&p, 1, 100) > 0) break;  // cut off
                    open = send(s, "x", 1, MSG_NOSIGNAL) == 1;
                }
            }
            ::close(s);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

void BM_SdkListenerBesideASlowSender(benchmark::State& state)
{
    mirel_test::FaceTerminalPeer terminal(kTerminal);
    if (!terminal.ok()) return state.SkipWithError("no terminal");
    mirel::CSessionManager m(mirel::Settings{}, std::make_shared<mirel::SystemClock>());
    const int port = test_tools::free_port();
    m.Init("127.0.0.1", port);
    int32_t step = -1;
    const int64_t h = m.Login(kTerminal, terminal.port(), terminal.password().c_str(), &step, 0, 3000);
    if (!h || !m.GetDeviceInfo(h, on_heartbeat, 0)) return state.SkipWithError("no session");
    using Clock = std::chrono::steady_clock;
    double plainMs = 0, slowMs = 0;
    int plainOk = 0, slowOk = 0, slowConnections = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainOk += push_all(port);
        const auto t1 = Clock::now();
        {
            SlowSender slow(port);
            while (slow.connections() == 0) std::this_thread::yield();
            const auto t2 = Clock::now();
            slowOk += push_all(port);
            slowMs += std::chrono::duration<double, std::milli>(Clock::now() - t2).count();
            slowConnections += slow.connections();
        }
        plainMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    state.counters["plain_ms"] = plainMs / state.iterations();
    state.counters["slow_ms"] = slowMs / state.iterations();
    state.counters["ratio"] = plainMs > 0 ? slowMs / plainMs : 0;
    state.counters["answered_plain"] = plainOk;
    state.counters["answered_slow"] = slowOk;
    state.counters["slow_connections"] = slowConnections;
    m.UnInit();
}
BENCHMARK(BM_SdkListenerBesideASlowSender)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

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
