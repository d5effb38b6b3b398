// The decoder node dialog over the real facade, registry and Nexcore with the scripted
// decoder: stored nodes, the master's node list (64 kept), the search with its duplicates
// and "-master" types, linking and unlinking with NvdNodeTable read by the sqlite3 tool
// (passwords sealed), the Status texts, and request buffers that outlive the dialog.
#include "DecoderRelay.h"
#include "ScriptedDatarelay.h"
#include "SecretBox.h"
#include "SqlDeviceDatabase.h"
#include "decoder/NVDConfigWidget.h"
#include "decoder/NVDEditWidget.h"
#include "decoder/NVDOperatorWidget.h"
#include "decoder/NvdBlocks.h"
#include "decoder/NvdReplyBuffers.h"
#include "support/ResourceFixture.h"
#include "../core/support/LogCapture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <cstring>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kMaster = 31;

std::vector<unsigned char> bytesOf(const void* p, size_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
}

NvdSearchRecord found(const char* ip, int port, const char* type)
{
    NvdSearchRecord r{};
    std::strncpy(r.ip, ip, sizeof r.ip - 1);
    r.port = port;
    r.webPort = 80;
    std::strncpy(r.devType, type, sizeof r.devType - 1);
    std::strncpy(r.mac, "00:11:22:33:44:55", sizeof r.mac - 1);
    return r;
}

class DecoderNodeDialogTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        common->StartNoticeTimer();
        decoderdouble::Reset();
        relaydouble::Device d;
        d.address = "10.2.2.2";
        d.port = 9300;
        d.user = "admin";
        d.password = "pw";
        relaydouble::AddDevice(d);
        DeviceRecord r;
        r.deviceId = kMaster;
        r.name = "wall";
        r.ip = "10.2.2.2";
        r.port = 9300;
        r.user = "admin";
        r.passwd = "pw";
        r.devclass = 2;
        r.devstyle = "NVD-MASTER";
        r.manufactory = 1;
        r.addingMode = 1;
        r.videoOutNum = 1;
        registry->AddDevice(r, true);
        emit common->signalAppInitFinished();
        ASSERT_TRUE(waitFor([&] { return registry->IsDeviceOnline(kMaster); }, 15000));
    }
    void TearDown() override
    {
        decoderdouble::Reset();
        ResourceFixture::TearDown();
    }
    void storeNode(const QString& ip, int port, const QString& mark = QString())
    {
        NvdNodeRecord n;
        n.name = ip;
        n.ip = ip;
        n.port = port;
        n.master = kMaster;
        n.user = "admin";
        n.pass = "Node-Pa55";
        n.mark = mark;
        SqlDeviceDatabase::instance()->addNvdNode(n);
    }
    bool pump(const std::function<bool()>& done, int ms = 5000)
    {
        return waitFor([&] {
            common->onNoticeTimer();
            return done();
        }, ms);
    }
    static QString status(NVDConfigWidget& d, int row)
    {
        return d.cellOf(row, 5)->label()->text();
    }
    static int countOps(const char* name) { return static_cast<int>(decoderdouble::OperationsNamed(name).size()); }
};

