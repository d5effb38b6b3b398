// Alarm e-mail end to end: an alarm whose subscription asks for mail travels from Nexcore's
// callback through the filter, the message centre and the operation queue to a real SMTP
// server on 127.0.0.1, with its picture attached byte for byte; a picture path that leads
// out of the alarm-picture folder is not attached, and an untrusted server gets nothing.
#include "AlarmMailSender.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "OPDealWith.h"
#include "RecordText.h"
#include "SmtpSink.h"
#include "basedata/BaseDataDatabase.h"
#include "support/AlarmPipelineFixture.h"
#include "support/SubscriptionHelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QSettings>

#include <cstring>

namespace {

using namespace subscription;

// The sink's JSON carries each part's body as base64, so decoding it allows comparison byte for
// byte. A part without a payload gives an empty array.
QByteArray payload(const QJsonValue& part)
{
    return QByteArray::fromBase64(part.toObject().value(QStringLiteral("payload")).toString().toLatin1());
}

// Collects the debug lines of the run, where the queue reports a mail it could not send.
QMutex logLock;
// Qt calls the message handler on whichever thread logs, so every access to this list holds
// logLock.
QStringList logLines;
void collectLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&logLock);
    logLines.append(text);
}

class AlarmMailTest : public AlarmPipelineFixture
{
protected:
    // An ASSERT that fails in the base SetUp only leaves that function; without the
    // HasFatalFailure check this one would carry on with a half-built fixture.
    void SetUp() override
    {
        AlarmPipelineFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString store =
            QSettings(programDir.filePath("config.ini"), QSettings::IniFormat).value("system/storepath").toString();
        pictureRoot = store + "/alarmpic";
        ASSERT_TRUE(QDir(pictureRoot).exists());

        // The mail's text names the device, so it has to be in the registry before an alarm
        // arrives.
        DeviceRecord d;
        d.deviceId = 15;
        d.name = "Lobby";
        d.ip = "127.0.0.1";
        d.devclass = 1;
        d.addingMode = 1;
        CDevManager::GetInstance()->AddDevice(d, true);
        Actions mail;
        mail.mail = true;
        // Armed all week, so the fixed date the alarms carry plays no part in whether they are
        // kept.
        AlarmSubscribeManage::getInstance()->saveSubscription(
            1, channel(15, 1, 1, {item(60, true, WeekSchedule::allArmed(), mail)}));
        center = MessageCenter::getInstance();
    }
    // Call it once the sink has started, since the port is the sink's own. A failed ASSERT in here
    // ends only this helper, not the test.
    void mailSettings(int port)
    {
        EmailConfigRecord config;
        std::strcpy(config.mailHost, "127.0.0.1");
        config.mailPort = port;
        std::strcpy(config.mailSender, "vms@example.test");
        std::strcpy(config.mailUser, "Control room");
        std::strcpy(config.mailReceiver, "guard@example.test");
        config.timeOut = 5;
        ASSERT_EQ(BaseDataDatabase::instance()->setEmailConfig(config), 0);
    }
    // An intelligent alarm ("Multiple Facial") on channel 1 of device 15 with its picture.
    void alarmWithPicture(const QString& picture)
    {
        Dorv_Proto_t r{};
        r.nMsgId = 804;
        r.nParam2 = 60;
        // The channel index counts from zero: 0 here is the channel 1 that the subscription and
        // the mail's text name.
        r.nParam7 = 0;
        RecordText::put(r.szDevId, "15");
        RecordText::put(r.szText, "2026-12-15 10:00:00");
        RecordText::put(r.byExtra, picture);
        CCommon::OnNexcoreNotice(&r, nullptr);
        // Runs the centre's slot by name at once instead of waiting for it to be triggered; the
        // call returns false if no such slot exists.
        ASSERT_TRUE(QMetaObject::invokeMethod(center, "onSlotDispatchAlarmMessage"));
    }
    static QString write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // EXPECT, because ASSERT needs a function returning void. The file is closed, and so fully
        // written, when f goes out of scope on return.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QString pictureRoot;
    MessageCenter* center = nullptr;
};

