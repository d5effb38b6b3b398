#pragma once
// The defensive rules of the program's two HTTP servers, in one place: the cloud page proxy
// (its own head parser on Qt's sockets) and the face terminals' push listener (on
// libmicrohttpd). Each server reads a request's head its own way and hands the fields to the
// same checks, which answer with the status every refusal of that kind carries; the limits
// both apply live here, and where the two need other values, both values stand side by side
// with the reason.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace httprules {

// The statuses a refusal carries; 0 is no refusal.
enum Status : int {
    kAccepted = 0,
    kBadRequest = 400,
    kForbidden = 403,
    kRequestTimeout = 408,
    kLengthRequired = 411,
    kPayloadTooLarge = 413,
    kUriTooLong = 414,
    kHeaderFieldsTooLarge = 431,
    kVersionNotSupported = 505,
};

// The reason phrase of a refusal's status ("Bad Request"); empty for another status.
const char* reasonPhrase(int status);
// "HTTP/1.1 400 Bad Request", the first line of a refusal.
std::string statusLine(int status);

// What one server takes from a sender. A zero count or duration is no limit of that kind.
struct Limits {
    // The head, request line to blank line included: larger heads are refused with 431, or
    // 414 when the request line alone is larger.
    std::size_t maxHeadBytes;
    // The largest body (413 beyond it); with bodyCapCountsHead, head and body together.
    long long maxBodyBytes;
    bool bodyCapCountsHead;
    // Whether a body must announce its length: a Transfer-Encoding is then refused with 411.
    bool lengthRequired;
    // Connections open at once; of those, what one source address may hold, and how many may
    // still be reading their head.
    unsigned maxConnections;
    unsigned maxConnectionsPerSource;
    unsigned maxUnreadHeads;
    // Time from the connection to the end of the head (answered 408), and to the end of the
    // whole request (cut without an answer).
    std::chrono::milliseconds headDeadline;
    std::chrono::milliseconds requestDeadline;
};

// Both servers read heads of the same size: a browser's head with its cookies and a
// terminal's head are far below it, and a head is held whole before it is judged.
inline constexpr std::size_t kMaxHeadBytes = 32 * 1024;

// The cloud page proxy. It forwards each request whole, in one frame through the cloud
// channel, so it must know where a body ends before it forwards anything (length required)
// and counts the head into the frame's cap; a device page may upload a file of some MiB.
// Every connection is the operator's browser on loopback, all from one address, so there is
// no cap per source: heads still unread take at most half the places, the rest stay for
// connections that showed the session's cookie. Its connections carry a device's answer
// and live video long after their head, so only the head has a deadline.
inline constexpr Limits kPageProxy{
    kMaxHeadBytes,
    16ll * 1024 * 1024,
    true,
    true,
    32,
    0,
    16,
    std::chrono::milliseconds(5000),
    std::chrono::milliseconds(0),
};

// The push listener. A push is one recognition record with at most a picture, and a chunked
// one is held as it arrives under the listener's cap on held bytes, so no length is needed.
// Hundreds of terminals push from their own addresses: each address holds a few connections
// of many, and the library reads every head side by side, so no cap on unread heads. A push
// is sent in one go, so the whole request has a deadline.
inline constexpr Limits kPushListener{
    kMaxHeadBytes,
    4ll << 20,
    false,
    false,
    1000,
    8,
    0,
    std::chrono::milliseconds(0),
    std::chrono::milliseconds(10000),
};

// One header line as the server's parser split it: the name as sent, the value without the
// white space around it.
struct Header {
    std::string_view name;
    std::string_view value;
};

// The fields of a request's head.
struct RequestHead {
    std::string_view method;
    std::string_view target;
    std::string_view version;
    std::vector<Header> headers;
};

// How the body of a request is framed, as its head says.
struct Framing {
    bool hasLength = false;  // a Content-Length was given
    long long contentLength = 0;
    bool transferCoded = false;  // a Transfer-Encoding was given
    bool chunked = false;        // its last coding is chunked
};

// The size of a head so far (or whole) against the cap: 431, or 414 when the request line,
// `lineBytes` long (all bytes so far while it has not ended), is larger on its own.
int checkHeadSize(std::size_t headBytes, std::size_t lineBytes, const Limits& limits);

// The request line and the headers: 400 for a malformed method, target (not a path, or a
// CONNECT: neither server is a tunnel), version, header name, header value (NUL, CR or LF in
// it) or Content-Length (not digits, or two that differ), and for a Transfer-Encoding whose
// last coding is not chunked; 505 for a version other than 1.x; 413 for a length past any
// count. *framing receives the framing of the body.
int checkHead(const RequestHead& head, Framing* framing);

// The body against the limits: `bodyBytes` is the announced length, or what has arrived of a
// body without one. 411 for a Transfer-Encoding where a length is required, 413 past the cap.
int checkBody(const Framing& framing, long long bodyBytes, std::size_t headBytes, const Limits& limits);

// Names and tokens compare without regard to case (ASCII).
bool sameName(std::string_view a, std::string_view b);
// Whether a comma-separated header value holds the token.
bool listHasToken(std::string_view list, std::string_view token);

}  // namespace httprules
