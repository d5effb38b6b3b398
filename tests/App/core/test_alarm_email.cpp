// The alarm e-mail sender against a real SMTP server (aiosmtpd) on 127.0.0.1.
#include "AlarmEmail.h"
#include "DatabaseFolder.h"
#include "SecretBox.h"
#include "SmtpSink.h"
#include "basedata/BaseDataDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

using namespace smtptest;

namespace {

// N is deduced from the array, so a pointer does not compile here. At most N - 1 bytes are copied
// after the clearing, which keeps the field zero-terminated: a char[8] takes 7 bytes. The cut
// counts bytes, not characters, so a long non-ASCII value can lose part of its last character.
template <std::size_t N>
void SetText(char (&field)[N], const QString& value)
{
    std::memset(field, 0, N);
    const QByteArray b = value.toLocal8Bit();
    std::memcpy(field, b.constData(), qMin(static_cast<std::size_t>(b.size()), N - 1));
}

// The sink hands over part contents as base64 inside JSON, so binary data can be compared exactly
// after decoding.
QByteArray Payload(const QJsonObject& part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

// Gives each test a fresh temporary folder with a picture root and one picture in it. Files
// written beside "pictures" are inside the folder but outside the root, which the attachment test
// relies on.
class AlarmEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/pictures";
        ASSERT_TRUE(QDir().mkpath(root + "/IPC/20260304/001"));
        setAlarmEmailPictureRoot(root);
        // The pattern runs 5, 18, 31 and so on. As 13 is odd, every 256 bytes contain each byte
        // value once, including zero, CR and LF, so a transfer that treats the picture as text or
        // stops at a zero would show up.
        picture = QByteArray(20000, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<char>((i * 13 + 5) & 0xFF);
        picturePath = Write(root + "/IPC/20260304/001/050607_12_1.jpg", picture);
    }

    // The root is set outside the fixture object, so it is cleared before the temporary folder
    // goes away and the next test starts without it.
    void TearDown() override { setAlarmEmailPictureRoot(QString()); }

    static QString Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    EmailConfigRecord Config(int port, const QString& password = QString()) const
    {
        EmailConfigRecord c;
        SetText(c.company, "Dorv");
        SetText(c.mailHost, "127.0.0.1");
        SetText(c.mailPass, password);
        c.mailPort = port;
        SetText(c.mailSender, "ops@example.test");
        SetText(c.mailUser, QString::fromUtf8("值班室"));
        SetText(c.nameSender, "ignored");
        SetText(c.mailReceiver, "stored@example.test");
        c.timeOut = 1;
        return c;
    }

    QTemporaryDir dir;
    QString root;
    QByteArray picture;
    QString picturePath;
};

TEST_F(AlarmEmail, AlarmMailArrivesWithItsTextsAndThePictureByteForByte)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const EmailConfigRecord config = Config(sink.port());
    const QString subject = alarmEmailSubject("Motion detection");
    const QString body = alarmEmailBody("Gate", "NVR-16", "Motion detection");
    EXPECT_EQ(subject, "Alarm: Motion detectionis triggered");
    EXPECT_EQ(body, "You have receiverd an alarm message from the Gate channel of the NVR-16 device, "
                    "triggering an alarm of Motion detection");

    // The receiver comes from the list argument, not from the mailReceiver stored in the config;
    // the envelope check below would expose a mix-up.
    ASSERT_TRUE(sendEmail(&config, {"guard@example.test"}, picturePath, subject, body));
    ASSERT_TRUE(sink.waitForMails(1));
    const QJsonObject mail = sink.mails().front();
    EXPECT_EQ(mail.value("mail_from").toString(), "ops@example.test");
    EXPECT_EQ(mail.value("rcpt_tos").toArray(), QJsonArray({"guard@example.test"}));
    EXPECT_EQ(mail.value("from").toString(), QString::fromUtf8("值班室 <ops@example.test>"));
    EXPECT_EQ(mail.value("subject").toString(), subject);
    const QJsonArray parts = mail.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject().value("content_type").toString(), "text/plain");
    EXPECT_EQ(QString::fromUtf8(Payload(parts[0].toObject())), body);
    EXPECT_EQ(parts[1].toObject().value("content_type").toString(), "image/jpg");
    // Just the last path component is sent as the file name, without the folders.
    EXPECT_EQ(parts[1].toObject().value("filename").toString(), "050607_12_1.jpg");
    EXPECT_EQ(Payload(parts[1].toObject()), picture);
}

