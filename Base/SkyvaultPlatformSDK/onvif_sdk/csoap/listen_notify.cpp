#include "onvif_sdk/csoap/listen_notify.h"

#include <arpa/inet.h>
#include <cstring>
#include <system_error>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bt/log.h"
#include "onvif_sdk/csoap/read_notification.h"
#include "qrm_res/task_pool.h"
#include "soapH.h"

namespace onvif_sdk {
namespace csoap {
namespace {

constexpr const char* notify_path = "/onvif_notify_server";

// One accepted connection waiting for a worker; closes its socket if it never ran.
class do_notify_task : public qrm_res::async_task {
public:
    do_notify_task(listen_notify* owner, int socket, uint32_t key) : owner_(owner), socket_(socket), key_(key)
    {
        init(&do_notify_task::do_notify, this, nullptr, 0);
    }
    ~do_notify_task() override
    {
        if (socket_ >= 0)
            ::close(socket_);
    }

private:
    static void do_notify(void* arg, qrm_res::async_task*)
    {
        auto* self = static_cast<do_notify_task*>(arg);
        const int socket = self->socket_;
        self->socket_ = -1;
        self->owner_->serve_connection(socket, self->key_);
    }
    listen_notify* owner_;
    int socket_;
    uint32_t key_;
};

}  // namespace

listen_notify* listen_notify::instance()
{
    static listen_notify the_listener;
    return &the_listener;
}

listen_notify::~listen_notify()
{
    stop();
    clear_registry();
}

bool listen_notify::start(const listen_options& options)
{
    if (thread_.joinable())
        return true;
    options_ = options;
    stop_.store(0);
    {
        std::lock_guard<std::mutex> guard(wake_lock_);
        first_bind_done_ = false;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false; // no thread to be had: not listening, as for a port that cannot be bound
    }
    std::unique_lock<std::mutex> guard(wake_lock_);
    wake_.wait(guard, [this] { return first_bind_done_; });
    return bound_port_.load() != 0;
}

void listen_notify::stop()
{
    {
        std::lock_guard<std::mutex> guard(wake_lock_);
        stop_.store(1);
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    bound_port_.store(0);
}

int32_t listen_notify::add_listener(uint32_t key, const std::shared_ptr<notify_listener>& listener)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    for (const registration& r : registry_) {
        if (r.key == key && r.listener == listener)
            return 1;
    }
    registry_.push_back({key, listener});
    return 0;
}

int32_t listen_notify::remove_listener(uint32_t key, const notify_listener* listener)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    for (auto it = registry_.begin(); it != registry_.end(); ++it) {
        if (it->key == key && it->listener.get() == listener) {
            registry_.erase(it);
            return 0;
        }
    }
    return 1;
}

void listen_notify::clear_registry()
{
    std::vector<registration> gone;
    {
        std::lock_guard<std::mutex> guard(registry_lock);
        gone.swap(registry_);
    }
}

#ifdef ORVANE_TEST_HOOKS
size_t listen_notify::registry_count()
{
    std::lock_guard<std::mutex> guard(registry_lock);
    return registry_.size();
}
#endif

bool listen_notify::is_registered(uint32_t key)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    for (const registration& r : registry_) {
        if (r.key == key)
            return true;
    }
    return false;
}

bool listen_notify::post_notify(int socket, uint32_t key)
{
    auto* task = new do_notify_task(this, socket, key);
    const bool queued = qrm_res::resource::instance()->post(task);
    task->release();   // refused: the last reference, which closes the socket
    return queued;
}

