// An alarm on a bound channel runs its event plan through the real facade and Nexcore: the
// scripted decoder receives one split and one polling list naming the source channel.
#include "AlarmPayloads.h"
#include "DecoderRelay.h"
#include "DeviceNotice.h"
#include "eventplan/SqlEventPlanDatabase.h"
#include "support/AlarmPipelineFixture.h"
#include "support/SqliteCli.h"
#include "support/SubscriptionHelpers.h"

#include <atomic>
#include <cstring>

namespace {

using subscription::channel;
using subscription::item;

class EventPlanEndToEndTest : public AlarmPipelineFixture
{
protected:
    void SetUp() override
    {
        AlarmPipelineFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before its members are used.
        if (HasFatalFailure())
            return;
        registry = CDevManager::GetInstance();
        QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    }
    int login(int id, int port, const QString& style, int devclass)
    {
        relaydouble::Device device;
        device.address = "127.0.0.1";
        device.port = port;
        device.user = "admin";
        device.password = "secret";
        device.channels = 4;
        relaydouble::AddDevice(device);
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("dev%1").arg(id);
        d.ip = "127.0.0.1";
        d.port = port;
        d.user = "admin";
        d.passwd = "secret";
        d.devclass = devclass;
        d.devstyle = style;
        d.addingMode = 1;
        d.videoInNum = 4;
        registry->AddDevice(d, true);
        // One call of the timer slot starts the login. The reply is taken in by the
        // onNoticeTimer() calls inside the wait.
        registry->SlotLoginTimer();
        EXPECT_TRUE(waitFor([&] {
            common->onNoticeTimer();
            return registry->IsDeviceOnline(id);
        }));
        return relaydouble::SessionOf("127.0.0.1", port);
    }
    CDevManager* registry = nullptr;
};

TEST_F(EventPlanEndToEndTest, AlarmOnABoundChannelPutsItOnTheDecoder)
{
    // Plan 1, armed all week, bound to motion (3) on channel 2 of camera 42, linked to decoder 77.
    QStringList sql;
    // The table statements come without a semicolon, and all statements are joined into one script
    // below.
    for (const QString& s : SqlEventPlanDatabase::tableStatements())
        sql << s + ";";
    // The schedule has one byte for each quarter of an hour: 7 days times 96 quarters is 672
    // bytes, all set to the same value.
    sql << QStringLiteral("insert into EventPlan values(1,'door',3,1,X'%1',1,'');")
               .arg(QString::fromLatin1(QByteArray(672, char(0xAF)).toHex()));
    // 420021 is the channel key: device 42, channel 002, type 1.
    sql << "insert into EPChannel values(1,1,420021,42,2,3,NULL,NULL);";
    // The linked decoders are stored as raw 4-byte little-endian integers, so 4d000000 is 77.
    sql << "insert into EPLinkSlave values(1,1,420021,42,X'4d000000');";
    ASSERT_TRUE(sqliteRows(programDir.filePath("db_eventplan.db"), sql.join(' ')).isEmpty());

    AlarmSubscribeManage::getInstance()->saveSubscription(1, channel(42, 2, 1, {item(3, true)}));
    // First use comes after the plan rows are in the file, so the plans are there when the manager
    // is created.
    EventPlanManage::getInstance();
    MessageCenter::getInstance()->start();
    const int camera = login(42, 8311, "IPC", 1);
    const int decoder = login(77, 8312, "SCD-4", 2);
    ASSERT_GT(camera, 0);
    ASSERT_GT(decoder, 0);
    // Clears what the two logins may have left behind, so the counts of one below refer to the
    // alarm alone.
    decoderdouble::Reset();
    std::atomic<bool> pollingReplied{false};
    // The direct connection runs the lambda inside the emit, while the notice is being handed out.
    // The flag is atomic because the emitting thread need not be this one.
    QObject::connect(common, &CCommon::signalDeviceNotice, common, [&](void* notice) {
        if (static_cast<DEVICENOTICE*>(notice)->nMsgId == LOT_Decode_PollingControl)
            pollingReplied = true;
    }, Qt::DirectConnection);

    // The relay counts channels from 0, so index 1 is channel 2 of the plan. The camera is named
    // by its session handle, not by id 42.
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, alarmtest::AlarmWords(camera, 1, 3, 1)));
    relaydouble::WaitEventsDelivered();
    // The polling list is waited for because it follows the split; once it has arrived, the split
    // can be checked without another wait.
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return decoderdouble::OperationsNamed("Polling").size() == 1;
    }, 15000));
    const auto splits = decoderdouble::OperationsNamed("SetSplit");
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0].handle, decoder);
    int32_t code = 0;
    std::memcpy(&code, splits[0].block.data(), 4);
    EXPECT_EQ(code, 1) << "one source, one window";
    const auto lists = decoderdouble::OperationsNamed("Polling");
    EXPECT_EQ(lists[0].handle, decoder);
    EXPECT_EQ(lists[0].values[0], 6);
    const auto& list = lists[0].block;
    // Fatal, because the reads below use fixed offsets into this block. It starts with a 4-byte
    // count and the entries follow.
    ASSERT_EQ(list.size(), 1267620u);
    int32_t count = 0, channelIndex = 0, port = 0;
    std::memcpy(&count, list.data(), 4);
    const unsigned char* entry = list.data() + 4; // the first entry
    // Offsets count from the start of the entry: channel index at 12, address at 28, port at 156
    // and password at 176. The numbers are copied out because the byte block promises no
    // alignment.
    std::memcpy(&channelIndex, entry + 12, 4);
    std::memcpy(&port, entry + 156, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(channelIndex, 1);
    EXPECT_EQ(port, 8311);
    EXPECT_STREQ(reinterpret_cast<const char*>(entry + 28), "127.0.0.1");
    EXPECT_STREQ(reinterpret_cast<const char*>(entry + 176), "secret");
    // The list's reply frees it in the facade: the test ends only once that reply has been
    // handed out (until then the block is Nexcore's, and would be reported as leaked).
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return pollingReplied.load();
    }, 15000));
}

}  // namespace
