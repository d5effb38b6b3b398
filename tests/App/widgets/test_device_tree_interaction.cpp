/*
 * Checks a DeviceTree widget against a fake registry: how it ticks, hides, filters, selects and
 * drags nodes, and which icon a channel gets. A test fills the registry before it loads the tree
 * that shows the data. It then acts on the widget, by setting item states and emitting item
 * signals, or on the registry, by emitting channel state reports. Results are read back from the
 * tree items, from signal spies and from the lists the tree returns. The registry is shared by
 * trees that live at the same time, so one report can reach several of them.
 */
#include "devicetree/DeviceTree.h"
#include "services/ChannelKey.h"
#include "support/CoreFakeRegistry.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::FakeRegistry;

// Reads the first argument of the newest emission. A spy that caught nothing and a signal that
// carried an empty list give the same result, so the tests also check the spy's count or the size
// of the list.
QList<TreeNodeData> lastList(QSignalSpy& spy)
{
    return spy.isEmpty() ? QList<TreeNodeData>() : spy.last().at(0).value<QList<TreeNodeData>>();
}

// Packs each node into one number so that lists can be compared in order: type 1, device 1,
// channel 2 gives 1000 + 10 + 2 = 1012. Channel numbers must stay below 10 to be told apart, since
// channel 11 of device 1 and channel 1 of device 2 both add 21.
QList<int> channelsOf(const QList<TreeNodeData>& list)
{
    QList<int> out;
    for (const TreeNodeData& d : list)
        out << d.nodeType * 1000 + d.deviceId * 10 + d.channel;
    return out;
}

// Holds the fake registry and at most one tree. The registry is declared first and is therefore
// destroyed last, after the tree and the scope object that point to it.
class DeviceTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { m_scoped = std::make_unique<coretest::ScopedRegistry>(&registry); }
    // The tree has to go while the fake registry is still installed. Left to the destructors the
    // order would be the reverse, because m_scoped is declared after the tree.
    void TearDown() override
    {
        tree.reset();
        m_scoped.reset();
    }
    DeviceTree& makeTree(int mode, bool checkable = false, bool groupSet = false)
    {
        // A second call in the same test destroys the earlier tree, and references and items taken
        // from it with it. Tests that need two trees at once create the others as local variables.
        tree = std::make_unique<DeviceTree>();
        tree->setCheckable(checkable, groupSet);
        tree->loadTree(mode);
        return *tree;
    }
    // The operator ticks a node: Qt changes the state, then reports the click.
    void click(QTreeWidgetItem* item, Qt::CheckState state)
    {
        item->setCheckState(0, state);
        // Changing the state from code does not raise itemClicked, so it is emitted by hand. The
        // tree reacts inside this emit, which is why the tests can check results on the next line
        // without running the event loop.
        emit tree->itemClicked(item, 0);
    }
    // The rows are devices in mode 1 and groups in mode 6. The row must exist: child() returns
    // null for an index out of range, and the tests use the result directly.
    QTreeWidgetItem* local(int i) const { return tree->localRoot()->child(i); }
    // Device 1 with two channels: group A holds both ("a1", "a2"), group B the first
    // again ("b1").
    void addCameraInTwoGroups()
    {
        registry.addDevice(1, "Cam", 1, 2, 0);
        registry.addGroup(1, "A");
        registry.addGroup(2, "B");
        // The arguments are group, device, channel, kind and name, so this puts channel 1 of
        // device 1 into group 1.
        registry.addMember(1, 1, 1, 1, "a1");
        registry.addMember(1, 1, 2, 1, "a2");
        registry.addMember(2, 1, 1, 1, "b1");
    }

    FakeRegistry registry;
    std::unique_ptr<DeviceTree> tree;

private:
    std::unique_ptr<coretest::ScopedRegistry> m_scoped;
};

