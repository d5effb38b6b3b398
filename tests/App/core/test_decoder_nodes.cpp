// The decoder-node registry against the real Nexcore over the scripted transport: the three
// blocks a decoder reports, refreshed at login and dropped when it goes offline, replies meant
// for others left alone, and decoders found by a LAN search.
#include "DecoderRelay.h"
#include "NvdDataManager.h"
#include "RecordText.h"
#include "support/CoreFixture.h"

#include <QSignalSpy>

#include <cstring>

namespace {

class DecoderNodesTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        common->StartNoticeTimer();
    }
    void TearDown() override
    {
        NvdDataManager::destroyInstance();
        CoreFixture::TearDown();
    }
    static std::vector<unsigned char> pattern(unsigned char first, size_t n = 64)
    {
        std::vector<unsigned char> b(n);
        for (size_t i = 0; i < n; ++i)
            b[i] = static_cast<unsigned char>(first + i);
        return b;
    }
    // A decoder in the registry, logged in to the scripted transport.
    void loginDecoder(int id, int port)
    {
        relaydouble::Device d;
        d.address = "10.2.2.2";
        d.port = port;
        d.user = "admin";
        d.password = "pw";
        relaydouble::AddDevice(d);
        DeviceRecord r;
        r.deviceId = id;
        r.name = QStringLiteral("wall%1").arg(id);
        r.ip = "10.2.2.2";
        r.port = port;
        r.user = "admin";
        r.passwd = "pw";
        r.devclass = 2;
        r.devstyle = QStringLiteral("NVD-3216");
        r.manufactory = 1;
        r.addingMode = 1;
        CDevManager::GetInstance()->AddDevice(r, true);
        // The registry follows logins once the program's start-up has finished; its login
        // timer then logs the decoder in.
        emit common->signalAppInitFinished();
        ASSERT_TRUE(waitFor([&] { return CDevManager::GetInstance()->IsDeviceOnline(id); }, 15000));
    }
};

