/*
 * Checks the push details pane against a small fake registry: linked channels go in, and the
 * resulting tree is read back as node data. The fixture sets up the registry before a test builds
 * its pane. Double clicks are simulated by emitting the tree's signal directly, and the play
 * signal that follows is inspected. The last tests look at painted pixels and run the pane inside
 * a push video window, from alarm to grid.
 */
#include "support/CoreFakeRegistry.h"
#include "support/CoreTestSupport.h"

#include "alarm/PushVideoWindow.h"
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "hostservices/LinkVideoRecord.h"
#include "hostservices/WidgetCoreServices.h"
#include "pushdetails/PushDetails.h"
#include "services/ChannelKey.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Installs itself for its own lifetime, so a test only has to keep it on the stack. The
// double-click test passes profile 1 and expects bitType 1 in the play data.
class ProfileServices : public WidgetCoreServices
{
public:
    explicit ProfileServices(int profile) : m_profile(profile) { install(this); }
    ~ProfileServices() override { install(nullptr); }
    int sysLang() const override { return 0; }
    int playProfile() const override { return m_profile; }

private:
    int m_profile;
};

// Every node of the pane's tree, as the tree's signals would carry it.
QList<TreeNodeData> allNodes(PushDetails& pane)
{
    QList<TreeNodeData> nodes;
    DeviceTree* tree = pane.channelTree()->tree();
    // A std::function, because the lambda calls itself and an auto variable cannot be used in its
    // own initializer. Each item is added before its children, so the list runs from parent to
    // child.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        nodes << DeviceTree::nodeData(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return nodes;
}

// Keeps only nodes of type 1, the video channels. Group and device nodes are dropped, so an empty
// result does not mean that the tree has no items.
QList<TreeNodeData> channelNodes(PushDetails& pane)
{
    QList<TreeNodeData> channels;
    for (const TreeNodeData& node : allNodes(pane))
        if (node.nodeType == 1)
            channels << node;
    return channels;
}

class PushDetailsTest : public ::testing::Test
{
protected:
    PushDetailsTest() : scoped(&registry)
    {
        registry.addDevice(5, QStringLiteral("Gate"), 0, 4, 0);
        registry.addDevice(6, QStringLiteral("Yard"), 0, 2, 0);
        registry.addGroup(7, QStringLiteral("North"));
        // Channel 2 of device 5 becomes a member of group 7, while device 6 belongs to no group.
        // The tests below rely on this difference.
        registry.addMember(7, 5, 2, 1, QStringLiteral("Gate 2"));
    }
    // The order of these two members matters: scoped takes the address of registry, so it must be
    // built after it and destroyed before it.
    coretest::FakeRegistry registry;
    coretest::ScopedRegistry scoped;
};

TEST_F(PushDetailsTest, StartsOnTheNoDataPage)
{
    PushDetails pane;
    // Page 1 is the no-data page and page 0 holds the channel tree.
    EXPECT_EQ(pane.pageStack()->currentIndex(), 1);
    EXPECT_EQ(pane.pageStack()->width(), 250);
    EXPECT_EQ(pane.channelTree()->width(), 210);
    // The title is found by its text and bold weight among the labels at any depth below the pane.
    bool found = false;
    for (QLabel* label : pane.findChildren<QLabel*>())
        found = found || (label->text() == QStringLiteral("Link Video") && label->font().weight() == QFont::Bold);
    EXPECT_TRUE(found);
    EXPECT_TRUE(channelNodes(pane).isEmpty());
}

TEST_F(PushDetailsTest, ListsLinkedChannelsAndAnEmptyListClearsThem)
{
    PushDetails pane;
    LinkVideoRecord inGroup;
    inGroup.groupId = 7;
    inGroup.deviceId = 5;
    inGroup.channel = 2;
    LinkVideoRecord noGroup;
    noGroup.groupId = 99; // no such group
    noGroup.deviceId = 6;
    noGroup.channel = 1;
    // The pane gets pointers to records on this stack frame, which stay valid for the rest of the
    // test.
    pane.showLinkChannels({&inGroup, &noGroup});

    EXPECT_EQ(pane.pageStack()->currentIndex(), 0);
    const QList<TreeNodeData> channels = channelNodes(pane);
    ASSERT_EQ(channels.size(), 2);
    // The order of the channels is not fixed here. Two nodes in total and both flags set mean that
    // each link appears exactly once.
    bool sawGate = false, sawYard = false;
    for (const TreeNodeData& node : channels) {
        if (node.deviceId == 5 && node.channel == 2) {
            sawGate = true;
            EXPECT_EQ(node.groupId, 7);
        }
        if (node.deviceId == 6 && node.channel == 1) {
            sawYard = true;
            EXPECT_EQ(node.groupId, 0); // the group does not exist
        }
    }
    EXPECT_TRUE(sawGate);
    EXPECT_TRUE(sawYard);

    pane.showLinkChannels({});
    EXPECT_EQ(pane.pageStack()->currentIndex(), 1);
    EXPECT_TRUE(channelNodes(pane).isEmpty());
}

TEST_F(PushDetailsTest, RegistryChannelRecordsGiveTheSameList)
{
    PushDetails pane;
    svc::ChannelRecord record;
    record.myGroup = 7;
    record.myDevice = 5;
    record.waynum = 2;
    record.style = 1;
    pane.setLinkChannels({record});
    EXPECT_EQ(pane.pageStack()->currentIndex(), 0);
    // An ASSERT, since at(0) below needs a non-empty list.
    ASSERT_EQ(channelNodes(pane).size(), 1);
    EXPECT_EQ(channelNodes(pane).at(0).deviceId, 5);
}

