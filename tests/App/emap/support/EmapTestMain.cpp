// Entry point of the e-map tests: a widget application (offscreen) around the run.
#include <QApplication>

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    static int s_argc = argc; // QApplication keeps a reference to the count
    static QApplication* application = new QApplication(s_argc, argv);
    (void)application;
    ::testing::InitGoogleTest(&s_argc, argv);
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    return RUN_ALL_TESTS();
}
