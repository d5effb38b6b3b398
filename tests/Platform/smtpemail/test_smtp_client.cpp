// The SMTP client against aiosmtpd on 127.0.0.1: what arrives, and what never leaves when the
// connection cannot be trusted.
#include "SmtpSink.h"
#include "smtpemail/SmtpEmail.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace smtptest;

namespace {

QByteArray Payload(const QJsonObject& part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

QJsonArray Parts(const QJsonObject& mail)
{
    return mail.value(QStringLiteral("parts")).toArray();
}

QByteArray Picture(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    void Certificate()
    {
        ASSERT_TRUE(MakeSelfSignedCertificate(dir.path(), &cert, &key));
    }

    // connect, login and send in the order the alarm sender uses; the first step that fails.
    static QString Send(SmtpClient& client, const MimeMessage& message)
    {
        if (!client.connectToHost())
            return "connect: " + client.lastError();
        if (!client.login())
            return "login: " + client.lastError();
        if (!client.sendMail(message))
            return "send: " + client.lastError();
        client.quit();
        return QString();
    }

    QTemporaryDir dir;
    QString cert;
    QString key;
};

TEST_F(SmtpClientTest, TextHtmlAndPictureArriveAsSent)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const QByteArray picture = Picture(30000);
    const QString picturePath = WriteFile("alarm 1.jpg", picture);

    SmtpClient client("127.0.0.1", sink.port(), SmtpClient::TcpConnection);
    MimeMessage message(true);
    EmailAddress sender("ops@example.test", "Orvane Ops");
    EmailAddress first("guard@example.test", "guard@example.test");
    EmailAddress second("chief@example.test", "Chief \"Night\" Watch");
    EmailAddress hidden("audit@example.test");
    message.setSender(&sender);
    message.addRecipient(&first);
    message.addRecipient(&second);
    message.addRecipient(&hidden, MimeMessage::Bcc);
    message.setSubject("Alarm: Motion detectionis triggered");
    MimeText text;
    text.setText("You have received an alarm.\nLine two.\n.\nA line with only a dot above.");
    MimeHtml html("<p>Alarm on <b>Gate</b></p>");
    MimeAttachment attachment(new QFile(picturePath));
    attachment.setContentType("image/jpg");
    message.addPart(&text);
    message.addPart(&html);
    message.addPart(&attachment);
    ASSERT_EQ(Send(client, message), QString());

    ASSERT_TRUE(sink.waitForMails(1));
    const QJsonObject mail = sink.mails().front();
    EXPECT_EQ(mail.value("mail_from").toString(), "ops@example.test");
    EXPECT_EQ(mail.value("rcpt_tos").toArray(),
              QJsonArray({"guard@example.test", "chief@example.test", "audit@example.test"}));
    EXPECT_EQ(mail.value("subject").toString(), "Alarm: Motion detectionis triggered");
    EXPECT_EQ(mail.value("from").toString(), "Orvane Ops <ops@example.test>");
    EXPECT_EQ(mail.value("to").toArray().size(), 1);
    EXPECT_TRUE(mail.value("to").toArray()[0].toString().contains("chief@example.test"));
    EXPECT_FALSE(mail.value("header_names").toArray().contains("Bcc")) << "blind copies stay out of the headers";
    const QJsonArray parts = Parts(mail);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject().value("content_type").toString(), "text/plain");
    EXPECT_EQ(Payload(parts[0].toObject()), QByteArray("You have received an alarm.\nLine two.\n.\nA line with only a dot above."));
    EXPECT_EQ(parts[1].toObject().value("content_type").toString(), "text/html");
    EXPECT_EQ(Payload(parts[1].toObject()), QByteArray("<p>Alarm on <b>Gate</b></p>"));
    EXPECT_EQ(parts[2].toObject().value("content_type").toString(), "image/jpg");
    EXPECT_EQ(parts[2].toObject().value("filename").toString(), "alarm 1.jpg");
    EXPECT_EQ(parts[2].toObject().value("disposition").toString(), "attachment");
    EXPECT_EQ(Payload(parts[2].toObject()), picture) << "the picture arrives byte for byte";
}

