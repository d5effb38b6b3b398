// The console's pages and widgets offscreen: the tool tree, the address editor, the disk
// rows and their operation boxes, the network page's DHCP switch, the record plan's day bars
// and day editor, the version page.
#include "AutoMaintenancedlg.h"
#include "CIPLineEdit.h"
#include "EncodeLimits.h"
#include "HddManageDlg.h"
#include "IVSDevice.h"
#include "PlanDlg.h"
#include "RecordPlanDlg.h"
#include "SimRecorder.h"
#include "TcpIpDlg.h"
#include "TimerSetDlg.h"
#include "TreeModel.h"
#include "VersionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QTableWidget>
#include <QTimeEdit>
#include <QValidator>

#include <cstring>
#include <memory>
#include <vector>

using namespace vistaconf;
using namespace vistaconf_test;

namespace {

void PutText(void* block, size_t offset, const char* text)
{
    std::strcpy(static_cast<char*>(block) + offset, text);
}

TEST(ToolTree, FiveGroupsEachWithItsPageAndTheIdsAsUserData)
{
    TreeModel model;
    model.load(QString());
    ASSERT_EQ(model.rowCount(), 5);
    const struct {
        int id;
        const char* text;
        int childId;
        const char* childText;
        const char* childTip;
    } rows[] = {{800, "System Config", 805, "Version", "Version"},
                {0, "Net Config", 1, "TCP/IP", "TCP/IP"},
                {100, "Encode Config", 101, "Encode Config", "Audio and Video Streams"},
                {900, "Rcord Config", 901, "Rcord Config", "Rcord Config"},
                {1000, "Storage Config", 1001, "Storage Management", "Storage Management"}};
    // Walks the tree the way a view does: a top-level index by row, then row 0 under that index as
    // parent. The first case reads 800 from the group and 805 from its page.
    for (int r = 0; r < 5; ++r) {
        const QModelIndex group = model.index(r, 0);
        EXPECT_EQ(group.data(Qt::UserRole).toInt(), rows[r].id);
        EXPECT_EQ(group.data(Qt::DisplayRole).toString(), rows[r].text);
        ASSERT_EQ(model.rowCount(group), 1);
        const QModelIndex page = model.index(0, 0, group);
        EXPECT_EQ(page.data(Qt::UserRole).toInt(), rows[r].childId);
        EXPECT_EQ(page.data(Qt::DisplayRole).toString(), rows[r].childText);
        EXPECT_EQ(page.data(Qt::ToolTipRole).toString(), rows[r].childTip);
        // The parent of the page must compare equal to the index it was reached through, and a
        // group must report an invalid parent, which is how Qt's views recognise the top level.
        EXPECT_EQ(model.parent(page), group);
        EXPECT_FALSE(model.parent(group).isValid());
    }
    // A group's tip is separate from its page's: row 2 gives "Encode Config" while the page under
    // it gives "Audio and Video Streams".
    EXPECT_EQ(model.index(2, 0).data(Qt::ToolTipRole).toString(), "Encode Config");
    EXPECT_FALSE(model.index(5, 0).isValid());
    EXPECT_EQ(model.columnCount(), 1);
}

TEST(ToolTree, BrokenOrEmptyXmlGivesAnEmptyTree)
{
    // The second text opens a valid tool and then closes it with the wrong tag, so a parser that
    // stops at the error must also drop what it had read by then.
    for (const char* xml : {"", "<tools><tool><ID>1</tool>", "not xml at all"}) {
        TreeModel model;
        model.loadText(xml);
        EXPECT_EQ(model.rowCount(), 0) << xml;
    }
    TreeModel model;
    // The parent ID 5 names no tool in the text, yet the tool still appears as a top-level row
    // with ID 7. The unknown element is skipped without costing the fields after it.
    model.loadText("<tools><tool><parentID>5</parentID><ID>7</ID><other>x</other><text>T</text></tool></tools>");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data(Qt::UserRole).toInt(), 7);
    EXPECT_EQ(model.index(0, 0).data(Qt::DisplayRole).toString(), "T");
}

TEST(AddressEditor, FillsFieldsFromDottedTextAndRefusesOutOfRangeParts)
{
    CIPLineEdit editor;
    // Text without dots is refused and leaves the four fields empty, which text() joins to three
    // bare dots.
    EXPECT_FALSE(editor.setText("19216811"));
    EXPECT_EQ(editor.text(), "...");
    EXPECT_TRUE(editor.setText("192.168.1.10"));
    EXPECT_EQ(editor.field(0)->text(), "192");
    EXPECT_EQ(editor.field(3)->text(), "10");
    EXPECT_EQ(editor.text(), "192.168.1.10");
    const QValidator* validator = editor.field(0)->validator();
    // Parts from 0 to 255 are acceptable. 256 and 300 have three digits and so fit the field's
    // length limit, which leaves it to the validator to refuse them.
    const struct {
        const char* text;
        bool acceptable;
    } parts[] = {{"0", true}, {"255", true}, {"249", true}, {"256", false}, {"1000", false}, {"300", false}};
    for (const auto& part : parts) {
        // validate() takes the text and the cursor position by non-const reference, so both need a
        // local variable.
        QString text = part.text;
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, part.acceptable) << part.text;
    }
    EXPECT_EQ(editor.field(0)->maxLength(), 3);
}

// Builds a disk record from the number of disks in its two lists. A negative number marks the list
// as absent and leaves it zeroed; 0 would be a list that is present but empty.
DiskData Disks(int first, int second)
{
    DiskData record;
    std::memset(&record, 0, sizeof record);
    // A list is a 4-byte count followed by 12-byte entries: total at 0, free at 4, the state byte
    // at 8 and the disk's index at 9. Entry 1 therefore has its total at 16 and its state at 24.
    auto fill = [](uint8_t* list, int count) {
        // The count is written as given while the entries stop at 256, so Disks(300, -1) claims
        // more disks than it holds. That is the input for the page's own limit.
        std::memcpy(list, &count, 4);
        for (int i = 0; i < count && i < 256; ++i) {
            const uint32_t total = 476000, free = 120000;
            std::memcpy(list + 4 + 12 * i, &total, 4);
            std::memcpy(list + 8 + 12 * i, &free, 4);
            list[12 + 12 * i] = static_cast<uint8_t>(i % 4);
            list[13 + 12 * i] = static_cast<uint8_t>(i);
        }
    };
    record.firstPresent = first >= 0;
    if (first >= 0)
        fill(reinterpret_cast<uint8_t*>(&record.firstList), first);
    record.secondPresent = second >= 0;
    if (second >= 0)
        fill(reinterpret_cast<uint8_t*>(&record.secondList), second);
    return record;
}

