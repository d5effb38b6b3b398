// The alarm message centre: every accepted alarm reaches every registered dispatcher once
// a second, then is spoken and mailed as its subscription asks; nothing happens while a
// configuration import runs or for a device whose alarm data are being deleted.
#include "AlarmMailSender.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "MessageDispatcher.h"
#include "OPDealWith.h"
#include "RecordText.h"
#include "WavFileSink.h"
#include "ZTextSpeech.h"
#include "basedata/BaseDataDatabase.h"
#include "support/CoreFixture.h"
#include "support/SubscriptionHelpers.h"

#include <QMutex>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace subscription;

class RecordingDispatcher : public MessageDispatcher
{
public:
    void dispatchMessage(DEVICENOTICE* notice) override
    {
        seen.append(QStringLiteral("%1/%2/%3").arg(notice->strDevId).arg(notice->nChannel).arg(notice->nSubId));
        if (onCall) {
            onCall(notice);
        }
    }
    QStringList seen;
    std::function<void(DEVICENOTICE*)> onCall;
};

struct Mail
{
    QString host;
    QStringList receivers;
    QString picture;
    QString subject;
    QString text;
};

class MessageCenterTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        registry = CDevManager::GetInstance();
        QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
        ASSERT_EQ(BaseDataDatabase::instance()->open(programDir.filePath("basedata.db")), 0);
        OPDealWith::setStepIntervalMs(20);
        setAlarmMailSender([this](const EmailConfigRecord& config, const QStringList& receivers,
                                  const QString& picture, const QString& subject, const QString& text) {
            QMutexLocker lock(&mailLock);
            mails.append({QString::fromUtf8(config.mailHost), receivers, picture, subject, text});
            return true;
        });
        center = MessageCenter::getInstance();
    }
    void TearDown() override
    {
        MessageCenter::destroyInstance();
        OPDealWith::destroyInstance();
        OPDealWith::setStepIntervalMs(1000);
        setAlarmMailSender({});
        AlarmSubscribeManage::destroyInstance();
        EventPlanDataTransferStation::destroyInstance();
        EventPlanManage::destroyInstance();
        BaseDataDatabase::release();
        CoreFixture::TearDown();
    }

    // An alarm start as Nexcore reports it (channel counted from 0 in the record).
    static void alarm(int device, int channelIndex, int type, int code = 801, const char* picture = "")
    {
        Dorv_Proto_t r{};
        r.nMsgId = code;
        r.nParam2 = type;
        r.nParam3 = 1;
        r.nParam7 = channelIndex;
        RecordText::put(r.szDevId, QString::number(device));
        RecordText::put(r.szText, "2026-12-15 10:00:00");
        RecordText::put(r.byExtra, QString::fromUtf8(picture));
        CCommon::OnNexcoreNotice(&r, nullptr);
    }
    void pass() { ASSERT_TRUE(QMetaObject::invokeMethod(center, "onSlotDispatchAlarmMessage")); }

    void addDevice(int id, const QString& name)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = name;
        d.ip = "127.0.0.1";
        d.devclass = 1;
        d.addingMode = 1;
        d.videoInNum = 4;
        d.seqNum = "SN";
        registry->AddDevice(d, true);
    }
    // A login reply with the device's own channel names, or a failed one.
    void loginReply(int id, int result, std::initializer_list<const char*> names = {})
    {
        char block[4 * 64] = {};
        int i = 0;
        for (const char* name : names) {
            std::strncpy(block + 64 * i++, name, 63);
        }
        Dorv_Proto_t r{};
        r.nMsgId = 401;
        r.nParam2 = result;
        r.nParam7 = 4;
        r.nParam5 = reinterpret_cast<intptr_t>(block);
        RecordText::put(r.byExtra, QString::number(id));
        RecordText::put(r.szText, "SN");
        deliver(r);
        common->onNoticeTimer();
    }
    void mailSettings(const char* receiver)
    {
        EmailConfigRecord config;
        std::strcpy(config.mailHost, "127.0.0.1");
        config.mailPort = 2525;
        std::strcpy(config.mailReceiver, receiver);
        std::strcpy(config.mailPass, "secret");
        ASSERT_EQ(BaseDataDatabase::instance()->setEmailConfig(config), 0);
    }
    static Actions actions(bool sound, bool mail)
    {
        Actions a;
        a.sound = sound;
        a.mail = mail;
        return a;
    }
    QList<Mail> sentMails()
    {
        QMutexLocker lock(&mailLock);
        return mails;
    }

    CDevManager* registry = nullptr;
    MessageCenter* center = nullptr;
    QMutex mailLock;
    QList<Mail> mails;
};

