// Entry point of the gate-guard tests: an application object (offscreen) around the
// GoogleTest run, so that queued signals and the pages work as in the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
