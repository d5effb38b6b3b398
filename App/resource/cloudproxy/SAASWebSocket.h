#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

// The tunnel through which the local proxy reaches a cloud device's own web server: one
// web-socket connection to the cloud relay, registered for one device with the operator's
// cloud session token, carrying the browser's raw HTTP requests and the device's answers.
class SAASWebSocket : public QObject
{
    Q_OBJECT
public:
    explicit SAASWebSocket(QObject* parent = nullptr);
    ~SAASWebSocket() override;

    // Opens the channel to the relay at `relayUrl`. The outcome arrives by signal.
    bool connectToSaas(const QString& deviceId, const QString& token, const QUrl& relayUrl);
    // Asks the relay to end the session; ends it without answer after the close wait.
    void closeConnect();
    void sendHttpRequest(const QByteArray& data, qint32 requestId);

    // How long an unanswered close waits before the session counts as ended.
    void setCloseWaitMs(int ms) { m_closeTimer.setInterval(ms); }

    // The relay URL from the settings: ws:// by default, as the relay speaks it.
    static QUrl relayUrl(const QString& host);

public slots:
    void onConnected();
    void onRecevicedMsg(const QByteArray& message);

signals:
    void sigConnectSocketSuc(QString deviceId);
    void sigCloseSocketSuc(QString deviceId);
    void sigRecevicedHttpReply(QByteArray httpReply, qint32 requestId, int pktidx, QString deviceId);
    void sigDeviceOffLine(QString deviceId);
    void sigConnectFail(QString deviceId, QString msg);

private:
    void onTextMessage(const QString& text);
    void onDisconnected();
    // The session object of the open and close frames, stamped with the time now.
    QByteArray buildSessionJson() const;
    void sendSaasFrame(quint32 id, quint32 kind, const QByteArray& payload);

    QWebSocket m_websocket;
    QString m_deviceId;
    QString m_token;
    QTimer m_closeTimer;
};
