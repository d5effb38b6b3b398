#pragma once
// One HTTP/1.1 exchange with a terminal on the caller's thread. The whole exchange, connect
// included, ends within `waitMs` milliseconds.
#include <string>

namespace mirel {

enum HttpStatus {
    kHttpReply = 0,        // a reply arrived (whatever its status line says)
    kHttpConnectFailed = -1,
    kHttpNotStarted = -2,  // the URL names no numeric address, or no socket could be made
    kHttpNoReply = -3,     // refused, closed without a reply, or out of time
};

// A GET when `body` is empty, else a form POST. The reply's body goes to `reply`.
int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs);

// The code a failed exchange gives the caller: 22 for no reply, else 21.
int ExchangeErrorCode(int status);

}  // namespace mirel
