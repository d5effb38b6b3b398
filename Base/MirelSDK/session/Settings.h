#pragma once
// What the library takes from its environment, and the clock it reads. The tests run the
// core with a clock of their own and shorter keep-alive settings.
#include <cstdint>
#include <string>

namespace mirel {

struct Settings {
    // A session that gives no sign of life for longer than this is reported every time
    // this much silence has passed again.
    int64_t silenceLimitS = 120;
    // The keep-alive thread's rest between two rounds.
    int64_t keepAliveRoundMs = 11000;
    // Mrl_Test's terminal ("ip:port", empty: Mrl_Test sends nothing) and its password.
    std::string testTerminal;
    std::string testPassword;

    // ORVANE_MIREL_TEST_TERMINAL, ORVANE_MIREL_TEST_PASSWORD; in a build with
    // ORVANE_TEST_HOOKS (for tests only) also ORVANE_MIREL_SILENCE_S and ORVANE_MIREL_KEEPALIVE_MS. (The talk engine appends its
    // diagnostics to the file ORVANE_MIREL_ENGINE_LOG names, if any; a TCP client's timer
    // appends its lost-connection line to ORVANE_MIREL_NET_LOG, by default
    // /home/QXNETSDK_LOG_NET.txt, skipped when it cannot be opened.)
    static Settings FromEnvironment();
};

// Calendar seconds, for the sessions' last-contact times.
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual int64_t NowSeconds() = 0;
};

class SystemClock final : public SessionClock {
public:
    int64_t NowSeconds() override;
};

}  // namespace mirel
