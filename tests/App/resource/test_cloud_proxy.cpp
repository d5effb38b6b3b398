// Cloud devices' web pages through the local proxy: the frames of the relay channel and of
// the live-video WebSocket, the proxy's answers to browsers (curl and raw sockets), and the
// whole path through the relay double to a fake device page.
#include "support/CCommonTestAccess.h"
#include "ProgramDir.h"
#include "support/ResourceFixture.h"
#include "../core/support/LogCapture.h"
#include "support/RecordingNexcore.h"
#include "Dorv_Proto.h"
#include "support/TestHelpers.h"
#include "cloudproxy/HttpProxyManager.h"
#include "cloudproxy/HttpProxyServer.h"
#include "cloudproxy/HttpRequestHead.h"
#include "cloudproxy/ProxySessionKey.h"
#include "cloudproxy/SAASWebSocket.h"
#include "cloudproxy/SaasFrame.h"
#include "common/DeviceWebPage.h"
#include "devices/ManageDeviceTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include "RequireOrSkip.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(SaasFrame, WebSocketFrameHeadersByLength)
{
    const struct { quint64 length; const char* header; } cases[] = {
        {0, "8200"}, {125, "827D"}, {126, "827E007E"}, {65535, "827EFFFF"},
        {65536, "827F0000000000010000"}, {50u * 1024 * 1024, "827F0000000003200000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaasFrame::binaryFrameHeader(c.length).toHex().toUpper(), QByteArray(c.header)) << c.length;
}

TEST(SaasFrame, BuiltFramesAndReadFrames)
{
    EXPECT_EQ(SaasFrame::build(7, 4, QByteArray()), QByteArray("SAAS") + hex("00000007000000040000000" "0FFFFFFFF"));
    EXPECT_EQ(SaasFrame::build(1, 0, "ab").size(), 22);

    const struct { const char* headerHex; bool valid; quint32 id; int kind; qint32 index; } cases[] = {
        {"534141530000002A0000000400000000" "00000080", true, 42, 4, 128},
        {"534141530000002A0000000400000000" "FFFFFFFF", true, 42, 4, -1},
        {"53414153000000010000010400000000" "00000000", true, 1, 4, 0},  // kind 0x104 reads as 4
        {"53414153000000010000000500000000" "000000",   false, 0, -1, 0}, // 19 bytes
    };
    for (const auto& c : cases) {
        const SaasFrame::Parsed parsed = SaasFrame::parse(hex(c.headerHex) + "xy");
        const QByteArray raw = hex(c.headerHex);
        const SaasFrame::Parsed exact = SaasFrame::parse(raw);
        EXPECT_EQ(exact.valid, c.valid) << c.headerHex;
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed.id, c.id) << c.headerHex;
        EXPECT_EQ(parsed.kind, c.kind) << c.headerHex;
        EXPECT_EQ(parsed.index, c.index) << c.headerHex;
        EXPECT_EQ(parsed.payload, QByteArray("xy"));
    }
}

TEST(SaasFrame, RepliesAreAcceptedOnlyForATrueResult)
{
    const struct { const char* payload; bool accepted; } cases[] = {
        {R"({"result":true})", true}, {R"({"result":false})", false}, {R"({"result":"true"})", false},
        {R"({"other":true})", false}, {"not json", false}, {"", false}, {"[true]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaasFrame::replyAccepted(c.payload), c.accepted) << c.payload;
}

TEST(SaasFrame, SessionJsonIsSortedAndItsTimeStampIsAStringOfDigits)
{
    const QByteArray first = SaasFrame::sessionJson("SN-1", "tok", 1700000000123);
    const QByteArray second = SaasFrame::sessionJson("SN-1", "tok", 1700000000999);
    const QStringList keys = QJsonDocument::fromJson(first).object().keys();
    QStringList order;
    for (const char* key : {"\"method\"", "\"targetID\"", "\"timeStamp\"", "\"token\"", "\"type\""})
        order << QString::number(first.indexOf(key));
    EXPECT_EQ(keys, QStringList({"method", "targetID", "timeStamp", "token", "type"}));
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1].toInt(), order[i].toInt()) << "keys in alphabetical order in the text";
    EXPECT_TRUE(first.contains("\"timeStamp\": \"1700000000123\""));
    EXPECT_TRUE(first.contains('\n')) << "indented";
    QJsonObject a = QJsonDocument::fromJson(first).object();
    QJsonObject b = QJsonDocument::fromJson(second).object();
    a.remove("timeStamp");
    b.remove("timeStamp");
    EXPECT_EQ(a, b);
    EXPECT_EQ(SaasFrame::webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

TEST(HttpRequestHead, HeaderNamesAnyCaseAndUpgradeAsAToken)
{
    const struct { const char* request; bool upgrade; qint64 length; } cases[] = {
        {"GET /?stream=main HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", true, 0},
        {"GET / HTTP/1.1\r\nhost: a\r\nupgrade: WebSocket\r\nconnection: keep-alive, Upgrade\r\n\r\n", true, 0},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\n\r\n", false, 0},
        {"GET / HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: keep-alive\r\n\r\n", false, 0},
        {"POST /x HTTP/1.1\r\nCONTENT-LENGTH: 12\r\n\r\n", false, 12},
    };
    for (const auto& c : cases) {
        const HttpRequestHead head = HttpRequestHead::parse(c.request);
        EXPECT_TRUE(head.complete);
        EXPECT_FALSE(head.malformed) << c.request;
        EXPECT_EQ(head.isWebSocketUpgrade(), c.upgrade) << c.request;
        EXPECT_EQ(head.contentLength, c.length) << c.request;
    }
    EXPECT_FALSE(HttpRequestHead::parse("GET / HTTP/1.1\r\nHost: a\r\n").complete);
    EXPECT_TRUE(HttpRequestHead::parse("GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n").malformed);
}

// A head arrives in pieces as the browser's packets come: its end is found however the blank
// line is split across two reads (\r\n | \r\n, \r | \n\r\n, ...) or when it comes a byte at a
// time, never before the last byte, and every byte is looked at about once.
TEST(HttpRequestHead, TheEndOfAHeadSplitAcrossReadsIsFound)
{
    const QByteArray head("GET /a HTTP/1.1\r\nHost: b\r\n\r\n");
    const QByteArray full = head + "body";
    for (int cut = 1; cut < head.size(); ++cut) {
        SCOPED_TRACE(cut);
        int searched = 0;
        qint64 lookedAt = 0;
        EXPECT_EQ(HttpRequestHead::endOfHead(full.left(cut), &searched, &lookedAt), -1);
        EXPECT_EQ(HttpRequestHead::endOfHead(full, &searched, &lookedAt), head.size());
    }
    int searched = 0;
    qint64 lookedAt = 0;
    int end = -1;
    int reads = 0;
    for (int n = 1; n <= full.size() && end < 0; ++n, ++reads) {
        end = HttpRequestHead::endOfHead(full.left(n), &searched, &lookedAt);
        if (n < head.size()) {
            EXPECT_EQ(end, -1) << n;
        }
    }
    EXPECT_EQ(end, head.size()) << "a byte at a time";
    EXPECT_LE(lookedAt, qint64(head.size()) + 3 * reads);
}

// The address a launch page sends the browser on to, read as a browser reads it (the meta
// refresh); invalid when the page is missing or leads nowhere.
QUrl addressInPage(const QUrl& page)
{
    QFile file(page.toLocalFile());
    if (!page.isLocalFile() || !file.open(QIODevice::ReadOnly))
        return QUrl();
    const QByteArray text = file.readAll();
    const QByteArray prefix = "http-equiv=\"refresh\" content=\"0; url=";
    const int at = text.indexOf(prefix);
    if (at < 0)
        return QUrl();
    const int from = at + prefix.size();
    return QUrl::fromEncoded(text.mid(from, text.indexOf('"', from) - from));
}

// The permission bits of a file or folder; -1 when it is not there.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A browser connection made by hand, for what curl does not send.
struct RawBrowser
{
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;

    explicit RawBrowser(int port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    bool send(const QByteArray& bytes)
    {
        if (!waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return false;
        socket.write(bytes);
        return socket.flush() || bytes.isEmpty() || true;
    }
    QByteArray statusLine() const { return received.left(received.indexOf("\r\n")); }
};

// A server on a free loopback port with its requests recorded.
struct ServerUnderTest
{
    HttpProxyServer server{7};
    int port = 0;
    struct Request { QByteArray bytes; qint32 id; };
    std::vector<Request> requests;

    ServerUnderTest()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        QObject::connect(&server, &HttpProxyServer::sigReceivedHttpRequest,
                         [this](const QByteArray& bytes, qint32 id, const QString&) { requests.push_back({bytes, id}); });
    }
    // The head lines the operator's own browser sends: the Host and the session's cookie.
    QByteArray host() const { return hostOnly() + cookie() + "\r\n"; }
    QByteArray hostOnly() const { return "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n"; }
    // A new one-time ticket, as the address handed to the browser carries it. It ends the
    // session's cookie.
    QByteArray ticket()
    {
        cookieCache.clear();
        return QUrlQuery(server.pageUrl()).queryItemValue("orvane_proxy_key").toLatin1();
    }
    // The session's cookie, got as the browser gets it: from the answer to a new address.
    QByteArray cookieValue() const
    {
        if (cookieCache.isEmpty()) {
            auto* self = const_cast<ServerUnderTest*>(this);
            RawBrowser browser(port);
            if (browser.send("GET /?orvane_proxy_key=" + self->ticket() + " HTTP/1.1\r\n" + hostOnly() + "\r\n") &&
                waitFor([&] { return browser.closed; })) {
                const QByteArray prefix = "\r\nSet-Cookie: " + server.keyCookieName() + "=";
                const int at = browser.received.indexOf(prefix);
                if (at >= 0) {
                    const int from = at + prefix.size();
                    self->cookieCache = browser.received.mid(from, browser.received.indexOf(';', from) - from);
                }
            }
        }
        return cookieCache;
    }
    QByteArray cookie() const { return "Cookie: " + server.keyCookieName() + "=" + cookieValue(); }
    QByteArray cookieCache;
};

QByteArray piece(qint32 id, qint32 index, const QByteArray& body)
{
    QByteArray frame = SaasFrame::build(quint32(id), 4, body);
    const quint32 raw = quint32(index);
    frame[16] = char(raw >> 24);
    frame[17] = char(raw >> 16);
    frame[18] = char(raw >> 8);
    frame[19] = char(raw);
    return frame;
}

class ProxyServerTest : public ResourceFixture {};

TEST_F(ProxyServerTest, AnswerPiecesInOrderCloseAfterTheLastOne)
{
    const struct { std::vector<int> indexes; const char* written; bool closed; } cases[] = {
        {{0, 1, 2, -1}, "p0p1p2p-1", true},
        {{-1}, "p-1", true},
        {{0, 2}, "p0", true},   // out of order: the connection closes
        {{1}, "", false},       // a first piece that is not 0 is dropped, the connection waits
    };
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    for (const auto& c : cases) {
        RawBrowser browser(s.port);
        const size_t before = s.requests.size();
        ASSERT_TRUE(browser.send("GET /a HTTP/1.1\r\n" + s.host() + "\r\n"));
        ASSERT_TRUE(waitFor([&] { return s.requests.size() == before + 1; }));
        const qint32 id = s.requests.back().id;
        for (int index : c.indexes)
            s.server.sendReplyToBrowser(piece(id, index, "p" + QByteArray::number(index)), id, index);
        if (c.closed) {
            ASSERT_TRUE(waitFor([&] { return browser.closed; }));
        } else {
            s.server.sendReplyToBrowser(QByteArray(19, 'x'), id, 0);  // too short: dropped
        }
        waitFor([&] { return browser.received.size() >= int(strlen(c.written)); }, 2000);
        EXPECT_EQ(browser.received, QByteArray(c.written));
        EXPECT_EQ(browser.closed, c.closed);
    }
    // Request ids come from a counter, never reused.
    EXPECT_NE(s.requests[0].id, s.requests[1].id);
}

TEST_F(ProxyServerTest, OnlyCompleteRequestsAreForwarded)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    RawBrowser browser(s.port);
    const QByteArray body(100000, 'b');
    ASSERT_TRUE(browser.send("POST /save HTTP/1.1\r\n" + s.host() + "Content-Length: 100000\r\n\r\n" + body.left(5000)));
    ASSERT_TRUE(waitFor([&] { return browser.socket.bytesToWrite() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.requests.empty()) << "the body is not complete yet";
    browser.socket.write(body.mid(5000));
    ASSERT_TRUE(waitFor([&] { return !s.requests.empty(); }));
    ASSERT_EQ(s.requests.size(), 1u);
    EXPECT_TRUE(s.requests[0].bytes.endsWith(body));
    EXPECT_TRUE(s.requests[0].bytes.startsWith("POST /save HTTP/1.1\r\n"));
}

// A body's bytes are the body's whatever they are: a read of it that begins with the first byte
// of a WebSocket close frame is not taken for one. A 2 MB form posted through the proxy hung
// when the network cut its body just before such a byte.
TEST_F(ProxyServerTest, ABodyReadBeginningAsACloseFrameStaysInTheBody)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    RawBrowser browser(s.port);
    const QByteArray body = QByteArray(1, char(0x88)) + QByteArray(999, 'b');
    const QByteArray head = "POST /save HTTP/1.1\r\n" + s.host() + "Content-Length: 1000\r\n\r\n";
    const auto arrivals = s.server.headCounts().arrivals;
    ASSERT_TRUE(browser.send(head));
    // The head is read on its own, so that the body's first byte begins a read of its own.
    ASSERT_TRUE(waitFor([&] { return s.server.headCounts().arrivals > arrivals; }));
    browser.socket.write(body);
    ASSERT_TRUE(waitFor([&] { return !s.requests.empty(); })) << "the body was dropped";
    ASSERT_EQ(s.requests.size(), 1u);
    EXPECT_EQ(s.requests[0].bytes.right(body.size()), body);
}

TEST_F(ProxyServerTest, RefusedRequestsByTable)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const QByteArray port = QByteArray::number(s.port);
    const struct { QByteArray request; const char* status; } cases[] = {
        {"GET / HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Origin: http://evil.example\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
        {"GET /?stream=main HTTP/1.1\r\n" + s.host() +
             "Origin: http://evil.example\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
        {"CONNECT example.com:443 HTTP/1.1\r\n" + s.host() + "\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET http://example.com/ HTTP/1.1\r\n" + s.host() + "\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\n" + s.host() + "Origin: http://evil.example\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"HEAD / HTTP/1.1\r\n" + s.host() + "Origin: http://localhost.evil.example\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: 20000000\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        // Lengths whose sum with the head would overflow a 64-bit count.
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: 9223372036854775807\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: 9223372036854775700\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Transfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411 Length Required"},
        // Heads past their cap, whole or without an end, even with the cookie.
        {"GET / HTTP/1.1\r\n" + s.host() + "X-Long: " + QByteArray(HttpProxyServer::kMaxHeadBytes, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"GET / HTTP/1.1\r\n" + s.host() + "X-Long: " + QByteArray(HttpProxyServer::kMaxHeadBytes, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        // The rules the program's HTTP servers share that this proxy did not apply before: a
        // request line past the head's cap, a version other than 1.x or none, a length with
        // a sign, past any count or given twice with two values, a coding without chunked
        // last, a header name with white space, a carriage return inside a value.
        {"GET /" + QByteArray(HttpProxyServer::kMaxHeadBytes, 'a') + " HTTP/1.1\r\n" + s.host() + "\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"GET / HTTP/2.0\r\n" + s.host() + "\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
        {"GET / FOO/1.1\r\n" + s.host() + "\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: +5\r\n\r\nhello", "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: 99999999999999999999\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Content-Length: 5\r\nContent-Length: 50\r\n\r\nhello",
         "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\n" + s.host() + "Transfer-Encoding: gzip\r\n\r\nhello", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\n" + s.host() + "X-A : b\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\n" + s.host() + "X-A: b\rc\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send(c.request));
        ASSERT_TRUE(waitFor([&] { return browser.closed; })) << c.request.constData();
        EXPECT_EQ(browser.statusLine(), QByteArray(c.status)) << c.request.constData();
    }
    EXPECT_TRUE(s.requests.empty()) << "nothing refused reaches the device";

    // A POST and a GET from the page itself pass.
    RawBrowser own(s.port);
    ASSERT_TRUE(own.send("POST /x HTTP/1.1\r\n" + s.host() + "Origin: http://127.0.0.1:" + port +
                         "\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_TRUE(waitFor([&] { return s.requests.size() == 1; }));
    RawBrowser ownGet(s.port);
    ASSERT_TRUE(ownGet.send("GET / HTTP/1.1\r\n" + s.host() + "Origin: http://localhost:" + port + "\r\n\r\n"));
    EXPECT_TRUE(waitFor([&] { return s.requests.size() == 2; }));
    // A head just below its cap passes.
    const QByteArray head = "GET / HTTP/1.1\r\n" + s.host() + "X-Long: ";
    RawBrowser longHead(s.port);
    ASSERT_TRUE(longHead.send(head + QByteArray(HttpProxyServer::kMaxHeadBytes - head.size() - 4, 'a') + "\r\n\r\n"));
    EXPECT_TRUE(waitFor([&] { return s.requests.size() == 3; }));
}

TEST_F(ProxyServerTest, AtMostThirtyTwoBrowserConnections)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    std::vector<std::unique_ptr<RawBrowser>> browsers;
    for (int i = 0; i < HttpProxyServer::kMaxConnections; ++i) {
        browsers.push_back(std::make_unique<RawBrowser>(s.port));
        ASSERT_TRUE(browsers.back()->send("GET /" + QByteArray::number(i) + " HTTP/1.1\r\n" + s.host() + "\r\n"));
    }
    ASSERT_TRUE(waitFor([&] { return s.requests.size() == size_t(HttpProxyServer::kMaxConnections); }));
    RawBrowser extra(s.port);
    ASSERT_TRUE(waitFor([&] { return extra.closed; })) << "the 33rd connection is closed at once";
    for (const auto& browser : browsers)
        EXPECT_FALSE(browser->closed);
}

TEST_F(ProxyServerTest, LiveVideoHandshakeAndStreamTypes)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const struct { const char* target; const char* connection; bool answered; } cases[] = {
        {"/?stream=extra2 ", "Upgrade", true},
        {"/?stream=main ", "keep-alive, Upgrade", true},
        {"/live ", "Upgrade", false},  // no stream named: no answer
    };
    for (const auto& c : cases) {
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send(QByteArray("GET ") + c.target + "HTTP/1.1\r\n" + s.host() +
                                 "Upgrade: websocket\r\nConnection: " + c.connection +
                                 "\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
        if (c.answered) {
            ASSERT_TRUE(waitFor([&] { return browser.received.endsWith("\r\n\r\n"); })) << c.target;
            EXPECT_EQ(browser.statusLine(), QByteArray("HTTP/1.1 101 Switching Protocols"));
            EXPECT_TRUE(browser.received.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"));
        } else {
            ASSERT_TRUE(waitFor([&] { return browser.socket.bytesToWrite() == 0; }));
            QCoreApplication::processEvents();
            EXPECT_TRUE(browser.received.isEmpty());
        }
        EXPECT_TRUE(s.requests.empty()) << "live video never goes through the cloud";
    }
}

// The live-video request the proxy posted to the facade, once it is there.
bool findVideoStart(RecordingNexcore* recorder, Dorv_Proto_t& start)
{
    for (const auto& post : recorder->posts()) {
        if (post.record.nMsgId == LOT_RealMonitor_StartWebServerRealplay) {
            start = post.record;
            return true;
        }
    }
    return false;
}

int videoStops(RecordingNexcore* recorder, int streamType)
{
    int stops = 0;
    for (const auto& post : recorder->posts())
        stops += post.record.nMsgId == LOT_RealMonitor_StopWebServerRealplay && post.record.nParam2 == streamType;
    return stops;
}

using StreamConsumer = void (*)(intptr_t user, const void* data, int count);

// Hands buffers to the proxy as the stream thread of the data-logic library does.
void feedFromStreamThread(const Dorv_Proto_t& start, const std::vector<QByteArray>& buffers)
{
    const auto consumer = reinterpret_cast<StreamConsumer>(start.nParam5);
    const intptr_t user = static_cast<intptr_t>(start.nParam4);
    std::thread stream([&] {
        for (const QByteArray& buffer : buffers)
            consumer(user, buffer.constData(), buffer.size());
    });
    stream.join();
}

QByteArray upgradeRequest(const ServerUnderTest& s, const char* stream)
{
    return QByteArray("GET /?stream=") + stream + " HTTP/1.1\r\n" + s.host() +
           "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
}

TEST_F(ProxyServerTest, LiveVideoFramesReachTheBrowserAndABareCloseStopsTheStream)
{
    recorder->setOnline(7, true);
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    RawBrowser browser(s.port);
    ASSERT_TRUE(browser.send(upgradeRequest(s, "extra1")));
    Dorv_Proto_t start{};
    ASSERT_TRUE(waitFor([&] { return findVideoStart(recorder, start); }));
    EXPECT_EQ(start.nParam2, 1) << "extra1 is the sub stream";
    ASSERT_TRUE(waitFor([&] { return browser.received.endsWith("\r\n\r\n"); }));
    browser.received.clear();

    std::vector<QByteArray> buffers;
    QByteArray expected;
    for (int size : {125, 126, 65536}) {
        QByteArray buffer(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            buffer[i] = char((i * 13 + size) & 0xFF);
        buffers.push_back(buffer);
        expected += SaasFrame::binaryFrameHeader(quint64(size)) + buffer;
    }
    feedFromStreamThread(start, buffers);
    ASSERT_TRUE(waitFor([&] { return browser.received.size() >= expected.size(); }));
    EXPECT_EQ(browser.received.left(2).toHex(), QByteArray("827d"));
    EXPECT_EQ(browser.received, expected);

    // The browser goes without a close frame: the stream is stopped all the same.
    EXPECT_EQ(videoStops(recorder, 1), 0);
    browser.socket.abort();
    EXPECT_TRUE(waitFor([&] { return videoStops(recorder, 1) == 1; }));
    // Buffers still under way for the gone connection are dropped without harm.
    feedFromStreamThread(start, buffers);
    QCoreApplication::processEvents();
}

// A browser that stops reading: a plain socket with a small receive buffer.
struct StalledBrowser
{
    int fd = -1;
    QByteArray received;

    explicit StalledBrowser(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~StalledBrowser()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool send(const QByteArray& bytes) { return fd >= 0 && ::send(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size(); }
    // Takes what has arrived, without waiting; true when anything came.
    bool readSome()
    {
        char chunk[65536];
        bool any = false;
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0)
                return any;
            received.append(chunk, int(n));
            any = true;
        }
    }
};

// The binary frames in the bytes, in order; false when the bytes end inside a frame.
bool splitFrames(const QByteArray& bytes, std::vector<QByteArray>& frames)
{
    frames.clear();
    int at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2 || uchar(bytes[at]) != 0x82)
            return false;
        quint64 length = uchar(bytes[at + 1]) & 0x7F;
        int head = 2;
        if (length == 126) {
            if (bytes.size() - at < 4)
                return false;
            length = (quint64(uchar(bytes[at + 2])) << 8) | uchar(bytes[at + 3]);
            head = 4;
        } else if (length == 127) {
            if (bytes.size() - at < 10)
                return false;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | uchar(bytes[at + 2 + i]);
            head = 10;
        }
        if (quint64(bytes.size() - at - head) < length)
            return false;
        frames.push_back(bytes.mid(at + head, int(length)));
        at += head + int(length);
    }
    return true;
}

TEST_F(ProxyServerTest, AStalledBrowserLosesWholeFramesAboveEightMebibytesUnsent)
{
    recorder->setOnline(7, true);
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    StalledBrowser browser(s.port);
    ASSERT_TRUE(browser.send(upgradeRequest(s, "main")));
    Dorv_Proto_t start{};
    ASSERT_TRUE(waitFor([&] { return findVideoStart(recorder, start); }));
    ASSERT_TRUE(waitFor([&] {
        browser.readSome();
        return browser.received.endsWith("\r\n\r\n");
    }));
    browser.received.clear();

    // 40 frames of 1 MiB while the browser reads nothing.
    constexpr int kFrames = 40;
    constexpr int kFrameBytes = 1024 * 1024;
    std::vector<QByteArray> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(QByteArray(kFrameBytes, char(i + 1)));
    feedFromStreamThread(start, frames);
    QCoreApplication::sendPostedEvents();

    // The browser reads again; a small closing frame is offered whenever it has caught up,
    // until one gets through.
    const QByteArray marker(16, char(0xEE));
    std::vector<QByteArray> got;
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        const bool more = browser.readSome();
        if (!splitFrames(browser.received, got))
            return false;
        if (!got.empty() && got.back() == marker)
            return true;
        if (!more) {
            feedFromStreamThread(start, {marker});
            QCoreApplication::sendPostedEvents();
        }
        return false;
    }, 60000));
    int videoFrames = 0;
    int last = 0;
    for (const QByteArray& f : got) {
        if (f == marker)
            continue;
        ASSERT_EQ(f.size(), kFrameBytes) << "frames arrive whole";
        const int index = uchar(f[0]);
        EXPECT_EQ(f, QByteArray(kFrameBytes, char(index))) << "frame " << index << " is unchanged";
        EXPECT_GT(index, last) << "frames keep their order";
        last = index;
        ++videoFrames;
    }
    EXPECT_GE(videoFrames, 8) << "what fits below the limit is sent";
    EXPECT_LT(videoFrames, kFrames) << "the frames beyond the limit were dropped";
}

TEST_F(ProxyServerTest, ACloseFrameStopsTheStreamOfItsType)
{
    recorder->setOnline(7, true);
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    RawBrowser browser(s.port);
    ASSERT_TRUE(browser.send(upgradeRequest(s, "extra2")));
    Dorv_Proto_t start{};
    ASSERT_TRUE(waitFor([&] { return findVideoStart(recorder, start); }));
    EXPECT_EQ(start.nParam2, 1) << "extra2 is the sub stream";
    ASSERT_TRUE(waitFor([&] { return browser.received.endsWith("\r\n\r\n"); }));
    browser.socket.write(QByteArray::fromHex("8880a1b2c3d4"));
    EXPECT_TRUE(waitFor([&] { return videoStops(recorder, 1) == 1; }));
    EXPECT_FALSE(browser.closed) << "the connection stays open";
}

TEST_F(ProxyServerTest, ACloseFrameOnAPlainRequestIsLoggedAndTheServerEndsWithItsConnections)
{
    recorder->setOnline(7, true);
    LogCapture log;
    RawBrowser* browser = nullptr;
    {
        ServerUnderTest s;
        ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
        browser = new RawBrowser(s.port);
        ASSERT_TRUE(browser->send("GET /a HTTP/1.1\r\n" + s.host() + "\r\n"));
        ASSERT_TRUE(waitFor([&] { return s.requests.size() == 1; }));
        // Its request has gone to the device; a close frame then names the mistake.
        browser->socket.write(QByteArray::fromHex("8880a1b2c3d4"));
        EXPECT_TRUE(waitFor([&] {
            return log.lines().contains("HttpProxyServer::disconnect websocket socketDescriptor error");
        }));
        EXPECT_EQ(videoStops(recorder, 0) + videoStops(recorder, 1), 0) << "no stream was started";
        EXPECT_FALSE(browser->closed) << "the connection waits for its answer";
    }
    EXPECT_TRUE(log.lines().contains("HttpProxyServer::~HttpProxyServer()"));
    EXPECT_TRUE(waitFor([&] { return browser->closed; })) << "the browser connection ends with the server";
    delete browser;
}

// The relay double and its fake device page, started for one test.
struct RelayDouble
{
    QProcess process;
    QTemporaryDir dir;
    int relayPort = 0;
    int devicePort = 0;

    bool start(const QStringList& extra = {})
    {
        process.setProgram("/usr/bin/python3");
        process.setArguments(QStringList{RESOURCE_TEST_SOURCE_DIR "/relay/saas_relay_double.py", "--sessions",
                                         sessionsFile(), "--requests", dir.filePath("requests.jsonl")} +
                             extra);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (!waitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 30000))
            return false;
        const QList<QByteArray> words = process.readLine().trimmed().split(' ');
        if (words.size() != 4)
            return false;
        relayPort = words[1].toInt();
        devicePort = words[3].toInt();
        return relayPort > 0 && devicePort > 0;
    }
    QString sessionsFile() const { return dir.filePath("sessions.jsonl"); }
    // The requests as the device got them.
    QList<QByteArray> requests() const
    {
        QList<QByteArray> out;
        QFile file(dir.filePath("requests.jsonl"));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object().value("raw").toString().toLatin1();
        return out;
    }
    QList<QJsonObject> sessions() const
    {
        QList<QJsonObject> out;
        QFile file(sessionsFile());
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    ~RelayDouble()
    {
        process.kill();
        process.waitForFinished(10000);
    }
};

// curl, run without blocking the event loop the proxy needs.
struct Curl
{
    int exitCode = -1;
    QByteArray out;
    bool run(const QStringList& arguments)
    {
        QProcess curl;
        curl.setProgram("curl");
        curl.setArguments(QStringList{"-sS", "--max-time", "120"} + arguments);
        curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        curl.start();
        bool done = false;
        QObject::connect(&curl, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [&] { done = true; });
        if (!waitFor([&] { return done; }, 150000))
            return false;
        exitCode = curl.exitCode();
        out = curl.readAllStandardOutput();
        return true;
    }
};

// The idle clock of a server: stopped by the test, so that a request which restarts it shows.
QTimer* idleClock(HttpProxyServer& server) { return server.findChild<QTimer*>("checkAliveTimer"); }

TEST_F(ProxyServerTest, RequestsWithoutTheSessionKeyAreRefusedAndKeepNothingAlive)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const QByteArray cookie = s.cookieValue();
    ASSERT_EQ(cookie.size(), 43) << "32 random bytes";
    QTimer* clock = idleClock(s.server);
    ASSERT_NE(clock, nullptr);
    const QByteArray name = s.server.keyCookieName();
    QByteArray wrong = cookie;
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    struct Case { const char* what; QByteArray request; };
    const auto refused = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        clock->stop();
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send(c.request));
        ASSERT_TRUE(waitFor([&] { return browser.closed; }));
        EXPECT_EQ(browser.statusLine(), QByteArray("HTTP/1.1 403 Forbidden"));
        EXPECT_TRUE(browser.received.contains("Open this device's page from the program's device list."));
        EXPECT_FALSE(clock->isActive()) << "a refused request does not keep the proxy alive";
    };
    // While the cookie is good, what only looks like it is refused.
    const Case likeTheCookie[] = {
        {"no key", "GET /cgi-bin/admin/config.cgi HTTP/1.1\r\n" + s.hostOnly() + "\r\n"},
        {"a wrong cookie", "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=" + wrong + "\r\n\r\n"},
        {"a shorter cookie", "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=" + cookie.left(42) + "\r\n\r\n"},
        {"the cookie under another port's name",
         "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: orvane_proxy_1=" + cookie + "\r\n\r\n"},
        {"the cookie in the address", "GET /?orvane_proxy_key=" + cookie + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"},
        {"a POST without the key", "POST /x HTTP/1.1\r\n" + s.hostOnly() + "Content-Length: 2\r\n\r\nab"},
        {"the live-video upgrade without the key", "GET /?stream=main HTTP/1.1\r\n" + s.hostOnly() + upgrade + "\r\n"},
    };
    for (const Case& c : likeTheCookie)
        refused(c);
    const QByteArray used = s.ticket();
    const QByteArray ticket = s.ticket();  // the one still good; the one before is not
    ASSERT_EQ(ticket.size(), 43);
    ASSERT_NE(ticket, cookie);
    const Case likeTheTicket[] = {
        {"the ticket as a cookie", "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=" + ticket + "\r\n\r\n"},
        {"a ticket replaced by a newer one", "GET /?orvane_proxy_key=" + used + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"},
    };
    for (const Case& c : likeTheTicket)
        refused(c);
    EXPECT_TRUE(s.requests.empty()) << "nothing without the key reaches the device";
    Dorv_Proto_t start{};
    EXPECT_FALSE(findVideoStart(recorder, start)) << "no live video without the key";

    // The ticket is good once: whoever reads it from the browser's command line afterwards
    // is refused.
    for (const char* expected : {"HTTP/1.1 303 See Other", "HTTP/1.1 403 Forbidden"}) {
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send("GET /?orvane_proxy_key=" + ticket + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"));
        ASSERT_TRUE(waitFor([&] { return browser.closed; }));
        EXPECT_EQ(browser.statusLine(), QByteArray(expected));
    }
    EXPECT_TRUE(s.requests.empty());

    // The operator's browser with its cookie keeps the proxy alive.
    clock->stop();
    RawBrowser own(s.port);
    ASSERT_TRUE(own.send("GET /a HTTP/1.1\r\n" + s.host() + "\r\n"));
    ASSERT_TRUE(waitFor([&] { return s.requests.size() == 1; }));
    EXPECT_TRUE(clock->isActive());
}

TEST_F(ProxyServerTest, TheTicketInTheAddressBecomesACookieAndNeitherReachesTheDeviceOrTheLog)
{
    LogCapture log;
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const QUrl page = s.server.pageUrl();
    EXPECT_EQ(page.host(), "127.0.0.1");
    EXPECT_EQ(page.port(), s.port);
    EXPECT_EQ(page.path(), "/");
    EXPECT_EQ(s.server.loggedUrl(), QUrl("http://127.0.0.1:" + QString::number(s.port) + "/"));
    const QByteArray name = s.server.keyCookieName();
    EXPECT_EQ(name, "orvane_proxy_" + QByteArray::number(s.port));

    // The first answer: the cookie, and the same target without the ticket; each address
    // handed out gives a cookie of its own, and the one before stops working.
    QByteArray tickets;
    QByteArray cookie;
    QByteArray earlierCookie;
    const QByteArray targets[][2] = {
        {"/?orvane_proxy_key=", "/"},
        {"/cgi-bin/a.cgi?x=1&orvane_proxy_key=", "/cgi-bin/a.cgi?x=1&y=2"},
    };
    for (const auto& t : targets) {
        const QByteArray ticket = s.ticket();
        tickets += ticket;
        QByteArray target = t[0] + ticket;
        if (target.startsWith("/cgi-bin"))
            target += "&y=2";
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send("GET " + target + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"));
        ASSERT_TRUE(waitFor([&] { return browser.closed; }));
        EXPECT_EQ(browser.statusLine(), QByteArray("HTTP/1.1 303 See Other"));
        EXPECT_TRUE(browser.received.contains("\r\nLocation: " + t[1] + "\r\n")) << browser.received.constData();
        const int at = browser.received.indexOf("\r\nSet-Cookie: " + name + "=");
        ASSERT_GE(at, 0);
        const QByteArray line = browser.received.mid(at + 2, browser.received.indexOf("\r\n", at + 2) - at - 2);
        EXPECT_TRUE(line.endsWith("; Path=/; HttpOnly; SameSite=Strict")) << line.constData();
        EXPECT_FALSE(line.contains(ticket));
        EXPECT_NE(line, cookie) << "a fresh cookie for every address";
        earlierCookie = cookie;
        cookie = line;
    }
    // The first address's cookie, shown after the second address was used: refused.
    const QByteArray ended = earlierCookie.mid(earlierCookie.indexOf('=') + 1, 43);
    ASSERT_EQ(ended.size(), 43);
    RawBrowser stale(s.port);
    ASSERT_TRUE(stale.send("GET /a HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=" + ended + "\r\n\r\n"));
    ASSERT_TRUE(waitFor([&] { return stale.closed; }));
    EXPECT_EQ(stale.statusLine(), QByteArray("HTTP/1.1 403 Forbidden"));
    EXPECT_TRUE(s.requests.empty()) << "the first answer is the proxy's own";

    // The browser opening a used address again, with its cookie: sent to the clean address.
    RawBrowser again(s.port);
    ASSERT_TRUE(again.send("GET /?orvane_proxy_key=" + tickets.left(43) + " HTTP/1.1\r\n" + s.host() + "\r\n"));
    ASSERT_TRUE(waitFor([&] { return again.closed; }));
    EXPECT_EQ(again.statusLine(), QByteArray("HTTP/1.1 303 See Other"));
    EXPECT_TRUE(again.received.contains("\r\nLocation: /\r\n"));

    // With the cookie the request goes on, our cookie taken out and the device's kept.
    const QByteArray value = s.cookieValue();
    const struct { QByteArray cookieLine; QByteArray forwarded; } cases[] = {
        {"Cookie: " + name + "=" + value + "\r\n", ""},
        {"Cookie: session=abc; " + name + "=" + value + "; lang=en\r\n", "Cookie: session=abc; lang=en\r\n"},
        {"cookie: " + name + "=" + value + ";session=abc\r\n", "cookie: session=abc\r\n"},
    };
    for (const auto& c : cases) {
        const size_t before = s.requests.size();
        RawBrowser browser(s.port);
        ASSERT_TRUE(browser.send("POST /cgi-bin/admin/config.cgi HTTP/1.1\r\n" + s.hostOnly() + c.cookieLine +
                                 "Content-Length: 5\r\n\r\nhello"));
        ASSERT_TRUE(waitFor([&] { return s.requests.size() == before + 1; }));
        EXPECT_EQ(s.requests.back().bytes, "POST /cgi-bin/admin/config.cgi HTTP/1.1\r\n" + s.hostOnly() + c.forwarded +
                                               "Content-Length: 5\r\n\r\nhello");
    }
    for (const auto& request : s.requests) {
        EXPECT_FALSE(request.bytes.contains(value));
        EXPECT_FALSE(request.bytes.contains(name));
    }

    // The live-video WebSocket with the cookie is answered.
    RawBrowser video(s.port);
    ASSERT_TRUE(video.send(upgradeRequest(s, "main")));
    ASSERT_TRUE(waitFor([&] { return video.received.endsWith("\r\n\r\n"); }));
    EXPECT_EQ(video.statusLine(), QByteArray("HTTP/1.1 101 Switching Protocols"));

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(value))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(tickets.left(43)))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(tickets.mid(43)))) << line.toStdString();
    }
}

TEST_F(ProxyServerTest, AnotherUserOfTheMachineIsRefused)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    REQUIRE_OR_SKIP(QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"}) == 0,
                    "setpriv (running curl as another user)");
    const QString base = "http://127.0.0.1:" + QString::number(s.port);
    // That user does not know the key; given the cookie name and a guess, it is still refused.
    const struct { QStringList extra; } cases[] = {
        {{}},
        {{"-H", "Cookie: " + QString::fromLatin1(s.server.keyCookieName()) + "=guess"}},
    };
    for (const auto& c : cases) {
        QProcess curl;
        curl.setProgram("setpriv");
        curl.setArguments(QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "curl", "-sS",
                                      "--max-time", "60", "-o", "/dev/null", "-w", "%{http_code}"} +
                          c.extra + QStringList{base + "/cgi-bin/admin/config.cgi"});
        curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bool done = false;
        QObject::connect(&curl, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [&] { done = true; });
        curl.start();
        ASSERT_TRUE(waitFor([&] { return done; }, 90000));
        EXPECT_EQ(curl.exitCode(), 0);
        EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("403"));
    }
    EXPECT_TRUE(s.requests.empty()) << "nothing of that user reaches the device";
}

// The value of the session cookie an answer sets; empty when it sets none.
QByteArray setCookieValue(const QByteArray& answer, const QByteArray& name)
{
    const QByteArray prefix = "\r\nSet-Cookie: " + name + "=";
    const int at = answer.indexOf(prefix);
    if (at < 0)
        return QByteArray();
    const int from = at + prefix.size();
    return answer.mid(from, answer.indexOf(';', from) - from);
}

// The status line of one request on a connection of its own, once the connection closed or
// the answer's head is there.
QByteArray statusOf(int port, const QByteArray& request, QByteArray* answer = nullptr)
{
    RawBrowser browser(port);
    if (!browser.send(request) || !waitFor([&] { return browser.closed || browser.received.contains("\r\n\r\n"); }))
        return QByteArray();
    if (answer)
        *answer = browser.received;
    return browser.statusLine();
}

// Restores XDG_RUNTIME_DIR as it was.
struct RuntimeFolderSetting
{
    const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray value = qgetenv("XDG_RUNTIME_DIR");
    ~RuntimeFolderSetting()
    {
        if (had)
            qputenv("XDG_RUNTIME_DIR", value);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
};

TEST_F(ProxyServerTest, TheOpenerGetsAPrivatePageThatLeadsToTheTicketAndGoesOnceItIsUsed)
{
    RuntimeFolderSetting restore;
    QTemporaryDir privateRuntime;
    QTemporaryDir sharedRuntime;
    ASSERT_TRUE(privateRuntime.isValid() && sharedRuntime.isValid());
    ::chmod(QFile::encodeName(privateRuntime.path()).constData(), 0700);
    ::chmod(QFile::encodeName(sharedRuntime.path()).constData(), 0755);
    const QString own = QDir(ProgramDir::path()).filePath("run");
    const struct { const char* what; bool set; QString runtime; QString folder; } cases[] = {
        {"a runtime folder of this user alone", true, privateRuntime.path(), privateRuntime.path()},
        {"no runtime folder", false, QString(), own},
        {"a runtime folder others may enter", true, sharedRuntime.path(), own},
        {"a runtime folder that is not there", true, privateRuntime.filePath("gone"), own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.set)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        ServerUnderTest s;
        ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
        QString error;
        const QUrl first = s.server.openPage(&error);
        ASSERT_TRUE(first.isLocalFile()) << error.toStdString();
        EXPECT_EQ(QFileInfo(first.toLocalFile()).absolutePath(), c.folder);
        EXPECT_EQ(modeOf(c.folder) & 077, 0) << "no one else may enter the page's folder";
        EXPECT_EQ(modeOf(first.toLocalFile()), 0600);
        EXPECT_FALSE(first.toEncoded().contains("orvane_proxy_key")) << "the opener's argument holds no ticket";
        const QUrl firstAddress = addressInPage(first);
        EXPECT_EQ(firstAddress.toString(), "http://127.0.0.1:" + QString::number(s.port) + "/?orvane_proxy_key=" +
                                               QUrlQuery(firstAddress).queryItemValue("orvane_proxy_key"));
        // A new page replaces the one before: its file goes, and so does its ticket.
        const QUrl page = s.server.openPage(&error);
        ASSERT_TRUE(page.isLocalFile()) << error.toStdString();
        EXPECT_NE(page, first);
        EXPECT_EQ(modeOf(first.toLocalFile()), -1);
        EXPECT_EQ(s.server.launchPagePath(), page.toLocalFile());
        const QByteArray ticket = QUrlQuery(addressInPage(page)).queryItemValue("orvane_proxy_key").toLatin1();
        ASSERT_EQ(ticket.size(), 43);
        EXPECT_EQ(statusOf(s.port, "GET " + firstAddress.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                                       " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"),
                  QByteArray("HTTP/1.1 403 Forbidden"));
        EXPECT_EQ(modeOf(page.toLocalFile()), 0600) << "a refused ticket leaves the page";
        EXPECT_EQ(statusOf(s.port, "GET /?orvane_proxy_key=" + ticket + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"),
                  QByteArray("HTTP/1.1 303 See Other"));
        EXPECT_EQ(modeOf(page.toLocalFile()), -1) << "the page goes once its ticket is used";
        EXPECT_TRUE(s.server.launchPagePath().isEmpty());
        // The last page goes with the server too.
        const QUrl last = s.server.openPage(&error);
        ASSERT_TRUE(last.isLocalFile());
        s.server.~HttpProxyServer();
        new (&s.server) HttpProxyServer(7);
        EXPECT_EQ(modeOf(last.toLocalFile()), -1);
    }
}

TEST_F(ProxyServerTest, ATicketIsGoodForSixtySecondsAndItsPageGoesWhenItExpires)
{
    qint64 now = 1000000;
    ServerUnderTest s;
    s.server.setClock([&] { return now; });
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    QString error;
    const QUrl inTime = s.server.openPage(&error);
    const QByteArray first = QUrlQuery(addressInPage(inTime)).queryItemValue("orvane_proxy_key").toLatin1();
    now += ProxySessionKey::kTicketMs - 1;
    EXPECT_EQ(statusOf(s.port, "GET /?orvane_proxy_key=" + first + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n"),
              QByteArray("HTTP/1.1 303 See Other"))
        << "a browser's cold start within the minute";

    const QUrl late = s.server.openPage(&error);
    const QByteArray second = QUrlQuery(addressInPage(late)).queryItemValue("orvane_proxy_key").toLatin1();
    ASSERT_EQ(second.size(), 43);
    now += ProxySessionKey::kTicketMs - 1;
    // Two of the server's own watch ticks, the page still there.
    QTimer* watch = s.server.findChild<QTimer*>("watchTimer");
    ASSERT_NE(watch, nullptr);
    QSignalSpy ticks(watch, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return ticks.size() >= 2; }));
    EXPECT_EQ(modeOf(late.toLocalFile()), 0600);
    now += 1;
    ASSERT_TRUE(waitFor([&] { return modeOf(late.toLocalFile()) == -1; })) << "the page goes when its ticket expires";
    QByteArray answer;
    EXPECT_EQ(statusOf(s.port, "GET /?orvane_proxy_key=" + second + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n", &answer),
              QByteArray("HTTP/1.1 403 Forbidden"));
    EXPECT_TRUE(answer.contains("Open this device's page from the program's device list."));
    EXPECT_TRUE(s.requests.empty());
}

TEST_F(ProxyServerTest, ANewPageEndsTheOldCookieAndItsTicketMakesAFreshOne)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const QByteArray name = s.server.keyCookieName();
    const auto withCookie = [&](const QByteArray& value) {
        return "GET /a HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=" + value + "\r\n\r\n";
    };
    const QByteArray old = s.cookieValue();
    ASSERT_EQ(old.size(), 43);
    RawBrowser before(s.port);
    ASSERT_TRUE(before.send(withCookie(old)));
    ASSERT_TRUE(waitFor([&] { return s.requests.size() == 1; })) << "the cookie works";

    // A new page opened: the old cookie ends at once, before its ticket is used.
    const QByteArray ticket = QUrlQuery(s.server.pageUrl()).queryItemValue("orvane_proxy_key").toLatin1();
    EXPECT_EQ(statusOf(s.port, withCookie(old)), QByteArray("HTTP/1.1 403 Forbidden"));
    QByteArray answer;
    ASSERT_EQ(statusOf(s.port, "GET /?orvane_proxy_key=" + ticket + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n", &answer),
              QByteArray("HTTP/1.1 303 See Other"));
    const QByteArray fresh = setCookieValue(answer, name);
    ASSERT_EQ(fresh.size(), 43);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(statusOf(s.port, withCookie(old)), QByteArray("HTTP/1.1 403 Forbidden"));
    RawBrowser after(s.port);
    ASSERT_TRUE(after.send(withCookie(fresh)));
    EXPECT_TRUE(waitFor([&] { return s.requests.size() == 2; })) << "the fresh cookie works";
}

TEST_F(ProxyServerTest, AnEmptyTicketOrCookieNeverMatches)
{
    ServerUnderTest s;
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    const QByteArray name = s.server.keyCookieName();
    const QByteArray empties[] = {
        "GET /?orvane_proxy_key= HTTP/1.1\r\n" + s.hostOnly() + "\r\n",
        "GET /?orvane_proxy_key HTTP/1.1\r\n" + s.hostOnly() + "\r\n",
        "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=\r\n\r\n",
        "GET / HTTP/1.1\r\n" + s.hostOnly() + "Cookie: a=1; " + name + "=; b=2\r\n\r\n",
        "GET /?orvane_proxy_key= HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + name + "=\r\n\r\n",
    };
    const auto allRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const QByteArray& request : empties)
            EXPECT_EQ(statusOf(s.port, request), QByteArray("HTTP/1.1 403 Forbidden")) << request.constData();
    };
    allRefused("before a ticket is issued (no cookie yet)");
    ASSERT_EQ(s.cookieValue().size(), 43);
    allRefused("once the ticket is used");
    s.server.pageUrl();
    allRefused("with a new ticket out (the cookie ended)");
    EXPECT_TRUE(s.requests.empty());
}

// Another local user opens 32 connections with heads that never end: most send a line and
// then trickle a byte at a time, the last four stream a mebibyte with no blank line. It
// prints "ready" once all are open and their first bytes sent, and "closed N STATUS" for each
// connection the server ends (STATUS the answer's status code, "-" when there was none).
const char kNeverEndingHeads[] = R"(
import select, socket, sys, time
port, count, big = int(sys.argv[1]), 32, 4
conns = []
for i in range(count):
    s = socket.create_connection(("127.0.0.1", port))
    head = b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Pad: " % port
    if i >= count - big:
        head += b"a" * (1 << 20)
    else:
        head += b"a" * 4096
    s.setblocking(False)
    conns.append([s, head, b"", True])
def status(got):
    line = got.split(b"\r\n", 1)[0].split(b" ")
    return line[1].decode() if len(line) > 1 and got.startswith(b"HTTP/") else "-"
said = False
open_count = count
while open_count:
    for i, c in enumerate(conns):
        s, pending, got, alive = c
        if not alive:
            continue
        try:
            data = s.recv(65536)
            if data:
                c[2] += data
                continue
            closed = True
        except BlockingIOError:
            closed = False
        except OSError:
            closed = True
        if not closed:
            try:
                if pending:
                    c[1] = pending[s.send(pending):]
                else:
                    s.send(b"a")
            except BlockingIOError:
                pass
            except OSError:
                closed = True
        if closed:
            c[3] = False
            open_count -= 1
            print("closed %d %s" % (i, status(c[2])), flush=True)
    if not said and all(not c[1] or not c[3] for c in conns[:count - 4]):
        said = True
        print("ready", flush=True)
    select.select([sys.stdin], [], [], 0.02)
)";

