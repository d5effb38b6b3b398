// The LAN search and reverse-registration pages over the real Nexcore and the scripted
// transport: the found list, the address segment filter, adding with one account, and the
// self-registered devices.
#include "GlobalDataCenter.h"
#include "RecordText.h"
#include "ScriptedDatarelay.h"
#include "search/OnlineDevicePage.h"
#include "search/OnlineDeviceTable.h"
#include "search/PassWordPage.h"
#include "search/ReverseRegisterPage.h"
#include "search/ReverseRegisterTable.h"
#include "support/ResourceFixture.h"
#include "tablecells/CheckBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <cstring>

namespace {

std::vector<unsigned char> entry(int maker, const char* ip, int port, const char* style, const char* serial,
                                 int registerMode = 0)
{
    std::vector<unsigned char> e(620, 0); // one search record
    std::memcpy(e.data(), &maker, 4);
    std::strncpy(reinterpret_cast<char*>(e.data() + 4), ip, 127);
    std::memcpy(e.data() + 132, &port, 4);
    std::strncpy(reinterpret_cast<char*>(e.data() + 520), style, 31);
    std::memcpy(e.data() + 552, &registerMode, 4);
    std::strncpy(reinterpret_cast<char*>(e.data() + 556), serial, 63);
    return e;
}

QStringList shownIps(const QTableWidget* table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r))
            out << table->item(r, 1)->text();
    }
    return out;
}

class SearchPagesTest : public ResourceFixture
{
protected:
    void TearDown() override
    {
        OnlineDevicePage::setAccountPrompt({});
        ResourceFixture::TearDown();
    }
    // Opens the LAN search as the view does and waits for both passes.
    std::unique_ptr<OnlineDevicePage> openSearch()
    {
        auto page = std::make_unique<OnlineDevicePage>();
        page->setDeviceClass(1);
        EXPECT_TRUE(waitFor([&] {
            common->onNoticeTimer();
            return !page->isSearching();
        }));
        return page;
    }
    void tick(QTableWidget* table, int row)
    {
        qobject_cast<CheckBox*>(table->cellWidget(row, 0))->innerCheckBox()->click();
    }
};

TEST_F(SearchPagesTest, FoundDevicesOfBothPassesAreListedInAddressOrder)
{
    addDevice(1, "Known", "192.168.1.20", 37777);
    relaydouble::SetSearchEntries({
        entry(1, "192.168.1.10", 37777, "IPC-A", "SN10"),
        entry(1, "192.168.1.9", 37777, "IPC-A", "SN9"),
        entry(1, "192.168.1.20", 37777, "IPC-A", "SN20"),   // registered already
        entry(1, "192.168.1.20", 37778, "IPC-A", "SN20b"),  // same address, other port
        entry(1, "192.168.1.30", 37777, "nvd-0404", "SN30"), // a decoder
        entry(2, "10.0.0.5", 37777, "Tav-4", "SN5"),
    });
    auto page = openSearch();
    EXPECT_EQ(shownIps(page->table()), QStringList({"192.168.1.9", "192.168.1.10", "192.168.1.20", "10.0.0.5"}));
    EXPECT_EQ(page->table()->item(2, 3)->text(), "37778");
    EXPECT_EQ(page->countLabel()->text(), "Search Device Number: 4");
    EXPECT_TRUE(page->addButton()->isEnabled());
}

TEST_F(SearchPagesTest, SegmentFilterByTable)
{
    std::vector<std::vector<unsigned char>> found;
    for (const char* ip : {"10.0.0.0", "10.0.0.1", "10.0.0.255", "10.0.1.0", "10.0.1.255", "192.168.1.1",
                           "192.168.1.2", "192.168.1.10", "192.168.1.11"})
        found.push_back(entry(1, ip, 80, "IPC", ip));
    relaydouble::SetSearchEntries(found);
    auto page = openSearch();
    const QStringList all = shownIps(page->table());
    ASSERT_EQ(all.size(), 9);

    const struct { const char* begin; const char* end; const char* message; QStringList shown; } cases[] = {
        {"192.168.1.1", "192.168.1.1", "Two equal ip!", all},
        {"192.168.1.10", "192.168.1.2", "", {"192.168.1.2", "192.168.1.10"}},
        {"192.168.1.2", "", "The last ip invalid!", {"192.168.1.2", "192.168.1.10"}},
        {"", "192.168.1.2", "The begin ip invalid!", {"192.168.1.2", "192.168.1.10"}},
        {"10.0.0.1", "10.0.1.255", "", {"10.0.0.1", "10.0.0.255", "10.0.1.255"}},
        {"172.16.0.1", "172.16.0.9", "no found!", {}},
        {"", "", "", all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " - " + c.end);
        asked.clear();
        page->beginEdit()->setText(c.begin);
        page->endEdit()->setText(c.end);
        page->searchButton()->click();
        EXPECT_EQ(lastAsked(), c.message);
        EXPECT_EQ(shownIps(page->table()), c.shown);
        if (std::strlen(c.message) == 0) {
            EXPECT_EQ(page->countLabel()->text(), QString("Search Device Number: %1").arg(c.shown.size()));
        }
    }
}

