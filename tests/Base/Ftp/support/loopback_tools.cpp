/*
 * Collects a shell command's output through a pipe and leaves the choice of port to
 * testsupport::FreePort.
 */
#include "loopback_tools.h"

#include "FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace test_tools {

std::string run(const std::string& cmd)
{
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    // An empty result can also mean that the command never started.
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

int free_port(const std::string& address)
{
    return testsupport::FreePort(address);
}

}  // namespace test_tools
