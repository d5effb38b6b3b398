// The local proxy for cloud devices' web pages against the relay double (python3 with
// python3-websockets): a 50 MB file and 1,000 small pages fetched by a browser through the
// proxy, beside the same requests sent by a direct SAAS client over its own channel to the
// same relay in the same run. The proxy's figures are read against the direct ones: its
// throughput should stay at 0.8 of the direct one or more, and it should add less than
// 5 ms per small request.
#include "cloudproxy/HttpProxyServer.h"
#include "cloudproxy/SAASWebSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kSmallRequests = 1000;

bool spinUntil(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The relay double with its fake device, a proxy server wired to one channel as the proxy
// manager wires them, and a second channel for the direct client.
struct Setup
{
    QTemporaryDir dir;
    QProcess relay;
    int relayPort = 0;
    int proxyPort = 0;
    std::unique_ptr<HttpProxyServer> server;
    std::unique_ptr<SAASWebSocket> proxyChannel;
    std::unique_ptr<SAASWebSocket> directChannel;
    bool ready = false;

    Setup()
    {
        relay.setProgram("/usr/bin/python3");
        relay.setArguments({QStringLiteral(RELAY_DOUBLE), "--sessions", dir.filePath("sessions.jsonl")});
        relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        relay.start();
        if (!spinUntil([&] { return relay.canReadLine() || relay.state() == QProcess::NotRunning; }, 30000))
            return;
        const QList<QByteArray> words = relay.readLine().trimmed().split(' ');
        if (words.size() != 4)
            return;
        relayPort = words[1].toInt();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        proxyPort = probe.serverPort();
        probe.close();
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/socket").arg(relayPort));
        server = std::make_unique<HttpProxyServer>(1);
        proxyChannel = std::make_unique<SAASWebSocket>();
        directChannel = std::make_unique<SAASWebSocket>();
        QObject::connect(server.get(), &HttpProxyServer::sigReceivedHttpRequest, proxyChannel.get(),
                         [this](const QByteArray& request, qint32 id, const QString&) {
                             proxyChannel->sendHttpRequest(request, id);
                         });
        QObject::connect(proxyChannel.get(), &SAASWebSocket::sigRecevicedHttpReply, server.get(),
                         [this](const QByteArray& reply, qint32 id, int piece, const QString&) {
                             server->sendReplyToBrowser(reply, id, piece);
                         });
        int connected = 0;
        for (SAASWebSocket* channel : {proxyChannel.get(), directChannel.get()})
            QObject::connect(channel, &SAASWebSocket::sigConnectSocketSuc, [&connected] { ++connected; });
        proxyChannel->connectToSaas(QStringLiteral("SN-BENCH-1"), QStringLiteral("tok-bench"), url);
        directChannel->connectToSaas(QStringLiteral("SN-BENCH-2"), QStringLiteral("tok-bench"), url);
        ready = server->startListen(proxyPort, QStringLiteral("SN-BENCH-1")) &&
                spinUntil([&] { return connected == 2; }, 30000);
    }
    ~Setup()
    {
        server.reset();
        proxyChannel.reset();
        directChannel.reset();
        relay.kill();
        relay.waitForFinished(10000);
    }

    QByteArray request(const char* path) const
    {
        return QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(proxyPort) +
               "\r\nConnection: close\r\n\r\n";
    }

    // Bytes a browser received for one request through the proxy (until the proxy closes).
    qint64 viaProxy(const char* path)
    {
        QTcpSocket browser;
        qint64 received = 0;
        bool closed = false;
        QObject::connect(&browser, &QTcpSocket::readyRead, [&] { received += browser.readAll().size(); });
        QObject::connect(&browser, &QTcpSocket::disconnected, [&] { closed = true; });
        browser.connectToHost(QHostAddress::LocalHost, quint16(proxyPort));
        if (!spinUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }))
            return -1;
        browser.write(request(path));
        return spinUntil([&] { return closed; }) ? received : -1;
    }

    // Bytes the direct client received for one request (until the last piece).
    qint64 direct(const char* path, qint32 id)
    {
        qint64 received = 0;
        bool done = false;
        const auto c = QObject::connect(directChannel.get(), &SAASWebSocket::sigRecevicedHttpReply,
                                        [&](const QByteArray& reply, qint32 replyId, int piece, const QString&) {
                                            if (replyId != id)
                                                return;
                                            received += reply.size();
                                            done = piece == -1;
                                        });
        directChannel->sendHttpRequest(request(path), id);
        const bool ok = spinUntil([&] { return done; });
        QObject::disconnect(c);
        return ok ? received : -1;
    }
};

std::unique_ptr<Setup> sharedSetup;

Setup* shared()
{
    if (!sharedSetup)
        sharedSetup = std::make_unique<Setup>();  // one relay for the whole run
    return sharedSetup.get();
}

void BM_FiftyMegabyteFile(benchmark::State& state)
{
    Setup* s = shared();
    if (!s->ready) {
        state.SkipWithError("the relay double did not start");
        return;
    }
    const bool proxy = state.range(0) == 1;
    qint32 id = 1000000;
    qint64 bytes = 0;
    for (auto _ : state) {
        const qint64 got = proxy ? s->viaProxy("/file") : s->direct("/file", ++id);
        if (got < 50 * 1024 * 1024) {
            state.SkipWithError("the file did not arrive whole");
            return;
        }
        bytes += got;
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel(proxy ? "browser through the proxy" : "direct SAAS client");
}
BENCHMARK(BM_FiftyMegabyteFile)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThousandSmallPages(benchmark::State& state)
{
    Setup* s = shared();
    if (!s->ready) {
        state.SkipWithError("the relay double did not start");
        return;
    }
    const bool proxy = state.range(0) == 1;
    qint32 id = 2000000;
    for (auto _ : state) {
        for (int i = 0; i < kSmallRequests; ++i) {
            const qint64 got = proxy ? s->viaProxy("/") : s->direct("/", ++id);
            if (got <= 0) {
                state.SkipWithError("a page did not arrive");
                return;
            }
        }
    }
    state.counters["per_request_ms"] = benchmark::Counter(double(state.iterations()) * kSmallRequests / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(proxy ? "browser through the proxy" : "direct SAAS client");
}
BENCHMARK(BM_ThousandSmallPages)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedSetup.reset();  // the relay double ends with the run
    return 0;
}