TEST_F(AlarmMailTest, ASubscribedAlarmArrivesWithItsTextsAndPicture)
{
    smtptest::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    mailSettings(sink.port());
    QByteArray picture(30000, '\0');
    for (int i = 0; i < picture.size(); ++i) {
        // Gives 7, 38, 69 and so on, wrapping at 256 (i = 8 gives 255, i = 9 gives 30). As 31 is
        // odd, each run of 256 bytes holds every byte value, including zero and line ends, which
        // text handling would alter.
        picture[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    }
    const QString path = write(pictureRoot + "/IPC/20261215/001/100000_60_1.jpg", picture);

    alarmWithPicture(path);
    ASSERT_TRUE(sink.waitForMails(1));
    const QJsonObject mail = sink.mails().front();
    EXPECT_EQ(mail.value("rcpt_tos").toArray(), QJsonArray({"guard@example.test"}));
    EXPECT_EQ(mail.value("subject").toString(), "Alarm: Multiple Facialis triggered");
    const QJsonArray parts = mail.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(payload(parts[0])),
              "You have receiverd an alarm message from the 1 channel of the Lobby device, triggering an alarm of "
              "Multiple Facial");
    EXPECT_EQ(parts[1].toObject().value("filename").toString(), "100000_60_1.jpg");
    EXPECT_EQ(payload(parts[1]), picture);
}

TEST_F(AlarmMailTest, APicturePathLeadingOutOfThePictureFolderIsNotAttached)
{
    smtptest::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    mailSettings(sink.port());
    const QString secret = write(programDir.filePath("secret.jpg"), "not for mail");
    // Proves that the dotted path reaches the existing file, so a missing attachment cannot be put
    // down to a missing picture.
    ASSERT_TRUE(QFileInfo::exists(pictureRoot + "/../../secret.jpg"));

    // The first path begins with pictureRoot as text and leaves it only through its dots; the
    // second names the same file directly.
    alarmWithPicture(pictureRoot + "/../../secret.jpg");
    alarmWithPicture(secret);
    ASSERT_TRUE(sink.waitForMails(2));
    for (const QJsonObject& mail : sink.mails()) {
        const QJsonArray parts = mail.value("parts").toArray();
        EXPECT_EQ(parts.size(), 1) << "sent without the attachment";
        for (const QJsonValue& part : parts) {
            EXPECT_NE(payload(part), QByteArray("not for mail"));
        }
    }
}

TEST_F(AlarmMailTest, AnUntrustedServerGetsNothingAndTheFailureIsReported)
{
    QTemporaryDir certDir;
    QString cert;
    QString key;
    ASSERT_TRUE(smtptest::MakeSelfSignedCertificate(certDir.path(), &cert, &key));
    smtptest::SinkOptions tls;
    tls.certFile = cert;
    tls.keyFile = key;
    smtptest::SmtpSink sink(tls);
    ASSERT_TRUE(sink.started());
    mailSettings(sink.port());
    {
        // The inner scope frees the lock before the handler goes in; collectLog takes the same
        // lock and would block if it were still held.
        QMutexLocker lock(&logLock);
        logLines.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(collectLog);
    // No picture here, so the attachment rules have no part in the failure.
    alarmWithPicture(QString());
    const bool reported = waitFor(
        [] {
            QMutexLocker lock(&logLock);
            // Matches a whole logged line, not a part of one, so the wording must agree exactly.
            return logLines.contains("alarm mail not sent: Alarm: Multiple Facialis triggered");
        },
        30000);
    // Restored before the checks. No ASSERT of this test stands between the two calls, so the old
    // handler comes back even when the wait runs out.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(reported);
    // Means something only after the failure was reported; before that, an empty list could just
    // be a mail still on its way.
    EXPECT_TRUE(sink.mails().empty());
}

}  // namespace
