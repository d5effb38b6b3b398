#pragma once
// One HTTP/1.1 exchange with a terminal on the caller's thread, through libcurl. The whole
// exchange, connect included, ends within `waitMs` milliseconds, counted here on the steady
// clock between the library's polls: the wait has this one home.
#include <cstddef>
#include <functional>
#include <string>

namespace mirel {

enum HttpStatus {
    kHttpReply = 0,        // a reply arrived (whatever its status line says)
    kHttpNotStarted = -2,  // the URL is not an http:// address, or no transfer could be made
    kHttpNoReply = -3,     // the connection failed (refused, unreachable, no such host), closed
                           // without a whole reply, a reply past the cap, or out of time
};

// A terminal's reply larger than this is not a reply of this protocol.
constexpr size_t kMaxReplyBytes = 64u << 20;

// A GET when `body` is empty, else a form POST. The reply's body goes to `reply`.
int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs);

#ifdef ORVANE_TEST_HOOKS
// Milliseconds on some clock that never goes back.
using WaitClock = std::function<long long()>;
// The same, the wait counted on the test's clock (empty: the steady clock).
int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs,
                const WaitClock& clock);
#endif

// The code a failed exchange gives the caller: 22 for no reply, else 21.
int ExchangeErrorCode(int status);

}  // namespace mirel
