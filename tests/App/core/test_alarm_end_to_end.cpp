// A device's alarms end to end: the scripted transport raises motion, video loss, an alarm
// input and an intelligent event with its picture; the real Nexcore turns them into alarm
// notices, the subscription filter keeps what is subscribed, the message centre hands each
// kept alarm to every dispatcher once, and the subscribed mail reaches a real SMTP server
// on 127.0.0.1 with the picture Nexcore stored.
#include "AlarmMailSender.h"
#include "AlarmPayloads.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "MessageDispatcher.h"
#include "OPDealWith.h"
#include "SmtpSink.h"
#include "basedata/BaseDataDatabase.h"
#include "support/AlarmPipelineFixture.h"
#include "support/SubscriptionHelpers.h"

#include <QFile>
#include <QJsonArray>

#include <cstring>

namespace {

using namespace subscription;

class RecordingDispatcher : public MessageDispatcher
{
public:
    void dispatchMessage(DEVICENOTICE* n) override
    {
        seen.append(QStringLiteral("%1 %2/%3/%4").arg(n->nMsgId).arg(n->strDevId).arg(n->nChannel).arg(n->nSubId));
        if (n->nMsgId == 804) {
            picture = n->strExtra;
        }
    }
    QStringList seen;
    QString picture;
};

class AlarmEndToEndTest : public AlarmPipelineFixture
{
protected:
    void SetUp() override
    {
        AlarmPipelineFixture::SetUp();
        if (HasFatalFailure())
            return;
        registry = CDevManager::GetInstance();
        QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
        center = MessageCenter::getInstance();
    }
    // Logs device 42 in through the registry's login loop and the scripted transport.
    int loginDevice()
    {
        relaydouble::Device device;
        device.address = "127.0.0.1";
        device.port = 8301;
        device.user = "admin";
        device.password = "secret";
        device.channels = 4;
        device.model = "IPC";
        relaydouble::AddDevice(device);
        DeviceRecord d;
        d.deviceId = 42;
        d.name = "Warehouse";
        d.ip = "127.0.0.1";
        d.port = 8301;
        d.user = "admin";
        d.passwd = "secret";
        d.devclass = 1;
        d.addingMode = 1;
        d.videoInNum = 4;
        registry->AddDevice(d, true);
        registry->SlotLoginTimer();
        EXPECT_TRUE(waitFor([&] {
            common->onNoticeTimer();
            return registry->IsDeviceOnline(42);
        }));
        return relaydouble::SessionOf("127.0.0.1", 8301);
    }

    CDevManager* registry = nullptr;
    MessageCenter* center = nullptr;
};

TEST_F(AlarmEndToEndTest, DeviceAlarmsBecomeDispatchedNoticesAndTheSubscribedMail)
{
    smtptest::SmtpSink smtp;
    ASSERT_TRUE(smtp.started());
    EmailConfigRecord config;
    std::strcpy(config.mailHost, "127.0.0.1");
    config.mailPort = smtp.port();
    std::strcpy(config.mailSender, "vms@example.test");
    std::strcpy(config.mailReceiver, "guard@example.test");
    config.timeOut = 5;
    ASSERT_EQ(BaseDataDatabase::instance()->setEmailConfig(config), 0);

    Actions mail;
    mail.mail = true;
    AlarmSubscribeManage* store = AlarmSubscribeManage::getInstance();
    store->saveSubscription(1, channel(42, 1, 1, {item(3, true)}));                // motion
    store->saveSubscription(1, channel(42, 2, 1, {item(1, true)}));                // the general family
    store->saveSubscription(1, channel(42, 3, 2, {item(5, true)}));                // alarm input 3
    store->saveSubscription(1, channel(42, 4, 1, {item(60, true, WeekSchedule::allArmed(), mail)}));

    const int handle = loginDevice();
    ASSERT_GT(handle, 0);
    RecordingDispatcher first;
    RecordingDispatcher second;
    center->registerDispatcher(&first);
    center->registerDispatcher(&second);

    using alarmtest::AlarmWords;
    // Each start is reported twice by the device: Nexcore passes it on once.
    for (const auto& words : {AlarmWords(handle, 0, 3, 1), AlarmWords(handle, 0, 3, 1),  // motion, ch 1
                              AlarmWords(handle, 1, 2, 1),                              // video loss, ch 2
                              AlarmWords(handle, 2, 5, 1),                              // alarm input 3
                              AlarmWords(handle, 3, 3, 1),                              // motion, ch 4: refused
                              AlarmWords(handle, 0, 3, 2)}) {                           // motion ends
        ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, words));
    }
    // An intelligent event (code 71: "Multiple Facial") on channel 4 and its picture.
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, alarmtest::Bytes(alarmtest::EventA(71, 3, 900))));
    const std::vector<unsigned char> jpeg = alarmtest::Jpeg(5, 6000);
    ASSERT_TRUE(relaydouble::RaiseAlarmData(DATARELAY_ALARM_PICTURE_16, handle,
                                            alarmtest::Bytes(alarmtest::Picture(3, 900, 1, jpeg))));
    relaydouble::WaitEventsDelivered();

    const QStringList expected{"801 42/1/3", "801 42/2/2", "801 42/3/5", "804 42/4/60"};
    ASSERT_TRUE(waitFor([&] {
        QMetaObject::invokeMethod(center, "onSlotDispatchAlarmMessage");
        return first.seen.size() >= expected.size();
    })) << first.seen.join(", ").toStdString();
    EXPECT_EQ(first.seen, expected);
    EXPECT_EQ(second.seen, expected);

    ASSERT_TRUE(smtp.waitForMails(1));
    const QJsonObject sent = smtp.mails().front();
    EXPECT_EQ(sent.value("subject").toString(), "Alarm: Multiple Facialis triggered");
    const QJsonArray parts = sent.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2) << "the picture Nexcore stored is attached";
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject().value("payload").toString().toLatin1()),
              QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<int>(jpeg.size())));
    QFile stored(first.picture);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << first.picture.toStdString();
    EXPECT_EQ(stored.readAll().size(), static_cast<int>(jpeg.size()));

    // Nothing further: each alarm was handed over once.
    QMetaObject::invokeMethod(center, "onSlotDispatchAlarmMessage");
    EXPECT_EQ(first.seen.size(), expected.size());
    EXPECT_EQ(smtp.mails().size(), 1u);
}

}  // namespace