TEST_F(MessageCenterTest, EveryAcceptedAlarmReachesEveryDispatcherOnce)
{
    AlarmSubscribeManage::getInstance()->saveSubscription(1, channel(15, 2, 1, {item(3, true)}));
    RecordingDispatcher a;
    RecordingDispatcher b;
    center->registerDispatcher(&a);
    center->registerDispatcher(nullptr);
    center->registerDispatcher(&b);

    pass();  // nothing arrived: nobody is called
    EXPECT_TRUE(a.seen.isEmpty());

    alarm(15, 1, 3);         // subscribed
    alarm(15, 0, 3);         // channel 1 is not: refused by the filter
    alarm(15, 1, 3, 804);    // an intelligent alarm on the subscribed channel
    alarm(16, 0, 22);        // device offline: always taken
    pass();
    const QStringList expected{"15/2/3", "15/2/3", "16/1/22"};
    EXPECT_EQ(a.seen, expected);
    EXPECT_EQ(b.seen, expected);

    pass();
    EXPECT_EQ(a.seen.size(), 3) << "each alarm once";
}

TEST_F(MessageCenterTest, ADispatcherRegisteredTwiceHearsTwiceUntilUnregisteredOnce)
{
    RecordingDispatcher a;
    center->registerDispatcher(&a);
    center->registerDispatcher(&a);
    alarm(16, 0, 22);
    pass();
    EXPECT_EQ(a.seen.size(), 2);
    center->unregisterDispatcher(&a);
    center->unregisterDispatcher(nullptr);
    alarm(16, 0, 22);
    pass();
    EXPECT_EQ(a.seen.size(), 2);
}

TEST_F(MessageCenterTest, TheOneSecondTimerDispatchesOnceStarted)
{
    RecordingDispatcher a;
    center->registerDispatcher(&a);
    alarm(16, 0, 22);
    center->start();
    // A start while running changes nothing: started again and again, far more often than
    // once a second, the timer still runs out and dispatches (a restart would put it off for
    // good).
    EXPECT_TRUE(waitFor(
        [&] {
            center->start();
            return a.seen.size() == 1;
        },
        10000));
}

TEST_F(MessageCenterTest, NoticesAreReleasedAfterThePassUnlessADispatcherKeepsThem)
{
    RecordingDispatcher keeper;
    QList<DEVICENOTICE*> kept;
    keeper.onCall = [&](DEVICENOTICE* n) {
        n->AddRef();
        kept.append(n);
    };
    center->registerDispatcher(&keeper);
    alarm(16, 0, 22);
    alarm(16, 1, 22);
    pass();
    ASSERT_EQ(kept.size(), 2);
    for (DEVICENOTICE* n : kept) {
        EXPECT_EQ(n->strDevId, "16") << "still alive on the keeper's reference";
        EXPECT_EQ(n->Release(), 0) << "the centre released its own";
    }
}

TEST_F(MessageCenterTest, NothingHappensWhileAConfigurationImportRuns)
{
    mailSettings("ops@example.com");
    AlarmSubscribeManage::getInstance()->saveSubscription(1, channel(15, 2, 1, {item(3, true, WeekSchedule::allArmed(), actions(true, true))}));
    RecordingDispatcher a;
    center->registerDispatcher(&a);
    common->SetConfigImporting(true);
    alarm(15, 1, 3);
    pass();
    common->SetConfigImporting(false);
    EXPECT_TRUE(a.seen.isEmpty());
    EXPECT_EQ(OPDealWith::getInstance()->queuedCount(), 0);
    QList<DEVICENOTICE*> left;
    common->TakeAlarmNotices(left);
    EXPECT_TRUE(left.isEmpty()) << "the alarm was taken and released, not kept for later";
}

TEST_F(MessageCenterTest, AlarmsOfADeviceWhoseAlarmDataAreDeletedAreSkipped)
{
    mailSettings("ops@example.com");
    AlarmSubscribeManage::getInstance()->saveSubscription(1, channel(15, 2, 1, {item(3, true, WeekSchedule::allArmed(), actions(true, true))}));
    RecordingDispatcher a;
    center->registerDispatcher(&a);
    registry->DeleteDeviceAlarmData(15);  // the registry tells the centre
    alarm(15, 1, 3);
    alarm(16, 0, 22);
    pass();
    EXPECT_EQ(a.seen, QStringList{"16/1/22"});
    EXPECT_EQ(OPDealWith::getInstance()->queuedCount(), 0) << "neither spoken nor mailed";
}

