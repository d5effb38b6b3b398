#pragma once
// Ends terminal sessions on a thread of its own. A terminal that stopped answering keeps its
// logout waiting for the answers to the push switch-offs, which must not hold the thread that
// asked (the interface thread, when the core reports the terminal offline). Logouts run in
// the order they were asked for; a login of a terminal first waits for that terminal's
// logouts, so an old session's switch-off never lands after the new session's switch-on.
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class GateSessionCloser
{
public:
    using Logout = std::function<void(int64_t handle)>;

    explicit GateSessionCloser(Logout logout);
    // Ends what was queued before it returns.
    ~GateSessionCloser();
    GateSessionCloser(const GateSessionCloser&) = delete;
    GateSessionCloser& operator=(const GateSessionCloser&) = delete;

    // Queues the logout of a session of the terminal (its address, "ip:port").
    void close(int64_t handle, const QString& terminal);
    // Returns once no logout of the terminal is queued or running.
    void waitForTerminal(const QString& terminal);
    // Returns once every queued logout has run.
    void waitForAll();

    static QString terminalOf(const QString& ip, int port);

private:
    struct Job {
        int64_t handle;
        QString terminal;
    };
    void run();

    Logout m_logout;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::map<QString, int> m_pending;  // queued or running logouts per terminal
    int m_running = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