TEST(DiskPage, RowsOfBothListsAndTheTargetOfTheChosenRow)
{
    // The rows of the second list follow those of the first. With two disks and one disk, row 2 is
    // entry 0 of the second list and shows "Disk-1" again, because the label is the index within
    // its list plus one.
    HddManageDlg page(nullptr, 5, false);
    DiskData record = Disks(2, 1);
    page.set_config_data(&record, sizeof record);
    QTableWidget* table = page.table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), "Disk-1");
    // Entry i has state i % 4, so row 0 has state 0, shown as "Sleep", and row 1 has state 1,
    // shown as "Run".
    EXPECT_EQ(table->item(1, 1)->text(), "Run");
    EXPECT_EQ(table->item(0, 1)->text(), "Sleep");
    EXPECT_EQ(table->item(0, 2)->text(), "120000/476000MB");
    EXPECT_EQ(table->item(2, 0)->text(), "Disk-1");

    // The chosen row is turned back into a list and an index: row 2 lies past the two rows of the
    // first list, so it becomes target 1, index 0, while row 1 stays target 0, index 1.
    const struct {
        int row;
        int box;
        int target;
        int index;
    } cases[] = {{2, 0, 1, 0}, {1, 2, 0, 1}, {0, 3, 0, 0}};
    for (const auto& c : cases) {
        // The slot is called by name through the meta-object, as a click on the cell would reach
        // it. The row has to be chosen before a box is ticked, since a tick without a row raises a
        // message.
        QMetaObject::invokeMethod(&page, "onClickedItem", Q_ARG(int, c.row), Q_ARG(int, 1));
        page.box(c.box)->setChecked(true);
        DiskData out;
        ASSERT_EQ(page.get_config_data(&out, sizeof out), 1) << c.row;
        EXPECT_EQ(out.target, c.target);
        EXPECT_EQ(out.diskIndex, c.index);
        EXPECT_EQ(out.operation, c.box);
        EXPECT_EQ(out.parameter, 0);
    }
    // Ticking another box clears the first.
    page.box(0)->setChecked(true);
    // The last case left box 3 ticked, so the tick of box 0 and this one both replace an earlier
    // choice. The boxes behave as a group in which one at most is on.
    page.box(2)->setChecked(true);
    EXPECT_FALSE(page.box(0)->isChecked());
    EXPECT_TRUE(page.box(2)->isChecked());

    // The wrong size is ignored; a list count above 256 shows 256 rows.
    page.set_config_data(&record, 100);
    // Three rows are still there: a call with another size returns before it touches the table,
    // instead of clearing it.
    EXPECT_EQ(table->rowCount(), 3);
    DiskData big = Disks(300, -1);
    page.set_config_data(&big, sizeof big);
    EXPECT_EQ(table->rowCount(), 256);
    DiskData none = Disks(-1, -1);
    page.set_config_data(&none, sizeof none);
    EXPECT_EQ(table->rowCount(), 0);
}

TEST(DiskPage, TickingWithoutADiskAsksForOneAndRefreshClearsTheChoice)
{
    HddManageDlg page(nullptr, 5, false);
    DiskData record = Disks(2, 1);
    page.set_config_data(&record, sizeof record);
    {
        // The answerer must exist before the tick, because the message comes up during setChecked
        // itself. The inner scope ends it before the second answerer starts its own count.
        BoxAnswerer answerer(0x400);
        page.box(1)->setChecked(true);
        ASSERT_EQ(answerer.texts().size(), 1u);
        EXPECT_EQ(answerer.texts()[0], "Please Select HDD!");
    }
    // The refused tick is taken back, so the page holds neither a row nor an operation and
    // get_config_data returns 0, leaving nothing to send.
    EXPECT_FALSE(page.box(1)->isChecked());
    DiskData out;
    EXPECT_EQ(page.get_config_data(&out, sizeof out), 0);

    QMetaObject::invokeMethod(&page, "onClickedItem", Q_ARG(int, 0), Q_ARG(int, 0));
    EXPECT_EQ(page.get_config_data(&out, sizeof out), 0) << "no operation ticked";
    page.set_config_data(&record, sizeof record); // Refresh
    // A refill drops the chosen row, since the same row number may mean another disk in the new
    // list. The next tick therefore asks for a disk again.
    EXPECT_EQ(page.selectedRow(), -1);
    BoxAnswerer answerer(0x400);
    page.box(0)->setChecked(true);
    EXPECT_EQ(answerer.texts().size(), 1u);
}

// Builds a network record with two ports and card 0's settings. In the network block the address
// is at 32, the mask at 48, the gateway at 64, the flags at 82 and the physical address at 84. The
// optional report carries two further sets of three addresses.
TcpIpData NetRecord(uint8_t flags, bool report)
{
    TcpIpData record;
    std::memset(&record, 0, sizeof record);
    record.portCount = 2;
    PutText(record.network, 32, "192.168.1.64");
    PutText(record.network, 48, "255.255.255.0");
    PutText(record.network, 64, "192.168.1.1");
    // In the flags byte the value 2 is the DHCP switch and 4 is the device bit that a save keeps.
    // The tests add other bits to see them dropped.
    record.network[82] = flags;
    PutText(record.network, 84, "00:11:22:33:44:55");
    PutText(record.dns, 0, "8.8.8.8");
    record.reportPresent = report ? 1 : 0;
    if (report) {
        // The set from 8 on holds the static addresses and the set from 56 on those shown under
        // DHCP. The two differ from each other and from the network block, so an address on the
        // page tells which source it came from.
        PutText(record.report, 8, "10.0.0.5");
        PutText(record.report, 24, "255.0.0.0");
        PutText(record.report, 40, "10.0.0.1");
        PutText(record.report, 56, "172.16.0.9");
        PutText(record.report, 72, "255.255.0.0");
        PutText(record.report, 88, "172.16.0.1");
    }
    return record;
}