// Needs root to run the peer as another user (nobody).
TEST_F(ProxyServerTest, NeverEndingHeadsOfAnotherUserNeitherHoldTheProxyNorItsMemory)
{
    REQUIRE_OR_SKIP(QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"}) == 0,
                    "setpriv (running the peer as another user)");
    qint64 now = 1000000;
    ServerUnderTest s;
    s.server.setClock([&] { return now; });
    ASSERT_TRUE(s.server.startListen(s.port, "SN-1"));
    QProcess peer;
    peer.setProgram("setpriv");
    peer.setArguments({"--reuid=nobody", "--regid=nogroup", "--clear-groups", "/usr/bin/python3", "-c",
                       kNeverEndingHeads, QString::number(s.port)});
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList lines;
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, [&] {
        while (peer.canReadLine())
            lines << QString::fromLatin1(peer.readLine()).trimmed();
    });
    peer.start();
    const auto closedLines = [&] { return lines.filter(QRegularExpression("^closed ")); };
    ASSERT_TRUE(waitFor([&] { return lines.contains("ready"); }, 60000)) << lines.join('|').toStdString();
    // Every connection is either ended or held, as a head not read yet.
    ASSERT_TRUE(waitFor([&] { return closedLines().size() + s.server.headCounts().unread == 32; }))
        << closedLines().size() << " closed, " << s.server.headCounts().unread << " held";
    HttpProxyServer::HeadCounts counts = s.server.headCounts();
    EXPECT_LE(counts.unread, HttpProxyServer::kMaxUnreadHeads);
    EXPECT_GT(counts.unread, 0) << "nothing is ended before its deadline but to make room";
    // Memory: the server's own count of the bytes it holds for heads.
    EXPECT_LE(counts.buffered, qint64(HttpProxyServer::kMaxUnreadHeads) * HttpProxyServer::kMaxHeadBytes);
    for (int i = 28; i < 32; ++i)
        EXPECT_EQ(lines.filter(QRegularExpression(QString("^closed %1 ").arg(i))).size(), 1)
            << "the mebibyte heads end at their cap: " << i;

    // The operator's browser opens the page meanwhile, and reads it with its cookie.
    QByteArray answer;
    const QByteArray ticket = s.ticket();
    ASSERT_EQ(statusOf(s.port, "GET /?orvane_proxy_key=" + ticket + " HTTP/1.1\r\n" + s.hostOnly() + "\r\n", &answer),
              QByteArray("HTTP/1.1 303 See Other"));
    const QByteArray cookie = setCookieValue(answer, s.server.keyCookieName());
    RawBrowser own(s.port);
    ASSERT_TRUE(own.send("GET /a HTTP/1.1\r\n" + s.hostOnly() + "Cookie: " + s.server.keyCookieName() + "=" + cookie +
                         "\r\n\r\n"));
    ASSERT_TRUE(waitFor([&] { return s.requests.size() == 1; })) << "the operator's request reaches the device";
    EXPECT_FALSE(own.closed) << "it waits for its answer in a place the heads cannot take";

    // The heads' deadline passes on the server's clock: its own ticks end every one of them.
    ASSERT_LT(closedLines().size(), 32);
    now += HttpProxyServer::kHeadDeadlineMs;
    ASSERT_TRUE(waitFor([&] { return closedLines().size() == 32; })) << lines.join('|').toStdString();
    EXPECT_EQ(s.server.headCounts().unread, 0);
    EXPECT_EQ(s.server.headCounts().buffered, 0);
    EXPECT_TRUE(lines.filter(QRegularExpression("^closed \\d+ 408$")).size() > 0) << lines.join('|').toStdString();

    // The interface thread: the work of every arrival is the search for the blank line, and
    // each searched only the bytes that had just arrived (three more, where a blank line may
    // have begun). This count holds whatever the machine's load; a clock on the thread would
    // not. Searching all that a head held at every byte of a trickle is what stalled it.
    counts = s.server.headCounts();
    EXPECT_GT(counts.arrivals, 32);
    EXPECT_LE(counts.searched, counts.arrived + 3 * counts.arrivals)
        << counts.searched << " bytes searched for " << counts.arrived << " in " << counts.arrivals << " arrivals";
    EXPECT_FALSE(own.closed);
    peer.closeWriteChannel();
    ASSERT_TRUE(waitFor([&] { return peer.state() == QProcess::NotRunning; }));
    EXPECT_EQ(peer.exitCode(), 0);
}

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

class CloudProxyTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        REQUIRE_OR_SKIP(QProcess::execute("/usr/bin/python3", {"-c", "import websockets"}) == 0,
                        "python3-websockets (the relay double needs it)");
        proxies = HttpProxyManager::getInstance();
    }
    void useRelay(const RelayDouble& relay)
    {
        QSettings settings(ProgramDir::filePath("config.ini"), QSettings::IniFormat);
        settings.setValue("cloudproxy/relayport", relay.relayPort);
        settings.sync();
    }
    // Starts a proxy and waits for its URL (or a failure).
    QUrl open(const QString& seqNum, int deviceId, QString* failure = nullptr)
    {
        QSignalSpy urls(proxies, &HttpProxyManager::sigConnectDeviceSuc);
        QSignalSpy fails(proxies, &HttpProxyManager::sigConnectFail);
        if (proxies->startConfig(seqNum, deviceId) != 0)
            return QUrl();
        waitFor([&] { return !urls.isEmpty() || !fails.isEmpty(); }, 30000);
        if (!fails.isEmpty() && failure)
            *failure = fails.first().first().toString();
        return urls.isEmpty() ? QUrl() : urls.first().first().toUrl();
    }
    void closeAll()
    {
        proxies->closeAllProxies();
        ASSERT_TRUE(waitFor([&] { return proxies->proxyCount() == 0; }, 30000));
    }
    HttpProxyManager* proxies = nullptr;
};

