#pragma once
// A loopback peer that plays a terminal's HTTP side from a script: it takes one connection
// at a time, keeps the request it read (head and Content-Length body), writes the scripted
// answer (the function may stream as much as it likes) and closes. Its thread is joined when
// the object goes, whatever the test did meanwhile.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mirel_test {

// A thread that is always joined: a failing assertion leaves through the destructor, never
// through std::terminate.
class JoiningThread {
public:
    JoiningThread() = default;
    template <class Fn>
    explicit JoiningThread(Fn&& fn) : t_(std::forward<Fn>(fn))
    {
    }
    JoiningThread(JoiningThread&&) = default;
    JoiningThread& operator=(JoiningThread&& other)
    {
        join();
        t_ = std::move(other.t_);
        return *this;
    }
    ~JoiningThread() { join(); }
    void join()
    {
        if (t_.joinable()) t_.join();
    }

private:
    std::thread t_;
};

class ScriptedHttpPeer {
public:
    // Writes the answer on the connection's descriptor; returns when it is done.
    using Script = std::function<void(int fd, const std::string& request)>;

    ScriptedHttpPeer(const std::string& address, Script script);
    ~ScriptedHttpPeer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;

    // Writes all of `bytes`; false when the other side went away.
    static bool write_all(int fd, const std::string& bytes);

private:
    void serve();

    std::string address_;
    Script script_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    mutable std::mutex m_;
    std::vector<std::string> requests_;
    JoiningThread thread_;
};

}  // namespace mirel_test
