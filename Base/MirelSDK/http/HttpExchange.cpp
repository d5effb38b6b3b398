#include "http/HttpExchange.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "MirelSDK.h"

namespace mirel {
namespace {

struct Sink {
    std::string* out;
    bool tooLarge = false;
};

size_t take(char* data, size_t size, size_t count, void* user)
{
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (n > kMaxReplyBytes - sink->out->size()) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->out->append(data, n);
    return n;
}

struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool add_header(std::unique_ptr<curl_slist, ListDeleter>* list, const char* line)
{
    curl_slist* grown = curl_slist_append(list->get(), line);
    if (!grown) return false;
    list->release();
    list->reset(grown);
    return true;
}

// The longest one poll of the library waits before the wait is counted again; it returns
// sooner when a connection moves.
constexpr long long kPollSliceMs = 100;

// A thread's own handles: the easy handle, reset for every exchange, and the multi handle
// that runs it so the wait is counted here.
struct ThreadHandles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
};

void free_handles(void* p)
{
    auto* h = static_cast<ThreadHandles*>(p);
    if (h->multi) curl_multi_cleanup(h->multi);
    if (h->easy) curl_easy_cleanup(h->easy);
    delete h;
}

long long steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds on the clock the wait is counted on: the steady clock, or a test's.
using Now = std::function<long long()>;

// Runs the transfer until it ends or `waitMs` has passed on the clock (then out of time).
CURLcode run_within(CURLM* m, CURL* c, long long waitMs, const Now& now)
{
    const long long start = now();
    if (curl_multi_add_handle(m, c) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OPERATION_TIMEDOUT;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) rc = msg->data.result;
            break;
        }
        const long long left = waitMs - (now() - start);
        if (left <= 0) break;
        if (curl_multi_poll(m, nullptr, 0, static_cast<int>(std::min(left, kPollSliceMs)), nullptr) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(m, c);
    return rc;
}

int exchange(const std::string& url, const std::string& body, std::string* reply, int waitMs, const Now& now)
{
    reply->clear();
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (url.compare(0, 7, "http://") != 0) return kHttpNotStarted;
    // One pair of handles per thread, the easy one reset for every exchange: making a handle
    // (and the machinery a transfer builds in it) anew for each command costs more than the
    // command itself on loopback. No connection survives an exchange all the same
    // (FORBID_REUSE). The handles are kept in thread-specific data, which stays usable to the
    // very end of a thread (a logout run by the library's destruction at exit included) and
    // is cleaned up when it ends.
    static pthread_key_t handles;
    static std::once_flag keyOnce;
    std::call_once(keyOnce, [] { pthread_key_create(&handles, free_handles); });
    auto* mine = static_cast<ThreadHandles*>(pthread_getspecific(handles));
    if (mine) {
        curl_easy_reset(mine->easy);
    } else {
        mine = new ThreadHandles;
        mine->easy = curl_easy_init();
        mine->multi = curl_multi_init();
        if (!mine->easy || !mine->multi || pthread_setspecific(handles, mine) != 0) {
            free_handles(mine);
            return kHttpNotStarted;
        }
    }
    CURL* const c = mine->easy;

    // The request the terminals expect: Content-Length always (0 for a GET), the form type
    // only with a body, no "Expect: 100-continue" round trip, one connection per exchange.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    const std::string length = "Content-Length: " + std::to_string(body.size());
    if (!add_header(&headers, length.c_str()) || !add_header(&headers, "Expect:") ||
        !add_header(&headers, "Connection: close") ||
        (!body.empty() && !add_header(&headers, "Content-Type: application/x-www-form-urlencoded")))
        return kHttpNotStarted;

    Sink sink{reply};
    const long long wait = waitMs > 0 ? waitMs : 1;
    bool set = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_NOPROXY, "*") == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes)) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (set && !body.empty())
        set = curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    if (!set) return kHttpNotStarted;

    const CURLcode rc = run_within(mine->multi, c, wait, now);
    switch (rc) {
    case CURLE_OK:
        return kHttpReply;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
        reply->clear();
        return kHttpNotStarted;
    default:
        // Every failed connect (refused, unreachable, a name that does not resolve), a reply
        // cut short, past the cap or out of time: no reply.
        reply->clear();
        return kHttpNoReply;
    }
}

}  // namespace

int ExchangeErrorCode(int status) { return status == kHttpNoReply ? MRL_ERR_NO_REPLY : MRL_ERR_EXCHANGE; }

int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs)
{
    return exchange(url, body, reply, waitMs, steady_ms);
}

#ifdef ORVANE_TEST_HOOKS
int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs,
                const WaitClock& clock)
{
    if (!clock) return HttpRequest(url, body, reply, waitMs);
    return exchange(url, body, reply, waitMs, clock);
}
#endif

}  // namespace mirel
