#include "http/EventHttpServer.h"

#include <civetweb.h>

#include <cstdio>
#include <mutex>

namespace mirel {
namespace {

void send_answer(mg_connection* conn, int status, const char* reason, const std::string& body)
{
    mg_printf(conn,
              "HTTP/1.1 %d %s\r\nServer: Orvane MirelSDK\r\nContent-Type: text/plain\r\nContent-Length: %zu\r\n"
              "Connection: close\r\n\r\n",
              status, reason, body.size());
    mg_write(conn, body.data(), body.size());
}

// Civetweb's own diagnostics (a bind failure among them) are the owner's to report.
int quiet_log(const mg_connection*, const char*) { return 1; }

}  // namespace

CEventHttpServer::CEventHttpServer(std::string address, Handler heartbeat, Handler recognition)
    : address_(std::move(address)), heartbeat_(std::move(heartbeat)), recognition_(std::move(recognition))
{
}

CEventHttpServer::~CEventHttpServer() { stop(); }

bool CEventHttpServer::start()
{
    if (ctx_) return true;
    static std::once_flag once;
    std::call_once(once, [] { mg_init_library(0); });
    const char* options[] = {"listening_ports", address_.c_str(),
                             // One worker: pushes are handled one after another, in order.
                             "num_threads", "1",
                             "connection_queue", "32",
                             "listen_backlog", "64",
                             "request_timeout_ms", "10000",
                             "enable_keep_alive", "no",
                             nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = quiet_log;
    ctx_ = mg_start(&callbacks, this, options);
    if (!ctx_) return false;
    mg_set_request_handler(ctx_, "/", &CEventHttpServer::handle, this);
    std::printf("Starting httpServer at address : %s\n", address_.c_str());
    std::fflush(stdout);
    return true;
}

void CEventHttpServer::stop()
{
    if (ctx_) {
        mg_stop(ctx_);
        ctx_ = nullptr;
    }
}

int CEventHttpServer::handle(mg_connection* conn, void* self) { return static_cast<CEventHttpServer*>(self)->serve(conn); }

int CEventHttpServer::serve(mg_connection* conn)
{
    const mg_request_info* ri = mg_get_request_info(conn);
    const std::string uri = ri && ri->local_uri ? ri->local_uri : "";
    const bool heartbeat = uri == "/heartbeat";
    const bool attendance = uri == "/attendance";
    if (!heartbeat && !attendance) {
        send_answer(conn, 404, "Not Found", "Not found");
        return 404;
    }
    if (ri->content_length > kMaxBody) {
        send_answer(conn, 413, "Payload Too Large", "Request body too large");
        return 413;
    }
    std::string body;
    char buf[16384];
    for (;;) {
        const int n = mg_read(conn, buf, sizeof buf);
        if (n <= 0) break;
        body.append(buf, static_cast<size_t>(n));
        if (static_cast<long long>(body.size()) > kMaxBody) {
            send_answer(conn, 413, "Payload Too Large", "Request body too large");
            return 413;
        }
    }
    const std::string source = ri->remote_addr;
    if (heartbeat) {
        if (heartbeat_ && !body.empty()) heartbeat_(body, source);
        send_answer(conn, 200, "OK", "OK");
    } else {
        if (recognition_ && !body.empty()) recognition_(body, source);
        send_answer(conn, 200, "OK", "{\"result\":1,\"success\":true}\n");
    }
    return 200;
}

}  // namespace mirel
