#include "HttpProxyServer.h"

#include "CCommon.h"
#include "HttpProxyManager.h"
#include "HttpRequestHead.h"
#include "ProxySessionKey.h"
#include "SaasFrame.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {
// Connection tags and request ids come from counters: a descriptor number is reused by
// the system as soon as a connection closes, and a late answer would reach a stranger.
QAtomicInt g_nextTag(1);
QAtomicInt g_nextRequestId(16);

int nextPositive(QAtomicInt& counter)
{
    int value = counter.fetchAndAddRelaxed(1);
    if (value <= 0) {
        counter.storeRelaxed(16);
        value = counter.fetchAndAddRelaxed(1);
    }
    return value;
}

// Servers by the tag of their live-video connections; touched on the GUI thread only.
QHash<int, QPointer<HttpProxyServer>>& videoServers()
{
    static QHash<int, QPointer<HttpProxyServer>> servers;
    return servers;
}

const char kTagProperty[] = "proxyConnectionTag";

qint64 steadyMs()
{
    static QElapsedTimer* since = [] {
        auto* timer = new QElapsedTimer;
        timer->start();
        return timer;
    }();
    return since->elapsed();
}
}  // namespace

HttpProxyServer::HttpProxyServer(int deviceId, QObject* parent) : QObject(parent), m_localDeviceId(deviceId)
{
    // Parented and named, so the idle clock can be looked at from outside.
    m_checkAliveTimer.setParent(this);
    m_checkAliveTimer.setObjectName(QStringLiteral("checkAliveTimer"));
    m_checkAliveTimer.setInterval(kInactivityMs);
    connect(&m_checkAliveTimer, &QTimer::timeout, this, [this] {
        qDebug() << "m_checkAliveTimer time out";
        emit sigTimeout(m_deviceId);
    });
    m_clock = &steadyMs;
    m_watchTimer.setParent(this);
    m_watchTimer.setObjectName(QStringLiteral("watchTimer"));
    m_watchTimer.setInterval(kWatchMs);
    connect(&m_watchTimer, &QTimer::timeout, this, &HttpProxyServer::watch);
}

HttpProxyServer::~HttpProxyServer()
{
    qDebug() << "HttpProxyServer::~HttpProxyServer()";
    m_tcpServer.close();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        videoServers().remove(it.key());
        if (it->socket) {
            it->socket->disconnect(this);
            it->socket->abort();
            it->socket->deleteLater();
        }
    }
}

bool HttpProxyServer::startListen(int port, const QString& seqNum)
{
    // Loopback only: the device's pages carry its credentials and must not be offered to
    // the network.
    if (!m_tcpServer.listen(QHostAddress::LocalHost, static_cast<quint16>(port)))
        return false;
    m_port = port;
    m_isListening = true;
    m_deviceId = seqNum;
    m_sessionKey = std::make_unique<ProxySessionKey>(port, [this] { return m_clock(); });
    m_tcpServer.setMaxPendingConnections(kMaxConnections);
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &HttpProxyServer::onNewConnection);
    m_checkAliveTimer.start();
    m_watchTimer.start();
    return true;
}

QUrl HttpProxyServer::pageUrl() { return m_sessionKey ? m_sessionKey->pageUrl() : QUrl(); }

QUrl HttpProxyServer::openPage(QString* error)
{
    if (!m_sessionKey) {
        *error = QStringLiteral("the device's page proxy is not listening");
        return QUrl();
    }
    return m_launchPage.write(m_sessionKey->pageUrl(), error);
}

void HttpProxyServer::dropLaunchPageIfDone()
{
    if (!m_launchPage.path().isEmpty() && !(m_sessionKey && m_sessionKey->ticketOutstanding()))
        m_launchPage.remove();
}

bool HttpProxyServer::headUnread(const Connection& connection)
{
    return !connection.headRead && !connection.forwarded && connection.streamType < 0;
}

#ifdef ORVANE_TEST_HOOKS
HttpProxyServer::HeadCounts HttpProxyServer::headCounts() const
{
    HeadCounts counts = m_counts;
    counts.buffered = 0;
    counts.unread = 0;
    for (const Connection& connection : m_connections) {
        if (!headUnread(connection))
            continue;
        counts.buffered += connection.pending.size();
        ++counts.unread;
    }
    return counts;
}
#endif

