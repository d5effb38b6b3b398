#include "SAASWebSocket.h"

#include "SaasFrame.h"
#include "ProgramDir.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
constexpr int kCloseWaitMs = 30000;
constexpr int kDefaultRelayPort = 9887;
}  // namespace

SAASWebSocket::SAASWebSocket(QObject* parent)
    : QObject(parent), m_websocket(QString(), QWebSocketProtocol::VersionLatest)
{
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseWaitMs);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { emit sigCloseSocketSuc(m_deviceId); },
            Qt::QueuedConnection);
}

SAASWebSocket::~SAASWebSocket()
{
    qDebug() << "SAASWebSocket::~SAASWebSocket()" << m_deviceId;
    m_websocket.disconnect(this);
    m_websocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

QUrl SAASWebSocket::relayUrl(const QString& host)
{
    QSettings settings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    const int port = settings.value(QStringLiteral("cloudproxy/relayport"), kDefaultRelayPort).toInt();
    // wss:// is verified by QWebSocket's default TLS configuration; errors are never ignored.
    QString scheme = settings.value(QStringLiteral("cloudproxy/relayscheme"), QStringLiteral("ws")).toString();
    if (scheme != QLatin1String("wss"))
        scheme = QStringLiteral("ws");
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/socket"));
    return url;
}

bool SAASWebSocket::connectToSaas(const QString& deviceId, const QString& token, const QUrl& relayUrl)
{
    qDebug() << "SAASWebSocket::connectToSaas" << deviceId;
    m_deviceId = deviceId;
    m_token = token;
    connect(&m_websocket, &QWebSocket::connected, this, &SAASWebSocket::onConnected, Qt::UniqueConnection);
    connect(&m_websocket, &QWebSocket::binaryMessageReceived, this, &SAASWebSocket::onRecevicedMsg,
            Qt::UniqueConnection);
    connect(&m_websocket, &QWebSocket::textMessageReceived, this, &SAASWebSocket::onTextMessage,
            Qt::UniqueConnection);
    connect(&m_websocket, &QWebSocket::disconnected, this, &SAASWebSocket::onDisconnected, Qt::UniqueConnection);
    m_websocket.open(relayUrl);
    return true;
}

void SAASWebSocket::onConnected()
{
    qDebug() << "SAASWebSocket::onConnected";
    qDebug() << "m_deviceId" << m_deviceId;
    sendSaasFrame(SaasFrame::kRegisterId, SaasFrame::Open, buildSessionJson());
}

void SAASWebSocket::closeConnect()
{
    qDebug() << "SAASWebSocket::closeConnect";
    sendSaasFrame(SaasFrame::kCloseId, SaasFrame::Close, buildSessionJson());
    m_closeTimer.start();
}

QByteArray SAASWebSocket::buildSessionJson() const
{
    return SaasFrame::sessionJson(m_deviceId, m_token, QDateTime::currentMSecsSinceEpoch());
}

void SAASWebSocket::sendHttpRequest(const QByteArray& data, qint32 requestId)
{
    sendSaasFrame(static_cast<quint32>(requestId), SaasFrame::Http, data);
}

void SAASWebSocket::sendSaasFrame(quint32 id, quint32 kind, const QByteArray& payload)
{
    if (m_websocket.state() != QAbstractSocket::ConnectedState)
        return;
    m_websocket.sendBinaryMessage(SaasFrame::build(id, kind, payload));
    // The frame itself is never logged: it carries the token or the device's credentials.
    const QDateTime now = QDateTime::currentDateTime();
    qDebug() << "send Text:" << id << now.toMSecsSinceEpoch() << now.toString(Qt::ISODateWithMs);
}

void SAASWebSocket::onRecevicedMsg(const QByteArray& message)
{
    const QDateTime now = QDateTime::currentDateTime();
    qDebug() << "onReceiveWebSocketMsg" << message.size() << now.toMSecsSinceEpoch()
             << now.toString(Qt::ISODateWithMs);
    const SaasFrame::Parsed frame = SaasFrame::parse(message);
    if (!frame.valid)
        return;
    switch (frame.kind) {
    case SaasFrame::OpenReply:
        if (frame.id == SaasFrame::kRegisterId && SaasFrame::replyAccepted(frame.payload))
            emit sigConnectSocketSuc(m_deviceId);
        break;
    case SaasFrame::CloseReply:
        if (frame.id == SaasFrame::kCloseId && SaasFrame::replyAccepted(frame.payload))
            emit sigCloseSocketSuc(m_deviceId);
        break;
    case SaasFrame::Http:
        emit sigRecevicedHttpReply(message, static_cast<qint32>(frame.id), frame.index, m_deviceId);
        break;
    default:
        break;
    }
}

void SAASWebSocket::onTextMessage(const QString& text)
{
    qDebug() << "textMessageReceived" << text;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug() << "Error parsing JSON:" << error.errorString();
        return;
    }
    const QJsonObject status = document.object();
    const QJsonValue result = status.value(QStringLiteral("result"));
    if (!result.isBool() || result.toBool())
        return;
    const int id = status.value(QStringLiteral("id")).toInt(1);
    if (id == -1)
        emit sigDeviceOffLine(m_deviceId);
    else if (id == 0)
        emit sigConnectFail(m_deviceId, status.value(QStringLiteral("message")).toString());
}

void SAASWebSocket::onDisconnected()
{
    qDebug() << "m_websocket disconnected";
    emit sigCloseSocketSuc(m_deviceId);
}