void listen_notify::run()
{
    struct soap* context = soap_new();
    context->accept_timeout = 1;   // how soon a stop is seen
    context->bind_flags = SO_REUSEADDR;
    auto report_bind = [this] {
        std::lock_guard<std::mutex> guard(wake_lock_);
        first_bind_done_ = true;
        wake_.notify_all();
    };
    while (stop_.load() == 0) {
        bt::log_printf("***************************listen_notify:run _alarm_port =%d\n", options_.port);
        const SOAP_SOCKET master = soap_bind(context, options_.bind_address.c_str(), options_.port, 100);
        if (!soap_valid_socket(master)) {
            bt::log_printf("*************Notify Listen Soap Bind Failed,ReStart Bind 4S !**********\n");
            report_bind();
            std::unique_lock<std::mutex> guard(wake_lock_);
            wake_.wait_for(guard, std::chrono::milliseconds(4000), [this] { return stop_.load() != 0; });
            continue;
        }
        sockaddr_in bound {};
        socklen_t length = sizeof bound;
        if (getsockname(master, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
            bound_port_.store(ntohs(bound.sin_port));
        bt::log_printf("***************Start Notify Listen OK iRet:%d************\n", static_cast<int>(master));
        report_bind();
        while (stop_.load() == 0) {
            const SOAP_SOCKET peer = soap_accept(context);
            if (!soap_valid_socket(peer))
                continue;
            // gSOAP gives the peer's IPv4 address in host order; the registry keys are in
            // network order.
            const uint32_t key = htonl(static_cast<uint32_t>(context->ip));
            const uint32_t a = static_cast<uint32_t>(context->ip);
            bt::log_printf("########Onvif Recv Notity  From IP %u.%u.%u.%u\r\n", (a >> 24) & 255, (a >> 16) & 255,
                           (a >> 8) & 255, a & 255);
            context->socket = SOAP_INVALID_SOCKET;   // the connection now belongs to its job
            if (!is_registered(key)) {
#ifdef ORVANE_TEST_HOOKS
                ++refused_senders_;
#endif
                ::close(peer);
                bt::log_printf("Recv Alarm Info But Notify Error\n\n");
                continue;
            }
            if (!post_notify(peer, key))
                bt::log_printf(">>> SkyvaultSDK Do Task Busy So Notity Start Lost\n\n");
        }
        soap_closesock(context);
        if (soap_valid_socket(context->master)) {
            ::close(context->master);
            context->master = SOAP_INVALID_SOCKET;
        }
        bound_port_.store(0);
    }
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

void listen_notify::serve_connection(int socket, uint32_t key)
{
    struct soap* context = soap_new();
    context->socket = socket;
    context->recv_timeout = options_.io_timeout_seconds;
    context->send_timeout = options_.io_timeout_seconds;
    context->transfer_timeout = options_.transfer_timeout_seconds;
    context->recv_maxlength = options_.max_body_bytes;
    context->maxlevel = options_.max_depth;
    std::vector<event_message> messages;
    const bool read = read_notify_request(context, notify_path, messages);
    if (read) {
        // Answer before closing, so the camera does not count the push as failed.
        soap_send_empty_response(context, 202);
        dispatch(key, messages);
    } else {
#ifdef ORVANE_TEST_HOOKS
        ++failed_reads_;
#endif
        bt::log_printf(">>notify_listen::dealwith error\n");
    }
    soap_closesock(context);
    if (soap_valid_socket(context->socket)) {
        ::close(context->socket);
        context->socket = SOAP_INVALID_SOCKET;
    }
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

void listen_notify::dispatch(uint32_t key, const std::vector<event_message>& messages)
{
    if (messages.empty()) {
        bt::log_printf("Recv Message is empty\n");
        return;
    }
    std::vector<std::shared_ptr<notify_listener>> targets;
    {
        std::lock_guard<std::mutex> guard(registry_lock);
        for (const registration& r : registry_) {
            if (r.key == key && r.listener)
                targets.push_back(r.listener);
        }
    }
    if (targets.empty()) {
        bt::log_printf("Recv Alarm Info But Notify Error\n\n");
        return;
    }
    for (const auto& t : targets)
        t->on_notify(messages);
#ifdef ORVANE_TEST_HOOKS
    ++dispatched_;
#endif
}

}  // namespace csoap
}  // namespace onvif_sdk
