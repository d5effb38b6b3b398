// The account login (a digest POST to the login service for an authorization code, then the
// kit's OAuth login), the session watch and the logout.
#include "CHttpOpr.h"
#include "CloudCallbacks.h"
#include "CloudLog.h"
#include "ZAVPlatform.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QUrl>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";
}

int RIVIDidudiru::Login(const QString& user, const QString& password)
{
    m_user = user;
    CLOUD_LOG(kFile, "RIVIDidudiru::Login", "start login\n");
    // Only the digest is kept for the request; the clear password goes no further.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    return getAuthCode(user, digest);
}

int RIVIDidudiru::getAuthCode(const QString& user, const QString& digest)
{
    if (m_settings.saasHost.isEmpty()) {
        CLOUD_LOG(kFile, "RIVIDidudiru::getAuthCode", "no login service is configured\n");
        return -1;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_settings.saasHost);
    url.setPort(m_settings.saasPort);
    url.setPath(QStringLiteral("/flying/sysAppUser/appLogin"));
    url.setQuery(QStringLiteral(""));
    const QByteArray body = QJsonDocument(QJsonObject{{"loginAccount", user}, {"password", digest}})
                                .toJson(QJsonDocument::Compact);
    CHttpOpr http(m_limits.postMs, m_settings.extraCaFile);
    const QJsonDocument reply = QJsonDocument::fromJson(http.post(url, body));
    if (!reply.isObject()) {
        CLOUD_LOG(kFile, "RIVIDidudiru::getAuthCode", "the login service gave no JSON answer\n");
        return -1;
    }
    const int code = reply.object().value(QStringLiteral("resultCode")).toInt();
    if (code != 200) {
        CLOUD_LOG(kFile, "RIVIDidudiru::getAuthCode", "login refused, resultCode = %d\n", code);
        return code == 0 ? -1 : code;
    }
    const std::string authCode =
        reply.object().value(QStringLiteral("resultData")).toObject().value(QStringLiteral("authCode")).toString().toStdString();
    IIotOpenAccount* account = getSharedIotOpenAccount();
    account->init(&m_initCallback);

    const int answer = WaitAccountAnswer([&] { return account->loginByOAuth(authCode, &m_accountCallback); });
    const int result = answer == 0 ? 0 : -1;
    if (result == 0)
        m_watch.start();
    CLOUD_LOG(kFile, "RIVIDidudiru::getAuthCode", "Login Completed\n");
    return result;
}

int RIVIDidudiru::WaitAccountAnswer(const std::function<std::string()>& issue)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(m_limits.kitMs);
    // The answer is kept by its request id, and the completion is queued to this thread: an
    // answer that comes before the wait begins is found below and still ends it.
    const std::string requestId = issue();
    if (m_accountCallback.ResultOf(requestId) == 1) {
        m_accountWaits[requestId] = &loop;
        loop.exec();
        m_accountWaits.erase(requestId);
    }
    const int answer = m_accountCallback.ResultOf(requestId);
    if (answer == 1)
        CLOUD_LOG(kFile, "RIVIDidudiru::WaitAccountAnswer", "the kit did not answer within %d ms\n", m_limits.kitMs);
    return answer;
}

void RIVIDidudiru::onSignalLoginCompleted()
{
    for (const auto& wait : m_accountWaits)
        if (m_accountCallback.ResultOf(wait.first) != 1)
            wait.second->quit();
}

int RIVIDidudiru::Logout()
{
    m_watch.stop();
    WaitAccountAnswer([this] { return getSharedIotOpenAccount()->logout(&m_accountCallback); });
    CLOUD_LOG(kFile, "RIVIDidudiru::Logout", "Logout Completed\n");
    return 0;
}

void RIVIDidudiru::detectLoginStatus()
{
    const bool in = getSharedIotOpenAccount()->isLogin();
    CLOUD_LOG(kFile, "RIVIDidudiru::detectLoginStatus", "Detect login status = %d", in ? 1 : 0);
    if (!in)
        ReportException(3, 0);
}

void RIVIDidudiru::onSignalCredentialInvalid(int, QByteArray, QByteArray)
{
    ReportException(3, 0);
}

} // namespace cloudsdk
