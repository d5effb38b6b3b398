#pragma once
// The event listener: takes the terminals' heartbeat and recognition pushes on the configured
// address only and answers them as the protocol says.
//
// Requests are read side by side on the server's own thread (libmicrohttpd), so a sender that
// trickles its bytes holds no one else up: each request has a deadline for the whole of it, a
// minimum rate once it has had a moment, and each source address a cap on its open
// connections. Complete pushes go, in the order they were completed, to one delivery thread
// that hands them to the owner's handlers one at a time; a push is answered once its handler
// has returned. Stopping joins every thread of it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace mirel {

class CEventHttpServer {
public:
    using Handler = std::function<void(const std::string& body, const std::string& source)>;

    // The largest push body taken; a larger one is answered 413 and dropped.
    static constexpr long long kMaxBody = 4ll << 20;
    // A request still incomplete this long after its connection came is closed unanswered.
    static constexpr std::chrono::milliseconds kRequestDeadline{10000};
    // From this age on, a request must have come at least this fast (bytes per second).
    static constexpr std::chrono::milliseconds kRateGrace{2000};
    static constexpr long long kMinBytesPerSecond = 1024;
    // Open connections one source address may hold; more are refused at once.
    static constexpr unsigned kConnectionsPerSource = 8;

    CEventHttpServer(std::string address, Handler heartbeat, Handler recognition);
    ~CEventHttpServer();
    CEventHttpServer(const CEventHttpServer&) = delete;
    CEventHttpServer& operator=(const CEventHttpServer&) = delete;

    // Binds "ip:port" and starts serving; false when the address cannot be bound.
    bool start();
    void stop();
    const std::string& address() const { return address_; }
    // Complete pushes waiting for their turn at the handlers.
    size_t waiting();

    struct Request;
    struct Watched;

private:
    friend struct ServerCallbacks;
    void deliver();
    void watch();

    std::string address_;
    Handler heartbeat_;
    Handler recognition_;
    MHD_Daemon* daemon_ = nullptr;

    std::mutex m_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<Request*> complete_;             // waiting for their handler, oldest first
    std::map<MHD_Connection*, Watched*> open_;  // every open connection, for the watchdog
    std::thread delivery_;
    std::thread watchdog_;
};

}  // namespace mirel
