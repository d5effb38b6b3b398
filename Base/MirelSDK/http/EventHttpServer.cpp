#include "http/EventHttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace mirel {

using Clock = CEventHttpServer::Clock;

// One connection as the watchdog sees it: how old, how much came, whether its request is
// whole (then it waits for its handler and is no longer judged).
struct CEventHttpServer::Watched {
    int fd = -1;
    Clock::time_point since;
    long long received = 0;
    bool whole = false;
    bool closed = false;  // shut down by the watchdog
};

// One request while it is read, delivered and answered.
struct CEventHttpServer::Request {
    MHD_Connection* connection = nullptr;
    Watched* watched = nullptr;
    std::string path;
    std::string body;
    std::string source;
    httprules::Framing framing;  // as its head says
    bool known = false;        // a terminal is logged in from its source
    bool tooLarge = false;
    bool refused = false;      // past the cap on held bytes: answered 503
    bool refusalSent = false;
    long long reserved = 0;    // its share of the held bytes
    bool queued = false;
    bool answered = false;  // its handler has run; the answer below is ready
    bool dropped = false;   // the listener stops: closed without an answer
    unsigned status = 0;
    std::string answer;
};

namespace {

MHD_Result send_answer(MHD_Connection* c, unsigned status, const std::string& body)
{
    MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!r) return MHD_NO;
    MHD_add_response_header(r, "Server", "Orvane MirelSDK");
    MHD_add_response_header(r, "Content-Type", "text/plain");
    MHD_add_response_header(r, "Connection", "close");
    const MHD_Result ok = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return ok;
}

std::string source_of(MHD_Connection* c)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return std::string();
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

// The head as the library hands it, judged by the shared rules; its size counted from the
// fields (the white space the library dropped and the escapes it decoded not included). *framing receives
// how its body is framed.
struct HeadReader {
    httprules::RequestHead head;
    size_t bytes = 0;
    static MHD_Result add(void* self, MHD_ValueKind, const char* key, const char* value)
    {
        auto* reader = static_cast<HeadReader*>(self);
        const std::string_view name = key ? key : "", text = value ? value : "";
        reader->head.headers.push_back({name, text});
        reader->bytes += name.size() + 2 + text.size() + 2;
        return MHD_YES;
    }
};

int judge_head(MHD_Connection* c, const char* method, const char* url, const char* version, httprules::Framing* framing)
{
    HeadReader reader;
    reader.head.method = method ? method : "";
    reader.head.target = url ? url : "";
    reader.head.version = version ? version : "";
    const size_t line = reader.head.method.size() + 1 + reader.head.target.size() + 1 + reader.head.version.size() + 2;
    reader.bytes = line + 2;
    // The query's arguments ("?" or "&", name, "=", value) belong to the request line.
    size_t query = 0;
    MHD_get_connection_values(
        c, MHD_GET_ARGUMENT_KIND,
        [](void* self, MHD_ValueKind, const char* key, const char* value) {
            *static_cast<size_t*>(self) += 1 + std::strlen(key ? key : "") + (value ? 1 + std::strlen(value) : 0);
            return MHD_YES;
        },
        &query);
    reader.bytes += query;
    MHD_get_connection_values(c, MHD_HEADER_KIND, &HeadReader::add, &reader);
    const httprules::Limits& limits = CEventHttpServer::kLimits;
    if (const int status = httprules::checkHeadSize(reader.bytes, line + query, limits)) return status;
    return httprules::checkHead(reader.head, framing);
}

// libmicrohttpd's own diagnostics (a bind failure among them) are the owner's to report.
void quiet_log(void*, const char*, va_list) {}

}  // namespace

