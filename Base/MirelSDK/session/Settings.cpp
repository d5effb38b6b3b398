#include "session/Settings.h"

#include <cstdlib>
#include <ctime>

namespace mirel {
#ifdef ORVANE_TEST_HOOKS
namespace {

int64_t positive_from_env(const char* name, int64_t fallback)
{
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return (end && *end == '\0' && n > 0) ? n : fallback;
}

}  // namespace
#endif

Settings Settings::FromEnvironment()
{
    Settings s;
#ifdef ORVANE_TEST_HOOKS
    // The program runs shorten the silence and keep-alive times.
    s.silenceLimitS = positive_from_env("ORVANE_MIREL_SILENCE_S", s.silenceLimitS);
    s.keepAliveRoundMs = positive_from_env("ORVANE_MIREL_KEEPALIVE_MS", s.keepAliveRoundMs);
#endif
    if (const char* t = std::getenv("ORVANE_MIREL_TEST_TERMINAL")) s.testTerminal = t;
    if (const char* p = std::getenv("ORVANE_MIREL_TEST_PASSWORD")) s.testPassword = p;
    return s;
}

int64_t SystemClock::NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace mirel
