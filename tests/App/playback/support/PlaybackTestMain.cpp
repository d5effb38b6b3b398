// Entry point of the playback tests: the shell tests' offscreen application, with a
// folder of the process's own for the program's files.
#include "support/ShellTestSupport.h"

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