bool HttpProxyServer::dropOldestUnread()
{
    int oldest = 0;
    qint64 oldestSequence = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (!headUnread(*it))
            continue;
        if (oldest == 0 || it->sequence < oldestSequence) {
            oldest = it.key();
            oldestSequence = it->sequence;
        }
    }
    if (oldest == 0)
        return false;
    const QPointer<QTcpSocket> socket = m_connections.value(oldest).socket;
    forgetConnection(oldest);
    if (socket)
        socket->abort();
    return true;
}

void HttpProxyServer::watch()
{
    const qint64 now = m_clock();
    QList<int> late;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        if (headUnread(*it) && now - it->accepted >= kHeadDeadlineMs)
            late << it.key();
    for (int tag : late) {
        auto it = m_connections.find(tag);
        it->forwarded = true;
        it->pending.clear();
        if (it->socket)
            refuse(it->socket, httprules::kRequestTimeout);
    }
    dropLaunchPageIfDone();
}

QUrl HttpProxyServer::loggedUrl() const { return m_sessionKey ? m_sessionKey->loggedUrl() : QUrl(); }

QByteArray HttpProxyServer::keyCookieName() const { return m_sessionKey ? m_sessionKey->cookieName() : QByteArray(); }

void HttpProxyServer::onNewConnection()
{
    while (QTcpSocket* socket = m_tcpServer.nextPendingConnection()) {
        qDebug() << "HttpServer::onNewConnection" << "time" << QDateTime::currentMSecsSinceEpoch();
        // A head that never ends gives way to a new connection, never to nothing: the places
        // of connections that showed the cookie are theirs.
        int unread = 0;
        for (const Connection& c : m_connections)
            unread += headUnread(c);
        if (unread >= kMaxUnreadHeads || m_connections.size() >= kMaxConnections) {
            if (!dropOldestUnread() && m_connections.size() >= kMaxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
        }
        const int tag = nextPositive(g_nextTag);
        socket->setProperty(kTagProperty, tag);
        Connection connection;
        connection.socket = socket;
        connection.accepted = m_clock();
        connection.sequence = ++m_accepted;
        m_connections.insert(tag, connection);
        connect(socket, &QTcpSocket::readyRead, this, &HttpProxyServer::onTcpSocketReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, [this, tag] { forgetConnection(tag); });
    }
}

void HttpProxyServer::forgetConnection(int tag)
{
    auto it = m_connections.find(tag);
    if (it == m_connections.end())
        return;
    // A browser that goes without a close frame ends its live video all the same.
    stopVideo(*it);
    videoServers().remove(tag);
    if (it->socket) {
        it->socket->disconnect(this);
        it->socket->deleteLater();
    }
    m_connections.erase(it);
}

void HttpProxyServer::onTcpSocketReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    const int tag = socket->property(kTagProperty).toInt();
    auto it = m_connections.find(tag);
    if (it == m_connections.end())
        return;
    Connection& connection = *it;
    const QByteArray bytes = socket->readAll();
    if (connection.streamType >= 0) {
        // Frames from the browser's live-video WebSocket: only a close matters.
        if (!bytes.isEmpty() && (uchar(bytes.at(0)) & 0x0F) == 0x08) {
            stopVideo(connection);
            videoServers().remove(tag);
        }
        return;
    }
    // A close frame on a connection that never upgraded is named in the log, also after its
    // request has gone to the device. Bytes of a head or a body on their way are the request's,
    // whatever their first one: a read of a body can begin with that byte too.
    const bool betweenRequests = connection.forwarded || connection.pending.isEmpty();
    if (betweenRequests && !bytes.isEmpty() && uchar(bytes.at(0)) == 0x88) {
        qDebug() << "HttpProxyServer::disconnect websocket socketDescriptor error";
        return;
    }
    if (connection.forwarded)
        return;  // one request per connection: its answer closes it
    if (connection.pending.isEmpty() && (bytes.isEmpty() || bytes.at(0) < 'A' || bytes.at(0) > 'Z'))
        return;
    if (!connection.headRead) {
        m_counts.arrived += bytes.size();
        ++m_counts.arrivals;
    }
    connection.pending.append(bytes);
    handleRequest(tag, connection);
}