TEST_F(SmtpClientTest, HeaderTextsAreEncodedAndCannotAddHeaders)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    struct Case {
        QString subject;
        QString senderName;
        QString fileName;
    };
    const Case cases[] = {
        {QString::fromUtf8("报警：移动侦测 触发了 — a long subject that needs more than one encoded word to carry"),
         QString::fromUtf8("监控中心"), QString::fromUtf8("图片.jpg")},
        {"Hello\r\nBcc: evil@example.test\r\nX-Injected: 1", "Name\r\nX-Injected: 2", "evil\r\nX-Injected: 3.jpg"},
        {"=?UTF-8?B?ZmFrZQ==?= literal", "", "plain.jpg"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = WriteFile(c.fileName, "x");
        SmtpClient client("127.0.0.1", sink.port());
        MimeMessage message;
        EmailAddress sender("ops@example.test", c.senderName);
        EmailAddress to("guard@example.test");
        message.setSender(&sender);
        message.addRecipient(&to);
        message.setSubject(c.subject);
        MimeAttachment attachment(new QFile(path));
        message.addPart(&attachment);
        ASSERT_EQ(Send(client, message), QString());
        ASSERT_TRUE(sink.waitForMails(++n));
        const QJsonObject mail = sink.mails().back();
        EXPECT_EQ(mail.value("subject").toString(), c.subject);
        EXPECT_EQ(mail.value("rcpt_tos").toArray(), QJsonArray({"guard@example.test"}));
        const QJsonArray headers = mail.value("header_names").toArray();
        EXPECT_FALSE(headers.contains("Bcc"));
        EXPECT_FALSE(headers.contains("X-Injected"));
        // Names lose their control characters; nothing else of them changes.
        QString fileName = c.fileName, senderName = c.senderName;
        fileName.replace(QRegExp("[\r\n]"), " ");
        senderName.replace(QRegExp("[\r\n]"), " ");
        EXPECT_EQ(Parts(mail)[0].toObject().value("filename").toString(), fileName);
        if (!senderName.isEmpty()) {
            EXPECT_TRUE(mail.value("from").toString().contains(senderName)) << mail.value("from").toString().toStdString();
        }
    }
}

TEST_F(SmtpClientTest, UntrustedCertificateStopsEverythingBeforeAByteOfMail)
{
    Certificate();
    struct Case {
        bool smtps;
        SmtpClient::ConnectionType type;
        bool opportunistic;
        const char* what;
    };
    const Case cases[] = {
        {false, SmtpClient::TlsConnection, false, "STARTTLS"},
        {false, SmtpClient::TcpConnection, true, "STARTTLS when offered"},
        {true, SmtpClient::SslConnection, false, "SMTPS"},
    };
    for (const Case& c : cases) {
        SinkOptions options;
        options.certFile = cert;
        options.keyFile = key;
        options.smtps = c.smtps;
        options.auth = "ops@example.test:s3cret";
        SmtpSink sink(options);
        ASSERT_TRUE(sink.started()) << c.what;
        SmtpClient client("127.0.0.1", sink.port(), c.type);
        client.setOpportunisticTls(c.opportunistic);
        client.setUser("ops@example.test");
        client.setPassword("s3cret");
        MimeMessage message;
        EmailAddress sender("ops@example.test");
        EmailAddress to("guard@example.test");
        message.setSender(&sender);
        message.addRecipient(&to);
        message.setSubject("never sent");
        MimeText text("never sent");
        message.addPart(&text);
        const QString failure = Send(client, message);
        EXPECT_TRUE(failure.startsWith("connect: ")) << c.what << ": " << failure.toStdString();
        EXPECT_FALSE(client.lastError().isEmpty()) << c.what;
        EXPECT_TRUE(sink.mails().empty()) << c.what;
        EXPECT_TRUE(sink.authLog().isEmpty()) << c.what << ": no password was offered";
    }
}

