#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <memory>

class ProxySessionKey;

class QTcpSocket;

// The local HTTP server of one cloud device's web pages. It listens on 127.0.0.1 only,
// hands each complete browser request to the manager (which sends it through the cloud
// channel) and writes the device's numbered answer pieces back. A WebSocket request for
// live video is answered here and fed from the program's own live stream of the device.
class HttpProxyServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 32;
    static constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMaxUnsentVideoBytes = 8 * 1024 * 1024;
    static constexpr int kInactivityMs = 300000;

    explicit HttpProxyServer(int deviceId, QObject* parent = nullptr);
    ~HttpProxyServer() override;

    bool startListen(int port, const QString& seqNum);
    int port() const { return m_port; }
    int localDeviceId() const { return m_localDeviceId; }
    // The address handed to the browser, with a new one-time ticket in it; empty before a
    // successful listen. loggedUrl() is the same address without the ticket, for the log.
    QUrl pageUrl();
    QUrl loggedUrl() const;
    // The name of the cookie that carries the key (one per port).
    QByteArray keyCookieName() const;

    void sendReplyToBrowser(const QByteArray& reply, qint32 requestId, int pktIdx);

    // The stream callback handed to the facade with the live-video request. It runs on a
    // stream thread, copies the buffer and hands it to the GUI thread.
    static void videoDataCallBack(intptr_t connectionTag, const void* data, int len);
    // On the GUI thread: writes one video buffer to the browser connection of the tag.
    static void deliverVideo(int connectionTag, const QByteArray& data);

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
        bool forwarded = false;
        qint32 requestId = 0;
        bool hasIndex = false;
        int lastIndex = 0;
        int streamType = -1;  // >= 0 once the connection carries live video
    };

    void handleRequest(int tag, Connection& connection);
    void startVideo(int tag, Connection& connection, const QByteArray& request);
    void writeVideo(int tag, const QByteArray& data);
    void stopVideo(Connection& connection);
    void refuse(QTcpSocket* socket, const char* status, const QByteArray& text = QByteArray());
    void forgetConnection(int tag);
    Connection* connectionOfRequest(qint32 requestId, int* tag);

    QTcpServer m_tcpServer;
    int m_port = -1;
    bool m_isListening = false;
    QString m_deviceId;
    int m_localDeviceId = 0;
    QHash<int, Connection> m_connections;
    QTimer m_checkAliveTimer;
    std::unique_ptr<ProxySessionKey> m_sessionKey;
};
