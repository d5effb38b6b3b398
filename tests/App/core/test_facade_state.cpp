// Values the facade keeps for the whole run and its static utilities.
#include "RecordText.h"
#include "SearchDeviceCount.h"
#include "support/CoreFixture.h"

#include <QSignalSpy>
#include <QTextCodec>

namespace {

class FacadeStateTest : public CoreFixture
{
};

TEST_F(FacadeStateTest, LoginUserFitsItsFieldsOrIsRefused)
{
    EXPECT_TRUE(common->SetLoginUser(QString(32, 'a'), "pw", 7));
    EXPECT_EQ(common->GetCurrentUserName(), QString(32, 'a')) << "a full field has no terminator";
    EXPECT_EQ(common->GetUserRights(), 7);

    const struct
    {
        QString name;
        QString password;
    } refused[] = {
        {QString(33, 'b'), "pw"},
        {QString(11, QChar(0x4E2D)), "pw"},  // 33 bytes in UTF-8
        {QString(), "pw"},
        {"carol", QString(65, 'x')},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(common->SetLoginUser(r.name, r.password, 1)) << r.name.toStdString();
        EXPECT_EQ(common->GetCurrentUserName(), QString(32, 'a')) << "the previous user stays";
        EXPECT_EQ(common->GetUserRights(), 7);
    }
    EXPECT_TRUE(common->SetLoginUser(QString::fromUtf8("José"), QString(64, 'x'), 3));
    QString name;
    EXPECT_TRUE(common->GetLoginUser(name));
    EXPECT_EQ(name, QString::fromUtf8("José"));

    common->UpdateCurrentUserRights("jose", 9);
    EXPECT_EQ(common->GetUserRights(), 3) << "names are compared exactly";
    common->UpdateCurrentUserRights(QString::fromUtf8("José"), 9);
    EXPECT_EQ(common->GetUserRights(), 9);
}

TEST_F(FacadeStateTest, PtzSpeedsExistForKindsOneToFour)
{
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_EQ(common->GetPtzSpeed(kind), 4);
    }
    EXPECT_EQ(common->GetPtzSpeed(0), 1);
    common->SetPtzSpeed(5, 9);
    EXPECT_EQ(common->GetPtzSpeed(5), 1);
    common->SetPtzSpeed(2, 7);
    EXPECT_EQ(common->GetPtzSpeed(2), 7);
    EXPECT_EQ(common->GetPtzSpeed(3), 4);

    EXPECT_FALSE(common->IsConfigImporting());
    common->SetConfigImporting(true);
    EXPECT_TRUE(common->IsConfigImporting());
    EXPECT_EQ(common->GetVisitorAlarmDevice(), 0);
}

TEST_F(FacadeStateTest, ChannelKeysSplitBackIntoTheirParts)
{
    // The largest device id whose keys still fit a signed 32-bit integer.
    const int maxDevice = (2147483647 - 9999) / 10000;
    for (int device : {0, 1, 7, 9998, 123456, maxDevice}) {
        for (int channel = 0; channel <= 999; ++channel) {
            for (int type = 0; type <= 9; ++type) {
                const int key = CCommon::MakeChannelKey(device, channel, type);
                int d = -1, c = -1, t = -1;
                CCommon::SplitChannelKey(key, d, c, t);
                ASSERT_EQ(d, device);
                ASSERT_EQ(c, channel);
                ASSERT_EQ(t, type);
            }
        }
    }
    EXPECT_EQ(CCommon::MakeChannelKey(12, 3, 1), 120031);
}

TEST_F(FacadeStateTest, GbkTextIsCutOnACharacterBoundary)
{
    const QString text = QString::fromUtf8("ab中文字");  // GBK: 2 + 3 * 2 bytes
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    CCommon::ToGbk(text, buffer, sizeof buffer);
    EXPECT_EQ(CCommon::FromGbk(QByteArray(buffer)), QString::fromUtf8("ab中")) << "5 bytes fit, half a character does not";
    char whole[16];
    CCommon::ToGbk(text, whole, sizeof whole);
    EXPECT_EQ(CCommon::FromGbk(QByteArray(whole)), text);
}

TEST_F(FacadeStateTest, SoundChannelIsReportedWithADeviceNumberAndAChannelFromOne)
{
    struct Case
    {
        const char* name;
        int result;
        QByteArray device;
        int channel;  // what Nexcore writes, from 0; -1 writes nothing
        int expectedDevice;
        int expectedChannel;
    };
    const Case cases[] = {
        {"live sound on device 12, channel 3 from 0", 0, "12", 3, 12, 4},
        {"a voice talk: no channel written", 0, "", -1, 0, -7},
        {"nothing open", -1, "", -1, 0, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->scriptSoundChannel(c.result, c.device, c.channel);
        int a = 0, b = 0, d = 0, device = -1, channel = -7, streamType = 0;
        intptr_t window = 0;
        EXPECT_EQ(common->GetSoundChannel(&a, &b, &d, &device, &channel, &window, &streamType), c.result);
        EXPECT_EQ(device, c.expectedDevice);
        EXPECT_EQ(channel, c.expectedChannel) << "a channel Nexcore did not write stays as it was";
    }
}

TEST_F(FacadeStateTest, DeviceCountReportsTotalAndOnlineOnRequest)
{
    SearchDeviceCount::setCycleMs(50);
    CDevManager* registry = CDevManager::GetInstance();
    QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    SearchDeviceCount* counter = SearchDeviceCount::getInstance();
    // The counter emits on its own thread: the results are collected on this one.
    QObject context;
    QList<QList<int>> results;
    QObject::connect(counter, &SearchDeviceCount::signalCountRes, &context,
                     [&](int total, int online) { results.append({total, online}); }, Qt::QueuedConnection);

    counter->requestCount();
    ASSERT_TRUE(waitFor([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0][0], 0);
    EXPECT_EQ(results[0][1], 0);

    for (int id = 1; id <= 3; ++id) {
        DeviceRecord d;
        d.deviceId = id;
        d.name = "D" + QString::number(id);
        registry->AddDevice(d, true);
    }
    Dorv_Proto_t ok{};
    ok.nMsgId = 401;
    RecordText::put(ok.byExtra, "2");
    deliver(ok);
    common->onNoticeTimer();

    counter->requestCount();
    counter->requestCount();
    counter->requestCount();
    ASSERT_TRUE(waitFor([&] { return results.size() >= 2; }));
    EXPECT_EQ(results[1][0], 3);
    EXPECT_EQ(results[1][1], 1);
    // Requests within one cycle give one result, and at most two cycles were hit; without a
    // request no further result comes, watched over four cycles.
    EXPECT_FALSE(waitFor([&] { return results.size() > 3; }, 4 * 50)) << results.size();
    SearchDeviceCount::destroyInstance();
    SearchDeviceCount::setCycleMs(2000);
}

}  // namespace
