// The Monitor page's device panel: play requests from the tree, the channel menu, and the
// device address that goes into the web page's URL.
#include "support/LiveViewFixture.h"

#include "RealVideoWidget.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

// Exercises RealVideoWidget without a tree: the tests call its static URL builder, hand it
// hand-filled TreeNodeData records and read the outcome from a signal spy, the menu's actions and,
// in the last test, a grid wired to the panel's selectChannel signal.
class DevicePanel : public LiveViewFixture {};

// A bare IPv6 address gains brackets and a bracketed one keeps a single pair. Input carrying a
// path, user, port, script scheme, space or leading hyphen gives an empty URL rather than a
// trimmed one.
TEST_F(DevicePanel, RemoteConfigTakesTheAddressOnlyAsAHost)
{
    struct Case { const char* address; const char* url; };
    const Case cases[] = {
        {"192.168.1.64", "http://192.168.1.64/"},
        {"cam-7.example.net", "http://cam-7.example.net/"},
        {"fe80::1", "http://[fe80::1]/"},
        {"[2001:db8::5]", "http://[2001:db8::5]/"},
        {"", ""},
        {"10.0.0.1/admin", ""},
        {"user@10.0.0.1", ""},
        {"10.0.0.1:8080", ""},
        {"javascript:alert(1)", ""},
        {"host name", ""},
        {"-bad.example", ""},
    };
    for (const Case& c : cases) {
        const QUrl url = RealVideoWidget::remoteConfigUrl(QString::fromUtf8(c.address));
        EXPECT_EQ(QString::fromLatin1(c.url), url.isEmpty() ? QString() : url.toString()) << c.address;
    }
}

TEST_F(DevicePanel, DoubleClicksPlayChannelsWithTheProfileAndNothingElse)
{
    {
        // The inner scope destroys the QSettings object, which writes the value to the file before
        // the panel exists; the bitType of 1 expected below comes from it.
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/playprofile"), 1);
    }
    RealVideoWidget panel;
    QSignalSpy play(&panel, &RealVideoWidget::play);
    TreeNodeData channelNode;
    channelNode.nodeType = 1;
    // Group, device and channel get different numbers, so a mix-up of two fields shows.
    channelNode.groupId = 4;
    channelNode.deviceId = 5;
    channelNode.channel = 6;
    panel.slotTreeItemDBClicked(channelNode);
    ASSERT_EQ(1, play.count());
    const PLAYDATA d = play.at(0).at(0).value<PLAYDATA>();
    EXPECT_EQ(1, d.bitType);
    EXPECT_EQ(6, d.wayNum);
    EXPECT_EQ(5, d.deviceId);
    EXPECT_EQ(4, d.groupId);
    EXPECT_EQ(0, d.winIndex);
    // Only the node type differs from the channel that played, so the count staying at 1 is down
    // to the type.
    TreeNodeData device = channelNode;
    device.nodeType = 4;
    panel.slotTreeItemDBClicked(device);
    EXPECT_EQ(1, play.count());
    // Without the PTZ-link setting the menu has two entries.
    EXPECT_EQ(2, panel.treeMenu()->actions().size());
    EXPECT_EQ(nullptr, panel.ptzLinkAction());
}

TEST_F(DevicePanel, TheStreamEntryFollowsTheWindowThatPlaysTheChannel)
{
    RealVideoWidget panel;
    makeGrid(4);
    // Being direct, the grid's slot has finished by the time prepareMenu returns.
    QObject::connect(&panel, &RealVideoWidget::selectChannel, grid.get(), &RealTimeScreen::selectChannelSlot,
                     Qt::DirectConnection);
    TreeNodeData node;
    node.nodeType = 1;
    node.groupId = 1;
    node.deviceId = 3;
    node.channel = 2;
    EXPECT_EQ(-1, panel.prepareMenu(node));
    EXPECT_FALSE(panel.streamAction()->isEnabled());
    EXPECT_FALSE(panel.remoteConfigAction()->isEnabled()) << "an unknown device";
    // Window 3 now plays device 3, channel 2 in stream 0, matching the node, so the entry offers
    // the sub stream.
    playIn(3, channel(3, 2, 0));
    EXPECT_EQ(1, panel.prepareMenu(node));
    EXPECT_TRUE(panel.streamAction()->isEnabled());
    EXPECT_EQ(QStringLiteral("Change to Sub Stream"), panel.streamAction()->text());
    EXPECT_EQ(3, grid->getSelectedWnd()) << "the window that plays it is selected";
}
