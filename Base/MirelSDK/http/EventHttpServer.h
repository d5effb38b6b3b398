#pragma once
// The event listener: takes the terminals' heartbeat and recognition pushes on the configured
// address only and answers them as the protocol says.
//
// A request's head is judged by the rules the program's HTTP servers share
// (HttpRequestRules.h, this listener's limits there with their reasons): the library is
// configured from those limits, and what it hands over is checked once more by the same
// checks of the head, its size and its body's length, and refused with their status.
// Requests are read side by side on the server's own thread (libmicrohttpd), so a sender that
// trickles its bytes holds no one else up: each request has a deadline for the whole of it, a
// minimum rate once it has had a moment, and each source address a cap on its open
// connections. The bodies of all requests being read together are held within one cap, so
// many senders at once cannot take the program's memory: a request's announced length is
// reserved once its head is read, and one that would pass the cap is refused with 503.
// Each source address has its share of that cap, so no few addresses take it: a source holds
// at most kSourceShare of large pushes, and of small ones one push's worth, or a quarter of
// the part kept for small pushes when it is the address of a logged-in terminal. Sources no
// terminal is logged in from may not use the last half of that part, so the heartbeats and
// small pushes of the logged-in terminals always get in, whoever else sends.
//
// Complete pushes are handed to the owner's handlers by a few delivery threads: the pushes of
// one source address (one terminal) one at a time and in the order they were completed, those
// of different sources side by side, so one terminal whose handler is slow (a picture fetched
// from a silent FTP server) holds up no other. A free delivery thread takes the source that
// has waited longest since its last turn, so a source with many pushes queued goes after one
// that has had none, and a new source's push goes to the next thread that comes free.
// Sources no terminal is logged in from take at most kDeliveryThreads - kKeptThreads at once.
// A push is answered once its handler has returned. Stopping joins every thread of it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HttpRequestRules.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace mirel {

class CEventHttpServer {
public:
    using Handler = std::function<void(const std::string& body, const std::string& source)>;
    using Clock = std::chrono::steady_clock;

    static constexpr const httprules::Limits& kLimits = httprules::kPushListener;
    // The largest push body taken; a larger one is answered 413 and dropped.
    static constexpr long long kMaxBody = kLimits.maxBodyBytes;
    // A request still incomplete this long after its connection came is closed unanswered.
    static constexpr std::chrono::milliseconds kRequestDeadline = kLimits.requestDeadline;
    // From this age on, a request must have come at least this fast (bytes per second).
    static constexpr std::chrono::milliseconds kRateGrace{2000};
    static constexpr long long kMinBytesPerSecond = 1024;
    // Open connections one source address may hold; more are refused at once.
    static constexpr unsigned kConnectionsPerSource = kLimits.maxConnectionsPerSource;
    // The library keeps a connection's head, its parsed headers and its read buffer in one
    // pool: twice the head's cap, so that a head past the cap still reaches the shared check
    // and is refused by it.
    static constexpr size_t kConnectionPool = 2 * kLimits.maxHeadBytes;
    // The bytes all requests being read may hold together.
    static constexpr long long kHeldCap = 64ll << 20;
    // A push up to this size is small (a heartbeat, a record without a picture); the last
    // kSmallReserve bytes of the cap are kept for small pushes, so the terminals' heartbeats
    // still get in while large pushes fill the rest.
    static constexpr long long kSmallPush = 64ll << 10;
    static constexpr long long kSmallReserve = 1ll << 20;
    // What one source may hold of large pushes (two whole pushes of the largest size).
    static constexpr long long kSourceShare = 2 * kMaxBody;
    // Sources whose handlers may run at once, and how many of those threads are kept for the
    // addresses of logged-in terminals.
    static constexpr unsigned kDeliveryThreads = 16;
    static constexpr unsigned kKeptThreads = 4;
    // Whether a terminal is logged in from this source address (the owner's sessions).
    using SourceCheck = std::function<bool(const std::string& source)>;