TEST_F(SearchPagesTest, AddingWithOneAccountStoresTheDevicesAndSealsTheDefaultAccount)
{
    relaydouble::SetSearchEntries({entry(1, "192.168.1.9", 37777, "IPC-A", "SN9"),
                                   entry(2, "10.0.0.5", 37777, "Tav-4", "SN5", 1)});
    auto page = openSearch();
    int prompts = 0;
    OnlineDevicePage::setAccountPrompt([&](QString& user, QString& password) {
        ++prompts;
        user = "operator";
        password = "Sup3r-secret";
        return true;
    });
    page->addButton()->click();
    EXPECT_EQ(lastAsked(), "No device is selected,please select again !");
    EXPECT_EQ(prompts, 0);
    tick(page->table(), 0);
    tick(page->table(), 1);
    page->addButton()->click();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(page->result(), 1);
    EXPECT_EQ(rows("SELECT name, ip, port, manufactory, addingMode, seqNum, user FROM DeviceTable ORDER BY deviceId"),
              QStringList({"192.168.1.9|192.168.1.9|37777|1|1|SN9|operator", "10.0.0.5|10.0.0.5|37777|2|3|SN5|operator"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DeviceTable WHERE passwd LIKE '%Sup3r%'"), QStringList({"0"}));
    QFile config(GlobalDataCenter::settingsFile());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    EXPECT_TRUE(text.contains("operator"));
    EXPECT_FALSE(text.contains("Sup3r-secret"));
}

TEST_F(SearchPagesTest, CancellingDuringASearchAsksFirst)
{
    OnlineDevicePage page;
    ASSERT_TRUE(page.isSearching());
    answerNext(ZMessageBox::No);
    page.slotCancel();
    EXPECT_EQ(lastAsked(), "Still searching,sure to cancel?");
    EXPECT_EQ(page.result(), 0);
}

TEST_F(SearchPagesTest, SelfRegisteredDevicesAreListedAndAdded)
{
    for (const char* serial : {"SN-B", "SN-A"}) {
        Dorv_Proto_t r{};
        r.nMsgId = LOT_DataCenter_RegisterDeviceOnline;
        RecordText::put(r.szDevId, QString("172.16.0.%1").arg(serial[3] == 'A' ? 1 : 2));
        RecordText::put(r.szText, serial);
        r.nParam2 = 37777;
        r.nParam3 = 1;
        deliver(r);
    }
    common->onNoticeTimer();
    ReverseRegisterPage page;
    page.setDeviceClass(1);
    page.slotBnClickedRefresh();
    ReverseRegisterTable* table = page.table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 4)->text(), "SN-A");
    EXPECT_EQ(table->item(0, 2)->text(), "decoder");
    EXPECT_EQ(page.countLabel()->text(), "Search Device Number: 2");
    EXPECT_TRUE(page.refreshButton()->isEnabled());

    OnlineDevicePage::setAccountPrompt([](QString& user, QString& password) {
        user = "admin";
        password = "pw";
        return true;
    });
    tick(table, 0);
    page.addButton()->click();
    EXPECT_EQ(page.result(), 1);
    EXPECT_EQ(rows("SELECT name, ip, seqNum, port, addingMode, manufactory FROM DeviceTable"),
              QStringList({"172.16.0.1|SN-A|SN-A|0|3|1"}));
    page.slotBnClickedRefresh();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 4)->text(), "SN-B");
}

