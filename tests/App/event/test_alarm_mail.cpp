// A card's alarm e-mail through a real SMTP server on loopback: texts, the picture byte for
// byte, and recipients or subjects that would inject headers sending nothing.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "AlarmEmail.h"
#include "SmtpSink.h"
#include "basedata/BaseDataDatabase.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "EventCenterModule/EmailWidget.h"
#include "EventCenterModule/EventCardModule/PreviewEventWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstring>

using namespace eventtest;
using namespace smtptest;

namespace {

// Each test builds its own sink, picture folder and stored mail settings, so a mail counted in one
// test cannot come from another. Only the program folder is shared by the suite.
class AlarmMailTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = prepareProgram(); }
    static void TearDownTestSuite() { releaseProgram(folder); }
    void SetUp() override
    {
        ASSERT_TRUE(sink.started());
        root = pictures.path() + QStringLiteral("/alarmpic");
        QDir().mkpath(root + QStringLiteral("/7"));
        // From here on the sender takes pictures from this folder. The last test relies on it: a
        // file elsewhere must stay out of the mail.
        setAlarmEmailPictureRoot(root);
        // 4 + 5000 + 2 = 5006 bytes. The explicit lengths keep the constructor from looking for a
        // terminator, and the bytes above 0x7f would change if the picture were treated as text on
        // its way.
        jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(5000, '\x5a') + QByteArray("\xff\xd9", 2);
        picture = root + QStringLiteral("/7/alarm.jpg");
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
        // Closing writes out the buffer, so the sender later reads the full 5006 bytes from the
        // disk.
        f.close();
        EmailConfigRecord config;
        std::strcpy(config.mailHost, "127.0.0.1");
        config.mailPort = sink.port();
        std::strcpy(config.mailSender, "vms@example.test");
        std::strcpy(config.mailUser, "Control room");
        std::strcpy(config.mailReceiver, "stored@example.test");
        config.timeOut = 5;
        // The settings have to be stored before a card opens its mail dialog. Without them the
        // card first runs a modal settings dialog, which would hold up the test.
        ASSERT_EQ(BaseDataDatabase::instance()->setEmailConfig(config), 0);
        // Answers prompts in place of an operator and records their texts, so a test can compare
        // the whole list of prompts.
        EventPrompt::setAnswerer([this](const QString& text, int) {
            prompts << text;
            return int(ZMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The answerer holds a pointer to this fixture, so it is taken out before the object is
        // destroyed.
        EventPrompt::setAnswerer({});
        setAlarmEmailPictureRoot(QString());
    }
    // Shows an alarm with the picture from SetUp on the card and runs the card's own e-mail
    // action. The result is null if no mail dialog opened, so a caller checks it before use.
    EmailWidget* openCardMail(PreviewEventWidget& card)
    {
        EventDBInfo r;
        r.id = 5;
        r.dev = 7;
        r.chan = 2;
        r.alarmtype = r.alarmsubtype = 3;
        r.alarmlevel = 2;
        // Cuts the path to the size of the array and always ends it with a zero byte, which a
        // plain strncpy would not do for a path that is too long.
        qstrncpy(r.picture, picture.toUtf8().constData(), sizeof(r.picture));
        card.setEventInfo(r);
        card.runMenuAction(card.emailAction());
        return card.emailWidget();
    }

    static QTemporaryDir* folder;
    SmtpSink sink;
    QTemporaryDir pictures;
    QString root, picture;
    QByteArray jpeg;
    QStringList prompts;
};
QTemporaryDir* AlarmMailTest::folder = nullptr;

TEST_F(AlarmMailTest, ACardsMailArrivesWithItsSubjectAndPicture)
{
    PreviewEventWidget card;
    EmailWidget* mail = openCardMail(card);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->subjectEdit()->text(), QStringLiteral("Alarm: Motion Detectis triggered"));
    EXPECT_TRUE(mail->textEdit()->toPlainText().contains(QStringLiteral(" channel of the ")));
    // Replaces the recipient offered by the dialog. The stored settings name another address, and
    // the check on rcpt_tos below shows that only the typed one is used.
    mail->recipientsEdit()->setText(QStringLiteral("guard@example.test"));
    mail->sendPictureBox()->setChecked(true);
    // The spy is connected before the mail is sent, so a quick finish is not missed.
    QSignalSpy done(mail, &EmailWidget::sendFinished);
    mail->onSlotSendEmail();
    ASSERT_TRUE(shelltest::waitFor([&] { return done.count() == 1; }, 30000));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    // The widget's signal and the sink's list are two separate ends of the transfer, so the sink
    // is waited for on its own before its list is read.
    ASSERT_TRUE(sink.waitForMails(1));
    const QJsonObject m = sink.mails().front();
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("Alarm: Motion Detectis triggered"));
    EXPECT_EQ(m.value("rcpt_tos").toArray(), QJsonArray({"guard@example.test"}));
    const QJsonArray parts = m.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    // The first part is the text and the second the picture. Its payload is decoded from base64
    // and compared with the 5006 bytes written in SetUp.
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject().value("payload").toString().toLatin1()), jpeg);
}