TEST_F(CloudProxyTest, PagesFilesAndPostsPassTheRelayUnchanged)
{
    RelayDouble relay;
    ASSERT_TRUE(relay.start());
    useRelay(relay);
    CCommonTestAccess::setSaasToken(*common, "tok-relay");
    LogCapture log;

    const QUrl page = open("SN-PAGE", 5);
    ASSERT_TRUE(page.isLocalFile()) << page.toString().toStdString();
    EXPECT_FALSE(page.toString().contains("orvane_proxy_key")) << "the opener is given no ticket";
    EXPECT_EQ(modeOf(page.toLocalFile()), 0600);
    const QUrl url = addressInPage(page);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), "127.0.0.1");
    const QString key = QUrlQuery(url).queryItemValue("orvane_proxy_key");
    EXPECT_EQ(key.size(), 43);
    EXPECT_EQ(url.path(), "/");
    const QString base = "http://127.0.0.1:" + QString::number(url.port());
    const QString direct = "http://127.0.0.1:" + QString::number(relay.devicePort);

    // Without the key the page is refused and nothing goes to the device.
    Curl bare;
    ASSERT_TRUE(bare.run({"-o", "/dev/null", "-w", "%{http_code}", base + "/"}));
    EXPECT_EQ(bare.out, QByteArray("403"));
    EXPECT_TRUE(relay.requests().isEmpty());

    // The browser opens the address it was given, keeps the cookie and reads the pages with it.
    const QString jar = relay.dir.filePath("cookies.txt");
    Curl first;
    ASSERT_TRUE(first.run({"-L", "-c", jar, "-b", jar, url.toString()}));
    EXPECT_EQ(first.out, QByteArray("<html>device</html>"));
    EXPECT_EQ(modeOf(page.toLocalFile()), -1) << "the page goes once its ticket is used";
    Curl viaProxy, straight;
    ASSERT_TRUE(viaProxy.run({"-b", jar, base + "/big"}));
    ASSERT_TRUE(straight.run({direct + "/big"}));
    EXPECT_EQ(viaProxy.exitCode, 0);
    EXPECT_EQ(viaProxy.out.size(), 200 * 1024);
    EXPECT_EQ(sha256(viaProxy.out), sha256(straight.out));

    // A 2 MB form posted through the proxy comes back byte for byte.
    QByteArray upload(2 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < upload.size(); ++i)
        upload[i] = char((i * 131 + i / 4096) & 0xFF);
    const QString uploadFile = relay.dir.filePath("upload.bin");
    QFile file(uploadFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(upload);
    file.close();
    Curl post;
    ASSERT_TRUE(post.run({"-b", jar, "-H", "Expect:", "-H", "Content-Type: application/octet-stream", "--data-binary",
                          "@" + uploadFile, base + "/echo"}));
    EXPECT_EQ(post.exitCode, 0);
    EXPECT_EQ(sha256(post.out), sha256(upload));

    Curl foreign;
    ASSERT_TRUE(foreign.run({"-o", "/dev/null", "-w", "%{http_code}", "-H", "Host: evil.example", base + "/big"}));
    EXPECT_EQ(foreign.out, QByteArray("403"));

    // The device got every request without the ticket or the cookie (its value read from
    // curl's cookie jar, the line's last field).
    QByteArray cookieValue;
    QFile jarFile(jar);
    ASSERT_TRUE(jarFile.open(QIODevice::ReadOnly));
    for (const QByteArray& line : jarFile.readAll().split('\n'))
        if (line.contains("\torvane_proxy_"))
            cookieValue = line.split('\t').last().trimmed();
    ASSERT_EQ(cookieValue.size(), 43);
    const QList<QByteArray> relayed = relay.requests();
    ASSERT_EQ(relayed.size(), 3);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(cookieValue))) << line.toStdString();
    }
    EXPECT_TRUE(log.lines().contains("url QUrl(\"http://127.0.0.1:" + QString::number(url.port()) + "/\")"))
        << "the address is logged without its ticket";
    for (const QByteArray& request : relayed) {
        EXPECT_FALSE(request.contains(key.toLatin1())) << request.left(200).constData();
        EXPECT_FALSE(request.contains(cookieValue)) << request.left(200).constData();
        EXPECT_FALSE(request.contains("orvane_proxy_")) << request.left(200).constData();
    }

    // The proxy is offered to this machine only.
    QProcess ss;
    ss.start("ss", {"-ltnH", "sport = :" + QString::number(url.port())});
    ASSERT_TRUE(ss.waitForFinished(10000));
    const QList<QByteArray> lines = ss.readAllStandardOutput().trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.contains("127.0.0.1:" + QByteArray::number(url.port()))) << line.constData();

    // The session carried CCommon's token, sorted keys and a time stamp of digits.
    const QList<QJsonObject> sessions = relay.sessions();
    ASSERT_FALSE(sessions.isEmpty());
    const QByteArray raw = sessions.first().value("raw").toString().toUtf8();
    const QJsonObject session = QJsonDocument::fromJson(raw).object();
    EXPECT_EQ(session.value("token").toString(), "tok-relay");
    EXPECT_EQ(session.value("targetID").toString(), "SN-PAGE");
    EXPECT_EQ(session.value("method").toString(), "transparent");
    EXPECT_TRUE(QRegExp("[0-9]+").exactMatch(session.value("timeStamp").toString()));
    EXPECT_LT(raw.indexOf("\"method\""), raw.indexOf("\"type\""));

    // Open again while connected: the same proxy at once, with a ticket of its own; once it
    // is opened, the first browser's cookie no longer works.
    const QUrl reopened = addressInPage(open("SN-PAGE", 5));
    EXPECT_EQ(reopened.port(), url.port());
    EXPECT_EQ(reopened.path(), "/");
    EXPECT_NE(QUrlQuery(reopened).queryItemValue("orvane_proxy_key"), key);
    Curl second;
    ASSERT_TRUE(second.run({"-L", "-c", relay.dir.filePath("second.txt"), reopened.toString()}));
    EXPECT_EQ(second.out, QByteArray("<html>device</html>"));
    Curl oldCookie;
    ASSERT_TRUE(oldCookie.run({"-o", "/dev/null", "-w", "%{http_code}", "-b", jar, base + "/big"}));
    EXPECT_EQ(oldCookie.out, QByteArray("403"));

    const int port = url.port();
    closeAll();
    EXPECT_EQ(proxies->freePorts().last(), port) << "a freed port goes to the back of the pool";
    EXPECT_EQ(relay.sessions().last().value("kind").toInt(), 1) << "the session was ended at the relay";
}