void HttpProxyServer::refuse(QTcpSocket* socket, int status, const QByteArray& text)
{
    QByteArray answer = QByteArray::fromStdString(httprules::statusLine(status)) + "\r\n";
    if (!text.isEmpty())
        answer += "Content-Type: text/plain; charset=utf-8\r\n";
    answer += "Content-Length: " + QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
    socket->write(answer);
    socket->flush();
    socket->disconnectFromHost();
}

void HttpProxyServer::handleRequest(int tag, Connection& connection)
{
    QTcpSocket* socket = connection.socket;
    if (!connection.headRead) {
        const int end = HttpRequestHead::endOfHead(connection.pending, &connection.searched, &m_counts.searched);
        const int headBytes = end < 0 ? connection.pending.size() : end;
        if (httprules::checkHeadSize(size_t(headBytes), 0, kLimits) != httprules::kAccepted) {
            // Only now is the request line looked for, once: a head within its cap is never
            // searched twice.
            const int lineEnd = connection.pending.indexOf('\n');
            const int lineBytes = lineEnd < 0 ? connection.pending.size() : lineEnd + 1;
            connection.forwarded = true;
            connection.pending.clear();
            refuse(socket, httprules::checkHeadSize(size_t(headBytes), size_t(lineBytes), kLimits));
            return;
        }
        if (end < 0)
            return;
        connection.head = HttpRequestHead::parse(connection.pending.left(end));
        connection.headRead = true;
        qDebug() << "httpRequest";
        if (!handleHead(tag, connection))
            return;
    }
    const HttpRequestHead& head = connection.head;
    if (connection.pending.size() < head.headerBytes + head.contentLength)
        return;  // the body is still on its way: only complete requests go to the device
    const QByteArray request =
        m_sessionKey->stripped(connection.pending.left(int(head.headerBytes + head.contentLength)), head);
    connection.pending.clear();
    connection.forwarded = true;
    connection.requestId = nextPositive(g_nextRequestId);
    emit sigReceivedHttpRequest(request, connection.requestId, m_deviceId);
}

bool HttpProxyServer::handleHead(int tag, Connection& connection)
{
    QTcpSocket* socket = connection.socket;
    const HttpRequestHead& head = connection.head;
    // Every answer below but the body's wait ends the connection.
    connection.forwarded = true;
    if (head.malformed) {
        refuse(socket, head.refusal);
        return false;
    }
    const QByteArray portText = QByteArray::number(m_port);
    const QByteArray host = head.value("host").toLower();
    if (host != "127.0.0.1:" + portText && host != "localhost:" + portText) {
        refuse(socket, httprules::kForbidden);
        return false;
    }
    const bool upgrade = head.isWebSocketUpgrade();
    // A page of another site must not read the device's pages through us either, so a
    // foreign Origin is refused whatever the method.
    const QByteArray origin = head.value("origin").toLower();
    if (!origin.isEmpty() && origin != "http://127.0.0.1:" + portText && origin != "http://localhost:" + portText) {
        refuse(socket, httprules::kForbidden);
        return false;
    }
    // Any local user can reach this port; only the operator's browser holds the key. A request
    // without it is not the operator's and does not keep the proxy alive either.
    const ProxySessionKey::Shown shown = m_sessionKey ? m_sessionKey->check(head) : ProxySessionKey::Shown::No;
    dropLaunchPageIfDone();
    if (shown == ProxySessionKey::Shown::No) {
        refuse(socket, httprules::kForbidden, "Open this device's page from the program's device list.\n");
        return false;
    }
    m_checkAliveTimer.start();
    if (shown == ProxySessionKey::Shown::InAddress && !upgrade) {
        socket->write(m_sessionKey->redirectWithCookie(head));
        socket->flush();
        socket->disconnectFromHost();
        return false;
    }
    // A Transfer-Encoding is refused (the request goes to the device whole, so its length must
    // be known), and so is a request past the cap.
    if (const int status = httprules::checkBody(head.framing, head.contentLength, size_t(head.headerBytes), kLimits)) {
        refuse(socket, status);
        return false;
    }
    if (upgrade) {
        qDebug() << "HttpProxyServer::Upgrade: websocket" << tag;
        const QByteArray request = connection.pending;
        connection.pending.clear();
        startVideo(tag, connection, request);
        return false;
    }
    connection.forwarded = false;
    return true;
}