TEST_F(AlarmEmail, ReceiversAreAddressedInOrderAndAnEmptyPathSendsTextOnly)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const EmailConfigRecord config = Config(sink.port());
    ASSERT_TRUE(sendEmail(&config, {"a@example.test", "b@example.test", "c@example.test"}, QString(), "s", "b"));
    ASSERT_TRUE(sink.waitForMails(1));
    const QJsonObject mail = sink.mails().front();
    EXPECT_EQ(mail.value("rcpt_tos").toArray(), QJsonArray({"a@example.test", "b@example.test", "c@example.test"}));
    const QJsonArray to = mail.value("to").toArray();
    ASSERT_EQ(to.size(), 1);
    // Three "To" recipients in list order, each named by its own address.
    const QString header = to[0].toString();
    // Starting at -1 accepts a match at position 0. An address that is missing also yields -1,
    // which is never greater than previous, so absence fails the same check as wrong order.
    int previous = -1;
    for (const char* address : {"a@example.test", "b@example.test", "c@example.test"}) {
        const int at = header.indexOf(QStringLiteral("\"%1\" <%1>").arg(address));
        EXPECT_GT(at, previous) << header.toStdString();
        previous = at;
    }
    EXPECT_EQ(mail.value("parts").toArray().size(), 1);
}

TEST_F(AlarmEmail, OnlyPicturesUnderThePictureRootAreAttached)
{
    const QString outside = Write(dir.path() + "/secret.txt", "secret");
    // The link's own path lies under the root while its target does not, so comparing path text
    // alone would let it through.
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), (root + "/IPC/20260304/001/link.jpg").toUtf8().constData()), 0);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/picturesX"));
    // "picturesX" begins with the same characters as "pictures"; a prefix comparison without the
    // separator would accept it.
    const QString sibling = Write(dir.path() + "/picturesX/a.jpg", "sibling");
    struct Case {
        QString path;
        bool attached;
    };
    // The second path contains ".." but resolves to the picture inside the root, so it still has
    // to be attached. The last two stand for a file that does not exist and for a folder.
    const Case cases[] = {
        {picturePath, true},
        {root + "/IPC/../IPC/20260304/001/050607_12_1.jpg", true},
        {root + "/../secret.txt", false},
        {root + "/IPC/20260304/001/../../../../secret.txt", false},
        {outside, false},
        {root + "/IPC/20260304/001/link.jpg", false},
        {sibling, false},
        {root + "/IPC/20260304/001/missing.jpg", false},
        {root + "/IPC", false},
    };
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const EmailConfigRecord config = Config(sink.port());
    std::size_t n = 0;
    for (const Case& c : cases) {
        // A refused picture does not fail the mail: it is still sent, with the text part alone.
        ASSERT_TRUE(sendEmail(&config, {"guard@example.test"}, c.path, "s", "b")) << c.path.toStdString();
        // The sink keeps earlier mails, so the wait is for the running total and back() is the
        // newest one.
        ASSERT_TRUE(sink.waitForMails(++n));
        const QJsonArray parts = sink.mails().back().value("parts").toArray();
        EXPECT_EQ(parts.size(), c.attached ? 2 : 1) << c.path.toStdString();
        for (const QJsonValue& part : parts)
            EXPECT_NE(Payload(part.toObject()), QByteArray("secret")) << c.path.toStdString();
    }

    // With no root set, nothing is attached.
    setAlarmEmailPictureRoot(QString());
    ASSERT_TRUE(sendEmail(&config, {"guard@example.test"}, picturePath, "s", "b"));
    ASSERT_TRUE(sink.waitForMails(++n));
    EXPECT_EQ(sink.mails().back().value("parts").toArray().size(), 1);
}