TEST_F(AlarmMailTest, InjectedRecipientsAndSubjectsSendNothing)
{
    PreviewEventWidget card;
    EmailWidget* mail = openCardMail(card);
    struct Case
    {
        const char* recipients;
        const char* subject;
    };
    // In turn: a line break that would begin a header of its own, a comma used as separator, a
    // display name around another address, a line break in the subject, and a closing semicolon
    // that leaves an empty last address.
    const Case cases[] = {
        {"guard@example.test\r\nBcc: thief@example.test", "Alarm"},
        {"guard@example.test,thief@example.test", "Alarm"},
        {"Guard <thief@example.test>", "Alarm"},
        {"guard@example.test", "Alarm\r\nBcc: thief@example.test"},
        {"guard@example.test;", "Alarm"},
    };
    for (const Case& c : cases) {
        // The comparison below is with the whole list, so prompts of the case before must be gone.
        // It also proves that each case prompts exactly once.
        prompts.clear();
        mail->recipientsEdit()->setText(QString::fromLatin1(c.recipients));
        mail->subjectEdit()->setText(QString::fromLatin1(c.subject));
        mail->onSlotSendEmail();
        EXPECT_EQ(prompts, QStringList{QStringLiteral("Please enter a valid email format")}) << c.recipients;
    }
    // Eleven addresses are too many.
    QStringList eleven;
    // g0 to g10 are each well formed and joined by the accepted separator, so only their number
    // can be the reason for the refusal.
    for (int i = 0; i < 11; ++i)
        eleven << QStringLiteral("g%1@example.test").arg(i);
    prompts.clear();
    mail->recipientsEdit()->setText(eleven.join(QLatin1Char(';')));
    mail->subjectEdit()->setText(QStringLiteral("Alarm"));
    mail->onSlotSendEmail();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Up to 10 recipients!")});

    // The sender itself refuses line breaks in header values.
    EmailConfigRecord config;
    ASSERT_TRUE(BaseDataDatabase::instance()->getEmailConfig(config));
    // Calls the sender directly, past the checks of the dialog, so the refusal has to come from
    // sendEmail itself.
    EXPECT_FALSE(sendEmail(&config, {QStringLiteral("a@example.test\r\nBcc: thief@example.test")}, QString(),
                           QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_FALSE(sendEmail(&config, {QStringLiteral("a@example.test")}, QString(), QStringLiteral("s\nX: y"),
                           QStringLiteral("b")));
    // Only this one arrives: nothing was sent before it.
    ASSERT_TRUE(sendEmail(&config, {QStringLiteral("last@example.test")}, QString(), QStringLiteral("s"), QStringLiteral("b")));
    // This mail is the end marker. Had a refused one been sent, it would have reached the sink
    // earlier and would show up in the count or at the front.
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails().size(), 1u);
    EXPECT_EQ(sink.mails().front().value("rcpt_tos").toArray(), QJsonArray({"last@example.test"}));
}

TEST_F(AlarmMailTest, APictureOutsideTheAlarmFolderIsNotAttached)
{
    PreviewEventWidget card;
    EmailWidget* mail = openCardMail(card);
    // The path changes after the dialog has opened with a valid picture, and the picture box is
    // ticked below. The mail still goes out, but with one part, the text.
    mail->setPicturePath(QStringLiteral("/etc/hostname"));
    mail->recipientsEdit()->setText(QStringLiteral("guard@example.test"));
    mail->sendPictureBox()->setChecked(true);
    QSignalSpy done(mail, &EmailWidget::sendFinished);
    mail->onSlotSendEmail();
    ASSERT_TRUE(shelltest::waitFor([&] { return done.count() == 1; }, 30000));
    ASSERT_TRUE(sink.waitForMails(1));
    EXPECT_EQ(sink.mails().front().value("parts").toArray().size(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
