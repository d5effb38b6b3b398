#pragma once
// Starts a test peer (a Python script under /usr/bin/python3) that prints "PORT n" once it
// listens on loopback, and stops it (by its own process id) when the object goes.
#include <string>
#include <vector>

#include <sys/types.h>

namespace skyvault_test {

class peer_process {
public:
    // args: the script path relative to the peers folder, then its arguments.
    explicit peer_process(const std::vector<std::string>& args);
    ~peer_process();
    peer_process(const peer_process&) = delete;
    peer_process& operator=(const peer_process&) = delete;

    int port() const { return port_; }
    bool ok() const { return port_ > 0; }
    // Reads the next line the peer prints (blocking); empty at end of output.
    std::string read_line();
    // As read_line, but gives up after `timeout_ms` of real time: false then, or at the end
    // of output, with the partial line kept for the next read.
    bool read_line_within(int timeout_ms, std::string* line);
    // Writes one line to the peer's standard input.
    void write_line(const std::string& line);
    void stop();
    // Ends the process but keeps the pipes open, for a reader thread still reading them.
    void terminate();

private:
    // Moves the first whole line out of the buffer; false when there is none yet.
    bool take_line(std::string* line);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int in_fd_ = -1;
    int port_ = 0;
    std::string buffer_;
};

std::string peers_dir();

}  // namespace skyvault_test