// Two servers are set up: one offers STARTTLS with a self-signed certificate, the other accepts a
// login without TLS. In each case sendEmail() must return false and the sink must have seen
// neither a mail nor a login attempt.
TEST_F(AlarmEmail, NothingIsSentWhenTheConnectionCannotBeTrusted)
{
    QString cert, key;
    ASSERT_TRUE(MakeSelfSignedCertificate(dir.path(), &cert, &key));
    SinkOptions tls;
    tls.certFile = cert;
    tls.keyFile = key;
    SmtpSink untrusted(tls);
    ASSERT_TRUE(untrusted.started());
    SinkOptions plainAuth;
    plainAuth.auth = "ops@example.test:s3cret";
    plainAuth.authWithoutTls = true;
    SmtpSink clearText(plainAuth);
    ASSERT_TRUE(clearText.started());

    struct Case {
        const SmtpSink* sink;
        QString password;
        const char* what;
    };
    // The first case has no password, which shows that the certificate alone is enough to stop the
    // mail.
    const Case cases[] = {
        {&untrusted, QString(), "STARTTLS with a certificate nobody vouches for"},
        {&untrusted, "s3cret", "the same with a login"},
        {&clearText, "s3cret", "a login on a server without TLS"},
    };
    for (const Case& c : cases) {
        const EmailConfigRecord config = Config(c.sink->port(), c.password);
        EXPECT_FALSE(sendEmail(&config, {"guard@example.test"}, picturePath, "s", "b")) << c.what;
        EXPECT_TRUE(c.sink->mails().empty()) << c.what;
        EXPECT_TRUE(c.sink->authLog().isEmpty()) << c.what << ": the password never left";
    }
}

TEST_F(AlarmEmail, RefusalsWithoutAServerConversation)
{
    // The sink is running and reachable, so the first two refusals come from the arguments and not
    // from a failed connection.
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const EmailConfigRecord config = Config(sink.port());
    EXPECT_FALSE(sendEmail(&config, {}, picturePath, "s", "b")) << "no receivers";
    EXPECT_FALSE(sendEmail(nullptr, {"guard@example.test"}, QString(), "s", "b"));
    const EmailConfigRecord closed = Config(1);
    EXPECT_FALSE(sendEmail(&closed, {"guard@example.test"}, QString(), "s", "b")) << "nobody listens";
    EXPECT_TRUE(sink.mails().empty());
}

// Takes the settings through a full round trip: stored in the database, read back, then used for a
// real mail.
TEST_F(AlarmEmail, SettingsReadFromTheConfigurationDatabaseSend)
{
    QDir::setCurrent(dir.path());
    DatabaseFolder::setPath(dir.path());
    SecretBox::setSharedKeyFolder(dir.path() + "/config/orvane");
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    BaseDataDatabase* db = BaseDataDatabase::instance();
    ASSERT_EQ(db->open(dir.path() + "/basedata.db"), 0);
    const EmailConfigRecord stored = Config(sink.port());
    ASSERT_EQ(db->setEmailConfig(stored), 0);
    // Reading into a fresh record means the port, sender and receiver used below can come only
    // from the database.
    EmailConfigRecord config;
    ASSERT_TRUE(db->getEmailConfig(config));
    // The record holds its texts in its own arrays, so it stays usable after the database is
    // released.
    BaseDataDatabase::release();
    ASSERT_TRUE(sendEmail(&config, {QString::fromLocal8Bit(config.mailReceiver)}, picturePath,
                          alarmEmailSubject("Video loss"), alarmEmailBody("1", "Lobby", "Video loss")));
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails().front().value("rcpt_tos").toArray(), QJsonArray({"stored@example.test"}));
    EXPECT_EQ(sink.mails().front().value("subject").toString(), "Alarm: Video lossis triggered");
}

}  // namespace
