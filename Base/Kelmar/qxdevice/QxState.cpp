#include "QxState.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

namespace qx {

State& Global()
{
    static State* state = new State();
    return *state;
}

uint32_t NextSequence()
{
    State& state = Global();
    std::lock_guard<kelmar::PluginLock> guard(state.sequenceLock);
    state.sequence = state.sequence == 0xFFFFFFFFu ? 1u : state.sequence + 1u;
    return state.sequence;
}

void DebugFileLine(const char* file, const char* line)
{
    const std::string& folder = Global().debugFolder;
    if (folder.empty())
        return;
    std::ofstream out(folder + "/" + file, std::ios::app);
    if (out)
        out << line;
}

void DebugLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write per line, so that lines of different threads do not mix.
    std::fputs(text, stderr);
    std::fflush(stderr);
}

} // namespace qx