TEST(NetworkPage, DhcpCasesShowTheRightAddressesAndEditorState)
{
    // DHCP with a report shows the report's second set; without a report it falls back to the
    // network block. With DHCP off the network block is shown even when a report is present, and
    // the value 4 alone does not tick the box.
    const struct {
        uint8_t flags;
        bool report;
        bool checked;
        const char* ip;
        bool enabled;
    } cases[] = {{2, true, true, "172.16.0.9", false},
                 {2, false, true, "192.168.1.64", false},
                 {0, true, false, "192.168.1.64", true},
                 {4, false, false, "192.168.1.64", true}};
    for (const auto& c : cases) {
        // A new page for each case keeps the switch and the addresses of the previous case from
        // influencing this one.
        TcpIpDlg page(nullptr, 3, false);
        TcpIpData record = NetRecord(c.flags, c.report);
        page.set_config_data(&record, sizeof record);
        EXPECT_EQ(page.dhcpBox()->isChecked(), c.checked) << int(c.flags);
        EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), c.ip) << int(c.flags);
        for (int e = 0; e < TcpIpDlg::EditorCount; ++e)
            EXPECT_EQ(page.editor(e)->isEnabled(), c.enabled) << int(c.flags) << " editor " << e;
        EXPECT_EQ(page.portList()->count(), 2);
        EXPECT_EQ(page.portList()->itemText(1), "Port 2");
    }
    // Unchecking shows the static addresses of the report; the save clears the DHCP bit.
    TcpIpDlg page(nullptr, 3, false);
    // The flags are 10, DHCP plus a bit the page does not know. Unticking takes away the 2, and
    // the save drops the 8 as well, so the byte goes out as 0.
    TcpIpData record = NetRecord(2 | 8, true);
    page.set_config_data(&record, sizeof record);
    page.dhcpBox()->setChecked(false);
    EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), "10.0.0.5");
    EXPECT_TRUE(page.editor(TcpIpDlg::Dns1)->isEnabled());
    TcpIpData out;
    ASSERT_EQ(page.get_config_data(&out, sizeof out), 1);
    EXPECT_EQ(out.network[82], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.network + 32), "10.0.0.5");
    // DHCP on without the device bit: the shown addresses go out with bit 2.
    page.dhcpBox()->setChecked(true);
    ASSERT_EQ(page.get_config_data(&out, sizeof out), 1);
    EXPECT_EQ(out.network[82], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.network + 32), "172.16.0.9");
    // A buffer of another size or a null pointer is answered with 0, the same result as having
    // nothing to save.
    EXPECT_EQ(page.get_config_data(&out, 100), 0);
    EXPECT_EQ(page.get_config_data(nullptr, sizeof out), 0);
}

// Saving writes card 0's three addresses, its flags and the two DNS servers; every other byte of
// the network and DNS records goes back as it came, and of the flags only the device bit stays.
TEST(NetworkPage, ASaveKeepsEveryByteItDoesNotEdit)
{
    TcpIpData record;
    // The factor is odd, so the pattern repeats only after 256 bytes and neighbours differ. A byte
    // that was zeroed, shifted or copied from the wrong place then shows up in the comparison.
    for (size_t i = 0; i < sizeof record.network; ++i)
        record.network[i] = static_cast<uint8_t>(i * 13 + 5);
    for (size_t i = 0; i < sizeof record.dns; ++i)
        record.dns[i] = static_cast<uint8_t>(i * 11 + 1);
    std::memset(record.report, 0, sizeof record.report);
    record.portCount = 1;
    record.reportPresent = 0;
    // Clears the three 16-byte address fields from 32 to 79, so that the texts put there are
    // followed by zeros and not by the pattern.
    std::memset(record.network + 32, 0, 48);
    PutText(record.network, 32, "192.168.7.20");
    PutText(record.network, 48, "255.255.255.0");
    PutText(record.network, 64, "192.168.7.1");
    // The byte is 0x85. The DHCP bit is not in it, so the box stays unticked, and after the save
    // only the 4 is left.
    record.network[82] = 4 | 1 | 0x80;
    std::memset(record.network + 84, 0, 40);
    PutText(record.network, 84, "AA:BB:CC:DD:EE:FF");
    std::memset(record.dns, 0, 32);
    PutText(record.dns, 0, "1.1.1.1");
    PutText(record.dns, 16, "9.9.9.9");

    TcpIpDlg page(nullptr, 3, false);
    page.set_config_data(&record, sizeof record);
    EXPECT_FALSE(page.dhcpBox()->isChecked());
    EXPECT_EQ(page.editor(TcpIpDlg::Gateway)->text(), "192.168.7.1");
    EXPECT_EQ(page.editor(TcpIpDlg::Dns2)->text(), "9.9.9.9");
    EXPECT_EQ(page.physicalAddress(), "AA:BB:CC:DD:EE:FF");
    page.editor(TcpIpDlg::Ip)->setText("10.1.2.3");

    TcpIpData out;
    ASSERT_EQ(page.get_config_data(&out, sizeof out), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.network + 32), "10.1.2.3");
    EXPECT_EQ(out.network[82], 4);
    for (size_t i = 0; i < sizeof out.network; ++i) {
        // Bytes 32 to 79 are the three address fields, which a save may write anew, and byte 82 is
        // checked above. Bytes 80, 81 and 83 lie between edited fields and still have to match.
        if ((i < 32 || i >= 80) && i != 82) {
            ASSERT_EQ(out.network[i], record.network[i]) << "network byte " << i;
        }
    }
    for (size_t i = 32; i < sizeof out.dns; ++i)
        ASSERT_EQ(out.dns[i], record.dns[i]) << "DNS byte " << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(out.dns + 16), "9.9.9.9");
}

