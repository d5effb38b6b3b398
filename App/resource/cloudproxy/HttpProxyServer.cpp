#include "HttpProxyServer.h"

#include "CCommon.h"
#include "HttpProxyManager.h"
#include "HttpRequestHead.h"
#include "ProxySessionKey.h"
#include "SaasFrame.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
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
    m_sessionKey = std::make_unique<ProxySessionKey>(port);
    m_tcpServer.setMaxPendingConnections(kMaxConnections);
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &HttpProxyServer::onNewConnection);
    m_checkAliveTimer.start();
    return true;
}

QUrl HttpProxyServer::pageUrl() { return m_sessionKey ? m_sessionKey->pageUrl() : QUrl(); }

QUrl HttpProxyServer::loggedUrl() const { return m_sessionKey ? m_sessionKey->loggedUrl() : QUrl(); }

QByteArray HttpProxyServer::keyCookieName() const { return m_sessionKey ? m_sessionKey->cookieName() : QByteArray(); }

void HttpProxyServer::onNewConnection()
{
    while (QTcpSocket* socket = m_tcpServer.nextPendingConnection()) {
        qDebug() << "HttpServer::onNewConnection" << "time" << QDateTime::currentMSecsSinceEpoch();
        if (m_connections.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const int tag = nextPositive(g_nextTag);
        socket->setProperty(kTagProperty, tag);
        Connection connection;
        connection.socket = socket;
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
    // request has gone to the device.
    if (!bytes.isEmpty() && uchar(bytes.at(0)) == 0x88) {
        qDebug() << "HttpProxyServer::disconnect websocket socketDescriptor error";
        return;
    }
    if (connection.forwarded)
        return;  // one request per connection: its answer closes it
    if (connection.pending.isEmpty() && (bytes.isEmpty() || bytes.at(0) < 'A' || bytes.at(0) > 'Z'))
        return;
    connection.pending.append(bytes);
    handleRequest(tag, connection);
}

void HttpProxyServer::refuse(QTcpSocket* socket, const char* status, const QByteArray& text)
{
    QByteArray answer = QByteArray("HTTP/1.1 ") + status + "\r\n";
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
    if (connection.pending.size() > kMaxRequestBytes) {
        connection.forwarded = true;
        refuse(socket, "413 Payload Too Large");
        return;
    }
    const HttpRequestHead head = HttpRequestHead::parse(connection.pending);
    if (!head.complete)
        return;
    qDebug() << "httpRequest";
    if (head.malformed || head.method == "CONNECT" || !head.target.startsWith('/')) {
        connection.forwarded = true;
        refuse(socket, "400 Bad Request");
        return;
    }
    const QByteArray portText = QByteArray::number(m_port);
    const QByteArray host = head.value("host").toLower();
    if (host != "127.0.0.1:" + portText && host != "localhost:" + portText) {
        connection.forwarded = true;
        refuse(socket, "403 Forbidden");
        return;
    }
    const bool upgrade = head.isWebSocketUpgrade();
    // A page of another site must not read the device's pages through us either, so a
    // foreign Origin is refused whatever the method.
    const QByteArray origin = head.value("origin").toLower();
    if (!origin.isEmpty() && origin != "http://127.0.0.1:" + portText && origin != "http://localhost:" + portText) {
        connection.forwarded = true;
        refuse(socket, "403 Forbidden");
        return;
    }
    // Any local user can reach this port; only the operator's browser holds the key. A request
    // without it is not the operator's and does not keep the proxy alive either.
    const ProxySessionKey::Shown shown = m_sessionKey ? m_sessionKey->check(head) : ProxySessionKey::Shown::No;
    if (shown == ProxySessionKey::Shown::No) {
        connection.forwarded = true;
        refuse(socket, "403 Forbidden", "Open this device's page from the program's device list.\n");
        return;
    }
    m_checkAliveTimer.start();
    if (shown == ProxySessionKey::Shown::InAddress && !upgrade) {
        connection.forwarded = true;
        socket->write(m_sessionKey->redirectWithCookie(head));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (head.chunked) {
        connection.forwarded = true;
        refuse(socket, "411 Length Required");
        return;
    }
    // headerBytes never exceeds the cap (checked above), so the subtraction cannot wrap, and a
    // Content-Length near the largest number cannot overflow the sum past the check.
    if (head.contentLength > kMaxRequestBytes - head.headerBytes) {
        connection.forwarded = true;
        refuse(socket, "413 Payload Too Large");
        return;
    }
    if (upgrade) {
        qDebug() << "HttpProxyServer::Upgrade: websocket" << tag;
        const QByteArray request = connection.pending;
        connection.pending.clear();
        connection.forwarded = true;
        startVideo(tag, connection, request);
        return;
    }
    if (connection.pending.size() < head.headerBytes + head.contentLength)
        return;  // the body is still on its way: only complete requests go to the device
    const QByteArray request =
        m_sessionKey->stripped(connection.pending.left(int(head.headerBytes + head.contentLength)), head);
    connection.pending.clear();
    connection.forwarded = true;
    connection.requestId = nextPositive(g_nextRequestId);
    emit sigReceivedHttpRequest(request, connection.requestId, m_deviceId);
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
    emit HttpProxyManager::getInstance()->sigVideoData(static_cast<int>(connectionTag),
                                                         QByteArray(static_cast<const char*>(data), len));
}

void HttpProxyServer::deliverVideo(int connectionTag, const QByteArray& data)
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