struct ServerCallbacks {
    static void connection(void* self, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<CEventHttpServer*>(self);
        std::lock_guard<std::mutex> lk(server->m_);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* w = new CEventHttpServer::Watched;
            w->since = server->now();
            const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
            w->fd = info ? info->connect_fd : -1;
            *socketContext = w;
            server->open_[c] = w;
        } else {
            // Called before the descriptor is closed: the watchdog never touches it after this.
            server->open_.erase(c);
            delete static_cast<CEventHttpServer::Watched*>(*socketContext);
            *socketContext = nullptr;
        }
    }

    static MHD_Result request(void* self, MHD_Connection* c, const char* url, const char* method, const char* version,
                              const char* data, size_t* size, void** context)
    {
        auto* server = static_cast<CEventHttpServer*>(self);
        auto* r = static_cast<CEventHttpServer::Request*>(*context);
        if (!r) {
            r = new CEventHttpServer::Request;
            r->connection = c;
            r->path = url ? url : "";
            r->source = source_of(c);
            const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
            r->watched = info ? static_cast<CEventHttpServer::Watched*>(info->socket_context) : nullptr;
            r->known = server->loggedIn_ && !r->source.empty() && server->loggedIn_(r->source);
            const int refusal = judge_head(c, method, url, version, &r->framing);
            const long long announced = r->framing.contentLength;
            if (!refusal && httprules::checkBody(r->framing, announced, 0, CEventHttpServer::kLimits)) r->tooLarge = true;
            *context = r;
            if (refusal) {
                r->tooLarge = true;  // whatever it still sends is not read
                return send_answer(c, static_cast<unsigned>(refusal), httprules::reasonPhrase(refusal));
            }
            {
                std::lock_guard<std::mutex> lk(server->m_);
                ++server->counts_.heads;
                // The announced length is held from now on, so what the senders still owe
                // counts against the cap before it arrives.
                if (!r->tooLarge && announced > 0 && !server->hold(r, announced)) r->refused = true;
            }
            // Refused before its body is read; the connection closes after the answer.
            if (r->tooLarge) return send_answer(c, 413, "Request body too large");
            if (r->refused) {
                r->refusalSent = true;
                return send_answer(c, 503, "Too many pushes at once");
            }
            r->body.reserve(static_cast<size_t>(r->reserved));
            return MHD_YES;
        }
        if (*size > 0) {
            bool refuse = false;
            {
                std::lock_guard<std::mutex> lk(server->m_);
                if (r->watched) r->watched->received += static_cast<long long>(*size);
                const long long needed = static_cast<long long>(r->body.size() + *size);
                // A body without an announced length (chunked) is held as it comes.
                if (!r->tooLarge && !r->refused && needed <= CEventHttpServer::kMaxBody && needed > r->reserved &&
                    !server->hold(r, needed - r->reserved)) {
                    // What it held so far is dropped with it.
                    refuse = r->refused = true;
                    server->unhold(r);
                }
            }
            if (r->tooLarge || r->refused) {
                // The library takes no answer in the middle of a body: the rest is read and
                // dropped, and the refusal goes once the request has ended.
                if (refuse) {
                    r->body.clear();
                    r->body.shrink_to_fit();
                }
                *size = 0;
                return MHD_YES;
            }
            if (httprules::checkBody(r->framing, static_cast<long long>(r->body.size() + *size), 0,
                                     CEventHttpServer::kLimits)) {
                // A chunked body past the cap.
                r->tooLarge = true;
                r->body.clear();
                r->body.shrink_to_fit();
                *size = 0;
                return send_answer(c, 413, "Request body too large");
            }
            r->body.append(data, *size);
            *size = 0;
            return MHD_YES;
        }
        // The whole request is in (or it was answered already and MHD asks again).
        if (r->tooLarge) return MHD_YES;
        if (r->refused) {
            if (r->refusalSent) return MHD_YES;
            r->refusalSent = true;
            return send_answer(c, 503, "Too many pushes at once");
        }
        const bool heartbeat = r->path == "/heartbeat";
        const bool attendance = r->path == "/attendance";
        if (!heartbeat && !attendance) return send_answer(c, 404, "Not found");
        std::unique_lock<std::mutex> lk(server->m_);
        if (r->dropped) return MHD_NO;
        if (r->answered) {
            lk.unlock();
            return send_answer(c, r->status, r->answer);
        }
        if (r->queued) return MHD_YES;
        if (server->stopping_) return MHD_NO;
        r->queued = true;
        if (r->watched) r->watched->whole = true;
        // Suspended before a delivery thread can see it, so its resume always comes after.
        MHD_suspend_connection(c);
        server->complete_.push_back(r);
        ++server->sources_[r->source].queued;
        lk.unlock();
        server->wake_.notify_all();
        return MHD_YES;
    }

    static void completed(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode)
    {
        auto* server = static_cast<CEventHttpServer*>(self);
        auto* r = static_cast<CEventHttpServer::Request*>(*context);
        if (r) {
            std::lock_guard<std::mutex> lk(server->m_);
            server->unhold(r);
        }
        delete r;
        *context = nullptr;
    }
};

CEventHttpServer::CEventHttpServer(std::string address, Handler heartbeat, Handler recognition)
    : address_(std::move(address)), heartbeat_(std::move(heartbeat)), recognition_(std::move(recognition))
{
}

#ifdef ORVANE_TEST_HOOKS
CEventHttpServer::CEventHttpServer(std::string address, Handler heartbeat, Handler recognition, Options options)
    : address_(std::move(address)),
      heartbeat_(std::move(heartbeat)),
      recognition_(std::move(recognition)),
      options_(std::move(options))
{
}
#endif

