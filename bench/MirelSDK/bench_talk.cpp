// CPU of talk channels: one idle channel, and 100 channels each receiving 16 kB/s (20 ms
// ticks) from a loopback sender, for two seconds each. The figure is the process's CPU time
// less the sender thread's, as a share of one core.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/IocpEngine.h"
#include "talk/TalkChannel.h"

namespace {

double process_cpu_s()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double thread_cpu_s(pthread_t t)
{
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(t, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void run(benchmark::State& state, int channels, int bytesPerSecond)
{
    iocp::StartIOCP();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 256);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);

    std::atomic<uint64_t> delivered{0};
    std::vector<Kx_OS::CRefPtr<mirel::CTcpSocket>> sockets;
    std::vector<int> peers;
    for (int i = 0; i < channels; ++i) {
        sockets.emplace_back(new mirel::CTcpSocket(1, [&](int64_t, const char*, int32_t n, int32_t) { delivered += n; }));
        sockets.back()->Connect("127.0.0.1", port, 1500);
        peers.push_back(accept(listener, nullptr, nullptr));
    }
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        const int perTick = bytesPerSecond / 50;
        std::vector<char> chunk(static_cast<size_t>(perTick > 0 ? perTick : 1), 'a');
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            if (perTick > 0)
                for (int fd : peers) send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
    });
    for (auto _ : state) {
        const double cpu0 = process_cpu_s() - thread_cpu_s(sender.native_handle());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = process_cpu_s() - thread_cpu_s(sender.native_handle()) - cpu0;
        state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    }
    stop = true;
    sender.join();
    state.counters["delivered_kB_per_s"] = static_cast<double>(delivered.load()) / 1024.0 / 2.0;
    sockets.clear();
    for (int fd : peers) ::close(fd);
    ::close(listener);
    iocp::StopIOCP();
}

void BM_IdleTalkChannel(benchmark::State& state) { run(state, 1, 0); }
BENCHMARK(BM_IdleTalkChannel)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HundredChannelsAt16kBps(benchmark::State& state) { run(state, 100, 16 * 1024); }
BENCHMARK(BM_HundredChannelsAt16kBps)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