TEST_F(SmtpClientTest, TrustedCertificateCarriesTheLoginAndTheMail)
{
    Certificate();
    for (bool smtps : {false, true}) {
        SinkOptions options;
        options.certFile = cert;
        options.keyFile = key;
        options.smtps = smtps;
        options.auth = "ops@example.test:s3cret";
        // With TLS from the first byte the server does not know it is encrypted; it offers
        // logins all the same.
        options.authWithoutTls = smtps;
        SmtpSink sink(options);
        ASSERT_TRUE(sink.started());
        MimeMessage message;
        EmailAddress sender("ops@example.test");
        EmailAddress to("guard@example.test");
        message.setSender(&sender);
        message.addRecipient(&to);
        message.setSubject("over TLS");
        MimeText text("over TLS");
        message.addPart(&text);

        SmtpClient wrong("127.0.0.1", sink.port(), smtps ? SmtpClient::SslConnection : SmtpClient::TlsConnection);
        wrong.setCaFile(cert);
        wrong.setUser("ops@example.test");
        wrong.setPassword("guessed");
        EXPECT_TRUE(Send(wrong, message).startsWith("login: ")) << "smtps " << smtps;
        EXPECT_TRUE(sink.mails().empty());

        SmtpClient client("127.0.0.1", sink.port(), smtps ? SmtpClient::SslConnection : SmtpClient::TlsConnection);
        client.setCaFile(cert);
        client.setUser("ops@example.test");
        client.setPassword("s3cret");
        ASSERT_EQ(Send(client, message), QString()) << "smtps " << smtps;
        ASSERT_TRUE(sink.waitForMails(1));
        EXPECT_EQ(sink.authLog().size(), 3) << "the wrong password, then the right one for the login and the mail";
        if (!smtps) {
            EXPECT_TRUE(sink.mails().front().value("tls").toBool());
            for (const QString& line : sink.authLog())
                EXPECT_TRUE(line.endsWith("tls=1")) << line.toStdString();
        }
    }
}

TEST_F(SmtpClientTest, PasswordIsNeverSentInTheClearWhenTlsIsRequiredForLogin)
{
    SinkOptions options;
    options.auth = "ops@example.test:s3cret";
    options.authWithoutTls = true;
    SmtpSink sink(options);
    ASSERT_TRUE(sink.started());
    SmtpClient client("127.0.0.1", sink.port());
    client.setOpportunisticTls(true);
    client.setRequireTlsForLogin(true);
    client.setUser("ops@example.test");
    client.setPassword("s3cret");
    EXPECT_TRUE(client.connectToHost()) << client.lastError().toStdString();
    EXPECT_FALSE(client.login());
    EXPECT_TRUE(sink.authLog().isEmpty());

    // The same server takes a plain login from a client that allows it.
    SmtpClient plain("127.0.0.1", sink.port());
    plain.setUser("ops@example.test");
    plain.setPassword("s3cret");
    EXPECT_TRUE(plain.connectToHost());
    EXPECT_TRUE(plain.login()) << plain.lastError().toStdString();
    EXPECT_EQ(sink.authLog().size(), 1);
}

TEST_F(SmtpClientTest, FailuresAreReportedWithoutSending)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    EmailAddress sender("ops@example.test");
    EmailAddress to("guard@example.test");
    struct Case {
        QString recipient;
        QString attachment;
        const char* what;
    };
    const Case cases[] = {
        {"guard@example.test", dir.path() + "/missing.jpg", "an attachment that cannot be read"},
        {"guard@example.test>\r\nRCPT TO:<evil@example.test", QString(), "an address with a line break"},
        {"no-at-sign", QString(), "not an address"},
        {QString(), QString(), "no recipient"},
    };
    for (const Case& c : cases) {
        SmtpClient client("127.0.0.1", sink.port());
        MimeMessage message;
        message.setSender(&sender);
        EmailAddress recipient(c.recipient);
        if (!c.recipient.isEmpty())
            message.addRecipient(&recipient);
        message.setSubject("x");
        MimeText text("x");
        message.addPart(&text);
        std::unique_ptr<MimeAttachment> attachment;
        if (!c.attachment.isEmpty()) {
            attachment.reset(new MimeAttachment(new QFile(c.attachment)));
            message.addPart(attachment.get());
        }
        EXPECT_TRUE(Send(client, message).startsWith("send: ")) << c.what;
        EXPECT_FALSE(client.lastError().isEmpty()) << c.what;
    }
    EXPECT_TRUE(sink.mails().empty());

    // Nobody listening, or no host at all.
    SmtpClient closed("127.0.0.1", 1);
    EXPECT_FALSE(closed.connectToHost());
    EXPECT_FALSE(closed.lastError().isEmpty());
    EXPECT_FALSE(closed.login());
    SmtpClient empty("", 25);
    EXPECT_FALSE(empty.connectToHost());
    closed.quit();
}

}  // namespace
