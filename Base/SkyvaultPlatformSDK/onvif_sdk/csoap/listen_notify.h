#pragma once
// The SDK's one receiver of pushed WS-BaseNotification Notify messages.
//
// It listens on one configured address (never all interfaces unless told to) and the alarm
// port, takes connections only from the IPv4 addresses of registered devices (others are
// closed unread), reads one POST /onvif_notify_server per connection on a task-pool worker
// with bounded size, depth and transfer time, answers HTTP 202 before closing, and hands the
// unpacked messages to every listener registered for the sender's address.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "onvif_sdk/event_message.h"

namespace onvif_sdk {
namespace csoap {

class notify_listener {
public:
    virtual ~notify_listener() = default;
    // Runs on a task-pool worker, possibly on several at once.
    virtual void on_notify(const std::vector<event_message>& messages) = 0;
};

struct listen_options {
    std::string bind_address = "127.0.0.1";   // the SDK setting, or the consumer address's host
    int port = 9090;                           // 0: any free port (tests)
    uint64_t max_body_bytes = 1024 * 1024;
    int transfer_timeout_seconds = 10;
    int io_timeout_seconds = 5;
    unsigned max_depth = 64;
};

class listen_notify {
public:
    static listen_notify* instance();
    listen_notify() = default;
    ~listen_notify();
    listen_notify(const listen_notify&) = delete;
    listen_notify& operator=(const listen_notify&) = delete;

    // Starts the accept thread; waits until the first bind attempt is done.
    bool start(const listen_options& options);
    void stop();
    // The port actually bound (after start), 0 while not bound.
    int bound_port() const { return bound_port_.load(); }
    // The address the listener binds (valid once started).
    std::string bind_address() const { return options_.bind_address; }
    bool running() const { return thread_.joinable() && stop_.load() == 0; }

    // key: the device's IPv4 address in network byte order. 0 added, 1 already there.
    int32_t add_listener(uint32_t key, const std::shared_ptr<notify_listener>& listener);
    // 0 removed, 1 not registered.
    int32_t remove_listener(uint32_t key, const notify_listener* listener);
    void clear_registry();
#ifdef ORVANE_TEST_HOOKS
    // The number of registrations.
    size_t registry_count();
#endif

#ifdef ORVANE_TEST_HOOKS
    // Counters for the tests.
    uint64_t dispatched() const { return dispatched_.load(); }
    uint64_t refused_senders() const { return refused_senders_.load(); }
    uint64_t failed_reads() const { return failed_reads_.load(); }
#endif

    // Reads one Notify from a connected socket and dispatches it (the worker's job).
    void serve_connection(int socket, uint32_t key);
    // Unpacks and hands one Notify body's messages to the listeners of key.
    void dispatch(uint32_t key, const std::vector<event_message>& messages);

private:
    struct registration {
        uint32_t key;
        std::shared_ptr<notify_listener> listener;
    };
    void run();
    bool is_registered(uint32_t key);
    bool post_notify(int socket, uint32_t key);

    listen_options options_;
    std::thread thread_;
    std::atomic<int> stop_{1};
    std::mutex wake_lock_;
    std::condition_variable wake_;
    bool first_bind_done_ = false;
    std::atomic<int> bound_port_{0};
    std::mutex registry_lock;
    std::vector<registration> registry_;
#ifdef ORVANE_TEST_HOOKS
    std::atomic<uint64_t> dispatched_{0};
    std::atomic<uint64_t> refused_senders_{0};
    std::atomic<uint64_t> failed_reads_{0};
#endif
};

}  // namespace csoap
}  // namespace onvif_sdk
