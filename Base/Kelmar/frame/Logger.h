// Console logger of the device plug-ins. Only level-4 messages are ever printed, and only
// while the host's print switch is 2 (its starting value): "[Kelmar]" + text + line end.
#pragma once

#include "PluginLock.h"

#include <atomic>
#include <cstdint>

namespace kelmar {

enum LogLevel { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3, LOG_FATAL = 4, LOG_OFF = 5 };

class Logger {
public:
    static Logger& Instance();

    void SetLevel(int32_t level) { threshold_ = level; }
    // Begin takes the logger's lock; the Print that must follow releases it.
    void Begin(int32_t level, const char* sourceFile, int32_t sourceLine);
    virtual void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual ~Logger() = default;

private:
    Logger() = default;

    std::atomic<int32_t> threshold_{4};
    const char* sourceFile_ = nullptr;
    int32_t sourceLine_ = 0;
    int32_t level_ = 0;
    PluginLock lock_;
};

// The host's print switch (SDK_SetPrintDebugSwitch); 2 lets level-4 messages through.
void SetPrintSwitch(int32_t value);
int32_t PrintSwitch();

} // namespace kelmar

#define KLOG(level, ...)                                                                    \
    do {                                                                                    \
        ::kelmar::Logger::Instance().Begin((level), __FILE__, __LINE__);                    \
        ::kelmar::Logger::Instance().Print(__VA_ARGS__);                                    \
    } while (0)