    // The caps; the tests set smaller ones, and a clock of their own for the deadlines.
    struct Options {
        long long heldCap = kHeldCap;
        long long smallReserve = kSmallReserve;
        long long sourceShare = kSourceShare;
#ifdef ORVANE_TEST_HOOKS
        std::function<Clock::time_point()> clock;  // empty: the steady clock
#endif
    };

    // The listener's own counts (the held bytes bound what is taken in).
    struct Counts {
        long long held = 0;      // bytes reserved or received by the requests being read
        long long heldPeak = 0;  // the most held at any time
        long long received = 0;  // body bytes received by the open connections
        unsigned long long heads = 0;     // request heads read
        unsigned long long refused = 0;   // requests refused with 503
        unsigned long long cut = 0;       // connections cut off by the watchdog
    };

    CEventHttpServer(std::string address, Handler heartbeat, Handler recognition);
#ifdef ORVANE_TEST_HOOKS
    CEventHttpServer(std::string address, Handler heartbeat, Handler recognition, Options options);
#endif
    ~CEventHttpServer();
    CEventHttpServer(const CEventHttpServer&) = delete;
    CEventHttpServer& operator=(const CEventHttpServer&) = delete;

    // Tells logged-in terminals from other senders; set before start. Called on the
    // listener's thread, with none of its locks held. Without it no source is logged in.
    void setLoggedIn(SourceCheck check) { loggedIn_ = std::move(check); }
    // Binds "ip:port" and starts serving; false when the address cannot be bound.
    bool start();
    void stop();
    const std::string& address() const { return address_; }
#ifdef ORVANE_TEST_HOOKS
    // For the tests: the complete pushes waiting for their turn at the handlers, the counts,
    // and a return after one whole pass of the watchdog that began after the call (for tests
    // that move their own clock).
    size_t waiting();
    Counts counts();
    void watchOnce();
#endif

    struct Request;
    struct Watched;

private:
    friend struct ServerCallbacks;
    void deliver();
    void watch();
    Clock::time_point now() const
    {
#ifdef ORVANE_TEST_HOOKS
        if (options_.clock) return options_.clock();
#endif
        return Clock::now();
    }
    // The oldest complete push of the source that has waited longest since its last turn,
    // among the sources no other delivery thread is serving (and, while the threads not kept
    // are all taken by sources without a login, among logged-in ones), taken off the queue
    // and its source marked busy; null when there is none. Caller holds m_.
    Request* takeReady();
    // Adds bytes to what a request holds, unless they would pass the cap or its source's
    // share (counted as a refusal). Caller holds m_.
    bool hold(Request* r, long long bytes);
    // Gives back everything a request holds. Caller holds m_.
    void unhold(Request* r);

    // What one source holds now, and when it last had its turn at a handler.
    struct Source {
        long long held = 0;       // bytes of all its requests being read
        long long smallHeld = 0;  // of those, the bytes of its small pushes
        unsigned long long turn = 0;  // 0: none since it was last idle
        unsigned queued = 0;      // complete pushes waiting or at a handler
    };
    // Drops the entry of a source that holds and waits for nothing. Caller holds m_.
    void forgetIfIdle(const std::string& source);

    std::string address_;
    Handler heartbeat_;
    Handler recognition_;
    Options options_;
    MHD_Daemon* daemon_ = nullptr;

    std::mutex m_;
    std::condition_variable wake_;       // the delivery threads
    std::condition_variable watchWake_;  // the watchdog
    std::condition_variable watched_;    // a watchdog pass ended
    bool stopping_ = false;
    unsigned long long passes_ = 0;
    Counts counts_;
    std::deque<Request*> complete_;             // waiting for their handler, oldest first
    std::set<std::string> busy_;                // sources whose push is at a handler now
    unsigned busyUnknown_ = 0;                  // of those, sources without a login
    std::map<std::string, Source> sources_;     // sources that hold bytes or pushes
    unsigned long long turns_ = 0;
    SourceCheck loggedIn_;
    std::map<MHD_Connection*, Watched*> open_;  // every open connection, for the watchdog
    std::vector<std::thread> delivery_;
    std::thread watchdog_;
};

}  // namespace mirel
