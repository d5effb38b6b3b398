// One HTTPS POST, waited for in a local event loop with a time limit. Certificates are
// always verified: against the system's authorities and, when the settings name one, an
// extra authority file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace cloudsdk {

class CHttpOpr final : public QObject {
    Q_OBJECT
public:
    CHttpOpr(int timeoutMs, QString extraCaFile) : m_timeoutMs(timeoutMs), m_extraCaFile(std::move(extraCaFile)) {}
    // The reply body; empty when the request failed, was refused or timed out.
    QByteArray post(const QUrl& url, const QByteArray& body);

private:
    const int m_timeoutMs;
    const QString m_extraCaFile;
};

// The TLS configuration every transfer of cloudsdk uses.
QSslConfiguration CloudTlsConfiguration(const QString& extraCaFile);

} // namespace cloudsdk