TEST_F(DeviceTreeTest, CheckingDeviceChecksVisibleChannelsAndReportsLists)
{
    registry.addDevice(1, "Front Cam", 1, 3, 0);
    DeviceTree& t = makeTree(1, true);
    // The key is built from device, channel and kind. With channel 3 hidden before the click, two
    // channels are left to be ticked along with the device.
    t.hideChannel(svc::makeChannelKey(1, 3, 1));
    QSignalSpy checked(&t, &DeviceTree::signalItemChecked);
    QSignalSpy forGroup(&t, &DeviceTree::signalItemCheckedForGroupSet);
    click(local(0), Qt::Checked);
    ASSERT_EQ(checked.count(), 1);
    ASSERT_EQ(forGroup.count(), 1);
    // The first signal lists the device itself, node type 4, followed by its two visible channels,
    // which makes three entries. The group set signal carries the channels without the device.
    const QList<TreeNodeData> all = lastList(checked);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].nodeType, 4);
    EXPECT_EQ(channelsOf(all.mid(1)), (QList<int>{1011, 1012}));
    EXPECT_EQ(channelsOf(lastList(forGroup)), (QList<int>{1011, 1012}));
    // The hidden channel keeps its state although its device was ticked.
    EXPECT_EQ(local(0)->child(2)->checkState(0), Qt::Unchecked);
}

