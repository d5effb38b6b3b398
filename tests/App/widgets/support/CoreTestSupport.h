#pragma once

#include "WaitFor.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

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

// Runs action on the next application-modal widget as soon as one is shown (polled from
// the event loop, so it also works when the box opens inside a nested loop).
void onNextModal(const std::function<void(QWidget*)>& action);

using testsupport::waitFor;

} // namespace coretest
