#include "SmtpSink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

namespace smtptest {

namespace {
constexpr int kGenerousWaitMs = 20000;
}

SmtpSink::SmtpSink(const SinkOptions& options)
{
    if (!m_dir.isValid())
        return;
    QStringList args{QStringLiteral(SMTP_SINK_SCRIPT), QStringLiteral("--out"), m_dir.path()};
    if (!options.certFile.isEmpty())
        args << QStringLiteral("--cert") << options.certFile << QStringLiteral("--key") << options.keyFile;
    if (options.smtps)
        args << QStringLiteral("--smtps");
    if (!options.auth.isEmpty())
        args << QStringLiteral("--auth") << options.auth;
    if (options.authWithoutTls)
        args << QStringLiteral("--auth-without-tls");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(kGenerousWaitMs))
        return;
    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    while (timer.elapsed() < kGenerousWaitMs && !line.endsWith('\n')) {
        if (!m_process.waitForReadyRead(1000) && m_process.state() != QProcess::Running)
            break;
        line += m_process.readAllStandardOutput();
    }
    if (line.startsWith("PORT "))
        m_port = line.mid(5).trimmed().toInt();
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kGenerousWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kGenerousWaitMs);
    }
}

std::vector<QJsonObject> SmtpSink::mails() const
{
    std::vector<QJsonObject> found;
    for (int i = 1;; ++i) {
        QFile f(m_dir.path() + QStringLiteral("/mail-%1.json").arg(i));
        if (!f.open(QIODevice::ReadOnly))
            break;
        found.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return found;
}

bool SmtpSink::waitForMails(std::size_t count) const
{
    QElapsedTimer timer;
    timer.start();
    while (mails().size() < count) {
        if (timer.elapsed() > kGenerousWaitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QStringList SmtpSink::authLog() const
{
    QFile f(m_dir.path() + QStringLiteral("/auth.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool MakeSelfSignedCertificate(const QString& folder, QString* certFile, QString* keyFile)
{
    *certFile = folder + QStringLiteral("/cert.pem");
    *keyFile = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("/usr/bin/openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), *keyFile, QStringLiteral("-out"), *certFile,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0 &&
           QFile::exists(*certFile);
}

}  // namespace smtptest