void HttpProxyServer::startVideo(int tag, Connection& connection, const QByteArray& request)
{
    const int at = request.indexOf("stream=");
    if (at < 0)
        return;
    const int nameStart = at + 7;
    const int space = request.indexOf(' ', nameStart);
    const QByteArray name = space < 0 ? QByteArray() : request.mid(nameStart, space - nameStart);
    qDebug() << "streamType" << name;
    const int streamType = (name == "extra1" || name == "extra2") ? 1 : 0;

    const QRegularExpression keyLine(QStringLiteral("Sec-WebSocket-Key: (.+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = keyLine.match(QString::fromUtf8(request));
    const QByteArray key = match.hasMatch() ? match.captured(1).trimmed().toLatin1() : QByteArray();
    QByteArray answer("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n");
    answer += "Sec-WebSocket-Accept: " + SaasFrame::webSocketAccept(key) + "\r\n\r\n";
    connection.socket->write(answer);
    connection.socket->flush();

    connection.streamType = streamType;
    videoServers().insert(tag, this);
    if (CCommon* common = CCommon::GetInstance())
        common->StartWebServerRealTimeVideo(streamType, 1, m_localDeviceId, tag,
                                            reinterpret_cast<intptr_t>(&HttpProxyServer::videoDataCallBack));
}

void HttpProxyServer::stopVideo(Connection& connection)
{
    if (connection.streamType < 0)
        return;
    if (CCommon* common = CCommon::GetInstance())
        common->StopWebServerRealTimeVideo(connection.streamType, 1, m_localDeviceId);
    connection.streamType = -1;
}

void HttpProxyServer::videoDataCallBack(intptr_t connectionTag, const void* data, int len)
{
    if (!data || len < 0)
        return;
    emit HttpProxyManager::getInstance()->sigVideoDataCallBack(static_cast<int>(connectionTag),
                                                                 QByteArray(static_cast<const char*>(data), len));
}

void HttpProxyServer::onVideoDataCallBack(int connectionTag, const QByteArray& data)
{
    const QPointer<HttpProxyServer> server = videoServers().value(connectionTag);
    if (server)
        server->writeVideo(connectionTag, data);
}

void HttpProxyServer::writeVideo(int tag, const QByteArray& data)
{
    const auto it = m_connections.constFind(tag);
    if (it == m_connections.constEnd() || it->streamType < 0 || !it->socket ||
        it->socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A browser that does not keep up loses frames instead of growing our memory.
    if (it->socket->bytesToWrite() > kMaxUnsentVideoBytes)
        return;
    it->socket->write(SaasFrame::binaryFrameHeader(quint64(data.size())));
    it->socket->write(data);
    it->socket->flush();
}

HttpProxyServer::Connection* HttpProxyServer::connectionOfRequest(qint32 requestId, int* tag)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->forwarded && it->requestId == requestId && it->streamType < 0) {
            *tag = it.key();
            return &*it;
        }
    }
    return nullptr;
}

void HttpProxyServer::sendReplyToBrowser(const QByteArray& reply, qint32 requestId, int pktIdx)
{
    int tag = 0;
    Connection* connection = requestId > 0 ? connectionOfRequest(requestId, &tag) : nullptr;
    if (!connection || !connection->socket) {
        qDebug() << "!m_requestIdToTcpSocket.contains(requestId)";
        return;
    }
    if (pktIdx < -1) {
        qDebug() << "pktIdx < -1";
        return;
    }
    if (reply.size() < SaasFrame::kHeaderSize) {
        qDebug() << "reply.size() < 20";
        return;
    }
    QTcpSocket* socket = connection->socket;
    if (!connection->hasIndex) {
        if (pktIdx != 0 && pktIdx != -1) {
            qDebug() << "!m_requestIdToIdx.contains(requestId)";
            return;
        }
    } else if (pktIdx != -1 && pktIdx != connection->lastIndex + 1) {
        qDebug() << "consequense error";
        connection->requestId = 0;
        socket->disconnectFromHost();
        return;
    }
    connection->hasIndex = true;
    connection->lastIndex = pktIdx;
    socket->write(reply.constData() + SaasFrame::kHeaderSize, reply.size() - SaasFrame::kHeaderSize);
    if (pktIdx == -1) {
        connection->requestId = 0;
        socket->disconnectFromHost();
    }
    qDebug() << "sendReplyToBrowser requestId" << requestId << "size" << reply.size()
             << QDateTime::currentMSecsSinceEpoch();
}
