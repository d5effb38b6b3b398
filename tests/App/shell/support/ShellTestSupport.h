#pragma once

#include "WaitFor.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;

namespace shelltest {

// Creates the offscreen application and runs every test. The application stays alive until
// the process ends (the offscreen platform keeps its screen).
int runAllTests(int argc, char** argv);

using testsupport::waitFor;

// Closes every modal box that comes up while the guard lives and records its text, so a
// code path that shows a message cannot block a test.
class ModalCloser
{
public:
    // pressText: the text of the button to press in each box; empty closes the box.
    explicit ModalCloser(const QString& pressText = QString());
    ~ModalCloser();
    QStringList texts() const;

private:
    struct Impl;
    Impl* d;
};

// Points the program's files (config.ini, databases, secret key) into a fresh folder.
void useFolder(const QString& folder);

// A fresh program folder for a suite that builds the main window: the program's files and
// the working directory point into it, and shut-down does not wait for device logouts.
QTemporaryDir* makeMainWindowFolder();

// Runs a command and returns its standard output; empty on failure.
QString runTool(const QString& program, const QStringList& args);

} // namespace shelltest
