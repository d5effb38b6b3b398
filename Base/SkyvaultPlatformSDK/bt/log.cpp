#include "bt/log.h"

#include <atomic>
#include <cstdio>

namespace bt {

namespace {
std::atomic<log_sink*> log_target{nullptr};
}

#ifdef ORVANE_TEST_HOOKS
void set_log_sink(log_sink* sink) { log_target.store(sink); }
#endif

void log_vprintf(const char* format, va_list args)
{
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fputs(buffer, stdout);
    if (log_sink* s = log_target.load()) s->line(buffer);
}

void log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_vprintf(format, args);
    va_end(args);
}

}  // namespace bt
