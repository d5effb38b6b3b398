#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

class HttpProxyServer;
class SAASWebSocket;

// The local HTTP proxies through which the operator opens cloud devices' web pages: one
// per device, each on its own loopback port and tied to a cloud channel for the device.
// One manager per process, created on first use.
class HttpProxyManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxProxies = 6;

    static HttpProxyManager* getInstance();

    // 0 started or already connected (the URL follows by sigConnectDeviceSuc), -1 no cloud
    // session and no fallback account to get one, -2 no port free or none could be
    // listened on, -3 six devices proxied already.
    int startConfig(const QString& seqNum, int deviceId);
    // Asks every channel to close; the entries go as their channels end.
    void closeAllProxies();
    // Ends every proxy at once; run while the facade is still there.
    void shutdown();

    int proxyCount() const { return m_proxyMap.size(); }
    QList<int> freePorts() const { return m_portPool; }

signals:
    // The file URL of the launch page that leads the browser to the device's proxy.
    void sigConnectDeviceSuc(QUrl url);
    void sigConnectFail(QString msg);
    // Live-video buffers on their way from a stream thread to the GUI thread.
    void sigVideoDataCallBack(int connectionTag, QByteArray data);

public slots:
    void onConnectSuc(const QString& deviceId);
    void onCloseSuc(const QString& deviceId);
    void onReceivedHttpRequest(const QByteArray& httpRequest, qint32 requestId, const QString& deviceId);
    void onRecevicedHttpReply(const QByteArray& httpReply, qint32 requestId, int pktidx, const QString& deviceId);
    void onDeviceOffLine(const QString& deviceId);
    void onConnectFail(const QString& deviceId, const QString& msg);

private:
    struct ProxyEntry
    {
        QSharedPointer<HttpProxyServer> server;
        QSharedPointer<SAASWebSocket> webSocket;
        int port = 0;
        bool connected = false;
    };

    HttpProxyManager();
    void followFacade();
    void loginWithFallbackAccount();
    bool haveFallbackAccount() const;

    QList<int> m_portPool;
    QMap<QString, ProxyEntry> m_proxyMap;
};
