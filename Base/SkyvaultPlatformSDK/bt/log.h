#pragma once
// Console log of the SDK: lines are cut at 2047 characters, printed to standard output and
// passed to an installed sink. Never give it passwords or Authorization values.
#include <cstdarg>

namespace bt {

class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void line(const char* text) = 0;
};

#ifdef ORVANE_TEST_HOOKS
void set_log_sink(log_sink* sink);
#endif
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_vprintf(const char* format, va_list args);

}  // namespace bt
