#pragma once

#include "WaitFor.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class MainWindow;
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

// One main window for a whole suite: a fresh program folder (makeMainWindowFolder), the
// operator "oper" logged in with every right (or none logged in), the window built and its main widget shown,
// and all of it gone after the suite's last test. A suite that prepares more calls
// openMainWindow and closeMainWindow from its own SetUpTestSuite and TearDownTestSuite.
class MainWindowSuite : public ::testing::Test
{
public:
    struct Opening
    {
        bool logIn = true;                        // false: the window opens with no operator logged in
        int loginRights = 16383;                  // every page's right
        std::function<int()> rightsSource;        // the window's rights, where not the login's
        std::function<void()> beforeWindow;       // runs in the fresh folder before the window is built
    };

protected:
    static void SetUpTestSuite() { openMainWindow(); }
    static void TearDownTestSuite() { closeMainWindow(); }
    static void openMainWindow();
    static void openMainWindow(const Opening& opening);
    // afterWindow runs once the window is gone, before its folder is removed.
    static void closeMainWindow(const std::function<void()>& afterWindow = {});
    // Clicks the home page's tiles, from the home page each time, until one opens the page of
    // pageCode; false when none does. *at: where in the window that tile was clicked.
    static bool clickHomeTileOf(int pageCode, QPoint* at);

    static QTemporaryDir* folder;
    static MainWindow* window;
};

// Runs a command and returns its standard output; empty on failure.
QString runTool(const QString& program, const QStringList& args);

} // namespace shelltest
