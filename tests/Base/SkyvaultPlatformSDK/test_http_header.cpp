// Header blocks: parsing, writing, and cutting streams into messages (also byte by byte).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "httpp/http_header.h"
#include "httpp/http_parse.h"

namespace {

TEST(HttpHeader, ParseResponseFieldsAnyCase)
{
    const std::string text =
        "RTSP/1.0 401 Unauthorized\r\nCSeq: 3\r\ncontent-length: 0\r\nContent-Length: 12\r\n"
        "WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
        "X-Long: a\r\n\tb\r\n\r\nbody";
    httpp::response_header h;
    size_t consumed = 0;
    ASSERT_EQ(h.parse(text.data(), text.size(), &consumed), 0);
    EXPECT_EQ(consumed, text.size() - 4);
    EXPECT_EQ(h.version, "RTSP/1.0");
    EXPECT_EQ(h.status, 401);
    EXPECT_EQ(h.reason, "Unauthorized");
    EXPECT_EQ(h.get_field("cseq"), "3");
    EXPECT_EQ(h.content_length(), 12u);  // the later field wins
    EXPECT_TRUE(h.has_body());
    EXPECT_EQ(h.get_field("x-long"), "a\tb");
    // Every offered scheme is kept.
    const auto* auth = h.all_values("www-authenticate");
    ASSERT_NE(auth, nullptr);
    ASSERT_EQ(auth->size(), 2u);
    EXPECT_EQ((*auth)[0].substr(0, 6), "Digest");
    EXPECT_EQ((*auth)[1].substr(0, 5), "Basic");
}

TEST(HttpHeader, ParseResultTable)
{
    struct row { std::string text; int result; size_t consumed; };
    const std::string long_field = "GET / HTTP/1.1\r\nX: " + std::string(3100, 'a') + "\r\n\r\n";
    const row rows[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 0, 27},
        {"GET / HTTP/1.1\nHost: x\n\n", 0, 24},
        {"GET / HTTP/1.1\nA: b\n\nC: d\r\n\r\n", 0, 29},  // "\r\n\r\n" wins when present
        {"GET / HTTP/1.1\r\nHost: x\r\n", 1, 0},
        {"", 1, 0},
        {"GARBAGE\r\n\r\n", -1, 0},
        {long_field, -1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 40));
        httpp::request_header h;
        size_t consumed = 0;
        EXPECT_EQ(h.parse(r.text.data(), r.text.size(), &consumed), r.result);
        if (r.result == 0) {
            EXPECT_EQ(consumed, r.consumed);
        }
    }
}

TEST(HttpHeader, WriteOrdersByLowerCasedNameAndDropsQuery)
{
    httpp::request_header h;
    const std::string text = "DESCRIBE rtsp://h/live?x=1 RTSP/1.0\r\n\r\n";
    size_t consumed;
    ASSERT_EQ(h.parse(text.data(), text.size(), &consumed), 0);
    EXPECT_EQ(h.path, "rtsp://h/live");
    EXPECT_EQ(h.query, "x=1");
    h.set_field("Session", "abc");
    h.set_field("CSeq", "2");
    h.set_field("Accept", "application/sdp");
    h.set_field("User-Agent", "x");
    h.set_field("User-Agent", nullptr);
    bt::pstring out;
    h.to_string(out);
    EXPECT_EQ(out, "DESCRIBE rtsp://h/live RTSP/1.0\r\nAccept: application/sdp\r\nCSeq: 2\r\nSession: abc\r\n\r\n");
}

TEST(HttpHeader, WriteResponseWithBodyFields)
{
    httpp::response_header h;
    h.status = 200;
    h.reason = "OK";
    h.set_content_type("text/plain");
    h.set_content_length(5);
    bt::pstring out;
    h.to_string(out);
    EXPECT_EQ(out, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\n");
}

struct collect : httpp::http_parse_listener {
    std::vector<int> statuses;
    std::string body;
    int errors = 0;
    void on_header(httpp::http_header_base& h, intptr_t) override
    {
        statuses.push_back(h.kind() == 1 ? static_cast<httpp::response_header&>(h).status : -1);
    }
    void on_body(httpp::http_header_base&, const char* b, uint32_t, uint32_t n, intptr_t) override { body.append(b, n); }
    void on_error(intptr_t) override { ++errors; }
};

TEST(HttpParse, StreamAtEveryChunkSize)
{
    const std::string stream =
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloHTTP/1.1 204 No\r\nContent-Type: x\r\nContent-Length: 0\r\n\r\n"
        "GET /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcHTTP/1.1 201 Made\r\nContent-Length: 2\r\n\r\nok";
    for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        SCOPED_TRACE(chunk);
        httpp::http_parse p;
        collect c;
        p.set_listener(&c, 0);
        for (size_t i = 0; i < stream.size(); i += chunk)
            p.feed(stream.data() + i, std::min(chunk, stream.size() - i));
        // The request and its body are skipped with the default mask.
        EXPECT_EQ(c.statuses, (std::vector<int>{200, 204, 201}));
        EXPECT_EQ(c.body, "hellook");
        EXPECT_EQ(c.errors, 0);
    }
}

TEST(HttpParse, ErrorsResetTheParser)
{
    httpp::http_parse p;
    collect c;
    p.set_listener(&c, 0);
    const std::string bad = "NOSPACES\r\n\r\n";
    p.feed(bad.data(), bad.size());
    EXPECT_EQ(c.errors, 1);
    // 4096 bytes without an end of header: the error comes on the last of them.
    std::string huge = "HTTP/1.1 200 OK\r\nX: ";
    huge += std::string(4096 - huge.size(), 'a');
    for (char ch : huge) p.feed(&ch, 1);
    EXPECT_EQ(c.errors, 2);
    const std::string good = "HTTP/1.1 200 OK\r\n\r\n";
    p.feed(good.data(), good.size());
    EXPECT_EQ(c.statuses, (std::vector<int>{200}));
}

}  // namespace
