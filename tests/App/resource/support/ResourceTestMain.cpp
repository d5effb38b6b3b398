// Entry point of the resource page tests: a widget application around the GoogleTest run.
#include <QApplication>

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

namespace {
QApplication* g_application = nullptr;
}

int main(int argc, char** argv)
{
    static int s_argc = argc; // QApplication keeps a reference to the count
    // The application stays until the process ends: Qt 5.15's offscreen platform does not
    // free its screen when the application goes, which the leak checker would report.
    g_application = new QApplication(s_argc, argv);
    ::testing::InitGoogleTest(&s_argc, argv);
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    return RUN_ALL_TESTS();
}
