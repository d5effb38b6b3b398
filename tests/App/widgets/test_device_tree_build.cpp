/*
 * Fills an in-memory registry with devices, groups and group members, lets DeviceTree build itself
 * from it, and checks the nodes that result. The number given to loadTree() decides whether the
 * second level holds devices or groups and which kinds of channel appear below. Later tests change
 * the registry and emit its change signals, or add and remove nodes by channel key, and check what
 * the tree keeps. The registry must be in place before a tree is made and stay until that tree is
 * gone, which the fixture takes care of. The last tests cover the key arithmetic and the channel
 * name storage on their own.
 */
#include "devicetree/DeviceTree.h"
#include "services/ChannelKey.h"
#include "support/CoreFakeRegistry.h"
#include "support/CoreTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using coretest::FakeRegistry;

// A plain copy of one tree item with its children. Copies stay valid after a rebuild, whereas item
// pointers may not.
struct Node
{
    QString text;
    TreeNodeData data;
    QList<Node> children;
};

// Copies the two levels below a root: the devices or groups, and their channels. Deeper levels are
// not read, and an empty root gives an empty list.
QList<Node> level2(const DeviceTree& tree, QTreeWidgetItem* root)
{
    Q_UNUSED(tree)
    QList<Node> out;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* l2 = root->child(i);
        Node n{l2->text(0), DeviceTree::nodeData(l2), {}};
        for (int k = 0; k < l2->childCount(); ++k)
            n.children.append({l2->child(k)->text(0), DeviceTree::nodeData(l2->child(k)), {}});
        out.append(n);
    }
    return out;
}

QStringList texts(const QList<Node>& nodes)
{
    QStringList t;
    for (const Node& n : nodes)
        t << n.text;
    return t;
}

// Lists the nodeType of the children in tree order. In these tests 1, 2 and 3 are channel kinds,
// while a device node carries 4 and a group node 0.
QList<int> kinds(const Node& node)
{
    QList<int> k;
    for (const Node& c : node.children)
        k << c.data.nodeType;
    return k;
}

class DeviceTreeBuild : public ::testing::Test
{
protected:
    // The registry is installed before the test body runs, so trees made there, on the stack or
    // through makeTree(), find it.
    void SetUp() override { m_scoped = std::make_unique<coretest::ScopedRegistry>(&registry); }
    void TearDown() override
    {
        // The tree goes first, while the registry it listens to is still installed. Trees on the
        // stack of a test body are already gone by now.
        tree.reset();
        m_scoped.reset();
    }
    // Replaces an earlier tree, so a reference from a previous call must not be used after the
    // next one.
    DeviceTree& makeTree()
    {
        tree = std::make_unique<DeviceTree>();
        return *tree;
    }
    FakeRegistry registry;
    std::unique_ptr<DeviceTree> tree;

private:
    std::unique_ptr<coretest::ScopedRegistry> m_scoped;
};

// Which devices and channel kinds each device mode shows.
TEST_F(DeviceTreeBuild, DeviceModesAdmitDevicesAndKindsByTable)
{
    // The three numbers after the device type are how many channels of kind 1, 2 and 3 the device
    // has. Nvr with 2, 1, 1 shows 1, 1, 2 in mode 1, which leaves out kind 3, and Decoder shows
    // its two kind 3 channels in mode 2.
    registry.addDevice(1, "Nvr", 1, 2, 1, 1);
    registry.addDevice(2, "Decoder", 2, 1, 1, 2);
    registry.addDevice(3, "Face", 3, 1, 1, 0);
    registry.addDevice(4, "Gate", 4, 1, 1, 0);
    const struct
    {
        int mode;
        QStringList devices;
        QList<QList<int>> kinds;
    } cases[] = {
        {1, {"Nvr", "Face"}, {{1, 1, 2}, {1, 2}}},
        {2, {"Decoder"}, {{3, 3}}},
        {3, {"Face"}, {{}}},
        {4, {"Face"}, {{1}}},
        {5, {"Gate"}, {{}}},
        {9, {}, {}},
    };
    for (const auto& c : cases) {
        // A new tree for every row keeps one mode's nodes out of the next check.
        DeviceTree t;
        t.loadTree(c.mode);
        const QList<Node> nodes = level2(t, t.localRoot());
        EXPECT_EQ(texts(nodes), c.devices) << "mode " << c.mode;
        // The sizes must match before the loop, which uses the node index to read the expected
        // kinds.
        ASSERT_EQ(nodes.size(), c.kinds.size()) << "mode " << c.mode;
        for (int i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(kinds(nodes[i]), c.kinds[i]) << "mode " << c.mode << " device " << i;
            EXPECT_EQ(nodes[i].data.nodeType, 4);
        }
        // Both roots are present even when nothing is below them, with the cloud root first.
        EXPECT_EQ(t.topLevelItemCount(), 2);
        EXPECT_EQ(t.topLevelItem(0), t.cloudRoot());
        EXPECT_EQ(t.topLevelItem(1), t.localRoot());
    }
}

