#include "HttpProxyManager.h"

#include "CCommon.h"
#include "CoreSecrets.h"
#include "HttpProxyServer.h"
#include "ProgramDir.h"
#include "SAASWebSocket.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QSettings>

namespace {
constexpr int kDefaultFirstPort = 10000;
constexpr int kDefaultPortCount = 100;

QSettings programSettings()
{
    return QSettings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
}

template <typename T>
QSharedPointer<T> laterDeleted(T* object)
{
    // A channel may be released from inside one of its own signals: delete it only once
    // control is back in the event loop.
    return QSharedPointer<T>(object, [](T* o) { o->deleteLater(); });
}
}  // namespace

HttpProxyManager* HttpProxyManager::getInstance()
{
    static QAtomicPointer<HttpProxyManager> instance;
    static QMutex creation;
    if (HttpProxyManager* existing = instance.loadAcquire())
        return existing;
    QMutexLocker lock(&creation);
    if (!instance.loadAcquire()) {
        auto* manager = new HttpProxyManager();
        // The first use may come from a stream thread; the manager belongs to the GUI
        // thread, where its sockets live and its queued hand-overs are delivered.
        if (QCoreApplication* application = QCoreApplication::instance())
            manager->moveToThread(application->thread());
        instance.storeRelease(manager);
    }
    return instance.loadAcquire();
}

HttpProxyManager::HttpProxyManager()
{
    QSettings settings(programSettings());
    const int first = settings.value(QStringLiteral("cloudproxy/firstport"), kDefaultFirstPort).toInt();
    const int count = settings.value(QStringLiteral("cloudproxy/portcount"), kDefaultPortCount).toInt();
    for (int port = first; port < first + count && port > 0 && port <= 65535; ++port)
        m_portPool.append(port);
    connect(this, &HttpProxyManager::sigVideoDataCallBack, this, &HttpProxyServer::onVideoDataCallBack);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // The entries stop the facade's live streams: they go while the facade is there.
        connect(application, &QCoreApplication::aboutToQuit, this, &HttpProxyManager::shutdown);
    }
    followFacade();
}

void HttpProxyManager::followFacade()
{
    if (CCommon* common = CCommon::GetInstance())
        connect(common, &CCommon::signalSaasLoggingOut, this, &HttpProxyManager::closeAllProxies,
                static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection));
}

bool HttpProxyManager::haveFallbackAccount() const
{
    QSettings settings(programSettings());
    return !settings.value(QStringLiteral("cloudproxy/account")).toString().isEmpty();
}

void HttpProxyManager::loginWithFallbackAccount()
{
    QSettings settings(programSettings());
    const QByteArray account = settings.value(QStringLiteral("cloudproxy/account")).toString().toUtf8();
    QString password;
    bool wasPlain = false;
    const QString stored = settings.value(QStringLiteral("cloudproxy/password")).toString();
    if (!CoreSecrets::open(stored, password, &wasPlain))
        return;
    if (wasPlain && !password.isEmpty()) {
        QString sealed;
        if (CoreSecrets::seal(password, sealed))
            settings.setValue(QStringLiteral("cloudproxy/password"), sealed);
    }
    if (CCommon* common = CCommon::GetInstance())
        common->LoginSaas(account.constData(), password.toUtf8().constData());
}