TEST_F(CloudProxyTest, RefusalAndOfflineEndTheProxy)
{
    const struct { QStringList args; const char* shown; } cases[] = {
        {{"--refuse", "device not bound to this account"}, "device not bound to this account"},
        {{"--offline"}, ""},
    };
    for (const auto& c : cases) {
        RelayDouble relay;
        ASSERT_TRUE(relay.start(c.args));
        useRelay(relay);
        CCommonTestAccess::setSaasToken(*common, "tok");
        const QList<int> freeBefore = proxies->freePorts();
        QSignalSpy fails(proxies, &HttpProxyManager::sigConnectFail);
        ASSERT_EQ(proxies->startConfig("SN-X", 3), 0);
        ASSERT_TRUE(waitFor([&] { return proxies->proxyCount() == 0; }, 30000)) << c.args.join(' ').toStdString();
        // The port the proxy took is back, at the end of the pool. Ports before it that another
        // program held at that moment were skipped and are not offered again, rightly; whether
        // that program still holds them now cannot be judged, as it may have let go since.
        const QList<int> freeAfter = proxies->freePorts();
        ASSERT_FALSE(freeAfter.isEmpty());
        const int taken = freeBefore.indexOf(freeAfter.last());
        ASSERT_GE(taken, 0) << "port " << freeAfter.last() << " was not in the pool";
        EXPECT_EQ(freeAfter, freeBefore.mid(taken + 1) + QList<int>{freeBefore.at(taken)})
            << "the pool lost or gained a port other than those skipped before the one taken";
        if (*c.shown) {
            ASSERT_EQ(fails.size(), 1);
            EXPECT_EQ(fails.first().first().toString(), QString(c.shown));
        } else {
            waitFor([&] { return !fails.isEmpty(); }, 500);
            EXPECT_TRUE(fails.isEmpty()) << "offline: the operator sees nothing";
        }
    }
}

