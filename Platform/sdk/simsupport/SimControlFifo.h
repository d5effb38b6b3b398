// The control FIFOs of the simulated network SDKs: a named pipe a test writes command lines
// to, read by a thread of the SDK's own. The same thread runs what falls due (repeated alarms,
// a device file's schedule), so that commands and timed alarms come in one order. Each SDK
// gives the meaning of the lines and of the timers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace simsupport {

class ControlFifo {
public:
    struct Hooks {
        // Each complete line, without its '\n'.
        std::function<void(const std::string& line)> line;
        // Runs what is due now; the milliseconds until the next thing falls due, -1 for none.
        std::function<int()> due;
        // The FIFO could not be made (made = false: not opened): "PATH: reason".
        std::function<void(bool made, const std::string& what)> refused;
    };
    struct Options {
        size_t readBytes;  // read at a time
        size_t maxPending; // a part line longer than this is dropped; 0: kept however long
    };

    ControlFifo() = default;
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;
    ~ControlFifo() { Stop(); }

    // Starts the thread; path empty: no FIFO, only the timers. False when no thread could start.
    bool Start(const std::string& path, Hooks hooks, Options options)
    {
        hooks_ = std::move(hooks);
        options_ = options;
        stopping_ = false;
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        if (!path.empty()) {
            if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST && hooks_.refused)
                hooks_.refused(false, path + ": " + std::strerror(errno));
            // Opened for reading and writing so that a writer closing it never ends the reads.
            fifo_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fifo_ < 0 && hooks_.refused)
                hooks_.refused(true, path + ": " + std::strerror(errno));
        }
        thread_ = std::thread(&ControlFifo::Run, this);
        return true;
    }

    // Has the thread look again at what is due (a timer came or went).
    void Wake()
    {
        const char byte = 1;
        if (::write(wake_[1], &byte, 1) < 0) {
            // A full pipe already holds a wake-up.
        }
    }

    void Stop()
    {
        if (thread_.joinable()) {
            stopping_ = true;
            Wake();
            thread_.join();
        }
        for (int* fd : {&fifo_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    bool Running() const { return thread_.joinable(); }

private:
    void Run()
    {
        std::string pending;
        for (;;) {
            if (stopping_)
                return;
            const int timeout = hooks_.due ? hooks_.due() : -1;
            pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fifo_, POLLIN, 0}};
            const int count = ::poll(fds, fifo_ >= 0 ? 2 : 1, timeout);
            if (count < 0 && errno != EINTR)
                return;
            if (count <= 0)
                continue;
            if (fds[0].revents) {
                char drain[64];
                while (::read(wake_[0], drain, sizeof drain) > 0) {
                }
                continue;
            }
            if (fifo_ >= 0 && (fds[1].revents & POLLIN)) {
                std::string buffer(options_.readBytes, '\0');
                const ssize_t n = ::read(fifo_, &buffer[0], buffer.size());
                if (n > 0)
                    pending.append(buffer.data(), static_cast<size_t>(n));
                size_t end;
                while ((end = pending.find('\n')) != std::string::npos) {
                    const std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    if (hooks_.line)
                        hooks_.line(line);
                }
                if (options_.maxPending && pending.size() > options_.maxPending)
                    pending.clear(); // a line that never ends is not a command
            }
        }
    }

    Hooks hooks_;
    Options options_{4096, 0};
    std::atomic<bool> stopping_{false};
    int fifo_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace simsupport