// One node type and whether a double click on it should start playback; name only labels a failed
// check.
struct DoubleClickCase {
    const char* name;
    int nodeType;
    bool plays;
};

// The base fixture brings the registry, the second base brings GetParam().
class PushDetailsDoubleClicks : public PushDetailsTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(PushDetailsDoubleClicks, OnlyVideoChannelsArePlayed)
{
    const DoubleClickCase c = GetParam();
    ProfileServices services(1);
    PushDetails pane;
    // QSignalSpy can record a custom argument type only if the meta-type system knows it.
    qRegisterMetaType<PLAYDATA>("PLAYDATA");
    QSignalSpy played(&pane, &PushDetails::play);

    TreeNodeData node;
    node.nodeType = c.nodeType;
    node.deviceId = 5;
    // Only the video channel carries a channel number, 2; the other node types keep 0.
    node.channel = c.nodeType == 1 ? 2 : 0;
    node.groupId = 7;
    // Emitting the tree's signal skips real mouse handling, so just the pane's reaction is tested.
    emit pane.channelTree()->signalLeftDoubleClick(node);

    // Nodes that do not play leave no recorded signal, so the argument checks below must not run
    // for them.
    if (!c.plays) {
        EXPECT_EQ(played.count(), 0) << c.name;
        return;
    }
    ASSERT_EQ(played.count(), 1) << c.name;
    const PLAYDATA data = played.at(0).at(0).value<PLAYDATA>();
    EXPECT_EQ(data.wayNum, 2);
    EXPECT_EQ(data.deviceId, 5);
    EXPECT_EQ(data.groupId, 7);
    EXPECT_EQ(data.bitType, 1);
    EXPECT_EQ(data.hwd, 0);
    EXPECT_EQ(data.winIndex, 0);
    EXPECT_EQ(data.vscreenId, 0);
}

INSTANTIATE_TEST_SUITE_P(Nodes, PushDetailsDoubleClicks,
                         ::testing::Values(DoubleClickCase{"video channel", 1, true},
                                           DoubleClickCase{"group", 0, false},
                                           DoubleClickCase{"device", 4, false},
                                           DoubleClickCase{"alarm input", 2, false}));

TEST_F(PushDetailsTest, PaintsTheOutlineAroundThePages)
{
    PushDetails pane;
    pane.resize(300, 400);
    pane.show();
    // Lets pending show, layout and paint events run, so that the geometry read below is settled.
    QApplication::processEvents();
    const QImage image = pane.grab().toImage();
    const QRect stack = pane.pageStack()->geometry();
    // Samples the middle of the stack's left edge. It is compared with a pixel 5 to the right
    // rather than with a fixed colour, so the style's background does not matter.
    const QColor edge = image.pixelColor(stack.x(), stack.y() + stack.height() / 2);
    // A half-transparent grey line over the pane's background.
    EXPECT_NE(edge, image.pixelColor(stack.x() + 5, stack.y() + stack.height() / 2));
}

// One linked channel for every alarm.
class OneLink : public svc::AlarmLinks
{
public:
    OneLink() { setInstance(this); }
    ~OneLink() override { setInstance(nullptr); }
    // The alarm's type, device and channel are ignored, so the single link comes back for whatever
    // is asked.
    QList<svc::ChannelRecord> linkVideos(int, int, int) const override
    {
        svc::ChannelRecord record;
        record.myGroup = 7;
        record.myDevice = 5;
        record.waynum = 2;
        record.style = 1;
        record.runFlagA = true; // live view enabled
        return {record};
    }
};

TEST_F(PushDetailsTest, PushVideoWindowShowsAlarmLinksInThePaneAndPlaysFromIt)
{
    OneLink links;
    // Must come before the window is built, so that details() is a PushDetails.
    PushDetails::installAsPushPanel();
    {
        // The inner scope destroys the window before the factory is reset below and before links
        // uninstalls itself.
        PushVideoWindow window;
        auto* pane = qobject_cast<PushDetails*>(window.details());
        ASSERT_NE(pane, nullptr);

        svc::EventDBInfo alarm;
        alarm.dev = 5;
        alarm.chan = 1;
        window.addAlarmNotice(&alarm);
        EXPECT_EQ(pane->pageStack()->currentIndex(), 0);
        const QList<TreeNodeData> channels = channelNodes(*pane);
        ASSERT_EQ(channels.size(), 1);

        // A double click in the pane reaches the window, which hands it to its grid.
        QSignalSpy toGrid(&window, &PushVideoWindow::signalPvPlay);
        // The node is one the pane built itself, so this covers the whole path from alarm record
        // to tree node to play data.
        emit pane->channelTree()->signalLeftDoubleClick(channels.at(0));
        ASSERT_EQ(toGrid.count(), 1);
        const PLAYDATA data = toGrid.at(0).at(0).value<PLAYDATA>();
        EXPECT_EQ(data.deviceId, 5);
        EXPECT_EQ(data.wayNum, 2);
        EXPECT_EQ(data.groupId, 7);

        window.addAlarmNotice(nullptr); // no alarm: the pane shows no data again
        EXPECT_EQ(pane->pageStack()->currentIndex(), 1);
        EXPECT_TRUE(channelNodes(*pane).isEmpty());
    }
    // The factory is shared by the whole process and would otherwise stay set after this test.
    PushChannelPanel::setFactory(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