TEST_F(DeviceTreeBuild, GroupModesAdmitKindsByTable)
{
    registry.addDevice(7, "Cam", 1, 2, 2);
    registry.addGroup(1, "Lobby");
    registry.addMember(1, 7, 1, 1, "Lobby door");
    registry.addMember(1, 7, 1, 2, "Lobby alarm");
    registry.addMember(1, 7, 2, 1, "Lobby hall");
    // Kind 9 is not a known channel kind, so this member must stay out of the tree in every mode
    // listed below.
    registry.addMember(1, 7, 5, 9, "bad kind");
    // Mode 6 and mode 11 show kind 1, mode 7 shows kind 2, and mode 8 shows both in the order they
    // were added. Mode 0 and the unlisted mode 42 still show the group, but without children.
    const struct { int mode; QList<int> kinds; } cases[] = {
        {0, {}}, {6, {1, 1}}, {7, {2}}, {8, {1, 2, 1}}, {11, {1, 1}}, {42, {}},
    };
    for (const auto& c : cases) {
        DeviceTree t;
        t.loadTree(c.mode);
        const QList<Node> nodes = level2(t, t.localRoot());
        ASSERT_EQ(nodes.size(), 1) << "mode " << c.mode;
        EXPECT_EQ(nodes[0].data.nodeType, 0);
        EXPECT_EQ(nodes[0].data.groupId, 1);
        // A group node belongs to no single device here, so its device id is 0.
        EXPECT_EQ(nodes[0].data.deviceId, 0);
        EXPECT_EQ(kinds(nodes[0]), c.kinds) << "mode " << c.mode;
    }
}

TEST_F(DeviceTreeBuild, NodesGoUnderCloudOrLocalRoot)
{
    // The last argument places a device: 2 goes under the cloud root, 0 and 1 under the local one.
    // Groups follow the opposite default: 1 goes to the local root, and 2 and 0 go to the cloud
    // root.
    registry.addDevice(1, "LocalCam", 1, 1, 0, 0, true, 0);
    registry.addDevice(2, "CloudCam", 1, 1, 0, 0, true, 2);
    registry.addDevice(3, "OtherCam", 1, 1, 0, 0, true, 1);
    registry.addGroup(1, "Local group", 1);
    registry.addGroup(2, "Cloud group", 2);
    registry.addGroup(3, "Odd group", 0);

    DeviceTree devices;
    devices.loadTree(1);
    EXPECT_EQ(texts(level2(devices, devices.cloudRoot())), QStringList{"CloudCam"});
    EXPECT_EQ(texts(level2(devices, devices.localRoot())), (QStringList{"LocalCam", "OtherCam"}));

    DeviceTree groups;
    groups.loadTree(6);
    EXPECT_EQ(texts(level2(groups, groups.cloudRoot())), (QStringList{"Cloud group", "Odd group"}));
    EXPECT_EQ(texts(level2(groups, groups.localRoot())), QStringList{"Local group"});
    // The first top-level node is expanded once.
    EXPECT_TRUE(groups.cloudRoot()->isExpanded());
    EXPECT_FALSE(groups.localRoot()->isExpanded());
}

