/*
 * Sends one body by POST and holds the caller until the reply finishes or the timer runs out. Each
 * call builds its own network manager, request and TLS settings, so nothing is carried from one
 * post to the next. A failure leaves its cause in the log and an empty array for the caller.
 */
#include "CHttpOpr.h"

#include "CloudLog.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace cloudsdk {

QSslConfiguration CloudTlsConfiguration(const QString& extraCaFile)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
#ifndef ORVANE_TEST_HOOKS
    // Only the system's authorities are trusted; a further one is for the tests' own server.
    Q_UNUSED(extraCaFile)
#else
    if (!extraCaFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        if (extra.isEmpty())
            CLOUD_LOG("ZAVPlatform", "CloudTlsConfiguration", "no certificate in %s\n", qPrintable(extraCaFile));
        // The extra certificates are added to the default list, so the authorities trusted before
        // stay trusted.
        QList<QSslCertificate> all = config.caCertificates();
        all.append(extra);
        config.setCaCertificates(all);
    }
#endif
    return config;
}

QByteArray CHttpOpr::post(const QUrl& url, const QByteArray& body)
{
    CLOUD_LOG("ZAVPlatform", "CHttpOpr::post", "tls supported = %d build = %s run = %s\n",
              QSslSocket::supportsSsl() ? 1 : 0, qPrintable(QSslSocket::sslLibraryBuildVersionString()),
              qPrintable(QSslSocket::sslLibraryVersionString()));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setSslConfiguration(CloudTlsConfiguration(m_extraCaFile));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json;charset=UTF-8"));
    // Redirects are not followed, so the body is posted to the given url and nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(m_timeoutMs);
    // A quit that comes before exec() has no effect, so waiting for a finished reply would last
    // until the timer fires.
    if (!reply->isFinished())
        loop.exec();
    QByteArray answer;
    if (!reply->isFinished()) {
        CLOUD_LOG("ZAVPlatform", "CHttpOpr::post", "the login service did not answer within %d ms\n", m_timeoutMs);
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        CLOUD_LOG("ZAVPlatform", "CHttpOpr::post", "the login request failed: %s\n", qPrintable(reply->errorString()));
    } else {
        answer = reply->readAll();
    }
    // The manager is the reply's parent and is destroyed on return; the reply is deleted first,
    // while its parent still exists.
    delete reply;
    return answer;
}

} // namespace cloudsdk