// The port list holds one entry per port of the record ("Port 1" ...), none for a count of 0,
// and a new fill replaces the old list; card 0's settings are shown and saved whatever the count.
TEST(NetworkPage, ThePortListFollowsThePortCountAndCard0IsKeptWithNoPort)
{
    TcpIpDlg page(nullptr, 3, false);
    // The same page takes the counts in turn: going from 3 to 0 shows that old entries are
    // removed, and going from 0 to 1 that the list fills again.
    for (const int count : {3, 0, 1}) {
        SCOPED_TRACE(count);
        TcpIpData record = NetRecord(0, false);
        record.portCount = count;
        page.set_config_data(&record, sizeof record);
        QStringList ports;
        for (int i = 0; i < page.portList()->count(); ++i)
            ports << page.portList()->itemText(i);
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            expected << QStringLiteral("Port %1").arg(i);
        EXPECT_EQ(ports, expected);
        EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), "192.168.1.64");
        page.editor(TcpIpDlg::Ip)->setText("192.168.1.70");
        TcpIpData out;
        ASSERT_EQ(page.get_config_data(&out, sizeof out), 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(out.network + 32), "192.168.1.70");
    }
}

TEST(DayBar, SpansPaintTheirMinutesAndRefuseWhatLiesOutside)
{
    PlanDlg bar(nullptr, false);
    const QRgb green = 0xFF00FF00;
    const QRgb bg = PlanDlg::kBackground;
    // The end minute is painted too, except that an end of 1440 stops at cell 1439. A start after
    // the end is swapped, so 1320 to 120 paints 120 to 1320, and equal ends paint one cell. A
    // start below 0, an end above 1440 or a row above 2 paints nothing at all, not a clipped part.
    const struct {
        int start, end, row;
        int firstPainted, lastPainted; // -1: nothing painted
    } cases[] = {{480, 1440, 0, 480, 1439},  {1320, 120, 1, 120, 1320}, {600, 600, 2, 600, 600},
                 {-1, 100, 0, -1, -1},       {0, 1441, 0, -1, -1},       {0, 10, 3, -1, -1}};
    for (const auto& c : cases) {
        // Row -1 stands for all three rows. Without this the span of the previous case would still
        // be there and fail the check of the other rows.
        bar.clearRow(-1);
        bar.setSpan(c.start, c.end, green, c.row);
        for (int r = 0; r < 3; ++r)
            for (int m = 0; m < PlanDlg::kMinutes; ++m) {
                const bool painted = c.firstPainted >= 0 && r == c.row && m >= c.firstPainted && m <= c.lastPainted;
                ASSERT_EQ(bar.cell(r, m), painted ? green : bg) << c.start << "-" << c.end << " row " << r << " m " << m;
            }
    }
    bar.clearRow(-1);
    bar.setSpan(0, 60, bg, 0);
    // Row -1 works for painting as well. Clearing row 1 afterwards must leave the red in its
    // neighbours.
    bar.setSpan(0, 60, 0xFFFF0000, -1);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(bar.cell(r, 30), 0xFFFF0000u);
    bar.clearRow(1);
    EXPECT_EQ(bar.cell(1, 30), bg);
    EXPECT_EQ(bar.cell(0, 30), 0xFFFF0000u);
}

// Builds a plan record on the heap. A channel takes 1184 bytes: a 4-byte word, seven days of 168
// bytes starting with Sunday, and another 4-byte word. A day is six periods of 28 bytes.
std::unique_ptr<RecordPlanData> PlanRecord(int channels)
{
    auto record = std::make_unique<RecordPlanData>();
    std::memset(record.get(), 0, sizeof *record);
    record->channelCount = channels;
    // Channel 0, Sunday period 0: 22:00-02:00 with all three types; period 1 08:00-24:00 regular.
    const int32_t first[7] = {7, 22, 0, 0, 2, 0, 0};
    // A period is seven 32-bit words: the type flags, then hour, minute and second of the start
    // and of the end. The value 4 is regular recording and 3 is motion and alarm together, so 7 is
    // all three.
    const int32_t second[7] = {4, 8, 0, 0, 24, 0, 0};
    std::memcpy(record->plan + 4, first, sizeof first);
    std::memcpy(record->plan + 4 + 28, second, sizeof second);
    // Channel 1, Sunday: a section with absurd hours is kept but not drawn.
    const int32_t absurd[7] = {4, 0x7FFFFFFF, 0, 0, 5, 0, 0};
    // Skips the whole of channel 0 and the leading word of channel 1. The start hour is the
    // largest 32-bit value, so turning it into minutes without a range check would overflow.
    std::memcpy(record->plan + 1184 + 4, absurd, sizeof absurd);
    return record;
}

