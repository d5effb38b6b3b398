#include "AlarmEmail.h"

#include <algorithm>

#include "smtpemail/SmtpEmail.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <vector>

namespace {

QMutex g_rootMutex;
QString g_pictureRoot;

// The port on which mail servers speak TLS from the first byte.
constexpr int kSmtpsPort = 465;

QString FromLocal(const char* text, std::size_t size)
{
    return QString::fromLocal8Bit(text, static_cast<int>(qstrnlen(text, static_cast<uint>(size))));
}

}  // namespace

void setAlarmEmailPictureRoot(const QString& root)
{
    QMutexLocker lock(&g_rootMutex);
    g_pictureRoot = root;
}

QString alarmEmailPictureRoot()
{
    QMutexLocker lock(&g_rootMutex);
    return g_pictureRoot;
}

bool isAlarmPictureUnder(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo file(path);
    const QString realFile = file.canonicalFilePath();
    if (realRoot.isEmpty() || realFile.isEmpty() || !QFileInfo(realFile).isFile())
        return false;
    return realFile.startsWith(realRoot + QLatin1Char('/'));
}

QString alarmEmailSubject(const QString& alarmTypeName)
{
    return QCoreApplication::translate("AlarmEmail", "Alarm: ") + alarmTypeName +
           QCoreApplication::translate("AlarmEmail", "is triggered");
}

QString alarmEmailBody(const QString& channelName, const QString& deviceName, const QString& alarmTypeName)
{
    return QCoreApplication::translate("AlarmEmail", "You have receiverd an alarm message from the ") + channelName +
           QCoreApplication::translate("AlarmEmail", " channel of the ") + deviceName +
           QCoreApplication::translate("AlarmEmail", " device, triggering an alarm of ") + alarmTypeName;
}

bool sendEmail(const EmailConfigRecord* config, QStringList receivers, QString attachmentPath, QString subject,
               QString body)
{
    if (!config)
        return false;
    // A line break in a header value would start a header (or a recipient) of its own.
    const auto breaksLine = [](const QString& value) {
        return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    };
    if (breaksLine(subject) || std::any_of(receivers.cbegin(), receivers.cend(), breaksLine)) {
        qWarning() << "alarm e-mail: a recipient or the subject holds a line break; nothing is sent";
        return false;
    }
    const QString host = FromLocal(config->mailHost, sizeof(config->mailHost));
    const QString senderAddress = FromLocal(config->mailSender, sizeof(config->mailSender));
    const QString senderName = FromLocal(config->mailUser, sizeof(config->mailUser));
    const QString password = FromLocal(config->mailPass, sizeof(config->mailPass));

    // The password never crosses the network in the clear: port 465 is TLS from the start;
    // elsewhere STARTTLS is used when offered and required before a login. The server's
    // certificate is always checked.
    SmtpClient client(host, config->mailPort,
                      config->mailPort == kSmtpsPort ? SmtpClient::SslConnection : SmtpClient::TcpConnection);
    client.setOpportunisticTls(true);
    client.setRequireTlsForLogin(true);
    if (!password.isEmpty()) {
        client.setUser(senderAddress);
        client.setPassword(password);
    }

    MimeMessage message(true);
    EmailAddress sender(senderAddress, senderName);
    message.setSender(&sender);
    if (receivers.isEmpty())
        return false;

    std::vector<std::unique_ptr<EmailAddress>> addresses;
    for (const QString& receiver : receivers) {
        addresses.push_back(std::make_unique<EmailAddress>(receiver, receiver));
        message.addRecipient(addresses.back().get(), MimeMessage::To);
    }
    message.setSubject(subject);
    MimeText text{QString()};
    text.setText(body);
    message.addPart(&text);

    QString root;
    {
        QMutexLocker lock(&g_rootMutex);
        root = g_pictureRoot;
    }
    std::unique_ptr<MimeAttachment> attachment;
    if (!attachmentPath.isEmpty()) {
        if (isAlarmPictureUnder(root, attachmentPath)) {
            attachment = std::make_unique<MimeAttachment>(new QFile(QFileInfo(attachmentPath).canonicalFilePath()));
            attachment->setContentType(QStringLiteral("image/jpg"));
            message.addPart(attachment.get());
        } else {
            qWarning() << "alarm e-mail: the picture is not a file under the alarm-picture folder and is not attached:"
                       << attachmentPath;
        }
    }

    bool sent = false;
    if (!client.connectToHost())
        qWarning() << "alarm e-mail: cannot connect to" << host << config->mailPort << ":" << client.lastError();
    else if (!client.login())
        qWarning() << "alarm e-mail: login to" << host << "refused:" << client.lastError();
    else if (!client.sendMail(message))
        qWarning() << "alarm e-mail: the server did not take the message:" << client.lastError();
    else
        sent = true;
    client.quit();
    return sent;
}
