// The rules both HTTP servers apply to a request's head: tables of heads as a sender writes
// them, split the way a server's parser hands them over, and the status each one gets.
#include <gtest/gtest.h>

#include "HttpRequestRules.h"

#include <climits>
#include <string>

namespace {

using httprules::Framing;
using httprules::RequestHead;

// A head split as the servers split it: lines at CRLF, the request line at its spaces, a
// header at its first colon with the value's surrounding white space dropped. The views point
// into `text`.
RequestHead split(const std::string& text)
{
    RequestHead head;
    std::string_view rest(text);
    // Takes the text up to the next CRLF and moves rest past it. Without a CRLF it takes all that
    // is left and empties rest, which ends the header loop; npos + 2 would wrap round to 1 and
    // drop just one byte, so that case is told apart.
    const auto nextLine = [&rest] {
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        return line;
    };
    std::string_view line = nextLine();
    const size_t first = line.find(' ');
    // The request line is cut at its first two spaces and what follows stays in the version. "GET
    // /a b HTTP/1.1" has spaces at 3 and 6, so the target is "/a" and the version "b HTTP/1.1". "
    // / HTTP/1.1" has its first space at 0, which makes the method empty.
    const size_t second = line.find(' ', first + 1);
    head.method = line.substr(0, first);
    head.target = line.substr(first + 1, second - first - 1);
    head.version = line.substr(second + 1);
    // An empty line ends the head, and text after it is not split.
    while (!rest.empty()) {
        line = nextLine();
        if (line.empty())
            break;
        // The name is kept untrimmed so that the rules can see its white space: "Host : a" gives
        // "Host " with the space, and the folded line "  c: d" gives a name that starts with two
        // spaces.
        const size_t colon = line.find(':');
        std::string_view value = line.substr(colon + 1);
        // Trimming stops at spaces and tabs. A carriage return or NUL inside a value is handed on
        // for checkHead to judge, and "Content-Length:" with nothing behind the colon yields an
        // empty value.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        head.headers.push_back({line.substr(0, colon), value});
    }
    // The string given to split must outlive the returned head. The loop below passes strings held
    // in its table, so the views stay valid during the check.
    return head;
}

TEST(HttpRequestRules, HeadsByTable)
{
    // Builds 2000 lines from "X-0: v" to "X-1999: v". With their CRLFs they are 8 to 11 bytes
    // each, 20890 bytes in all, so a limit on the number of headers would show up here.
    const std::string manyHeaders = [] {
        std::string lines;
        for (int i = 0; i < 2000; ++i)
            lines += "X-" + std::to_string(i) + ": v\r\n";
        return lines;
    }();
    // The expected length and chunked flag count only in rows with status 0; refused rows fill
    // them with 0 and false, which nothing compares.
    const struct {
        const char* what;
        std::string head;
        int status;
        // Zero means that the head declares no length. An accepted row with an explicit
        // "Content-Length: 0" does not fit this table, because hasLength is derived from this
        // value.
        long long length;
        bool chunked;
    } cases[] = {
        {"a plain GET", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0, 0, false},
        {"a push", "POST /heartbeat?x=1 HTTP/1.1\r\nHost: a\r\nContent-Length: 12\r\n\r\n", 0, 12, false},
        {"HTTP/1.0 without Host", "GET /a HTTP/1.0\r\n\r\n", 0, 0, false},
        {"a method in lower case is still a token", "get / HTTP/1.1\r\n\r\n", 0, 0, false},
        {"a name in any case", "POST / HTTP/1.1\r\ncontent-LENGTH: 7\r\n\r\n", 0, 7, false},
        {"two equal lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\n", 0, 3, false},
        {"the largest count", "POST / HTTP/1.1\r\nContent-Length: 9223372036854775807\r\n\r\n", 0, LLONG_MAX, false},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 0, 0, true},
        {"chunked last", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n", 0, 0, true},
        {"bytes above ASCII in the path", "GET /caf\xc3\xa9 HTTP/1.1\r\n\r\n", 0, 0, false},
        // Many headers are bounded by the head's size alone.
        {"many short headers", "GET / HTTP/1.1\r\n" + manyHeaders + "\r\n", 0, 0, false},

        {"a length with a sign", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", 400, 0, false},
        {"a negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400, 0, false},
        {"an empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", 400, 0, false},
        {"a length in hexadecimal", "POST / HTTP/1.1\r\nContent-Length: 0x10\r\n\r\n", 400, 0, false},
        {"two numbers", "POST / HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n", 400, 0, false},
        {"a list of lengths", "POST / HTTP/1.1\r\nContent-Length: 2, 2\r\n\r\n", 400, 0, false},
        {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\n", 400, 0, false},
        {"a length past any count", "POST / HTTP/1.1\r\nContent-Length: 9223372036854775808\r\n\r\n", 413, 0, false},
        {"a coding without chunked last", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", 400, 0, false},
        {"only gzip", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400, 0, false},
        {"a method that is no token", "G@T / HTTP/1.1\r\n\r\n", 400, 0, false},
        {"no method", " / HTTP/1.1\r\n\r\n", 400, 0, false},
        {"CONNECT", "CONNECT /heartbeat HTTP/1.1\r\n\r\n", 400, 0, false},
        {"an absolute target", "GET http://example.com/ HTTP/1.1\r\n\r\n", 400, 0, false},
        {"an authority", "CONNECT example.com:443 HTTP/1.1\r\n\r\n", 400, 0, false},
        {"an asterisk", "OPTIONS * HTTP/1.1\r\n\r\n", 400, 0, false},
        {"a control character in the path", "GET /a\x01z HTTP/1.1\r\n\r\n", 400, 0, false},
        {"a space in the path", "GET /a b HTTP/1.1\r\n\r\n", 400, 0, false},
        {"no version", "GET / \r\n\r\n", 400, 0, false},
        {"not a version", "GET / FOO/1.1\r\n\r\n", 400, 0, false},
        {"a version too long", "GET / HTTP/1.10\r\n\r\n", 400, 0, false},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", 505, 0, false},
        {"HTTP/0.9", "GET / HTTP/0.9\r\n\r\n", 505, 0, false},
        {"white space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400, 0, false},
        {"an empty name", "GET / HTTP/1.1\r\n: a\r\n\r\n", 400, 0, false},
        {"a folded line", "GET / HTTP/1.1\r\nX-A: b\r\n  c: d\r\n\r\n", 400, 0, false},
        {"a carriage return in a value", "GET / HTTP/1.1\r\nX-A: b\rc\r\n\r\n", 400, 0, false},
        {"a NUL in a value", std::string("GET / HTTP/1.1\r\nX-A: b") + '\0' + "c\r\n\r\n", 400, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Framing framing;
        framing.contentLength = -7;  // whatever was there before
        EXPECT_EQ(httprules::checkHead(split(c.head), &framing), c.status);
        // After a refusal the content of framing is left unchecked, so a new row with a non-zero
        // status tests the status alone.
        if (c.status != 0)
            continue;
        // For a head without a length this expects 0, so checkHead has to overwrite the -7 set
        // above even when there is no Content-Length to read.
        EXPECT_EQ(framing.contentLength, c.length);
        EXPECT_EQ(framing.hasLength, c.length != 0);
        EXPECT_EQ(framing.chunked, c.chunked);
        // Both flags share one expected value because a transfer coding is accepted here only when
        // chunked comes last: "gzip, Chunked" sets both, while "gzip" alone ends with 400.
        EXPECT_EQ(framing.transferCoded, c.chunked);
    }
}

// A head past the cap is refused whole or still coming; 414 when the request line alone is
// past it. Both servers read heads of the same size.
TEST(HttpRequestRules, HeadSizes)
{
    const size_t cap = httprules::kMaxHeadBytes;
    EXPECT_EQ(httprules::kPageProxy.maxHeadBytes, cap);
    EXPECT_EQ(httprules::kPushListener.maxHeadBytes, cap);
    // head is the size of the whole head and line that of its request line. The cap itself is
    // still allowed: cap with a line of cap gives 0. One byte more gives 431 while the line is at
    // most cap, and 414 once the line too is cap + 1.
    const struct {
        size_t head;
        size_t line;
        int status;
    } cases[] = {
        {20, 16, 0},         {cap, 16, 0},         {cap, cap, 0},
        {cap + 1, 16, 431},  {cap + 1, cap, 431},  {cap + 1, cap + 1, 414},
        {10 * cap, 100, 431}, {10 * cap, 10 * cap, 414},
    };
    // Goes over pointers because a braced list cannot hold references; the same rows must give the
    // same answers for both sets of limits.
    for (const httprules::Limits* limits : {&httprules::kPageProxy, &httprules::kPushListener})
        for (const auto& c : cases)
            EXPECT_EQ(httprules::checkHeadSize(c.head, c.line, *limits), c.status) << c.head << " " << c.line;
}

// The proxy's cap counts the head into the request and wants a length; the listener's cap is
// the body's alone and it takes a chunked body, judged by what has arrived of it.
TEST(HttpRequestRules, BodiesByTheLimitsOfEachServer)
{
    const httprules::Limits& proxy = httprules::kPageProxy;
    const httprules::Limits& listener = httprules::kPushListener;
    Framing length;
    // contentLength stays unset, as checkBody gets the body's size as an argument of its own.
    length.hasLength = true;
    Framing chunked;
    chunked.transferCoded = chunked.chunked = true;
    // Limits and framing are held by reference, so the objects declared above must live as long as
    // the table.
    const struct {
        const char* what;
        const httprules::Limits& limits;
        const Framing& framing;
        // The declared length, or for a chunked body the bytes received so far. On the proxy,
        // maxBodyBytes - 100 plus a head of 100 meets the cap exactly and passes; with - 99 the
        // sum is one too many and gives 413. LLONG_MAX plus 100 does not fit a long long, so
        // adding the two would overflow.
        long long body;
        size_t head;
        int status;
    } cases[] = {
        {"proxy: head and body at the cap", proxy, length, proxy.maxBodyBytes - 100, 100, 0},
        {"proxy: one byte more", proxy, length, proxy.maxBodyBytes - 99, 100, 413},
        {"proxy: the largest count", proxy, length, LLONG_MAX, 100, 413},
        {"proxy: chunked", proxy, chunked, 0, 100, 411},
        {"listener: a body at the cap, the head not counted", listener, length, listener.maxBodyBytes, 100, 0},
        {"listener: one byte more", listener, length, listener.maxBodyBytes + 1, 100, 413},
        {"listener: the largest count", listener, length, LLONG_MAX, 100, 413},
        {"listener: chunked, what came so far", listener, chunked, 1000, 100, 0},
        {"listener: chunked past the cap", listener, chunked, listener.maxBodyBytes + 1, 100, 413},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httprules::checkBody(c.framing, c.body, c.head, c.limits), c.status) << c.what;
}

TEST(HttpRequestRules, StatusLinesAndTokens)
{
    const struct {
        int status;
        const char* line;
    } lines[] = {
        {400, "HTTP/1.1 400 Bad Request"},
        {403, "HTTP/1.1 403 Forbidden"},
        {408, "HTTP/1.1 408 Request Timeout"},
        {411, "HTTP/1.1 411 Length Required"},
        {413, "HTTP/1.1 413 Payload Too Large"},
        {414, "HTTP/1.1 414 URI Too Long"},
        {431, "HTTP/1.1 431 Request Header Fields Too Large"},
        {505, "HTTP/1.1 505 HTTP Version Not Supported"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(httprules::statusLine(l.status), l.line);
    // Members are separated by commas, compared without regard to case and stripped of outer
    // blanks. The whole member has to match: "Upgrade2" is no match despite its beginning, and "up
    // grade" is one member with a space inside.
    const struct {
        const char* list;
        bool has;
    } tokens[] = {
        {"Upgrade", true}, {"keep-alive, UPGRADE", true}, {" upgrade ,x", true},
        {"Upgrade2", false}, {"", false}, {"keep-alive", false}, {"up grade", false},
    };
    for (const auto& t : tokens)
        EXPECT_EQ(httprules::listHasToken(t.list, "upgrade"), t.has) << t.list;
}

}  // namespace