TEST(RecordPlanPage, ChannelListBarsAndTheDayEditor)
{
    // The list is held between 0 and 32 entries whatever the record claims: 40 channels give 32
    // and -3 gives none.
    const struct {
        int channels;
        int listed;
    } counts[] = {{0, 0}, {4, 4}, {40, 32}, {-3, 0}};
    for (const auto& c : counts) {
        RecordPlanDlg page(nullptr, 3, false);
        auto record = PlanRecord(c.channels);
        page.set_config_data(record.get(), sizeof *record);
        // The test waits for the list instead of reading it straight after the call, so it does
        // not depend on the fill being complete when set_config_data returns.
        ASSERT_TRUE(WaitUntil([&] { return page.channelList()->count() == c.listed; })) << c.channels;
        if (c.listed == 0) {
            // With no channel there is no plan to edit, so asking for a day must leave the editor
            // hidden.
            page.SetTimerPlanMon();
            EXPECT_FALSE(page.editor()->isVisible());
        }
    }

    RecordPlanDlg page(nullptr, 3, false);
    auto record = PlanRecord(4);
    page.set_config_data(record.get(), sizeof *record);
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
    PlanDlg* sunday = page.dayBar(0);
    for (int r = 0; r < 3; ++r) {
        // The period 22:00-02:00 gives minutes 1320 and 120, which the bar paints as 120 to 1320
        // in the same day. Both ends are painted in the three rows, and minute 119 is not.
        EXPECT_NE(sunday->cell(r, 120), PlanDlg::kBackground) << r;
        EXPECT_NE(sunday->cell(r, 1320), PlanDlg::kBackground) << r;
        EXPECT_EQ(sunday->cell(r, 119), r == 0 ? PlanDlg::kBackground : PlanDlg::kBackground) << r;
    }
    // Row 0 belongs to regular recording and reaches the end of the day through the second period,
    // 08:00-24:00. Row 1 has only the first period and ends at 1320.
    EXPECT_EQ(sunday->cell(0, 1439), 0xFF00FF00u);
    EXPECT_EQ(sunday->cell(1, 1439), PlanDlg::kBackground);

    // The editor shows 24:00 as 23:59:59 and writes it back as 24:00:00; Cancel changes nothing.
    page.SetTimerPlanSun();
    TimerSetDlg* editor = page.editor();
    // QTime has no 24:00, so the last second of the day stands in for it in the editor.
    EXPECT_EQ(editor->endEditor(1)->time(), QTime(23, 59, 59));
    // The day being edited is ticked and locked, so a save cannot leave it out. The box for all
    // days ticks the other six.
    EXPECT_TRUE(editor->dayBox(0)->isChecked());
    EXPECT_FALSE(editor->dayBox(0)->isEnabled());
    editor->allBox()->setChecked(true);
    for (int d = 1; d < 7; ++d)
        EXPECT_TRUE(editor->dayBox(d)->isChecked()) << d;
    editor->close_plan();
    auto out = std::make_unique<RecordPlanData>();
    ASSERT_EQ(page.get_config_data(out.get(), sizeof *out), 1);
    // The six extra days were ticked when the editor was closed, so an equal record shows that the
    // ticks alone copy nothing.
    EXPECT_EQ(std::memcmp(out.get(), record.get(), sizeof *out), 0);

    // Unchecking all boxes of a row clears its flags and keeps its times.
    page.SetTimerPlanSun();
    for (int c = 0; c < 3; ++c)
        editor->typeBox(0, c)->setChecked(false);
    editor->save_plan();
    // Row 1 is the one to watch: at minute 1320 it was painted by the edited period alone. Row 0
    // stays green there because 08:00-24:00 covers it.
    ASSERT_TRUE(WaitUntil([&] { return sunday->cell(1, 1320) == PlanDlg::kBackground; }));
    ASSERT_EQ(page.get_config_data(out.get(), sizeof *out), 1);
    const int32_t cleared[7] = {0, 22, 0, 0, 2, 0, 0};
    EXPECT_EQ(std::memcmp(out->plan + 4, cleared, sizeof cleared), 0);
    // The untouched second period must come back with the hour 24, not as the 23:59:59 that the
    // editor showed.
    const int32_t endOfDay[7] = {4, 8, 0, 0, 24, 0, 0};
    EXPECT_EQ(std::memcmp(out->plan + 4 + 28, endOfDay, sizeof endOfDay), 0);

    // Channel 2 (index 1): the absurd section draws nothing and nothing crashes.
    page.channelList()->setCurrentIndex(1);
    // The day bars are shared by the channels and redrawn on a change, so the check has to wait
    // until the page has moved to the new channel.
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 1; }));
    for (int m = 0; m < PlanDlg::kMinutes; m += 60)
        EXPECT_EQ(sunday->cell(0, m), PlanDlg::kBackground) << m;

    // A new fill discards the unsaved edits and shows channel 1.
    page.set_config_data(record.get(), sizeof *record);
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
    // The edit cleared the flags in the page's own copy and not in the record passed in, so
    // filling from that record again brings the painted period back.
    EXPECT_NE(sunday->cell(1, 1320), PlanDlg::kBackground);
}

// A day saved in the editor is copied to the ticked days of the same channel; every other byte
// of the record (the kept words around each channel's plan, the other days and channels) goes
// back unchanged.
TEST(RecordPlanPage, ASavedDayIsCopiedToTheTickedDaysAndNothingElseChanges)
{
    auto record = std::make_unique<RecordPlanData>();
    record->channelCount = 4;
    // Fills the other days and channels with bytes that make no sensible times. The page has to
    // carry them through unchanged even where it cannot show them.
    for (size_t i = 0; i < sizeof record->plan; ++i)
        record->plan[i] = static_cast<uint8_t>(i * 7 + 3);
    // Channel 2 (index 1), Wednesday: 06:30-18:15 regular, 20:00-24:00 motion and alarm, and
    // four periods without a type.
    const int32_t wednesday[6][7] = {{4, 6, 30, 0, 18, 15, 0}, {3, 20, 0, 0, 24, 0, 0}, {0, 1, 2, 3, 4, 5, 6},
                                     {0, 1, 2, 3, 4, 5, 6},    {0, 1, 2, 3, 4, 5, 6},  {0, 1, 2, 3, 4, 5, 6}};
    // Gives the first byte of a day's plan: Wednesday, day 3, of channel index 1 is at 1184 + 4 +
    // 504 = 1692. The array above is 6 * 7 * 4 = 168 bytes, exactly one day.
    auto day = [](RecordPlanData* r, int channel, int d) { return r->plan + channel * 1184 + 4 + d * 168; };
    std::memcpy(day(record.get(), 1, 3), wednesday, sizeof wednesday);

    RecordPlanDlg page(nullptr, 3, false);
    page.set_config_data(record.get(), sizeof *record);
    // The list must be filled before an entry is chosen from it, and a fill that finished later
    // could set the channel back to 0.
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
    page.channelList()->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 1; }));
    EXPECT_EQ(page.dayBar(3)->cell(0, 6 * 60 + 30), 0xFF00FF00u);

    page.SetTimerPlanWed();
    TimerSetDlg* editor = page.editor();
    EXPECT_EQ(editor->endEditor(1)->time(), QTime(23, 59, 59));
    editor->dayBox(0)->setChecked(true);
    editor->dayBox(5)->setChecked(true);
    editor->save_plan();
    // Friday's bar is checked at minute 390, 06:30, where the first period of the copied Wednesday
    // begins.
    ASSERT_TRUE(WaitUntil([&] { return page.dayBar(5)->cell(0, 6 * 60 + 30) == 0xFF00FF00u; }));
    // 21:00 is minute 1260, inside the period 20:00-24:00 with the flags 3, so the third row is
    // red on the copied Sunday.
    EXPECT_EQ(page.dayBar(0)->cell(2, 21 * 60), 0xFFFF0000u);

    auto expected = std::make_unique<RecordPlanData>();
    // The expected record is the input with Wednesday's 168 bytes laid over Sunday and Friday.
    // Wednesday itself stays as it was: 24:00 is written back as 24 and the four periods without a
    // type keep their times.
    std::memcpy(expected.get(), record.get(), sizeof *expected);
    std::memcpy(day(expected.get(), 1, 0), wednesday, sizeof wednesday);
    std::memcpy(day(expected.get(), 1, 5), wednesday, sizeof wednesday);
    auto out = std::make_unique<RecordPlanData>();
    ASSERT_EQ(page.get_config_data(out.get(), sizeof *out), 1);
    for (size_t i = 0; i < sizeof out->plan; ++i)
        ASSERT_EQ(out->plan[i], expected->plan[i]) << "byte " << i;
    EXPECT_EQ(out->channelCount, 4);
}