bool CEventHttpServer::hold(Request* r, long long bytes)
{
    const long long cap = options_.heldCap, reserve = options_.smallReserve;
    const bool wasSmall = r->reserved <= kSmallPush;
    const bool small = r->reserved + bytes <= kSmallPush;
    Source& s = sources_[r->source];
    bool fits;
    if (!small) {
        // A large push may not take the part of the cap kept for small ones, nor more than
        // its source's share of the rest.
        const long long sourceLarge = s.held - s.smallHeld + (wasSmall ? r->reserved : 0) + bytes;
        fits = counts_.held + bytes <= cap - reserve && sourceLarge <= options_.sourceShare;
    } else if (r->known) {
        fits = counts_.held + bytes <= cap && s.smallHeld + bytes <= std::max(reserve / 4, kSmallPush);
    } else {
        // The last half of the reserve stays for the logged-in terminals.
        fits = counts_.held + bytes <= cap - reserve / 2 && s.smallHeld + bytes <= kSmallPush;
    }
    if (!fits) {
        ++counts_.refused;
        forgetIfIdle(r->source);
        return false;
    }
    if (small)
        s.smallHeld += bytes;
    else if (wasSmall)
        s.smallHeld -= r->reserved;
    s.held += bytes;
    counts_.held += bytes;
    r->reserved += bytes;
    if (counts_.held > counts_.heldPeak) counts_.heldPeak = counts_.held;
    return true;
}

void CEventHttpServer::unhold(Request* r)
{
    if (!r->reserved) return;
    const auto it = sources_.find(r->source);
    if (it != sources_.end()) {
        it->second.held -= r->reserved;
        if (r->reserved <= kSmallPush) it->second.smallHeld -= r->reserved;
    }
    counts_.held -= r->reserved;
    r->reserved = 0;
    forgetIfIdle(r->source);
}

void CEventHttpServer::forgetIfIdle(const std::string& source)
{
    const auto it = sources_.find(source);
    if (it != sources_.end() && it->second.held == 0 && it->second.queued == 0 && !busy_.count(source))
        sources_.erase(it);
}

CEventHttpServer::~CEventHttpServer() { stop(); }

bool CEventHttpServer::start()
{
    if (daemon_) return true;
    const size_t colon = address_.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = address_.substr(0, colon);
    const int port = std::atoi(address_.c_str() + colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    sockaddr_storage where{};
    unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (inet_pton(AF_INET, host.c_str(), &reinterpret_cast<sockaddr_in*>(&where)->sin_addr) == 1) {
        reinterpret_cast<sockaddr_in*>(&where)->sin_family = AF_INET;
        reinterpret_cast<sockaddr_in*>(&where)->sin_port = htons(static_cast<uint16_t>(port));
    } else if (inet_pton(AF_INET6, host.c_str(), &reinterpret_cast<sockaddr_in6*>(&where)->sin6_addr) == 1) {
        reinterpret_cast<sockaddr_in6*>(&where)->sin6_family = AF_INET6;
        reinterpret_cast<sockaddr_in6*>(&where)->sin6_port = htons(static_cast<uint16_t>(port));
        flags |= MHD_USE_IPv6;
    } else {
        return false;
    }
    if (port <= 0 || port > 65535) return false;
    stopping_ = false;
    daemon_ = MHD_start_daemon(
        flags, static_cast<uint16_t>(port), nullptr, nullptr, &ServerCallbacks::request, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&where),
        MHD_OPTION_EXTERNAL_LOGGER, quiet_log, nullptr,
        MHD_OPTION_NOTIFY_CONNECTION, &ServerCallbacks::connection, this,
        MHD_OPTION_NOTIFY_COMPLETED, &ServerCallbacks::completed, this,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, kConnectionsPerSource,
        MHD_OPTION_CONNECTION_LIMIT, kLimits.maxConnections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionPool,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kRequestDeadline.count() / 1000),
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 128u,
        MHD_OPTION_END);
    if (!daemon_) return false;
    for (unsigned i = 0; i < kDeliveryThreads; ++i) delivery_.emplace_back([this] { deliver(); });
    watchdog_ = std::thread([this] { watch(); });
    std::printf("Starting httpServer at address : %s\n", address_.c_str());
    std::fflush(stdout);
    return true;
}