int HttpProxyManager::startConfig(const QString& seqNum, int deviceId)
{
    qDebug() << "startConfig m_portPool.size()" << m_portPool.size();
    CCommon* common = CCommon::GetInstance();
    followFacade();
    if (common && common->SaasToken().isEmpty()) {
        if (!haveFallbackAccount()) {
            emit sigConnectFail(tr("Not logged in to the cloud, and no cloud account is configured."));
            return -1;
        }
        loginWithFallbackAccount();
    }
    const auto existing = m_proxyMap.constFind(seqNum);
    if (existing != m_proxyMap.constEnd() && existing->connected) {
        onConnectSuc(seqNum);
        qDebug() << "HttpProxyManager::connect have been established";
        return 0;
    }
    if (m_portPool.isEmpty()) {
        qDebug() << "m_portPool.empty()";
        return -2;
    }
    // Restarting a device that is already counted does not grow the map, so the limit of six
    // holds back only new devices.
    if (existing == m_proxyMap.constEnd() && m_proxyMap.size() >= kMaxProxies)
        return -3;

    auto* server = new HttpProxyServer(deviceId);
    int port = 0;
    bool listening = false;
    while (!listening && !m_portPool.isEmpty()) {
        // A port another program holds is skipped and not offered again.
        port = m_portPool.takeFirst();
        listening = server->startListen(port, seqNum);
    }
    if (!listening) {
        // No entry is left behind without server or channel: such an entry would hold one of
        // the six places and a port until the device was started again.
        delete server;
        return -2;
    }
    if (existing != m_proxyMap.constEnd()) {
        // A replaced entry gives its port back; its server and channel go with it.
        m_portPool.append(existing->port);
        m_proxyMap.remove(seqNum);
    }
    ProxyEntry entry;
    entry.port = port;
    entry.server = laterDeleted(server);
    entry.webSocket = laterDeleted(new SAASWebSocket());
    SAASWebSocket* channel = entry.webSocket.data();
    connect(server, &HttpProxyServer::sigReceivedHttpRequest, this, &HttpProxyManager::onReceivedHttpRequest);
    connect(server, &HttpProxyServer::sigTimeout, this, [this](const QString& id) {
        const auto it = m_proxyMap.constFind(id);
        if (it != m_proxyMap.constEnd() && it->webSocket)
            it->webSocket->closeConnect();
    });
    connect(channel, &SAASWebSocket::sigConnectSocketSuc, this, &HttpProxyManager::onConnectSuc);
    connect(channel, &SAASWebSocket::sigCloseSocketSuc, this, &HttpProxyManager::onCloseSuc, Qt::QueuedConnection);
    connect(channel, &SAASWebSocket::sigRecevicedHttpReply, this, &HttpProxyManager::onRecevicedHttpReply);
    connect(channel, &SAASWebSocket::sigDeviceOffLine, this, &HttpProxyManager::onDeviceOffLine);
    connect(channel, &SAASWebSocket::sigConnectFail, this, &HttpProxyManager::onConnectFail);
    m_proxyMap.insert(seqNum, entry);
    const QString host = common ? common->SaasHost() : QStringLiteral("127.0.0.1");
    channel->connectToSaas(seqNum, common ? common->SaasToken() : QString(), SAASWebSocket::relayUrl(host));
    return 0;
}

void HttpProxyManager::onConnectSuc(const QString& deviceId)
{
    auto it = m_proxyMap.find(deviceId);
    if (it == m_proxyMap.end())
        return;
    it->connected = true;
    if (!it->server)
        return;
    // The key in the address is the operator's alone: the log gets the address without it,
    // and the opener a page that only the operator's user can read.
    qDebug() << "url" << it->server->loggedUrl();
    QString error;
    const QUrl page = it->server->openPage(&error);
    if (!page.isValid()) {
        qWarning().noquote() << "the device's page cannot be opened:" << error;
        emit sigConnectFail(error);
        return;
    }
    emit sigConnectDeviceSuc(page);
}

void HttpProxyManager::onCloseSuc(const QString& deviceId)
{
    auto it = m_proxyMap.find(deviceId);
    if (it == m_proxyMap.end())
        return;
    qDebug() << "HttpProxyManager::onCloseSuc";
    m_portPool.append(it->port);
    if (it->server) {
        if (CCommon* common = CCommon::GetInstance()) {
            common->StopWebServerRealTimeVideo(0, 1, it->server->localDeviceId());
            common->StopWebServerRealTimeVideo(1, 1, it->server->localDeviceId());
        }
    }
    // A channel whose own signal led here stays alive until control is back in the loop;
    // until then it must not reach the manager again.
    if (it->webSocket)
        it->webSocket->disconnect(this);
    if (it->server)
        it->server->disconnect(this);
    m_proxyMap.erase(it);
    qDebug() << "HttpProxyManager::onCloseSuc over";
}

void HttpProxyManager::onConnectFail(const QString& deviceId, const QString& msg)
{
    onCloseSuc(deviceId);
    emit sigConnectFail(msg);
}

void HttpProxyManager::onDeviceOffLine(const QString& deviceId)
{
    onCloseSuc(deviceId);
}

void HttpProxyManager::onReceivedHttpRequest(const QByteArray& httpRequest, qint32 requestId, const QString& deviceId)
{
    const auto it = m_proxyMap.constFind(deviceId);
    if (it != m_proxyMap.constEnd() && it->connected && it->webSocket)
        it->webSocket->sendHttpRequest(httpRequest, requestId);
}

void HttpProxyManager::onRecevicedHttpReply(const QByteArray& httpReply, qint32 requestId, int pktidx,
                                            const QString& deviceId)
{
    const auto it = m_proxyMap.constFind(deviceId);
    if (it != m_proxyMap.constEnd() && it->server)
        it->server->sendReplyToBrowser(httpReply, requestId, pktidx);
}

void HttpProxyManager::closeAllProxies()
{
    const QList<ProxyEntry> entries = m_proxyMap.values();
    for (const ProxyEntry& entry : entries)
        if (entry.webSocket)
            entry.webSocket->closeConnect();
}

void HttpProxyManager::shutdown()
{
    for (const QString& deviceId : m_proxyMap.keys())
        onCloseSuc(deviceId);
}