TEST_F(DecoderNodeDialogTest, StoredNodesShowAndTheNodeListKeeps64DistinctNodes)
{
    storeNode("10.3.0.1", 8000);
    storeNode("10.3.0.2", 8000, "net error, time out!");
    storeNode("10.3.0.3", 8000);
    NvdNodeStatusList list{};
    list.count = 70;  // more than the list holds: only its 64 entries count
    for (int i = 0; i < NvdNodeStatusList::kCapacity; ++i) {
        NvdNodeStatus& n = list.nodes[i];
        std::snprintf(n.nodeId, sizeof n.nodeId, "node-%d", i);
        std::snprintf(n.ip, sizeof n.ip, "10.3.0.%d", i + 1);
        n.port = 8000;
        n.status = i == 1 ? 3 : 0;
    }
    std::strcpy(list.nodes[63].nodeId, "node-0");  // repeats an earlier node id
    decoderdouble::Answer answer;
    answer.block = bytesOf(&list, sizeof list);
    decoderdouble::SetAnswer("QueryNode", answer);

    NVDConfigWidget dialog;
    dialog.setMasterId(kMaster);
    QTableWidget* managed = dialog.managedTable();
    ASSERT_EQ(managed->rowCount(), 3);
    EXPECT_EQ(managed->item(2, 0)->text(), "3");
    EXPECT_EQ(status(dialog, 0), "online");
    EXPECT_EQ(status(dialog, 1), "net error, time out!");
    // The password cell is masked and carries no tool tip.
    EXPECT_EQ(dialog.cellOf(0, 4)->label()->text(), QString(9, QChar(0x25CF)));
    EXPECT_TRUE(dialog.cellOf(0, 4)->label()->toolTip().isEmpty());
    EXPECT_EQ(rows("select count(*) from NvdNodeTable where pass like '%Node-Pa55%'"), QStringList{"0"});

    ASSERT_TRUE(pump([&] { return managed->rowCount() == 63; }));
    EXPECT_EQ(countOps("QueryNode"), 1);
    EXPECT_EQ(status(dialog, 1), "user or pass invalid");
    EXPECT_EQ(rows("select count(*) from NvdNodeTable where master = 31"), QStringList{"63"});
    EXPECT_EQ(rows("select nodeid from NvdNodeTable where ip = '10.3.0.3'"), QStringList{"node-2"});
    DeviceRecord master;
    ASSERT_TRUE(registry->GetDeviceInfo(kMaster, master));
    EXPECT_EQ(master.videoOutNum, 64);
}

TEST_F(DecoderNodeDialogTest, SearchLinkAndUnlink)
{
    decoderdouble::SetAnswer("QueryNode", decoderdouble::Answer{});
    NvdSearchRecord records[3] = {found("10.4.0.1", 8000, "NVD-3216"), found("10.4.0.1", 8000, "NVD-3216"),
                                  found("10.4.0.2", 8000, "NVD-3216-master")};
    decoderdouble::Answer search;
    search.block = bytesOf(records, sizeof records);
    search.writesValue = true;
    search.value = 3;
    decoderdouble::SetAnswer("EnableNode", search);
    decoderdouble::Answer link;
    link.writesText = true;
    link.text = "node-7";
    decoderdouble::SetAnswer("ModifyNode", link);

    NVDConfigWidget dialog;
    QSignalSpy listed(&dialog, &NVDConfigWidget::signalNodeStatusRefreshed);
    dialog.setMasterId(kMaster);
    // The master's (empty) node list has been applied before nodes are linked.
    ASSERT_TRUE(pump([&] { return listed.count() == 1; }));
    dialog.refreshButton()->click();
    EXPECT_FALSE(dialog.refreshButton()->isEnabled());
    dialog.refreshButton()->click();  // one search at a time
    QTableWidget* online = dialog.onlineTable();
    ASSERT_TRUE(pump([&] { return !dialog.isSearching(); }));
    EXPECT_EQ(countOps("EnableNode"), 1);
    ASSERT_EQ(online->rowCount(), 2) << "the repeated address is listed once";
    EXPECT_EQ(online->item(0, 2)->text(), "NVD-3216-master");
    EXPECT_EQ(online->item(1, 2)->text(), "NVD-3216-master");
    EXPECT_EQ(online->item(0, 3)->text(), "UnManaged");

    dialog.operatorOf(online, 0)->linkButton()->click();
    ASSERT_EQ(dialog.managedTable()->rowCount(), 1);
    EXPECT_EQ(online->rowCount(), 1);
    EXPECT_EQ(online->item(0, 0)->text(), "1");
    ASSERT_TRUE(pump([&] { return dialog.operatorOf(dialog.managedTable(), 0)->m_nodeId == "node-7"; }));
    EXPECT_EQ(status(dialog, 0), "online");
    EXPECT_EQ(rows("select ip, port, master, nodeid, user from NvdNodeTable"),
              QStringList{"10.4.0.1|8000|31|node-7|admin"});
    const QString sealed = rows("select pass from NvdNodeTable").value(0);
    EXPECT_TRUE(sealed.startsWith(SecretBox::kMarker));
    EXPECT_FALSE(sealed.contains("888888"));
    DeviceRecord master;
    ASSERT_TRUE(registry->GetDeviceInfo(kMaster, master));
    EXPECT_EQ(master.videoOutNum, 2);

    // A failed link keeps the node and shows why.
    link.result = -9998;  // reported as -9997
    link.text = "";
    decoderdouble::SetAnswer("ModifyNode", link);
    dialog.operatorOf(online, 0)->linkButton()->click();
    ASSERT_EQ(dialog.managedTable()->rowCount(), 2);
    ASSERT_TRUE(pump([&] { return status(dialog, 1) == "user or pass invalid!"; }));

    // Unlinking the first row sends its node id and returns the decoder to the online list.
    decoderdouble::SetAnswer("ModifyNode", decoderdouble::Answer{});
    const int before = countOps("ModifyNode");
    dialog.operatorOf(dialog.managedTable(), 0)->unlinkButton()->click();
    ASSERT_EQ(dialog.managedTable()->rowCount(), 1);
    EXPECT_EQ(dialog.managedTable()->item(0, 0)->text(), "1");
    EXPECT_EQ(dialog.cellOf(0, 1)->text(), "10.4.0.2");
    EXPECT_EQ(online->rowCount(), 1);
    ASSERT_TRUE(pump([&] { return countOps("ModifyNode") > before; }));
    const auto unlink = decoderdouble::OperationsNamed("ModifyNode").back();
    EXPECT_EQ(unlink.values.at(0), 2);
    EXPECT_EQ(unlink.text, "node-7");
    EXPECT_EQ(rows("select ip from NvdNodeTable"), QStringList{"10.4.0.2"});

    // Escape leaves the dialog open.
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DecoderNodeDialogTest, EveryKeyIsLoggedAndNoneClosesTheDialog)
{
    NVDConfigWidget dialog;
    dialog.setMasterId(kMaster);
    dialog.show();
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_A)}) {
        LogCapture log;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &press);
        EXPECT_TRUE(dialog.isVisible()) << key;
        EXPECT_TRUE(log.lines().contains("NVDConfigWidget::keyPressEvent---- " + QString::number(key)))
            << key << " " << log.lines().join('|').toStdString();
    }
}

