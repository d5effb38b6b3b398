// A real SMTP server for tests: aiosmtpd started on 127.0.0.1 with a port of its own, which
// records every accepted message (parsed by Python's e-mail package) and every login attempt.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace smtptest {

struct SinkOptions {
    QString certFile;      // with keyFile: STARTTLS offered (or the whole connection with smtps)
    QString keyFile;
    bool smtps = false;
    QString auth;          // "user:password": logins required
    bool authWithoutTls = false;
};

class SmtpSink {
public:
    explicit SmtpSink(const SinkOptions& options = SinkOptions());
    ~SmtpSink();

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    // The messages accepted so far, in order.
    std::vector<QJsonObject> mails() const;
    // Waits until count messages arrived; false after a generous wait.
    bool waitForMails(std::size_t count) const;
    // One line per login attempt: "<mechanism> tls=<0|1>".
    QStringList authLog() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// A self-signed certificate for 127.0.0.1 and localhost, made with openssl into folder;
// false when openssl fails.
bool MakeSelfSignedCertificate(const QString& folder, QString* certFile, QString* keyFile);

}  // namespace smtptest