TEST(VersionText, BuildDateWithoutLeadingZerosAndCutAtACharacterBoundary)
{
    std::vector<uint8_t> state(1000, 0);
    // The date packs the year into the upper 16 bits, then the month and the day into a byte each,
    // so 2024, 1 and 5 come out as 2024-1-5.
    const uint32_t date = (2024u << 16) | (1u << 8) | 5u;
    std::memcpy(state.data() + 216, &date, 4);
    std::strcpy(reinterpret_cast<char*>(state.data() + 88), "V5.2.0");
    EXPECT_EQ(VersionText(state.data()), QByteArray("V5.2.0,Build:2024-1-5"));

    // A version field filled to its end (no zero inside) with three-byte characters: the text
    // is read within the field and cut to 127 bytes without splitting a character.
    for (int i = 0; i < 128; i += 3)
        std::memcpy(state.data() + 88 + i, "\xe4\xb8\xad", std::min(3, 128 - i));
    // The field runs from 88 to 215 and the date follows directly at 216. Its 128 bytes hold 42
    // whole characters, 126 bytes, and two bytes of another, so a plain cut at 127 would end
    // inside a character.
    const QByteArray text = VersionText(state.data());
    EXPECT_LE(text.size(), 127);
    EXPECT_EQ(text.size() % 3, 0);
    // A broken character would decode to the replacement character and encode to different bytes,
    // so an unchanged round trip shows that the end is whole.
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text) << "no character is split";
}

TEST(DiskPage, NegativeCountsShowNoRows)
{
    HddManageDlg page(nullptr, 5, false);
    DiskData record = Disks(1, 1);
    const int32_t negative = -5;
    // Overwrites only the count of the first list, which stays marked as present. It must read as
    // empty, leaving the single row of the second list.
    std::memcpy(&record.firstList, &negative, 4);
    page.set_config_data(&record, sizeof record);
    EXPECT_EQ(page.table()->rowCount(), 1);
}

TEST(VersionPage, ShowsTheRecordAndIgnoresAnotherSize)
{
    VersionDlg page(nullptr, 1, false);
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(page.valueText(row).isEmpty());
    VersionData record;
    std::memset(&record, 0, sizeof record);
    record.videoInputs = 16;
    record.alarmOutputs = 2;
    // The serial fills its 48 bytes completely, so the page must stop at the end of the field;
    // reading on to the next zero would bring in bytes of other fields.
    std::memset(record.serial, 'S', sizeof record.serial); // no terminating zero inside the field
    std::strcpy(record.version, "V5.2.0,Build:2024-1-5");
    page.set_config_data(&record, sizeof record);
    EXPECT_EQ(page.valueText(0), "V5.2.0,Build:2024-1-5");
    EXPECT_EQ(page.valueText(1), QString(48, 'S'));
    EXPECT_EQ(page.valueText(2), "16");
    EXPECT_EQ(page.valueText(5), "2");
    // The changed value makes the refusal visible: had the record been taken despite the size of
    // 1000, row 2 would show 1.
    record.videoInputs = 1;
    page.set_config_data(&record, 1000);
    EXPECT_EQ(page.valueText(2), "16");
    // The page only displays, so it has nothing to save even into a buffer of the right size.
    EXPECT_EQ(page.get_config_data(&record, sizeof record), 0);
}

// Answers every text of the maintenance page with a marked copy, to show which texts pass
// through translation.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Only texts looked up under this page's class name are marked. A null string tells Qt
        // that there is no translation here, and the source text is used.
        if (QLatin1String(context) != QLatin1String("vistaconf::AutoMaintenancedlg"))
            return QString();
        return QStringLiteral("~") + QString::fromUtf8(source);
    }
    // A translator that has loaded no file counts as empty by default, and installTranslator
    // checks for that, so the answer has to be overridden.
    bool isEmpty() const override { return false; }
};

// Puts the kind of widget in front of its text, so one comparison checks both. An empty cell, or
// one holding a layout or spacer, gives a marker instead of a null dereference.
QString CellText(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    if (!item || !item->widget())
        return QStringLiteral("<none>");
    if (auto* label = qobject_cast<QLabel*>(item->widget()))
        return QStringLiteral("label:") + label->text();
    if (auto* box = qobject_cast<QComboBox*>(item->widget()))
        return QStringLiteral("box:") + box->currentText();
    return QStringLiteral("<other>");
}