TEST_F(SearchPagesTest, AtTheTimeOutTheListShowsWhatArrivedAndIsEnabledAgain)
{
    relaydouble::SetSearchEntries({entry(1, "192.168.1.10", 37777, "IPC-A", "SN10")});
    OnlineDeviceTable table;
    table.setDeviceClass(1);
    table.setSearchWaitMs(50);
    bool refreshed = false;
    QObject::connect(&table, &OnlineDeviceTable::signalRefreshSuccessful, [&] { refreshed = true; });
    table.startSearch();
    EXPECT_FALSE(table.isEnabled());
    // The replies are never handed over: only the time-out can end the search.
    ASSERT_TRUE(waitFor([&] { return !table.isSearching(); }));
    EXPECT_TRUE(table.isEnabled());
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(table.rowCount(), 0);
    common->onNoticeTimer();
    EXPECT_EQ(table.rowCount(), 0) << "late replies of an ended search are ignored";
}

TEST_F(SearchPagesTest, ASelfRegisteredDeviceRenamedOnAddingIsNotListedAgain)
{
    // A managed device already holds the name the registered one would get.
    addDevice(70, "172.16.0.9", "10.0.0.70", 8000);
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_RegisterDeviceOnline;
    RecordText::put(r.szDevId, QString("172.16.0.9"));
    RecordText::put(r.szText, "SN-R");
    r.nParam2 = 37777;
    r.nParam3 = 1;
    deliver(r);
    common->onNoticeTimer();
    ReverseRegisterPage page;
    page.setDeviceClass(1);
    page.slotBnClickedRefresh();
    ReverseRegisterTable* table = page.table();
    ASSERT_EQ(table->rowCount(), 1);
    OnlineDevicePage::setAccountPrompt([](QString& user, QString& password) {
        user = "admin";
        password = "pw";
        return true;
    });
    tick(table, 0);
    page.addButton()->click();
    EXPECT_EQ(rows("SELECT name, seqNum FROM DeviceTable WHERE addingMode = 3"),
              QStringList({"172.16.0.9(1)|SN-R"}));
    page.slotBnClickedRefresh();
    EXPECT_EQ(table->rowCount(), 0) << "the renamed device is known by its serial number";
}

} // namespace

namespace {

TEST_F(SearchPagesTest, TheLoginPromptNeedsAUserNameAndEndsWithOneOrMinusOne)
{
    struct Case { const char* user; const char* pass; int key; bool viaClose; int result; bool asks; };
    const Case cases[] = {
        {"", "pw", 0, false, 0, true},             // OK without a name: the notice, still open
        {"admin", "", 0, false, 1, false},          // an empty password is fine
        {"admin", "pw", Qt::Key_Enter, false, 1, false},  // the keypad's Enter accepts
        {"admin", "pw", Qt::Key_Escape, false, 0, false}, // Escape does nothing
        {"admin", "pw", 0, true, -1, false},        // Cancel and the title-bar close end with -1
    };
    for (const Case& c : cases) {
        asked.clear();
        PassWordPage page;
        page.show();
        page.userEdit()->setText(c.user);
        page.passwordEdit()->setText(c.pass);
        if (c.key) {
            QKeyEvent key(QEvent::KeyPress, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(&page, &key);
        } else if (c.viaClose) {
            emit page.signalClose();
        } else {
            page.okButton()->click();
        }
        EXPECT_EQ(page.isVisible(), c.result == 0) << c.user << " " << c.key;
        if (c.result != 0) {
            EXPECT_EQ(page.result(), c.result);
        }
        EXPECT_EQ(lastAsked() == "empty valid", c.asks);
        if (c.result == 1) {
            EXPECT_EQ(page.getUserName(), c.user);
            EXPECT_EQ(page.getPassWord(), c.pass);
        }
    }
    // A right-button drag leaves the window where it is.
    PassWordPage page;
    page.show();
    page.move(100, 100);
    const QPoint before = page.pos();
    QTest::mousePress(&page, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QMouseEvent move(QEvent::MouseMove, QPoint(150, 160), page.mapToGlobal(QPoint(150, 160)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &move);
    QTest::mouseRelease(&page, Qt::RightButton, Qt::NoModifier, QPoint(150, 160));
    EXPECT_EQ(page.pos(), before);
}

} // namespace