TEST_F(CloudProxyTest, WithoutATokenOrAFallbackAccountNothingStarts)
{
    CCommonTestAccess::setSaasToken(*common, "");
    QSignalSpy fails(proxies, &HttpProxyManager::sigConnectFail);
    const int freeBefore = proxies->freePorts().size();
    EXPECT_EQ(proxies->startConfig("SN-NONE", 4), -1);
    ASSERT_EQ(fails.size(), 1);
    EXPECT_FALSE(fails.first().first().toString().isEmpty());
    EXPECT_EQ(proxies->proxyCount(), 0);
    EXPECT_EQ(proxies->freePorts().size(), freeBefore);
}

TEST_F(CloudProxyTest, AHeldPortIsSkippedAndSixDevicesAtMost)
{
    RelayDouble relay;
    ASSERT_TRUE(relay.start());
    useRelay(relay);
    CCommonTestAccess::setSaasToken(*common, "tok");
    // Another program holds the port at the front of the pool.
    const int held = proxies->freePorts().first();
    QTcpServer holder;
    const bool holding = holder.listen(QHostAddress::LocalHost, quint16(held));
    std::vector<QUrl> urls;
    for (int i = 0; i < HttpProxyManager::kMaxProxies; ++i) {
        urls.push_back(open("SN-" + QString::number(i), 10 + i));
        ASSERT_TRUE(urls.back().isValid()) << i;
    }
    if (holding) {
        EXPECT_NE(urls.front().port(), held);
        EXPECT_FALSE(proxies->freePorts().contains(held)) << "a skipped port is not offered again";
    }
    const QList<int> before = proxies->freePorts();
    EXPECT_EQ(proxies->startConfig("SN-7", 99), -3);
    EXPECT_EQ(proxies->freePorts(), before) << "the seventh takes no port";
    closeAll();
}

