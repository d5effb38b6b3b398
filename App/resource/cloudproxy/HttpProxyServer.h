#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include "HttpRequestHead.h"
#include "HttpRequestRules.h"
#include "LaunchPage.h"

#include <cstdint>
#include <functional>
#include <memory>

class ProxySessionKey;

class QTcpSocket;

// The local HTTP server of one cloud device's web pages. It listens on 127.0.0.1 only,
// hands each complete browser request to the manager (which sends it through the cloud
// channel) and writes the device's numbered answer pieces back. A WebSocket request for
// live video is answered here and fed from the program's own live stream of the device.
//
// Any local user can reach the port. A head is judged by the rules the program's HTTP servers
// share (HttpRequestRules.h, this server's limits there with their reasons): it is kept to
// kMaxHeadBytes (a longer one is answered with 431, or 414 when its request line alone is
// longer) and must be whole within kHeadDeadlineMs; each arrival is searched for the blank
// line only where it has not been searched yet. A head without the session's cookie or a good
// ticket is refused as soon as it is read. Connections whose head has not been read yet take
// at most kMaxUnreadHeads places, the oldest giving way to a new one, so heads that never end
// cannot keep the operator's browser out: the other places stay for connections that showed
// the cookie.
class HttpProxyServer : public QObject
{
    Q_OBJECT
public:
    static constexpr const httprules::Limits& kLimits = httprules::kPageProxy;
    static constexpr int kMaxConnections = int(kLimits.maxConnections);
    // The head and body of one request together.
    static constexpr qint64 kMaxRequestBytes = kLimits.maxBodyBytes;
    static constexpr qint64 kMaxUnsentVideoBytes = 8 * 1024 * 1024;
    static constexpr int kInactivityMs = 300000;
    static constexpr int kMaxHeadBytes = int(kLimits.maxHeadBytes);
    static constexpr qint64 kHeadDeadlineMs = kLimits.headDeadline.count();
    static constexpr int kMaxUnreadHeads = int(kLimits.maxUnreadHeads);
    // How often deadlines and the ticket's time are looked at.
    static constexpr int kWatchMs = 250;

    // Milliseconds on a steady clock; tests (built with ORVANE_TEST_HOOKS) hand in their own
    // before startListen.
    using Clock = std::function<qint64()>;
#ifdef ORVANE_TEST_HOOKS
    void setClock(Clock clock) { m_clock = std::move(clock); }
#endif

    // What the heads not read yet hold, for tests: the bytes buffered now, and over the
    // server's life the bytes that arrived in heads, the bytes searched for their blank line
    // and the number of arrivals.
    struct HeadCounts
    {
        qint64 buffered = 0;
        qint64 arrived = 0;
        qint64 searched = 0;
        qint64 arrivals = 0;
        int unread = 0;  // connections whose head has not been read yet
    };
#ifdef ORVANE_TEST_HOOKS
    HeadCounts headCounts() const;
#endif

    explicit HttpProxyServer(int deviceId, QObject* parent = nullptr);
    ~HttpProxyServer() override;

    bool startListen(int port, const QString& seqNum);
    int port() const { return m_port; }
    int localDeviceId() const { return m_localDeviceId; }
    // The address with a new one-time ticket in it; empty before a successful listen.
    // loggedUrl() is the same address without the ticket, for the log.
    QUrl pageUrl();
    // What the URL opener is given: a new ticket's address written into the launch page, and
    // that page's file URL; invalid with *error set when the page cannot be written.
    QUrl openPage(QString* error);
    // The launch page's path while it is there.
    QString launchPagePath() const { return m_launchPage.path(); }
    QUrl loggedUrl() const;
    // The name of the cookie that carries the key (one per port).
    QByteArray keyCookieName() const;

    void sendReplyToBrowser(const QByteArray& reply, qint32 requestId, int pktIdx);

    // The stream callback handed to the facade with the live-video request. It runs on a
    // stream thread, copies the buffer and hands it to the GUI thread.
    static void videoDataCallBack(intptr_t connectionTag, const void* data, int len);
    // On the GUI thread: writes one video buffer to the browser connection of the tag.
    static void onVideoDataCallBack(int connectionTag, const QByteArray& data);

signals:
    void sigReceivedHttpRequest(QByteArray httpRequest, qint32 requestId, QString deviceId);
    void sigTimeout(QString deviceId);

private slots:
    void onNewConnection();
    void onTcpSocketReadyRead();

private:
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray pending;
        qint64 accepted = 0;   // on the server's clock
        qint64 sequence = 0;   // order of acceptance
        int searched = 0;      // bytes of pending searched for the head's end
        bool headRead = false;
        HttpRequestHead head;
        bool forwarded = false;
        qint32 requestId = 0;
        bool hasIndex = false;
        int lastIndex = 0;
        int streamType = -1;  // >= 0 once the connection carries live video
    };

    void handleRequest(int tag, Connection& connection);
    // The checks once the head is read: false when they answered the connection.
    bool handleHead(int tag, Connection& connection);
    // A connection still reading its head (not answered, no live video).
    static bool headUnread(const Connection& connection);
    // Closes the oldest connection whose head is not read yet; false when there is none.
    bool dropOldestUnread();
    void watch();
    void dropLaunchPageIfDone();
    void startVideo(int tag, Connection& connection, const QByteArray& request);
    void writeVideo(int tag, const QByteArray& data);
    void stopVideo(Connection& connection);
    // Answers with the status and an optional text, and closes.
    void refuse(QTcpSocket* socket, int status, const QByteArray& text = QByteArray());
    void forgetConnection(int tag);
    Connection* connectionOfRequest(qint32 requestId, int* tag);

    QTcpServer m_tcpServer;
    int m_port = -1;
    bool m_isListening = false;
    QString m_deviceId;
    int m_localDeviceId = 0;
    QHash<int, Connection> m_connections;
    QTimer m_checkAliveTimer;
    QTimer m_watchTimer;
    Clock m_clock;
    qint64 m_accepted = 0;
    HeadCounts m_counts;
    std::unique_ptr<ProxySessionKey> m_sessionKey;
    LaunchPage m_launchPage;
};
