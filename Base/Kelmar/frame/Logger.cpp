#include "Logger.h"

#include <cstdarg>
#include <cstdio>

namespace kelmar {

namespace {
std::atomic<int32_t> g_printSwitch{2};
}

void SetPrintSwitch(int32_t value)
{
    g_printSwitch = value;
}

int32_t PrintSwitch()
{
    return g_printSwitch.load();
}

Logger& Logger::Instance()
{
    // Never destroyed: vendor threads may still log while the process exits.
    static Logger* instance = new Logger();
    return *instance;
}

void Logger::Begin(int32_t level, const char* sourceFile, int32_t sourceLine)
{
    lock_.Lock();
    level_ = level;
    sourceFile_ = sourceFile;
    sourceLine_ = sourceLine;
}

void Logger::Print(const char* format, ...)
{
    if (level_ >= threshold_.load() && level_ == LOG_FATAL && g_printSwitch.load() == 2) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        std::printf("[Kelmar]%s\n", text);
        std::fflush(stdout);
    }
    lock_.Unlock();
}

} // namespace kelmar