TEST_F(CloudProxyTest, TheSettingButtonOfACloudRowOpensItsPageThroughTheProxy)
{
    RelayDouble relay;
    ASSERT_TRUE(relay.start());
    useRelay(relay);
    CCommonTestAccess::setSaasToken(*common, "tok-table");
    addDevice(31, "cloud nvr", "0.0.0.0", 0, 2, 1);
    ManageDeviceTable table;
    table.slotDeviceConfig(31);
    ASSERT_TRUE(waitFor([&] { return !openedUrls.empty(); }, 30000));
    EXPECT_TRUE(openedUrls.back().isLocalFile());
    EXPECT_FALSE(openedUrls.back().toString().contains("orvane_proxy_key"));
    const QUrl address = addressInPage(openedUrls.back());
    EXPECT_EQ(address.host(), "127.0.0.1");
    EXPECT_EQ(address.scheme(), "http");
    EXPECT_TRUE(asked.empty()) << lastAsked().toStdString();
    const QJsonObject session =
        QJsonDocument::fromJson(relay.sessions().first().value("raw").toString().toUtf8()).object();
    EXPECT_EQ(session.value("targetID").toString(), "NVR-16") << "the device's serial number";
    closeAll();
}

// The relay's refusal texts the operator can act on become the table's notices; any other
// refusal shows nothing; and without a token or a fallback account the table says so.
TEST_F(CloudProxyTest, TheSettingButtonShowsOnlyTheRefusalsTheOperatorCanActOn)
{
    const struct { const char* refusal; const char* shown; } cases[] = {
        {"token error", "login failed"},
        {"device not registered", "device not registered"},
        {"device not imported", "device not imported"},
        {"device not bound to this account", ""},
    };
    addDevice(32, "cloud nvr", "0.0.0.0", 0, 2, 1);
    ManageDeviceTable table;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        RelayDouble relay;
        ASSERT_TRUE(relay.start({"--refuse", c.refusal}));
        useRelay(relay);
        CCommonTestAccess::setSaasToken(*common, "tok");
        asked.clear();
        QSignalSpy fails(proxies, &HttpProxyManager::sigConnectFail);
        table.slotDeviceConfig(32);
        ASSERT_TRUE(waitFor([&] { return !fails.isEmpty(); }, 30000));
        QCoreApplication::processEvents();
        if (*c.shown) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(lastAsked(), QString(c.shown));
        } else {
            EXPECT_TRUE(asked.empty()) << lastAsked().toStdString();
        }
        EXPECT_TRUE(openedUrls.empty());
        ASSERT_TRUE(waitFor([&] { return proxies->proxyCount() == 0; }, 30000));
    }
    CCommonTestAccess::setSaasToken(*common, "");
    asked.clear();
    table.slotDeviceConfig(32);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(lastAsked().isEmpty());
}

