#pragma once

#include <QString>

// The program's restart request: exit code 5 of the event loop or result 5 of the login.
namespace Restart {

constexpr int kRestartCode = 5;

// Starts the program file again as a new detached process in the given working
// directory. False (and a message on the log) when the start failed.
bool restartProgram(const QString& programPath, const QString& workingDirectory);

} // namespace Restart