TEST_F(DeviceTreeTest, ParentStateFollowsChildren)
{
    registry.addDevice(1, "Cam", 1, 3, 0);
    DeviceTree& t = makeTree(1, true);
    QTreeWidgetItem* device = local(0);
    // This ticks all three channels, so taking the tick from one of them leaves the device in the
    // mixed state.
    click(device, Qt::Checked);
    click(device->child(1), Qt::Unchecked);
    EXPECT_EQ(device->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(device->isExpanded());
    // Once the last ticked channel is cleared, the device is not only unchecked but also
    // collapsed.
    click(device->child(0), Qt::Unchecked);
    click(device->child(2), Qt::Unchecked);
    EXPECT_EQ(device->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(device->isExpanded());
    // A click on a partly checked node, outside column 0 or on a root does nothing.
    QSignalSpy checked(&t, &DeviceTree::signalItemChecked);
    // This click is the one emission the spy counts. It also brings the device back to the partly
    // checked state that the next emit needs.
    click(device->child(0), Qt::Checked);
    ASSERT_EQ(device->checkState(0), Qt::PartiallyChecked);
    emit t.itemClicked(device, 0);
    emit t.itemClicked(device->child(0), 1);
    emit t.itemClicked(t.localRoot(), 0);
    EXPECT_EQ(checked.count(), 1);
}

TEST_F(DeviceTreeTest, GroupSetModeMirrorsChecksAcrossGroups)
{
    addCameraInTwoGroups();
    DeviceTree& t = makeTree(6, true, true);
    QSignalSpy checked(&t, &DeviceTree::signalItemChecked);
    // Channel 1 is in both groups, so its node under B follows the click. B has no other child and
    // becomes fully checked, while A still holds the unticked channel 2 and is only partly
    // checked.
    click(local(0)->child(0), Qt::Checked);
    EXPECT_EQ(local(1)->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(local(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(local(0)->checkState(0), Qt::PartiallyChecked);
    // Two nodes changed, but the click is reported once.
    EXPECT_EQ(checked.count(), 1);
    EXPECT_EQ(lastList(checked).size(), 2); // the channel under A and under B

    // Without mirroring only the clicked node changes.
    DeviceTree plain;
    plain.setCheckable(true, false);
    plain.loadTree(6);
    // The click helper works on the fixture's tree, so the state and the signal are given to this
    // local tree by hand.
    plain.localRoot()->child(0)->child(0)->setCheckState(0, Qt::Checked);
    emit plain.itemClicked(plain.localRoot()->child(0)->child(0), 0);
    EXPECT_EQ(plain.localRoot()->child(1)->child(0)->checkState(0), Qt::Unchecked);

    // Device id below 1 sets every channel node, without signals.
    t.setChannelChecked(0, 0, 0, true);
    // The group states are worked out again as well: with both channels ticked, A goes from partly
    // checked to checked.
    EXPECT_EQ(local(0)->checkState(0), Qt::Checked);
    t.setChannelChecked(0, 0, 0, false);
    EXPECT_EQ(local(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(local(1)->checkState(0), Qt::Unchecked);
    // The count is still the one from the click, so neither call above sent a signal.
    EXPECT_EQ(checked.count(), 1);
}

TEST_F(DeviceTreeTest, CheckedChannelListsAndDuplicates)
{
    addCameraInTwoGroups();
    DeviceTree& t = makeTree(6, true, true);
    click(local(0)->child(0), Qt::Checked);

    QList<svc::ChannelRecord> list;
    // Mirroring has ticked the channel under A and under B. This call lists a channel once and
    // keeps the first node it meets, here a1 of group 1.
    t.getCheckedChannelList(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("a1"));
    EXPECT_EQ(list[0].myGroup, 1);
    EXPECT_TRUE(list[0].runFlagA);
    EXPECT_FALSE(list[0].runFlagB);
    EXPECT_EQ(list[0].runValue, 1);
    // The list already holds one record. A size of 2 and not 3 shows that the call refills the
    // list and does not append. With true as the second argument the repeated channel is dropped.
    t.getCheckedChannels(list, false);
    EXPECT_EQ(list.size(), 2);
    t.getCheckedChannels(list, true);
    EXPECT_EQ(list.size(), 1);

    // A checked channel under an unchecked parent is not listed by the parent walk.
    DeviceTree noMirror;
    noMirror.setCheckable(true, false);
    noMirror.loadTree(6);
    // The state is set without a click, so group B itself stays unchecked. That is the case in
    // which the two list calls differ.
    noMirror.localRoot()->child(1)->child(0)->setCheckState(0, Qt::Checked);
    noMirror.getCheckedChannels(list, false);
    EXPECT_TRUE(list.isEmpty());
    noMirror.getCheckedChannelList(list);
    EXPECT_EQ(list.size(), 1);

    // The map has one entry per channel key, so three nodes give two entries, and b1 replaces a1.
    // This is the opposite choice to getCheckedChannelList, which keeps the first node. QMap
    // returns its keys in ascending order.
    const QMap<int, svc::ChannelRecord> all = t.allChannels();
    EXPECT_EQ(all.keys(), (QList<int>{svc::makeChannelKey(1, 1, 1), svc::makeChannelKey(1, 2, 1)}));
    EXPECT_EQ(all.value(svc::makeChannelKey(1, 1, 1)).myGroup, 2); // the later node wins
    // Nodes are counted here, not distinct channels: a1, a2 and b1.
    EXPECT_EQ(t.channelCount(), 3);
}

TEST_F(DeviceTreeTest, DragKeyFormat)
{
    // The key joins the third, fourth and fifth fields, each filled with zeros to six characters,
    // and ends with the node type. So 3, 15, 2 and type 1 give 000003, 000015, 000002 and 1
    // without gaps. The name is not part of it.
    const struct { TreeNodeData d; const char* key; } cases[] = {
        {{1, "x", 3, 15, 2}, "0000030000150000021"},
        {{0, "", 0, 0, 0}, "0000000000000000000"},
        {{4, "", 1234567, 1, 0}, "12345670000010000004"},
        {{1, "", -1, 2, 3}, "-000010000020000031"},
    };
    // Six is a minimum width: 1234567 keeps its seven digits and makes the key 20 characters long.
    // A minus sign counts as one of the six, so -1 becomes -00001.
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTree::dragKeyOf(c.d), QString::fromLatin1(c.key));
}

TEST_F(DeviceTreeTest, PressPreparesDragAndSelects)
{
    registry.addDevice(15, "Cam", 1, 2, 0, 0, true, 0, 3);
    DeviceTree& t = makeTree(1);
    t.resize(300, 400);
    t.show();
    // Item positions are valid only once the view is laid out, so the tree is shown and expanded
    // before a rectangle is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.expandAll();
    QTreeWidgetItem* channel = local(0)->child(1);
    // Row 1 at the top level is the local root. The next line goes down from it to the first
    // device and then to row 1, which is channel 2.
    const QModelIndex localIndex = t.model()->index(1, 0);
    const QRect rect = t.visualRect(t.model()->index(1, 0, t.model()->index(0, 0, localIndex)));
    const QPoint at(rect.left() + 8, rect.center().y()); // the first column is wider than the view
    ASSERT_EQ(t.itemAt(at), channel);

    QSignalSpy selected(&t, &DeviceTree::signalItemSeleted);
    EXPECT_FALSE(t.isDragPending());
    QTest::mousePress(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(t.isDragPending()); // drag not enabled
    // The press still selects the node and reports it while dragging is off. The two settings do
    // not depend on each other.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<TreeNodeData>(), (TreeNodeData{1, "Cam-2", 3, 15, 2}));

    t.setDragChannelEnabled(true);
    QTest::mousePress(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(t.isDragPending());
    // The returned object belongs to the caller, so it is held in a unique_ptr. The later call for
    // the device must return a separate object, because both are alive at the end of the test.
    std::unique_ptr<QMimeData> mime(t.preparedMimeData());
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data("Drag-text"), QByteArray("0000030000150000021"));
    EXPECT_EQ(mime->text(), QStringLiteral("Cam-2"));
    EXPECT_EQ(t.preparedDragPixmap().height(), 16);
    EXPECT_EQ(t.currentNodeData(), (TreeNodeData{1, "Cam-2", 3, 15, 2}));

    // A device node drags with its own record: channel 0, kind 4.
    const QRect deviceRect = t.visualRect(t.model()->index(0, 0, localIndex));
    const QPoint deviceAt(deviceRect.left() + 8, deviceRect.center().y());
    ASSERT_EQ(t.itemAt(deviceAt), local(0));
    QTest::mousePress(t.viewport(), Qt::LeftButton, Qt::NoModifier, deviceAt);
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, Qt::NoModifier, deviceAt);
    std::unique_ptr<QMimeData> deviceMime(t.preparedMimeData());
    ASSERT_TRUE(deviceMime);
    EXPECT_EQ(deviceMime->data("Drag-text"), QByteArray("0000030000150000004"));
    EXPECT_EQ(deviceMime->text(), QStringLiteral("Cam"));
    // The picture is as wide as the node's name in the application font plus 22 pixels, so it
    // grows with the text while the height stays at 16.
    EXPECT_EQ(t.preparedDragPixmap().width(),
              QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Cam")) + 22);

    // A right press does not prepare a drag; a double click after it is not reported.
    QSignalSpy doubles(&t, &DeviceTree::signalLeftDoubleClick);
    DeviceTree other;
    other.setDragChannelEnabled(true);
    other.loadTree(1);
    other.resize(300, 400);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.expandAll();
    QSignalSpy otherSelected(&other, &DeviceTree::signalItemSeleted);
    QSignalSpy otherDoubles(&other, &DeviceTree::signalLeftDoubleClick);
    // Read from the inside out: the local root, its first device, and that device's first channel.
    const QRect otherRect =
        other.visualRect(other.model()->index(0, 0, other.model()->index(0, 0, other.model()->index(1, 0))));
    const QPoint otherAt(otherRect.left() + 8, otherRect.center().y());
    ASSERT_EQ(other.itemAt(otherAt), other.localRoot()->child(0)->child(0));
    QTest::mousePress(other.viewport(), Qt::RightButton, Qt::NoModifier, otherAt);
    QTest::mouseRelease(other.viewport(), Qt::RightButton, Qt::NoModifier, otherAt);
    EXPECT_FALSE(other.isDragPending());
    // The right press selects the node just as a left one does, only without preparing a drag.
    EXPECT_EQ(otherSelected.count(), 1);
    // The signal carries no mouse button, so the tree has to go by the last press it saw. That was
    // a right press on this tree and a left press on t, where the same emit is reported.
    emit other.itemDoubleClicked(other.localRoot()->child(0)->child(0), 0);
    EXPECT_EQ(otherDoubles.count(), 0);
    emit t.itemDoubleClicked(channel, 0);
    EXPECT_EQ(doubles.count(), 1);
}

TEST_F(DeviceTreeTest, SetCurrentNodeFindsChannelUnderGroup)
{
    registry.addDevice(1, "Cam", 1, 2, 0);
    registry.addGroup(1, "A");
    registry.addGroup(2, "B", 2);
    registry.addMember(1, 1, 2, 1, "a2");
    registry.addMember(2, 1, 2, 1, "b2");
    DeviceTree& t = makeTree(6);
    // The arguments are group, device, channel and kind. The same channel is in both groups, so
    // the group id alone decides between a2 and b2.
    t.setCurrentNode(1, 1, 2, 1);
    EXPECT_EQ(t.currentNodeData().name, QStringLiteral("a2"));
    t.setCurrentNode(2, 1, 2, 1);
    EXPECT_EQ(t.currentNodeData().name, QStringLiteral("b2"));
    // Channel 9 has no node. The current node is then cleared and not left on b2, so an empty
    // record comes back.
    t.setCurrentNode(1, 1, 9, 1);
    EXPECT_EQ(t.currentNodeData(), TreeNodeData());
}

TEST_F(DeviceTreeTest, HideShowAndFilter)
{
    registry.addDevice(1, "Front Cam", 1, 2, 0);
    registry.addDevice(2, "Door", 1, 2, 0);
    registry.addDevice(3, "Yard", 1, 1, 0);
    registry.addDevice(4, "Empty", 1, 0, 0);
    // The device name Door does not contain the search text used below, but this channel name
    // does, in capitals. It shows that the filter ignores case.
    registry.devices[2].setChannelName(2, "Back CAMERA");
    DeviceTree& t = makeTree(1);

    // This is the only channel of device 3, so the device disappears with it.
    t.hideChannel(svc::makeChannelKey(3, 1, 1));
    EXPECT_TRUE(local(2)->isHidden());
    EXPECT_TRUE(local(3)->isHidden()); // no channels
    EXPECT_FALSE(local(0)->isHidden());
    // Showing the channel brings its device back too and removes the key from the record of hidden
    // channels.
    t.showChannel(svc::makeChannelKey(3, 1, 1));
    EXPECT_FALSE(local(2)->isHidden());
    EXPECT_FALSE(local(2)->child(0)->isHidden());
    EXPECT_TRUE(t.hiddenChannels().isEmpty());

    t.hideChannel(svc::makeChannelKey(1, 1, 1));
    // A key that matches no node has no effect. The showAllItems call after it makes the nodes
    // visible but keeps the record, so applyHiddenChannels can hide channel 1 again.
    t.showChannel(svc::makeChannelKey(9, 9, 1));
    t.showAllItems();
    EXPECT_FALSE(local(0)->child(0)->isHidden());
    t.applyHiddenChannels();
    EXPECT_TRUE(local(0)->child(0)->isHidden());
    t.showAllItems();

    // A device stays visible if one of its channels matches. Door is kept for its second channel,
    // while its first channel is hidden.
    t.filterByText("cam");
    EXPECT_FALSE(local(0)->isHidden());
    EXPECT_FALSE(local(0)->child(0)->isHidden());
    EXPECT_FALSE(local(0)->child(1)->isHidden());
    EXPECT_FALSE(local(1)->isHidden());
    EXPECT_TRUE(local(1)->child(0)->isHidden());
    EXPECT_FALSE(local(1)->child(1)->isHidden()); // reported name matches
    EXPECT_TRUE(local(2)->isHidden());
    EXPECT_TRUE(local(3)->isHidden());

    t.showAllItems();
    // Only the device without channels is hidden. Yard has one channel and stays.
    t.hideEmptyDevices();
    EXPECT_TRUE(local(3)->isHidden());
    EXPECT_FALSE(local(2)->isHidden());
}

TEST_F(DeviceTreeTest, HideCheckedChannelsAcrossGroups)
{
    addCameraInTwoGroups();
    DeviceTree& t = makeTree(6, true, false);
    // Channel 1 is checked only under B: under A (walked first) it stays visible.
    click(local(1)->child(0), Qt::Checked);
    // The ticked node under B is hidden, unticked and recorded, and B goes with it because no
    // visible child is left. The node under A was passed before the key was recorded.
    t.hideCheckedChannels();
    EXPECT_FALSE(local(0)->child(0)->isHidden());
    EXPECT_TRUE(local(1)->child(0)->isHidden());
    EXPECT_TRUE(local(1)->isHidden());
    EXPECT_EQ(local(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(local(1)->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(t.hiddenChannels().contains(svc::makeChannelKey(1, 1, 1)));
    // Once recorded, a second call hides it under A too.
    t.hideCheckedChannels();
    // No node is ticked any more, so this one is hidden by its recorded key alone.
    EXPECT_TRUE(local(0)->child(0)->isHidden());
}

// Channel states: icons by device and channel reports.
TEST_F(DeviceTreeTest, DeviceOfflineAndOnlineReports)
{
    registry.addDevice(1, "Cam", 3, 2, 1);
    registry.devices[1].setChannelName(1, "Named");
    DeviceTree& t = makeTree(4);
    // Three trees in modes 4, 8 and 1 receive the same reports, which shows how the mode decides
    // what a report changes.
    DeviceTree groups;
    registry.addGroup(1, "G");
    registry.addMember(1, 1, 1, 1, "g1");
    registry.addMember(1, 1, 1, 2, "g-alarm");
    groups.loadTree(8);
    DeviceTree settings;
    settings.loadTree(1);
    QTreeWidgetItem* settingsChannel = settings.localRoot()->child(0)->child(0);
    // Icons are compared by cacheKey because QIcon has no equality operator, while copies of one
    // icon share the key. This works only as long as stateIcon hands out the same icon again and
    // does not build a new one for each call.
    const qint64 before = settingsChannel->icon(0).cacheKey();

    // Channel -1 stands for the whole device, so nodes of both kinds change.
    registry.emitChannelState(1, -1, CHANNEL_STATE_OFFLINE);
    EXPECT_EQ(local(0)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_OFFLINE).cacheKey());
    QTreeWidgetItem* g = groups.localRoot()->child(0);
    EXPECT_EQ(g->child(0)->icon(0).cacheKey(), groups.stateIcon(1, CHANNEL_STATE_OFFLINE).cacheKey());
    EXPECT_EQ(g->child(1)->icon(0).cacheKey(), groups.stateIcon(2, CHANNEL_STATE_OFFLINE).cacheKey());
    EXPECT_EQ(settingsChannel->icon(0).cacheKey(), before); // mode 1 ignores states

    registry.emitChannelState(1, -1, CHANNEL_STATE_ONLINE);
    EXPECT_EQ(g->child(0)->icon(0).cacheKey(), groups.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
    // The kind 1 node now shows the name reported by the device in place of g1. The kind 2 node
    // keeps its own name, although it has the same channel number.
    EXPECT_EQ(g->child(0)->text(0), QStringLiteral("Named"));
    EXPECT_EQ(g->child(1)->text(0), QStringLiteral("g-alarm"));

    // State 5 on channel 1 changes every kind numbered 1; state 2 only the video channel.
    registry.emitChannelState(1, 1, CHANNEL_STATE_INMAP);
    EXPECT_EQ(g->child(0)->icon(0).cacheKey(), groups.stateIcon(1, CHANNEL_STATE_INMAP).cacheKey());
    EXPECT_EQ(g->child(1)->icon(0).cacheKey(), groups.stateIcon(2, CHANNEL_STATE_INMAP).cacheKey());
    registry.emitChannelState(1, 1, CHANNEL_STATE_TALK);
    EXPECT_EQ(g->child(0)->icon(0).cacheKey(), groups.stateIcon(1, CHANNEL_STATE_TALK).cacheKey());
    EXPECT_EQ(g->child(1)->icon(0).cacheKey(), groups.stateIcon(2, CHANNEL_STATE_INMAP).cacheKey());
    // A value that is no known state gives the on-line picture.
    registry.emitChannelState(1, 1, static_cast<E_CHANNEL_STATE>(-7));
    EXPECT_EQ(g->child(0)->icon(0).cacheKey(), groups.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
}

TEST_F(DeviceTreeTest, AChannelsStateChangeTellsTheViewOnlyOfTheNodesItChanged)
{
    // Every change notice makes the view measure its rows again: a state change of one
    // channel of an on-line device with named channels (their names are set again each time)
    // may tell the view only of the node whose picture changed, or opening many windows at
    // once costs a measuring of the whole tree per channel per window.
    svc::DeviceRecord& camera = registry.addDevice(1, "Cam", 3, 36, 0);
    // The reference leads to the registry's own record, so a rename made through it later is seen
    // by the tree at the next report. Numbers are padded to two digits, as in Camera 05.
    for (int channel = 1; channel <= 36; ++channel)
        camera.setChannelName(channel, QStringLiteral("Camera %1").arg(channel, 2, 10, QLatin1Char('0')));
    DeviceTree& t = makeTree(4);
    registry.emitChannelState(1, -1, CHANNEL_STATE_ONLINE); // names and pictures as they stay
    QTreeWidgetItem* device = local(0);
    ASSERT_EQ(device->childCount(), 36);
    ASSERT_EQ(device->child(4)->text(0), QStringLiteral("Camera 05"));

    // The spy starts only after names and pictures have settled, so it counts nothing but the
    // effect of the next report.
    QSignalSpy changes(t.model(), &QAbstractItemModel::dataChanged);
    registry.emitChannelState(1, 5, CHANNEL_STATE_TALK);
    ASSERT_EQ(changes.count(), 1);
    const QModelIndex changed = changes.at(0).at(0).value<QModelIndex>();
    // Rows count from 0 and channels from 1, so channel 5 is row 4.
    EXPECT_EQ(changed.row(), 4);
    EXPECT_EQ(changed.data().toString(), QStringLiteral("Camera 05"));
    EXPECT_EQ(device->child(4)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_TALK).cacheKey());

    // The same state again changes nothing, and tells nothing.
    changes.clear();
    registry.emitChannelState(1, 5, CHANNEL_STATE_TALK);
    EXPECT_EQ(changes.count(), 0);

    // A new name reported by the device is still taken, and tooltip with it.
    camera.setChannelName(7, QStringLiteral("Gate"));
    changes.clear();
    // The report is about channel 5, yet it also brings in the new name of channel 7.
    registry.emitChannelState(1, 5, CHANNEL_STATE_ONLINE);
    EXPECT_EQ(device->child(6)->text(0), QStringLiteral("Gate"));
    EXPECT_EQ(device->child(6)->toolTip(0), QStringLiteral("Gate"));
    EXPECT_EQ(device->child(4)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
    EXPECT_EQ(changes.count(), 3); // channel 7's name and tooltip, channel 5's picture
}

TEST_F(DeviceTreeTest, PlayingIconFromEveryWindowOfTheChannel)
{
    // The page answers by window index (not by group): the channel shows the strongest
    // state of all windows that show it, under every group that holds it.
    registry.addDevice(1, "Cam", 1, 2, 0);
    registry.addGroup(1, "A");
    registry.addGroup(2, "B");
    registry.addMember(1, 1, 2, 1, "a2");
    registry.addMember(2, 1, 2, 1, "b2");
    DeviceTree& t = makeTree(6);
    int asked = 0;
    QMap<int, E_CHANNEL_STATE> windows;
    // The tree asks with this signal and reads the answer from the map passed by reference. The
    // slot must therefore run directly, before the emit returns.
    QObject::connect(&t, &DeviceTree::signalGetPlayState,
                     [&](int dev, int way, QMap<int, E_CHANNEL_STATE>& states) {
                         ++asked;
                         if (dev == 1 && way == 2)
                             states = windows;
                     });
    windows.insert(7, CHANNEL_STATE_PLAY);
    registry.emitChannelState(1, 2, CHANNEL_STATE_PLAY);
    // One question is enough for both nodes of the channel.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(local(0)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_PLAY).cacheKey());
    EXPECT_EQ(local(1)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_PLAY).cacheKey());

    // A second window now records the same channel, and recording wins over playing. The refresh
    // asks two more times, which takes the count from 1 to 3.
    windows.insert(3, CHANNEL_STATE_RECORD);
    t.refreshAllChannelStates();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(local(1)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_RECORD).cacheKey());

    // An offline device shows offline whatever the page would answer.
    registry.devices[1].loginState = 0;
    // The count stays at 3: for an offline device the page is not asked at all.
    t.refreshChannelStates(1, 2, false);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(local(1)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_OFFLINE).cacheKey());
    // With true as the last argument the channel shows the on-map picture, even though its device
    // is still offline.
    t.refreshChannelStates(1, 2, true);
    EXPECT_EQ(local(1)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_INMAP).cacheKey());
}

TEST_F(DeviceTreeTest, EmapTreeKeepsOnMapIcon)
{
    registry.addDevice(1, "Cam", 1, 2, 0);
    registry.addGroup(1, "A");
    registry.addMember(1, 1, 1, 1, "a1");
    registry.addMember(1, 1, 2, 1, "a2");
    // Puts channel 1 on a map and leaves channel 2 off it, so the same report can be compared on
    // both.
    registry.onMaps[1] = {1};
    DeviceTree& t = makeTree(11);
    registry.emitChannelState(1, 1, CHANNEL_STATE_RECORD);
    registry.emitChannelState(1, 2, CHANNEL_STATE_RECORD);
    EXPECT_EQ(local(0)->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_INMAP).cacheKey());
    EXPECT_EQ(local(0)->child(1)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_RECORD).cacheKey());
}

TEST(DeviceTreeIcons, StateIconTable)
{
    DeviceTree t;
    // Each row says that a kind and state share their picture with another pair. Kind 2 has its
    // own picture in state 1 and reuses it in state 0, but takes those of kind 1 in states 3 and
    // 5. An unknown state such as -1 gives kind 1's picture for state 1, even for kind 2.
    const struct { int kind; int state; int sameAsKind; int sameAsState; } cases[] = {
        {2, 0, 2, 1}, {3, 0, 1, 0}, {3, 1, 1, 1}, {2, 3, 1, 3}, {2, 5, 1, 5}, {1, 99, 1, 1}, {2, -1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.stateIcon(c.kind, static_cast<E_CHANNEL_STATE>(c.state)).cacheKey(),
                  t.stateIcon(c.sameAsKind, static_cast<E_CHANNEL_STATE>(c.sameAsState)).cacheKey())
            << c.kind << "/" << c.state;
    // An icon can exist and still have nothing to draw, so the pixmap itself is tested.
    for (int state = 0; state <= 5; ++state)
        EXPECT_FALSE(t.stateIcon(1, static_cast<E_CHANNEL_STATE>(state)).pixmap(16, 16).isNull()) << state;
    EXPECT_FALSE(t.stateIcon(2, CHANNEL_STATE_ONLINE).pixmap(16, 16).isNull());
    EXPECT_NE(t.stateIcon(1, CHANNEL_STATE_OFFLINE).cacheKey(), t.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
    EXPECT_NE(t.stateIcon(2, CHANNEL_STATE_ONLINE).cacheKey(), t.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
