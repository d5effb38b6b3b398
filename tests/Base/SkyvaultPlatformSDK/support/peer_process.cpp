#include "support/peer_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace skyvault_test {

std::string peers_dir() { return SKYVAULT_TEST_PEERS; }

peer_process::peer_process(const std::vector<std::string>& args)
{
    // The test process runs threads (task pools, timers, the sanitizers' own): a child made
    // by fork() that allocates before its exec can block for ever on a lock another thread
    // held at the fork, holding the pipe's write end, so the port line never comes. The
    // arguments are built here and posix_spawn starts the script with nothing run between.
    std::vector<std::string> full = {"/usr/bin/python3", "-u", peers_dir() + "/" + args[0]};
    full.insert(full.end(), args.begin() + 1, args.end());
    std::vector<char*> argv;
    for (auto& a : full)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Close-on-exec: a peer another thread starts meanwhile inherits neither end.
    int out_pipe[2], in_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        return;
    if (pipe2(in_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(in_pipe[0]);
    out_fd_ = out_pipe[0];
    in_fd_ = in_pipe[1];
    if (spawned != 0)
        return;
    pid_ = pid;
    // A generous bound only to turn a peer that never starts into a failure, not a hang.
    std::string line;
    while (read_line_within(120000, &line)) {
        if (line.rfind("PORT ", 0) == 0) {
            port_ = std::atoi(line.c_str() + 5);
            break;
        }
    }
}

peer_process::~peer_process() { stop(); }

void peer_process::terminate()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

void peer_process::stop()
{
    terminate();
    if (out_fd_ >= 0) ::close(out_fd_);
    if (in_fd_ >= 0) ::close(in_fd_);
    out_fd_ = in_fd_ = -1;
}

bool peer_process::take_line(std::string* line)
{
    const size_t nl = buffer_.find('\n');
    if (nl == std::string::npos)
        return false;
    *line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    return true;
}

std::string peer_process::read_line()
{
    for (;;) {
        std::string line;
        if (take_line(&line))
            return line;
        char chunk[512];
        const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
        if (n <= 0) {
            std::string rest;
            rest.swap(buffer_);
            return rest;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

bool peer_process::read_line_within(int timeout_ms, std::string* line)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (take_line(line))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{out_fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;  // the time left is checked again
        char chunk[512];
        const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

void peer_process::write_line(const std::string& line)
{
    const std::string l = line + "\n";
    [[maybe_unused]] ssize_t r = ::write(in_fd_, l.data(), l.size());
}

}  // namespace skyvault_test