TEST(MaintenancePage, ScheduleAndHourRowsAndARebootRowOfItsOwn)
{
    AutoMaintenancedlg page(nullptr, 0, false);
    auto* grid = page.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->contentsMargins(), QMargins(100, 40, 200, 40));
    EXPECT_EQ(grid->horizontalSpacing(), 20);
    EXPECT_EQ(grid->verticalSpacing(), 20);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(CellText(grid, 0, 0), "label:Auto-Reboot System");
    EXPECT_EQ(CellText(grid, 0, 1), "box:Never");
    EXPECT_EQ(CellText(grid, 1, 0), "label:At");
    EXPECT_EQ(CellText(grid, 1, 1), "box:02:00");

    auto* schedule = qobject_cast<QComboBox*>(grid->itemAtPosition(0, 1)->widget());
    auto* hour = qobject_cast<QComboBox*>(grid->itemAtPosition(1, 1)->widget());
    const QStringList days{"Never",         "Everyday",        "Every Sunday",
                           "Every Monday",  "Every Tuesday",   "Every Wednesday",
                           "Every Thursday", "Every Friday",   "Every Saturday"};
    ASSERT_EQ(schedule->count(), days.size());
    for (int i = 0; i < days.size(); ++i)
        EXPECT_EQ(schedule->itemText(i), days[i]) << i;
    ASSERT_EQ(hour->count(), 24);
    EXPECT_EQ(hour->itemText(0), "00:00");
    EXPECT_EQ(hour->itemText(9), "09:00");
    EXPECT_EQ(hour->itemText(23), "23:00");
    EXPECT_TRUE(schedule->styleSheet().contains(":/Vistaconf/combox_down"));
    EXPECT_TRUE(hour->styleSheet().contains(":/Vistaconf/combox_hover"));

    // The Reboot button is not in the grid: its own row below, 200 pixels in, then a stretch.
    auto* reboot = page.findChild<QPushButton*>();
    ASSERT_NE(reboot, nullptr);
    EXPECT_EQ(reboot->text(), "Reboot");
    EXPECT_EQ(reboot->size(), QSize(80, 23));
    EXPECT_EQ(grid->indexOf(reboot), -1);
    QHBoxLayout* row = nullptr;
    // A widget does not know which layout holds it, so the horizontal layouts of the page are
    // searched for the one that contains the button.
    for (auto* candidate : page.findChildren<QHBoxLayout*>()) {
        if (candidate->indexOf(reboot) >= 0)
            row = candidate;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins(), QMargins(200, 0, 0, 0));
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(0)->widget(), reboot);
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
    ASSERT_NE(row->parent(), nullptr);
    // The parent of a nested layout is the layout around it, which leads from the button's row to
    // the page's content column. There the grid and the row must have neighbouring positions.
    auto* content = qobject_cast<QBoxLayout*>(row->parent());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->indexOf(grid) + 1, content->indexOf(row)) << "the grid, then the Reboot row";

    // Pressing Reboot and choosing entries send nothing and write nothing.
    int requests = 0;
    QObject::connect(&page, &IVSDlg::refreshRequested, [&] { ++requests; });
    QObject::connect(&page, &IVSDlg::saveRequested, [&] { ++requests; });
    reboot->click();
    schedule->setCurrentIndex(4);
    hour->setCurrentIndex(7);
    EXPECT_EQ(requests, 0);
    // The bytes after the third start as zero, so checking the first and the fourth shows that
    // neither data nor zeros were written into the buffer.
    char record[64] = {1, 2, 3};
    EXPECT_EQ(page.get_config_data(record, sizeof record), 0);
    EXPECT_EQ(page.get_config_data(nullptr, 0), 0);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[3], 0);
}

TEST(MaintenancePage, EveryTextPassesThroughTranslation)
{
    MarkingTranslator translator;
    // The page looks its texts up while it is being built, so the translator has to be in place
    // before the constructor and can go right after it. Removing it at once also keeps it out of
    // later tests.
    QCoreApplication::installTranslator(&translator);
    AutoMaintenancedlg page(nullptr, 0, false);
    QCoreApplication::removeTranslator(&translator);
    auto* grid = page.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(CellText(grid, 0, 0), "label:~Auto-Reboot System");
    EXPECT_EQ(CellText(grid, 1, 0), "label:~At");
    EXPECT_EQ(CellText(grid, 0, 1), "box:~Never");
    auto* hour = qobject_cast<QComboBox*>(grid->itemAtPosition(1, 1)->widget());
    ASSERT_EQ(hour->count(), 24);
    // The hours are padded to two digits and marked once in front: hour 7 reads "~07:00".
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(hour->itemText(h), QString("~%1:00").arg(h, 2, 10, QChar('0'))) << h;
    EXPECT_EQ(page.findChild<QPushButton*>()->text(), "~Reboot");
}

// An encoding record of one group of four record channels, PAL, no input signals: 58,336
// bytes, the video standard at 0, the capability block at 1268.
struct EncodeRecord {
    // The record the limits work on, and its bytes, which the fixture fills by their offsets.
    EncodeData data{};
    // Points into this object's own data. A copied record would keep pointing at the bytes of the
    // one it was copied from, so pass it by reference.
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(&data);

    // Sets up one group with the given capacity, channel count and mode, then gives the four
    // channels a main stream at resolution 3 and an extra stream at resolution 4, both enabled at
    // 25 frames.
    EncodeRecord(int32_t capacity, uint16_t mode, uint16_t channels = 4)
    {
        put32(1268 + 144, 1);
        put32(1268 + 148, capacity);
        std::memcpy(bytes + 1268 + 152, &channels, 2);
        std::memcpy(bytes + 1268 + 154, &mode, 2);
        // The bit numbers are resolution indexes: the main stream may use 0, 3, 17 and 18, so from
        // 3 it can climb to 18 if the capacity allows.
        put32(1268 + 4, (1 << 3) | (1 << 0) | (1 << 17) | (1 << 18));
        for (int k = 0; k < 4; ++k) {
            setFormat(k, EncodeLimits::Main, 1, 25, 3);
            setFormat(k, EncodeLimits::Extra, 1, 25, 4);
        }
    }
    void put32(int offset, int32_t value) { std::memcpy(bytes + offset, &value, 4); }
    // For channel 2 and the extra stream this is 1932 + 768 + 108 = 2808.
    uint8_t* format(int k, EncodeLimits::Stream s)
    {
        // 32 channel blocks of 384 bytes from 1932; the main stream's format at 36 in its
        // block, the first extra stream's at 108.
        return bytes + 1932 + k * 384 + (s == EncodeLimits::Main ? 36 : 108);
    }
    // Within a format, byte 0 is the enable flag, byte 2 the frame rate and byte 4 the resolution
    // index. The bytes between them are left alone.
    void setFormat(int k, EncodeLimits::Stream s, uint8_t enabled, uint8_t fps, uint8_t resolution)
    {
        format(k, s)[0] = enabled;
        format(k, s)[2] = fps;
        format(k, s)[4] = resolution;
    }
    // Reads the capacity back from the record, because computing limits can rewrite it there.
    int32_t capacity() const
    {
        int32_t value;
        std::memcpy(&value, bytes + 1268 + 148, 4);
        return value;
    }
};

