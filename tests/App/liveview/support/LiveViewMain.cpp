// Entry point of the live-view tests: a widget application (offscreen) around the run. The
// application stays reachable until exit, as Qt's platform plug-in expects.
#include <QApplication>

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

namespace {
QApplication* g_application = nullptr;
}

int main(int argc, char** argv)
{
    static int s_argc = argc; // QApplication keeps a reference to the count
    g_application = new QApplication(s_argc, argv);
    ::testing::InitGoogleTest(&s_argc, argv);
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    return RUN_ALL_TESTS();
}
