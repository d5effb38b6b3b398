#pragma once
// The event listener: takes the terminals' heartbeat and recognition pushes on the configured
// address only, one request at a time, hands each body with its sender's address to the
// owner's handler and answers as the protocol says. Stopping joins every thread of it.
#include <functional>
#include <string>

struct mg_context;
struct mg_connection;

namespace mirel {

class CEventHttpServer {
public:
    using Handler = std::function<void(const std::string& body, const std::string& source)>;

    // The largest push body taken; a larger one is answered 413 and dropped.
    static constexpr long long kMaxBody = 4ll << 20;

    CEventHttpServer(std::string address, Handler heartbeat, Handler recognition);
    ~CEventHttpServer();
    CEventHttpServer(const CEventHttpServer&) = delete;
    CEventHttpServer& operator=(const CEventHttpServer&) = delete;

    // Binds "ip:port" and starts serving; false when the address cannot be bound.
    bool start();
    void stop();
    const std::string& address() const { return address_; }

private:
    static int handle(mg_connection* conn, void* self);
    int serve(mg_connection* conn);

    std::string address_;
    Handler heartbeat_;
    Handler recognition_;
    mg_context* ctx_ = nullptr;
};

}  // namespace mirel