TEST_F(DeviceTreeBuild, ChannelNamesRecordsAndIcons)
{
    svc::DeviceRecord& online = registry.addDevice(15, "Cam", 1, 3, 1, 0, true, 0, 3);
    online.setChannelName(2, QStringLiteral("Gate 东"));
    svc::DeviceRecord& offline = registry.addDevice(16, "Door", 1, 2, 0, 0, false, 0, 4);
    // This name is stored but must not be shown, because the device is offline. Its channels
    // appear as Door-1 and Door-2.
    offline.setChannelName(1, QStringLiteral("Reported"));
    DeviceTree& t = makeTree();
    t.loadTree(1);
    const QList<Node> nodes = level2(t, t.localRoot());
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(texts(nodes[0].children), (QStringList{"Cam-1", QString::fromUtf8("Gate 东"), "Cam-3", "Cam-alarm1"}));
    EXPECT_EQ(texts(nodes[1].children), (QStringList{"Door-1", "Door-2"}));

    const TreeNodeData second = nodes[0].children[1].data;
    // The node data keeps the composed name Cam-2, made of device name and channel number,
    // although the visible text is the reported one. Code that reads the data therefore does not
    // see the name the operator sees.
    EXPECT_EQ(second, (TreeNodeData{1, "Cam-2", 3, 15, 2}));
    EXPECT_EQ(nodes[0].data, (TreeNodeData{4, "Cam", 3, 15, 0}));
    // Alarm inputs are numbered apart from the video channels, so the fourth child has channel
    // number 1 again.
    EXPECT_EQ(nodes[0].children[3].data, (TreeNodeData{2, "Cam-alarm1", 3, 15, 1}));

    QTreeWidgetItem* camNode = t.localRoot()->child(0);
    QTreeWidgetItem* doorNode = t.localRoot()->child(1);
    // The tool tip keeps the composed name even where the text shows the reported one.
    EXPECT_EQ(camNode->child(1)->toolTip(0), QStringLiteral("Cam-2"));
    // QIcon has no equality operator. Copies of one icon share its cache key, so equal keys mean
    // that the node got this very icon from the tree.
    EXPECT_EQ(camNode->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
    EXPECT_EQ(camNode->child(3)->icon(0).cacheKey(), t.stateIcon(2, CHANNEL_STATE_ONLINE).cacheKey());
    EXPECT_EQ(doorNode->child(0)->icon(0).cacheKey(), t.stateIcon(1, CHANNEL_STATE_OFFLINE).cacheKey());
    EXPECT_NE(camNode->icon(0).cacheKey(), doorNode->icon(0).cacheKey());
    EXPECT_EQ(camNode->type(), DeviceTree::DeviceItem);
    EXPECT_EQ(camNode->child(3)->type(), DeviceTree::AlarmItem);
    // The flags are compared as a whole, so a node that became checkable, editable or draggable by
    // default would fail.
    EXPECT_EQ(camNode->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(DeviceTreeBuild, FaceDeviceIconDependsOnChannelCount)
{
    // A device of type 3 with one channel shares the icon of the type 1 device, and with four
    // channels it gets another.
    registry.addDevice(1, "FaceOne", 3, 1, 0);
    registry.addDevice(2, "FaceFour", 3, 4, 0);
    registry.addDevice(3, "Plain", 1, 1, 0);
    DeviceTree& t = makeTree();
    t.loadTree(1);
    QTreeWidgetItem* root = t.localRoot();
    EXPECT_EQ(root->child(0)->icon(0).cacheKey(), root->child(2)->icon(0).cacheKey());
    EXPECT_NE(root->child(1)->icon(0).cacheKey(), root->child(0)->icon(0).cacheKey());
}

TEST_F(DeviceTreeBuild, GroupChannelStatesFromCoreFlags)
{
    registry.addDevice(1, "Cam", 1, 4, 0);
    registry.addDevice(2, "Off", 1, 1, 0, 0, false);
    registry.addGroup(1, "G");
    for (int c = 1; c <= 4; ++c)
        registry.addMember(1, 1, c, 1, QStringLiteral("c%1").arg(c));
    registry.addMember(1, 2, 1, 1, "off");
    registry.addMember(1, 99, 1, 1, "missing device");
    // The three flags rank from left to right and the first one set wins: 1,1,1 gives play, 0,1,1
    // record and 0,0,1 talk. A channel without flags is simply online. The flag keys use kind 0,
    // unlike the keys of the nodes.
    registry.flags[svc::makeChannelKey(1, 1, 0)] = {1, 1, 1};
    registry.flags[svc::makeChannelKey(1, 2, 0)] = {0, 1, 1};
    registry.flags[svc::makeChannelKey(1, 3, 0)] = {0, 0, 1};
    // Device 2 is offline, and that outranks its set play flag.
    registry.flags[svc::makeChannelKey(2, 1, 0)] = {1, 0, 0};
    DeviceTree& t = makeTree();
    t.loadTree(6);
    QTreeWidgetItem* g = t.localRoot()->child(0);
    const E_CHANNEL_STATE expected[] = {CHANNEL_STATE_PLAY, CHANNEL_STATE_RECORD, CHANNEL_STATE_TALK,
                                        CHANNEL_STATE_ONLINE, CHANNEL_STATE_OFFLINE, CHANNEL_STATE_OFFLINE};
    ASSERT_EQ(g->childCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g->child(i)->icon(0).cacheKey(), t.stateIcon(1, expected[i]).cacheKey()) << i;
    // A member whose device is not in the registry still gets a node, with its own name and ids
    // and the offline icon.
    EXPECT_EQ(DeviceTree::nodeData(g->child(5)), (TreeNodeData{1, "missing device", 1, 99, 1}));
}

TEST_F(DeviceTreeBuild, LongGroupNameIsElidedWithWholeToolTip)
{
    // Sixty wide letters exceed the 114 px that a group name may take in the tree's font. Just the
    // visible text is shortened, while tool tip and node data keep the full name.
    const QString longName = QString(60, QLatin1Char('W'));
    registry.addGroup(1, longName);
    registry.addGroup(2, "Short");
    DeviceTree& t = makeTree();
    t.loadTree(0);
    QTreeWidgetItem* g = t.localRoot()->child(0);
    EXPECT_NE(g->text(0), longName);
    EXPECT_LE(QFontMetrics(t.font()).horizontalAdvance(g->text(0)), 114);
    EXPECT_EQ(g->toolTip(0), longName);
    EXPECT_EQ(DeviceTree::nodeData(g).name, longName);
    EXPECT_EQ(t.localRoot()->child(1)->text(0), QStringLiteral("Short"));
}

TEST_F(DeviceTreeBuild, LoadTreeSameModeIsNoOpAndModeSwitchRebuilds)
{
    registry.addDevice(1, "Cam", 1, 1, 1);
    registry.addGroup(1, "G");
    registry.addMember(1, 1, 1, 1, "v");
    registry.addMember(1, 1, 1, 2, "a");
    DeviceTree& t = makeTree();
    t.loadTree(6);
    // The group is added without a change signal, so the tree can learn of it only by reading the
    // registry again. Loading mode 6 a second time does not do that, but switching to mode 7 does.
    registry.addGroup(2, "Later");
    t.loadTree(6);
    EXPECT_EQ(t.localRoot()->childCount(), 1);
    t.loadTree(7);
    EXPECT_EQ(texts(level2(t, t.localRoot())), (QStringList{"G", "Later"}));
    EXPECT_EQ(kinds(level2(t, t.localRoot())[0]), QList<int>{2});
    t.loadTree(6);
    EXPECT_EQ(kinds(level2(t, t.localRoot())[0]), QList<int>{1});
    // Repeated rebuilds must reuse the two roots and not add further ones.
    EXPECT_EQ(t.topLevelItemCount(), 2);
}

TEST_F(DeviceTreeBuild, EditedDeviceKeepsPositionDeletedDisappears)
{
    registry.addDevice(1, "A", 1, 1, 0);
    registry.addDevice(2, "B", 1, 1, 0);
    registry.addDevice(3, "C", 1, 1, 0);
    DeviceTree& t = makeTree();
    t.loadTree(1);
    // Editing the record alone changes nothing in the tree. The signal carries just the id, and
    // the tree looks the device up again.
    registry.devices[2].name = "B2";
    registry.emitDeviceChange(2);
    EXPECT_EQ(texts(level2(t, t.localRoot())), (QStringList{"A", "B2", "C"}));
    registry.devices.remove(2);
    // An edit and a deletion use the same signal. A device no longer found in the registry is
    // taken as deleted.
    registry.emitDeviceChange(2);
    EXPECT_EQ(texts(level2(t, t.localRoot())), (QStringList{"A", "C"}));
    // Group changes do nothing in a device view.
    registry.emitGroupChange(1);
    EXPECT_EQ(t.localRoot()->childCount(), 2);
}

TEST_F(DeviceTreeBuild, DeletingCheckedDeviceReportsReducedCheckedLists)
{
    registry.addDevice(1, "A", 1, 2, 0);
    registry.addDevice(2, "B", 1, 1, 0);
    DeviceTree& t = makeTree();
    // Checking is switched on before loading, so that the nodes are built with check boxes.
    t.setCheckable(true, false);
    t.loadTree(1);
    QTreeWidgetItem* a = t.localRoot()->child(0);
    QTreeWidgetItem* b = t.localRoot()->child(1);
    a->setCheckState(0, Qt::Checked);
    // Setting a check state from code is not a click, so the click signal is emitted by hand to
    // make the tree handle the change as it would an operator's.
    emit t.itemClicked(a, 0);
    b->child(0)->setCheckState(0, Qt::Checked);
    emit t.itemClicked(b->child(0), 0);

    // The spy is attached after the clicks, so the one report it counts comes from the deletion.
    QSignalSpy checked(&t, &DeviceTree::signalItemChecked);
    registry.devices.remove(1);
    registry.emitDeviceChange(1);
    ASSERT_EQ(checked.count(), 1);
    const auto list = checked.at(0).at(0).value<QList<TreeNodeData>>();
    ASSERT_EQ(list.size(), 2); // B and its channel, nothing of A
    EXPECT_EQ(list[0].deviceId, 2);
    EXPECT_EQ(list[1].deviceId, 2);
    EXPECT_EQ(t.localRoot()->childCount(), 1);
}

TEST_F(DeviceTreeBuild, ChosenChannelModesStartEmptyAndAddNodes)
{
    registry.addDevice(5, "Cam", 1, 4, 2, 0, true, 0, 1);
    registry.addDevice(6, "Cloud", 1, 4, 0, 0, false, 2, 0);
    registry.addGroup(1, "Entrance");
    registry.addMember(1, 5, 2, 1, "Entrance left");

    DeviceTree m9;
    m9.loadTree(9);
    // Modes 9 and 10 show only channels that were handed to them, so loading leaves both roots
    // empty although the registry holds devices and a group.
    EXPECT_EQ(m9.localRoot()->childCount() + m9.cloudRoot()->childCount(), 0);
    // The key is built from device, channel and kind: 5, 2, 1 gives 50021. The first channel of a
    // device also creates its device node, and later ones join it.
    m9.addChannelNode(svc::makeChannelKey(5, 2, 1), 0, QString());
    m9.addChannelNode(svc::makeChannelKey(5, 3, 1), 0, QString()); // unknown channel: fallback record
    m9.addChannelNode(svc::makeChannelKey(6, 1, 1), 0, QString());
    ASSERT_EQ(m9.localRoot()->childCount(), 1);
    const QList<Node> devs = level2(m9, m9.localRoot());
    EXPECT_EQ(devs[0].data, (TreeNodeData{4, "Cam", 0, 5, 0}));
    ASSERT_EQ(devs[0].children.size(), 2);
    // The visible name comes from the group membership of channel 2, not from the device, but the
    // group id stays 0 in this mode.
    EXPECT_EQ(devs[0].children[0].data, (TreeNodeData{1, "Entrance left", 0, 5, 2}));
    // Channel 3 is in no group, so mode 9 finds no record and leaves name and channel number at
    // their empty values. The device id still comes from the key.
    EXPECT_EQ(devs[0].children[1].data, (TreeNodeData{1, "", 0, 5, 0}));
    EXPECT_EQ(m9.cloudRoot()->childCount(), 1);

    DeviceTree m10;
    m10.loadTree(10);
    EXPECT_EQ(m10.localRoot()->childCount(), 0);
    m10.addChannelNode(svc::makeChannelKey(5, 2, 1), 1, "Entrance");
    m10.addChannelNode(svc::makeChannelKey(5, 1, 2), 1, "Entrance");
    m10.addChannelNode(svc::makeChannelKey(5, 3, 1), 77, "Unknown group");
    const QList<Node> groups = level2(m10, m10.localRoot());
    ASSERT_EQ(groups.size(), 2);
    // In mode 10 the group node also carries the device id of the channel that created it, unlike
    // the groups that loadTree() builds, which have 0.
    EXPECT_EQ(groups[0].data, (TreeNodeData{0, "Entrance", 1, 5, 0}));
    ASSERT_EQ(groups[0].children.size(), 2);
    EXPECT_EQ(groups[0].children[0].data, (TreeNodeData{1, "Entrance left", 1, 5, 2}));
    EXPECT_EQ(groups[0].children[1].data, (TreeNodeData{2, "Cam-alarm1", 1, 5, 1}));
    EXPECT_EQ(groups[1].data, (TreeNodeData{0, "Unknown group", 77, 5, 0}));
    // An unknown group is created under the name passed in, and a channel that is no member gets
    // the composed name, here Cam-3.
    EXPECT_EQ(groups[1].children[0].data, (TreeNodeData{1, "Cam-3", 77, 5, 3}));

    // Other modes add nothing.
    DeviceTree m6;
    m6.loadTree(6);
    const int before = m6.channelCount();
    m6.addChannelNode(svc::makeChannelKey(5, 3, 1), 1, "Entrance");
    EXPECT_EQ(m6.channelCount(), before);
}

// A device that reconnects (or is edited) keeps the channels and checks the operator chose.
TEST_F(DeviceTreeBuild, ChosenChannelsSurviveReconnectButNotDeletion)
{
    registry.addDevice(5, "Cam", 1, 4, 0, 0, false, 0, 1);
    registry.addGroup(1, "Entrance");
    registry.addMember(1, 5, 2, 1, "Entrance left");
    registry.addMember(1, 5, 3, 1, "Entrance right");

    DeviceTree m9;
    m9.setCheckable(true, false);
    m9.loadTree(9);
    m9.addChannelNode(svc::makeChannelKey(5, 2, 1), 0, QString());
    m9.addChannelNode(svc::makeChannelKey(5, 3, 1), 0, QString());
    QTreeWidgetItem* device = m9.localRoot()->child(0);
    device->child(1)->setCheckState(0, Qt::Checked);
    // The device starts offline and now comes online with a reported name, so both the text and
    // the icon of channel 2 have to change, while the chosen channels and the check on the second
    // one stay.
    registry.devices[5].loginState = 1;
    registry.devices[5].setChannelName(2, "Named");
    registry.emitDeviceChange(5);
    ASSERT_EQ(m9.localRoot()->childCount(), 1);
    // The node is fetched again, because handling the change may have replaced the item and left
    // the old pointer dangling.
    device = m9.localRoot()->child(0);
    ASSERT_EQ(device->childCount(), 2);
    EXPECT_EQ(device->child(0)->text(0), QStringLiteral("Named"));
    EXPECT_EQ(device->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(device->child(0)->icon(0).cacheKey(), m9.stateIcon(1, CHANNEL_STATE_ONLINE).cacheKey());
    registry.devices.remove(5);
    registry.emitDeviceChange(5);
    EXPECT_EQ(m9.localRoot()->childCount(), 0);

    registry.addDevice(5, "Cam", 1, 4, 0, 0, true, 0, 1);
    DeviceTree m10;
    m10.loadTree(10);
    m10.addChannelNode(svc::makeChannelKey(5, 2, 1), 1, "Entrance");
    // Renaming the group changes the text of its node and keeps the channel below it. Removing the
    // group takes both away.
    registry.groups[1].name = "Entrance hall";
    registry.emitGroupChange(1);
    ASSERT_EQ(m10.localRoot()->childCount(), 1);
    EXPECT_EQ(m10.localRoot()->child(0)->text(0), QStringLiteral("Entrance hall"));
    EXPECT_EQ(m10.localRoot()->child(0)->childCount(), 1);
    registry.groups.remove(1);
    registry.emitGroupChange(1);
    EXPECT_EQ(m10.localRoot()->childCount(), 0);
}

TEST_F(DeviceTreeBuild, DetachCloudRootAndReload)
{
    registry.addDevice(1, "Cloud", 1, 1, 0, 0, true, 2);
    DeviceTree& t = makeTree();
    t.loadTree(1);
    // Detaching takes the root out of the view, so the one channel in this test, which lies under
    // the cloud root, is no longer counted.
    t.detachCloudRoot();
    EXPECT_EQ(t.topLevelItemCount(), 1);
    EXPECT_EQ(t.topLevelItem(0), t.localRoot());
    EXPECT_EQ(t.channelCount(), 0); // walks only see roots in the view
    // The mode is unchanged, so nothing is rebuilt and the root stays detached. A different mode
    // brings it back, but behind the local root instead of in front of it.
    t.loadTree(1);
    EXPECT_EQ(t.topLevelItemCount(), 1);
    t.loadTree(4);
    ASSERT_EQ(t.topLevelItemCount(), 2);
    EXPECT_EQ(t.topLevelItem(1), t.cloudRoot());
}

TEST_F(DeviceTreeBuild, RemovingChannelNodes)
{
    registry.addDevice(1, "A", 1, 2, 0);
    registry.addDevice(2, "B", 1, 1, 0);
    // C has no channels from the start. It tells a device that lost its last channel, which
    // disappears, from one that never had any, which stays.
    registry.addDevice(3, "C", 1, 0, 0);
    DeviceTree& t = makeTree();
    t.loadTree(1);
    // This removes the one channel of B, and B goes with it. A loses one of two channels below and
    // stays.
    t.removeChannelNode(svc::makeChannelKey(2, 1, 1));
    EXPECT_EQ(texts(level2(t, t.localRoot())), (QStringList{"A", "C"}));
    t.removeChannelNode(svc::makeChannelKey(1, 2, 1));
    EXPECT_EQ(texts(level2(t, t.localRoot())[0].children), QStringList{"A-1"});
    t.removeChannelNode(svc::makeChannelKey(9, 9, 1)); // unknown: nothing
    EXPECT_EQ(t.channelCount(), 1);
    t.removeAllChannelNodes();
    // The device that never had channels stays.
    EXPECT_EQ(texts(level2(t, t.localRoot())), QStringList{"C"});
    EXPECT_EQ(t.channelCount(), 0);
}

// The registry announces changes from its own thread; the tree takes them on the GUI thread.
TEST_F(DeviceTreeBuild, RegistrySignalsFromAnotherThreadArriveQueued)
{
    registry.addDevice(1, "A", 1, 2, 0);
    DeviceTree& t = makeTree();
    t.loadTree(1);
    // The record is changed before the thread starts, so the worker only emits signals and does
    // not write to the registry.
    registry.devices[1].name = "A2";
    std::thread worker([this] {
        registry.emitDeviceChange(1);
        registry.emitChannelState(1, -1, CHANNEL_STATE_OFFLINE);
    });
    // After join() both signals have been emitted but not delivered, because the event loop of
    // this thread has not run since. That makes the old text a certain result and not a matter of
    // timing.
    worker.join();
    EXPECT_EQ(t.localRoot()->child(0)->text(0), QStringLiteral("A")); // not yet: queued
    EXPECT_TRUE(coretest::waitFor([&] { return t.localRoot()->child(0)->text(0) == QStringLiteral("A2"); }));
}

TEST(ChannelKey, MakeAndSplitRoundTrip)
{
    // The key is device * 10000 + channel * 10 + kind, so 15, 2, 1 gives 150000 + 20 + 1 = 150021.
    // Channel numbers up to 999 and kinds up to 9 fit without touching the next part.
    const struct { int dev, ch, kind, key; } cases[] = {
        {15, 2, 1, 150021}, {1, 0, 0, 10000}, {123, 999, 3, 1239993}, {0, 64, 2, 642},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(svc::makeChannelKey(c.dev, c.ch, c.kind), c.key);
        // Starting from -1 shows up an output that the split left unset, since no case expects
        // that value.
        int d = -1, ch = -1, k = -1;
        svc::splitChannelKey(c.key, d, ch, k);
        EXPECT_EQ(d, c.dev);
        EXPECT_EQ(ch, c.ch);
        EXPECT_EQ(k, c.kind);
    }
}

TEST(RegistryRecords, ChannelNamesAreBoundedAndCutAtCharacterBoundary)
{
    svc::DeviceRecord d;
    EXPECT_TRUE(d.channelName(1).isEmpty());
    // Channels count from 1 to 256. Numbers outside, such as 0 and 257, give an empty name instead
    // of reading beyond the table.
    EXPECT_TRUE(d.channelName(0).isEmpty());
    EXPECT_TRUE(d.channelName(257).isEmpty());
    d.setChannelName(256, "last");
    EXPECT_EQ(d.channelName(256), QStringLiteral("last"));
    const QString chinese = QString(40, QChar(0x4E1C)); // 120 bytes in UTF-8
    d.setChannelName(3, chinese);
    // Each of these characters takes 3 bytes in UTF-8. The slot has 64 bytes with one kept for the
    // terminator, so 21 characters fill exactly 63 and the other 19 are dropped.
    EXPECT_EQ(d.channelName(3), QString(21, QChar(0x4E1C))); // 63 bytes fit, whole characters only
    // Index 4 is the slot of channel 5. With all 64 bytes filled there is no terminator, and
    // reading must stop at the end of the slot instead of running into the next name.
    d.channelNames[4].fill('x'); // a device that left no terminator
    EXPECT_EQ(d.channelName(5), QString(64, QLatin1Char('x')));
}

} // namespace

// The widgets need a QApplication and none is made here, so that is left to runAllTests().
int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
