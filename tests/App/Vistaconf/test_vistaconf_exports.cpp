// The console library as its outside host sees it: the class Vistaconf and nothing else in
// the dynamic symbol table, so the console's own widgets and SDK wrappers cannot clash with
// the host's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

TEST(VistaconfExports, OnlyTheConsoleClassIsExported)
{
    const std::string out =
        run("nm -D --defined-only '" VISTACONF_LIBRARY "' | awk '{print $3}' | c++filt | sort -u");
    EXPECT_EQ(out,
              "Vistaconf::Init(char const*, int, char const*, char const*, QWidget*)\n"
              "Vistaconf::Vistaconf()\n"
              "Vistaconf::~Vistaconf()\n");
}

}  // namespace