TEST_F(DecoderNodesTest, ThreeBlocksFollowTheDecodersLogin)
{
    decoderdouble::Answer node;
    node.block = pattern(1);
    decoderdouble::SetAnswer("QueryNode", node);
    decoderdouble::Answer monitor;
    monitor.block = pattern(50);
    decoderdouble::SetAnswer("QueryMonitorInfo", monitor);
    decoderdouble::Answer screens;
    screens.block = pattern(100);
    decoderdouble::SetAnswer("QueryVirtualMatrix", screens);
    NvdDataManager* m = NvdDataManager::getInstance();
    QSignalSpy nodeInfo(m, &NvdDataManager::signalRefreshNodeInfo);
    QSignalSpy virtualInfo(m, &NvdDataManager::signalRefreshVirtualInfo);
    QSignalSpy monitorInfo(m, &NvdDataManager::signalRefreshMonitorInfo);
    loginDecoder(31, 9300);
    // All three replies in, so that none comes after the offline notice below.
    ASSERT_TRUE(waitFor([&] { return nodeInfo.count() >= 1 && virtualInfo.count() >= 1 && monitorInfo.count() >= 1; },
                        15000));
    QList<NvdDataManager::Item> nodes, monitors, screensOut;
    m->getNodeInfo(nodes, 31);
    m->getMonitorInfo(monitors, 31);
    m->getNodes(screensOut, 0);
    ASSERT_EQ(nodes.size(), 1);
    ASSERT_EQ(monitors.size(), 1);
    ASSERT_EQ(screensOut.size(), 1);
    EXPECT_EQ(nodes[0].block.size(), 21252);
    EXPECT_EQ(static_cast<unsigned char>(nodes[0].block[0]), 1);
    EXPECT_EQ(static_cast<unsigned char>(monitors[0].block[1]), 51);
    EXPECT_EQ(screensOut[0].block.size(), 544772);
    EXPECT_EQ(static_cast<unsigned char>(screensOut[0].block[63]), 163);
    ASSERT_NE(m->getNode("31"), nullptr);
    EXPECT_EQ(m->getNode("32"), nullptr);
    // The queries went to the decoder with its login handle.
    EXPECT_FALSE(decoderdouble::OperationsNamed("QueryNode").empty());

    // Offline: its blocks go. The decoder stays unreachable, so that the registry's next login
    // attempt does not bring them back before they are looked at.
    relaydouble::SetReachable("10.2.2.2", 9300, false);
    DeviceRecord r;
    CDevManager::GetInstance()->GetDeviceInfo(31, r);
    Dorv_Proto_t offline{};
    offline.nMsgId = LOT_Alarm_DeviceAlarm;
    offline.nParam2 = 22;
    offline.nParam3 = 1;
    RecordText::put(offline.szDevId, QStringLiteral("31"));
    deliver(offline);
    ASSERT_TRUE(waitFor([&] {
        QList<NvdDataManager::Item> left;
        m->getNodes(left, 31);
        return left.isEmpty();
    }));

    // A login's second round of queries can answer after the decoder went: the answer is
    // dropped (its buffer freed), not taken as the decoder's blocks.
    QSignalSpy late(m, &NvdDataManager::signalRefreshNodeInfo);
    Dorv_Proto_t reply{};
    reply.nMsgId = LOT_Decode_QueryNVDecoder;
    reply.nParam1 = 0x4E564430;   // the registry's own tag, "NVD0"
    reply.nParam4 = reinterpret_cast<intptr_t>(allocNexcoreBlock(21252));
    RecordText::put(reply.szDevId, QStringLiteral("31"));
    deliver(reply);
    // A search that finds one decoder, behind it, shows when the late answer has been handled.
    auto* entry = static_cast<char*>(allocNexcoreBlock(620));
    std::memset(entry, 0, 620);
    std::strcpy(entry + 520, "NVD-3216");
    Dorv_Proto_t search{};
    search.nMsgId = LOT_DataCenter_SearchDevice;
    search.nParam7 = 1;
    search.nParam4 = reinterpret_cast<intptr_t>(entry);
    deliver(search);
    ASSERT_TRUE(waitFor([&] {
        QList<QByteArray> found;
        m->getFoundDecoders(found);
        return found.size() == 1;
    }));
    QList<NvdDataManager::Item> stale;
    m->getNodeInfo(stale, 31);
    EXPECT_TRUE(stale.isEmpty());
    EXPECT_EQ(late.count(), 0);
}

TEST_F(DecoderNodesTest, RepliesForOthersAndSearchResults)
{
    NvdDataManager* m = NvdDataManager::getInstance();
    // A reply tagged for someone else: not taken, its buffer left to its owner.
    static unsigned char foreign[64] = {9};
    Dorv_Proto_t reply{};
    reply.nMsgId = LOT_Decode_QueryNVDecoder;
    reply.nParam1 = 1;
    reply.nParam4 = reinterpret_cast<intptr_t>(foreign);
    RecordText::put(reply.szDevId, QStringLiteral("31"));
    deliver(reply);

    // A LAN search: the type text counts in any letter case.
    const int count = 3;
    // Search records of 620 bytes, the type text at 520.
    auto* entries = static_cast<char*>(allocNexcoreBlock(count * 620));
    std::memset(entries, 0, count * 620);
    const char* types[count] = {"DS-nvd-9", "IPC-1", "NVD-3216"};
    for (int i = 0; i < count; ++i)
        std::strcpy(entries + i * 620 + 520, types[i]);
    Dorv_Proto_t search{};
    search.nMsgId = LOT_DataCenter_SearchDevice;
    search.nParam7 = count;
    search.nParam4 = reinterpret_cast<intptr_t>(entries);
    deliver(search);
    QList<QByteArray> found;
    ASSERT_TRUE(waitFor([&] {
        m->getFoundDecoders(found);
        return found.size() == 2;
    }));
    int32_t first = 0;
    std::memcpy(&first, found[0].constData(), 4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(QByteArray(found[0].constData() + 520), "DS-nvd-9");
    QList<NvdDataManager::Item> nodes;
    m->getNodeInfo(nodes, 0);
    EXPECT_TRUE(nodes.isEmpty());
    EXPECT_EQ(foreign[0], 9);
    m->clearDevice(0);
    m->getFoundDecoders(found);
    EXPECT_TRUE(found.isEmpty());
}

}  // namespace