void CEventHttpServer::stop()
{
    if (!daemon_) return;
    {
        std::lock_guard<std::mutex> lk(m_);
        stopping_ = true;
    }
    wake_.notify_all();
    watchWake_.notify_all();
    watched_.notify_all();
    // The handlers running now finish; no other starts.
    for (std::thread& t : delivery_) t.join();
    delivery_.clear();
    if (watchdog_.joinable()) watchdog_.join();
    std::vector<MHD_Connection*> waiting;
    {
        std::lock_guard<std::mutex> lk(m_);
        for (Request* r : complete_) {
            r->dropped = true;
            waiting.push_back(r->connection);
        }
        complete_.clear();
    }
    for (MHD_Connection* c : waiting) MHD_resume_connection(c);
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    std::lock_guard<std::mutex> lk(m_);
    busy_.clear();
    busyUnknown_ = 0;
    sources_.clear();
}

#ifdef ORVANE_TEST_HOOKS
size_t CEventHttpServer::waiting()
{
    std::lock_guard<std::mutex> lk(m_);
    return complete_.size();
}

CEventHttpServer::Counts CEventHttpServer::counts()
{
    std::lock_guard<std::mutex> lk(m_);
    Counts c = counts_;
    c.received = 0;
    for (const auto& e : open_) c.received += e.second->received;
    return c;
}

void CEventHttpServer::watchOnce()
{
    std::unique_lock<std::mutex> lk(m_);
    if (!daemon_ || stopping_) return;
    // No pass runs while this holds the lock, so the next one to end begins after it.
    const unsigned long long before = passes_;
    watchWake_.notify_all();
    watched_.wait(lk, [&] { return stopping_ || passes_ > before; });
}
#endif

CEventHttpServer::Request* CEventHttpServer::takeReady()
{
    const bool unknownMayRun = busyUnknown_ < kDeliveryThreads - kKeptThreads;
    std::set<std::string> seen;  // only a source's oldest push may go
    auto best = complete_.end();
    unsigned long long bestTurn = 0;
    for (auto it = complete_.begin(); it != complete_.end(); ++it) {
        Request* r = *it;
        if (!seen.insert(r->source).second || busy_.count(r->source)) continue;
        if (!r->known && !unknownMayRun) continue;
        const unsigned long long turn = sources_[r->source].turn;
        if (best == complete_.end() || turn < bestTurn) {
            best = it;
            bestTurn = turn;
            if (turn == 0) break;  // no source has waited longer than one never served
        }
    }
    if (best == complete_.end()) return nullptr;
    Request* r = *best;
    complete_.erase(best);
    busy_.insert(r->source);
    if (!r->known) ++busyUnknown_;
    sources_[r->source].turn = ++turns_;
    return r;
}

void CEventHttpServer::deliver()
{
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
        Request* r = nullptr;
        wake_.wait(lk, [&] { return stopping_ || (r = takeReady()) != nullptr; });
        if (stopping_) return;
        lk.unlock();
        const bool heartbeat = r->path == "/heartbeat";
        const Handler& handler = heartbeat ? heartbeat_ : recognition_;
        if (handler) handler(r->body, r->source);
        lk.lock();
        r->status = 200;
        r->answer = heartbeat ? "OK" : "{\"result\":1,\"success\":true}\n";
        r->answered = true;
        busy_.erase(r->source);
        if (!r->known) --busyUnknown_;
        {
            const auto it = sources_.find(r->source);
            if (it != sources_.end() && it->second.queued) --it->second.queued;
            forgetIfIdle(r->source);
        }
        MHD_Connection* const c = r->connection;
        lk.unlock();
        // The source's next push may go to any delivery thread now.
        wake_.notify_all();
        MHD_resume_connection(c);
        lk.lock();
    }
}

void CEventHttpServer::watch()
{
    std::unique_lock<std::mutex> lk(m_);
    while (!stopping_) {
        const Clock::time_point now = this->now();
        for (auto& e : open_) {
            Watched* w = e.second;
            if (w->whole || w->closed || w->fd < 0) continue;
            const auto age = now - w->since;
            const long long ageMs = std::chrono::duration_cast<std::chrono::milliseconds>(age).count();
            const bool late = age > kRequestDeadline;
            // The rate counts the body: a terminal sends a push's head and body together, so
            // a request with nothing of its body after the grace is as slow as one trickling.
            const bool slow = age > kRateGrace && w->received * 1000 < kMinBytesPerSecond * ageMs;
            if (late || slow) {
                ::shutdown(w->fd, SHUT_RDWR);  // the server sees the end and closes it itself
                w->closed = true;
                ++counts_.cut;
            }
        }
        ++passes_;
        watched_.notify_all();
        watchWake_.wait_for(lk, std::chrono::milliseconds(100));
    }
}

}  // namespace mirel