// A local user watching every other process's arguments, as another user of the machine can: it
// reads the pages they name (by path or file URL) when it may, takes every ticket out of
// what it has, and tries each on the proxy. It prints "named N" (how often the page given as
// its second argument is named), "read N" (pages it could read) and, for each try,
// "tried STATUS".
const char kArgumentWatcher[] = R"py(
import os, re, sys, urllib.parse, urllib.request, urllib.error
port, ours = sys.argv[1], sys.argv[2]
texts, named, read = [], 0, 0
for pid in os.listdir("/proc"):
    if not pid.isdigit() or int(pid) == os.getpid():
        continue
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            args = f.read().decode("latin-1").split("\0")
    except OSError:
        continue
    for arg in args:
        texts.append(arg)
        path = urllib.parse.urlparse(arg).path if arg.startswith("file:") else arg
        if "orvane-device-page" in path:
            named += path == ours
            try:
                with open(path, encoding="latin-1") as f:
                    texts.append(f.read())
                    read += 1
            except OSError:
                pass
print("named %d" % named)
print("read %d" % read)
keys = set()
for text in texts:
    keys.update(re.findall(r"orvane_proxy_key=([A-Za-z0-9_-]+)", text))
for key in sorted(keys):
    try:
        urllib.request.urlopen("http://127.0.0.1:%s/?orvane_proxy_key=%s" % (port, key), timeout=30)
        code = 200
    except urllib.error.HTTPError as e:
        code = e.code
    except OSError:
        code = 0
    print("tried %d" % code, flush=True)
)py";

// Needs root to run the watcher as another user (nobody).
TEST_F(CloudProxyTest, NoOtherUserTakesTheTicketFromTheOpenersArgumentsOrItsPage)
{
    REQUIRE_OR_SKIP(QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"}) == 0,
                    "setpriv (running the watcher as another user)");
    RelayDouble relay;
    ASSERT_TRUE(relay.start());
    useRelay(relay);
    CCommonTestAccess::setSaasToken(*common, "tok-watch");
    addDevice(33, "cloud nvr", "0.0.0.0", 0, 2, 1);
    // The opener as the desktop runs it: a process with the URL as its argument, alive while
    // the watcher looks.
    QProcess opener;
    opener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QUrl given;
    resource::setUrlOpener([&](const QUrl& url) {
        given = url;
        opener.start("/bin/sh", {"-c", "read line", "xdg-open", url.toString()});
        return opener.waitForStarted(30000);
    });
    ManageDeviceTable table;
    table.slotDeviceConfig(33);
    ASSERT_TRUE(waitFor([&] { return opener.state() == QProcess::Running; }, 30000));
    const QUrl address = addressInPage(given);
    ASSERT_TRUE(address.isValid()) << given.toString().toStdString();
    const QByteArray ticket = QUrlQuery(address).queryItemValue("orvane_proxy_key").toLatin1();
    ASSERT_EQ(ticket.size(), 43);

    QProcess watcher;
    watcher.setProgram("setpriv");
    watcher.setArguments({"--reuid=nobody", "--regid=nogroup", "--clear-groups", "/usr/bin/python3", "-c",
                          kArgumentWatcher, QString::number(address.port()), given.toLocalFile()});
    watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watcher.start();
    ASSERT_TRUE(waitFor([&] { return watcher.state() == QProcess::NotRunning; }, 90000));
    EXPECT_EQ(watcher.exitCode(), 0);
    const QStringList lines = QString::fromLatin1(watcher.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("named 1")) << "it saw the page named in the opener's arguments: "
                                          << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("read 0")) << "and could not read it";
    EXPECT_TRUE(lines.filter(QRegularExpression("^tried (200|303)")).isEmpty())
        << "nothing it found opened a page: " << lines.join('|').toStdString();

    // The opener's arguments and environment hold neither ticket nor cookie, before and after
    // the operator's browser used the ticket.
    const QString jar = relay.dir.filePath("cookies.txt");
    const auto openerShowsNoKey = [&](const QByteArray& secret) {
        for (const char* part : {"cmdline", "environ"}) {
            QFile file(QString("/proc/%1/%2").arg(opener.processId()).arg(part));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << part;
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains("orvane_proxy_key")) << part;
            EXPECT_FALSE(bytes.contains(secret)) << part;
        }
    };
    openerShowsNoKey(ticket);
    Curl browser;
    ASSERT_TRUE(browser.run({"-L", "-c", jar, address.toString()}));
    EXPECT_EQ(browser.out, QByteArray("<html>device</html>")) << "the ticket is still the operator's";
    QByteArray cookie;
    QFile jarFile(jar);
    ASSERT_TRUE(jarFile.open(QIODevice::ReadOnly));
    for (const QByteArray& line : jarFile.readAll().split('\n'))
        if (line.contains("\torvane_proxy_"))
            cookie = line.split('\t').last().trimmed();
    ASSERT_EQ(cookie.size(), 43);
    openerShowsNoKey(cookie);
    opener.closeWriteChannel();
    ASSERT_TRUE(waitFor([&] { return opener.state() == QProcess::NotRunning; }));
    closeAll();
}

} // namespace