TEST_F(MessageCenterTest, SpeechAndMailFollowTheSubscriptionsFlags)
{
    QTemporaryDir speechDir;
    auto sink = std::make_shared<WavFileSink>(speechDir.path());
    OPDealWith::getInstance()->speech()->setAudioSink(sink);
    mailSettings("ops@example.com");
    addDevice(15, "Lobby");
    loginReply(15, 0, {"Door", "Stairs"});
    addDevice(17, "Yard");
    loginReply(17, 0, {"Gate", "Shed"});
    loginReply(17, -9);  // went offline; its channel names are still known

    AlarmSubscribeManage* store = AlarmSubscribeManage::getInstance();
    const WeekSchedule always = WeekSchedule::allArmed();
    store->saveSubscription(1, channel(15, 2, 1, {item(3, true, always, actions(true, true))}));
    store->saveSubscription(1, channel(15, 3, 1, {item(3, true, always, actions(true, false))}));
    store->saveSubscription(1, channel(15, 4, 1, {item(3, true, always, actions(false, true))}));
    store->saveSubscription(1, channel(16, 1, 1, {item(3, true, always, actions(false, false))}));
    store->saveSubscription(1, channel(17, 2, 1, {item(3, true, always, actions(false, true))}));
    store->saveSubscription(1, channel(18, 1, 1, {item(2, true, always, actions(true, true))}));
    store->saveSubscription(1, channel(15, 1, 1, {item(60, true, always, actions(false, true))}));

    alarm(15, 1, 3);                                 // spoken and mailed with the channel's name
    alarm(15, 2, 3);                                 // spoken only
    alarm(15, 3, 3);                                 // mailed only: the channel has no name of its own
    alarm(16, 0, 3);                                 // neither
    alarm(17, 1, 3);                                 // offline device: its channel number
    alarm(18, 0, 2);                                 // unknown device: its id and an empty name
    alarm(15, 0, 60, 804, "/pictures/15/face.jpg");  // an intelligent alarm with its picture
    pass();

    const QStringList spoken{
        "the2channel of the15device, triggering an alarm ofMotion Detect",
        "the3channel of the15device, triggering an alarm ofMotion Detect",
        "the1channel of the18device, triggering an alarm ofVideo Loss",
    };
    ASSERT_TRUE(waitFor([&] { return sink->texts().size() == 3 && sentMails().size() == 5; }, 60000))
        << sink->texts().size() << " spoken, " << sentMails().size() << " mailed";
    EXPECT_EQ(sink->texts(), spoken);

    const QList<Mail> sent = sentMails();
    const QString motion = "Alarm: Motion Detectis triggered";
    struct Expected
    {
        QString subject;
        QString text;
        QString picture;
    };
    const Expected expected[] = {
        {motion, "You have receiverd an alarm message from the Stairs channel of the Lobby device, triggering an "
                 "alarm of Motion Detect", ""},
        {motion, "You have receiverd an alarm message from the 4 channel of the Lobby device, triggering an alarm "
                 "of Motion Detect", ""},
        {motion, "You have receiverd an alarm message from the 2 channel of the Yard device, triggering an alarm "
                 "of Motion Detect", ""},
        {"Alarm: Video Lossis triggered", "You have receiverd an alarm message from the 1 channel of the  device, "
                                          "triggering an alarm of Video Loss", ""},
        {"Alarm: Multiple Facialis triggered", "You have receiverd an alarm message from the Door channel of the "
                                               "Lobby device, triggering an alarm of Multiple Facial",
         "/pictures/15/face.jpg"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].subject, expected[i].subject);
        EXPECT_EQ(sent[i].text, expected[i].text);
        EXPECT_EQ(sent[i].picture, expected[i].picture);
        EXPECT_EQ(sent[i].receivers, QStringList{"ops@example.com"});
        EXPECT_EQ(sent[i].host, "127.0.0.1");
    }
}

TEST_F(MessageCenterTest, WithoutMailSettingsNoMailIsQueued)
{
    AlarmSubscribeManage::getInstance()->saveSubscription(1, channel(15, 2, 1, {item(3, true, WeekSchedule::allArmed(), actions(false, true))}));
    alarm(15, 1, 3);
    pass();
    EXPECT_EQ(OPDealWith::getInstance()->queuedCount(), 0);
}

TEST_F(MessageCenterTest, ADispatcherMayChangeTheRegistrationsFromInsideItsCall)
{
    RecordingDispatcher first;
    RecordingDispatcher second;
    RecordingDispatcher late;
    first.onCall = [&](DEVICENOTICE*) {
        center->unregisterDispatcher(&first);
        center->unregisterDispatcher(&second);
        center->registerDispatcher(&late);
    };
    center->registerDispatcher(&first);
    center->registerDispatcher(&second);
    alarm(16, 0, 22);
    QList<DEVICENOTICE*> notices;
    common->TakeAlarmNotices(notices);
    ASSERT_EQ(notices.size(), 1);

    // On a thread of its own, so that a dispatch that locks itself out fails the test
    // instead of hanging it.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread dispatch([&] {
        center->dispatchAlarmMessage(notices.front());
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the dispatch deadlocked";
        std::_Exit(1);
    }
    dispatch.join();
    EXPECT_EQ(first.seen.size(), 1);
    EXPECT_TRUE(second.seen.isEmpty()) << "unregistered before its turn: not called";
    EXPECT_TRUE(late.seen.isEmpty()) << "registered during the pass: from the next alarm on";

    center->dispatchAlarmMessage(notices.front());
    EXPECT_EQ(late.seen.size(), 1);
    EXPECT_EQ(first.seen.size(), 1);
    notices.front()->Release();
}

}  // namespace