TEST(EncodeLimitsTable, BitRateRangesAndQuantisation)
{
    EncodeRecord record(1000000, 0);
    EncodeLimits limits(&record.data, false);
    const struct {
        int r, f, gop;
        int64_t lowest, highest;
    } cases[] = {{17, 25, 50, 1792, 10240}, {17, 0, 50, 0, 0}, {18, 25, 50, 1024, 8192}, {20, 25, 50, 512, 3072}};
    for (const auto& c : cases) {
        // Starting from -1 shows that both results are written even for a frame rate of 0, where
        // the range is 0 to 0.
        int64_t lowest = -1, highest = -1;
        limits.bitRateRange(c.r, c.f, c.gop, &lowest, &highest);
        EXPECT_EQ(lowest, c.lowest) << c.r << "/" << c.f;
        EXPECT_EQ(highest, c.highest) << c.r << "/" << c.f;
    }
    EXPECT_EQ(EncodeLimits::quantise(1000), 1024);
    EXPECT_EQ(EncodeLimits::quantise(3), 3);
    EXPECT_EQ(EncodeLimits::highestBit(0), 0);
    // Bits are counted from 0: 512 is the largest power of two in 1000, which is bit 9. Zero has
    // no bit set and gives 0 as well.
    EXPECT_EQ(EncodeLimits::highestBit(1000), 9);
    // Large products do not overflow.
    int64_t lowest = 0, highest = 0;
    limits.bitRateRange(15, 255, 1, &lowest, &highest);
    EXPECT_GT(highest, lowest);
}

TEST(EncodeLimitsTable, StepsUpOnlyWithinSixteenTimesThePixels)
{
    EncodeRecord record(1000000, 0);
    EncodeLimits limits(&record.data, false);
    const uint32_t small = (1u << 23) | (1u << 25) | (1u << 31) | (1u << 3);
    // A call moves one step up within the mask: 23 goes to 25, not straight to 31, and 25 then
    // goes to 31. From 3 the larger entries of the small mask are too far away, but 17 is within
    // reach. At the top entry nothing moves.
    const struct {
        int from;
        uint32_t mask;
        bool moves;
        int to;
    } cases[] = {{15, 0xFFFFFFFFu, false, 15}, {23, small, true, 25}, {25, small, true, 31},
                 {31, small, false, 31},      {3, small, false, 3},  {3, (1u << 3) | (1u << 17), true, 17},
                 {7, small, false, 7}};
    for (const auto& c : cases) {
        int r = c.from;
        // The resolution is passed in and out through the pointer, and it must keep its value when
        // the call reports no move.
        EXPECT_EQ(limits.stepUpResolution(&r, c.mask), c.moves) << c.from;
        EXPECT_EQ(r, c.to) << c.from;
    }
}

TEST(EncodeLimitsTable, GroupsCapacitiesAndFrameRates)
{
    {
        // No groups: every stream is unaffordable; the main's flag is cleared only with X.
        EncodeRecord record(0, 0);
        record.put32(1268 + 144, 0);
        // Both turns share one record, so the order matters: the turn with false leaves the flag
        // at 1, and the turn with true then clears it. The other way round, the flag would already
        // be 0 when false is tested.
        for (bool x : {false, true}) {
            EncodeLimits limits(&record.data, x);
            int resolution = 0, rate = 0;
            limits.computeStreamLimits(1, EncodeLimits::Main, &resolution, &rate);
            // A stream that cannot be afforded still gets usable values: a rate of 1, not 0, and
            // the resolution 3 it already had.
            EXPECT_EQ(rate, 1);
            EXPECT_EQ(resolution, 3);
            EXPECT_EQ(record.format(1, EncodeLimits::Main)[0], x ? 0 : 1);
        }
    }
    {
        // A negative capacity is unlimited and is written back as such.
        EncodeRecord record(-1, 0);
        EncodeLimits limits(&record.data, true);
        int resolution = 0, rate = 0;
        limits.computeStreamLimits(0, EncodeLimits::Main, &resolution, &rate);
        // This is the largest signed 32-bit value. With so much capacity the main stream keeps 25
        // frames and climbs from 3 to 18, the highest bit of its mask.
        EXPECT_EQ(record.capacity(), 2147483647);
        EXPECT_EQ(rate, 25);
        EXPECT_EQ(resolution, 18);
    }
    {
        // Mode 1 with X clear: the other channels' mains are enabled while capacity remains.
        EncodeRecord record(20000000, 1);
        for (int k = 0; k < 4; ++k)
            record.format(k, EncodeLimits::Main)[0] = 0;
        EncodeLimits limits(&record.data, false);
        int resolution = 0, rate = 0;
        // The call is made for channel 0, whose own flag stays 0; only the mains of the three
        // other channels are switched on.
        limits.computeStreamLimits(0, EncodeLimits::Main, &resolution, &rate);
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(record.format(k, EncodeLimits::Main)[0], 1) << k;
        EXPECT_EQ(record.format(0, EncodeLimits::Main)[0], 0);
        EXPECT_GT(resolution, 0);
    }
    {
        // NTSC without input signals: main 25, extra up to 30.
        EncodeRecord record(-1, 0);
        record.put32(0, 1); // the video standard
        EncodeLimits limits(&record.data, true);
        int resolution = 0, rate = 0;
        limits.computeStreamLimits(2, EncodeLimits::Main, &resolution, &rate);
        EXPECT_EQ(rate, 25);
        // Reset so that the extra stream's results cannot be values left over from the main
        // stream.
        resolution = rate = 0;
        limits.computeStreamLimits(2, EncodeLimits::Extra, &resolution, &rate);
        EXPECT_EQ(rate, 30);
        EXPECT_EQ(limits.clampFrameRate(0), 1);
        EXPECT_EQ(limits.clampFrameRate(60), 30);
    }
    {
        // A main resolution index above 31 selects no extra mask: the extra does not step.
        EncodeRecord record(-1, 0);
        // The masks for the extra stream are 32-bit words starting at 16 in the capability block,
        // one for each main resolution. Opening the word for resolution 3 completely would let the
        // extra stream climb if that word were still used once the main stream is set to 40.
        record.put32(1268 + 16 + 4 * 3, -1);
        record.format(0, EncodeLimits::Main)[4] = 40;
        EncodeLimits limits(&record.data, true);
        int resolution = 0, rate = 0;
        limits.computeStreamLimits(0, EncodeLimits::Extra, &resolution, &rate);
        EXPECT_EQ(resolution, 4);
        // An index outside the table counts as one pixel, not zero.
        EXPECT_EQ(limits.pixelCount(40), 1u);
    }
}

} // namespace

// The tests need a main of their own, since Qt widgets can only be created once a QApplication
// exists and GoogleTest's ready-made main does not create one.
int main(int argc, char** argv)
{
    return RunTests(argc, argv);
}
