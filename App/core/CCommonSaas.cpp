// The cloud account: Nexcore logs in to the cloud platform and hands back an account
// handle, while the vendor's account service is asked for a token alongside. The account
// service speaks plain HTTP on its own port; that is the peer's protocol.
#include "CCommon.h"


#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// The query is already percent-encoded.
QNetworkRequest accountServiceRequest(const QString& host, int port, const QString& path, const QString& query)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    if (!query.isEmpty()) {
        url.setQuery(query, QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

}  // namespace

int CCommon::LoginSaas(const char* account, const char* password)
{
    if (!account || !password) {
        return 0;
    }
    // The service takes the digest, never the password itself.
    const QByteArray digest = QCryptographicHash::hash(QByteArray(password), QCryptographicHash::Md5).toHex();
    QJsonObject body;
    body.insert(QStringLiteral("loginAccount"), QString::fromUtf8(account));
    body.insert(QStringLiteral("password"), QString::fromLatin1(digest));
    const QNetworkRequest request =
        accountServiceRequest(saasHost, saasPort, QStringLiteral("/flying/sysUser/login"), QString());
    // The body carries the digest: it is not logged.
    qDebug() << "login saas";
    QNetworkReply* reply = network->post(request, QJsonDocument(body).toJson(QJsonDocument::Indented));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onSaasLoginReply(reply); });

    return nexcore ? nexcore->LoginCloudAccount(account, password) : 0;
}

int CCommon::LogoutSaas(int accountHandle)
{
    // The cloud devices' page proxies close their channels while the token still holds.
    emit signalSaasLoggingOut();

    // "token=" goes even without a token; the token's own characters are escaped.
    const QString query = QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(saasToken));
    const QNetworkRequest request =
        accountServiceRequest(saasHost, saasPort, QStringLiteral("/flying/sysUser/logout"), query);
    QNetworkReply* reply = network->post(request, QByteArray());
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onSaasLogoutReply(reply); });

    return nexcore ? nexcore->LogoutCloudAccount(accountHandle) : 0;
}

void CCommon::onSaasLoginReply(QNetworkReply* reply)
{
    if (!reply) {
        return;
    }
    // Every reply replaces the token: a failed request or an unreadable answer leaves none.
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    saasToken = answer.object()
                    .value(QStringLiteral("resultData"))
                    .toObject()
                    .value(QStringLiteral("token"))
                    .toString();
    qDebug() << "login saas";
    reply->deleteLater();
}

void CCommon::onSaasLogoutReply(QNetworkReply* reply)
{
    if (!reply) {
        return;
    }
    // The answer's content is not used; reading it empties the reply's buffer.
    QJsonDocument::fromJson(reply->readAll());
    qDebug() << "logout saas";
    reply->deleteLater();
    saasToken.clear();
}