TEST_F(DecoderNodeDialogTest, ABufferOutlivesTheDialogThatAskedAndRefreshReturnsAfterTheTimeOut)
{
    decoderdouble::SetAnswer("QueryNode", decoderdouble::Answer{});
    NvdReplyBuffers* buffers = NvdReplyBuffers::instance();
    const int before = buffers->pending();
    {
        NVDConfigWidget dialog;
        dialog.setMasterId(kMaster);
        dialog.refreshButton()->click();
        EXPECT_GE(buffers->pending(), before + 2);
    }
    // The replies still find their buffers, which go once they have been handed out.
    ASSERT_TRUE(pump([&] {
        QCoreApplication::processEvents();
        return buffers->pending() == before;
    }));

    // No reply within the wait: the busy state ends and the operator can search again.
    NVDConfigWidget dialog;
    dialog.refreshButton()->setEnabled(false);
    dialog.onSlotBusyTimeOutFunc();
    EXPECT_TRUE(dialog.refreshButton()->isEnabled());
    EXPECT_FALSE(dialog.isSearching());
}

TEST_F(DecoderNodeDialogTest, StatusTextsAndBlockSizes)
{
    EXPECT_EQ(sizeof(NvdSearchRecord), 400u);
    EXPECT_EQ(sizeof(NvdLinkBlock), 360u);
    EXPECT_EQ(sizeof(NvdNodeStatus), 332u);
    EXPECT_EQ(sizeof(NvdNodeStatusList), 21252u);
    const std::pair<int, const char*> links[] = {{1, "online"}, {-9998, "add failed!"}, {-9997, "user or pass invalid!"},
                                                 {-9996, "net error, time out!"}, {-9995, "locked!"},
                                                 {-9992, "not nvd device!"}, {-9991, "node exists!"},
                                                 {-9990, "added by other!"}, {7, "unknown"}};
    for (const auto& [value, text] : links)
        EXPECT_EQ(nvd::linkResultText(value), text) << value;
    const std::pair<int, const char*> states[] = {{0, "online"}, {2, "net error, time out!"}, {3, "user or pass invalid"},
                                                  {4, "not nvd device!"}, {5, "node exists!"}, {6, "added by other!"},
                                                  {1, "unknown"}};
    for (const auto& [value, text] : states)
        EXPECT_EQ(nvd::nodeStatusText(value), text) << value;
    EXPECT_EQ(NVDConfigWidget::defaultNodeUser(), "admin");
    EXPECT_EQ(NVDConfigWidget::defaultNodePassword(), "888888");
}

} // namespace
