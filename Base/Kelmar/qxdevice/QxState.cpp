#include "QxState.h"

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

} // namespace qx
