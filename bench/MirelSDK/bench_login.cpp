// Mrl_Login's two exchanges (device key, password) against the simulated face terminal, one
// login after another on the caller's thread, each followed by its logout: the cost of the
// SDK's HTTP client per command as a caller sees it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "session/SessionManager.h"
#include "support/face_terminal_peer.h"

namespace {

const char* kTerminal = "127.0.0.82";

void BM_LoginLogout(benchmark::State& state)
{
    mirel_test::FaceTerminalPeer terminal(kTerminal);
    if (!terminal.ok()) return state.SkipWithError("no terminal");
    mirel::CSessionManager m(mirel::Settings{}, std::make_shared<mirel::SystemClock>());
    m.Init(nullptr, 0);
    int failed = 0;
    for (auto _ : state) {
        int32_t step = -1;
        const int64_t h = m.Login(kTerminal, terminal.port(), terminal.password().c_str(), &step, 0, 3000);
        if (!h) ++failed;
        else m.Logout(h);
    }
    state.counters["failed"] = failed;
    m.UnInit();
}
BENCHMARK(BM_LoginLogout)->Iterations(300)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
