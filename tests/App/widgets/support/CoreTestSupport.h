#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Helpers shared by the tests of the core widgets (theme, message box, trees, bars).
namespace coretest {

// Creates the application object and runs every test. The application stays alive until
// the process ends: Qt 5.15's offscreen platform plug-in does not free its screen when the
// application is destroyed, which the leak checker would otherwise report on every run.
int runAllTests(int argc, char** argv);

// Writes an INI file the way another program does: Python's configparser, keys kept in
// their case. sections: "[group]" lines followed by "key=value" lines. True on success.
bool writeIniWithPython(const QString& path, const QStringList& lines);

// Writes a solid-colour PNG of the given size; true on success.
bool writePng(const QString& path, int width, int height, unsigned rgb);

// Spins the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

} // namespace coretest
