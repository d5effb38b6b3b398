/*
 * Tests the searchable device tree on a fake registry with three devices. One button both searches
 * and clears, and its state decides what the next click does, so the tests follow that state from
 * click to click. A search hides the devices that do not match, and clearing shows them again. The
 * rest covers the signals and calls passed between the widget and its inner tree, and the skin
 * styles.
 */
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "services/ChannelKey.h"
#include "smallinput/SearchButton.h"
#include "support/CoreFakeRegistry.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Closes the next modal box once it shows and records its texts.
void dismissNextModal(QStringList* texts)
{
    // The pointer is copied into the handler, so the caller's list must live until the box has
    // been handled.
    coretest::onNextModal([texts](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            texts->append(l->text());
        box->close();
    });
}

class SearchTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.addDevice(1, "Front Cam", 1, 2, 0);
        registry.addDevice(2, "Door", 1, 2, 0);
        // The trailing space in the name is deliberate; a test below searches for it.
        registry.addDevice(3, "Yard ", 1, 1, 0);
        // The registry must be in place before the tree is built and filled from it.
        scoped = std::make_unique<coretest::ScopedRegistry>(&registry);
        search = std::make_unique<CSearchTree>();
        search->refreshTree(1);
    }
    void TearDown() override
    {
        // Reverse of the setup: the tree goes first, while its registry is still installed.
        search.reset();
        scoped.reset();
    }
    // A click of the search button reaches the tree after the event loop ran.
    void clickSearch()
    {
        search->searchButton()->click();
        QApplication::processEvents();
    }
    // Devices appear in the order they were registered, so 0 is Front Cam, 1 is Door and 2 is
    // Yard. The item is looked up on each call, so no pointer is kept across a refresh.
    QTreeWidgetItem* device(int i) { return search->tree()->localRoot()->child(i); }

    coretest::FakeRegistry registry;
    std::unique_ptr<coretest::ScopedRegistry> scoped;
    std::unique_ptr<CSearchTree> search;
};

TEST_F(SearchTreeTest, BlankKeyIsRefusedAndNextClickSearchesAgain)
{
    // A key of spaces only is refused like an empty one.
    search->searchLine()->setText("   ");
    QStringList texts;
    dismissNextModal(&texts);
    clickSearch();
    EXPECT_TRUE(texts.contains(QStringLiteral("    The key can't be NULL!    ")));
    // The refusal does not switch the button to clearing, so the next click is a search again.
    EXPECT_FALSE(search->searchButton()->searchState());
    EXPECT_FALSE(device(0)->isHidden());

    // Lower case on purpose: the search finds Door regardless of letter case.
    search->searchLine()->setText("door");
    clickSearch();
    EXPECT_TRUE(search->searchButton()->searchState());
    EXPECT_TRUE(device(0)->isHidden());
    EXPECT_FALSE(device(1)->isHidden());
}

TEST_F(SearchTreeTest, KeyIsUsedAsTypedAndClearRestores)
{
    // Hides channel 2 of device 1, which is child 1 of the first device.
    search->hideChannel(svc::makeChannelKey(1, 2, 1));
    search->searchLine()->setText("Yard ");
    clickSearch();
    EXPECT_TRUE(device(0)->isHidden());
    EXPECT_TRUE(device(1)->isHidden());
    EXPECT_FALSE(device(2)->isHidden()); // the trailing space is part of the key
    clickSearch();                       // clear
    EXPECT_TRUE(search->searchLine()->text().isEmpty());
    EXPECT_FALSE(device(0)->isHidden());
    EXPECT_FALSE(device(1)->isHidden());
    EXPECT_TRUE(device(0)->child(1)->isHidden()); // the recorded hidden channel stays hidden
}

TEST_F(SearchTreeTest, RefreshWithSameModeOnlyClearsTheSearch)
{
    search->searchLine()->setText("door");
    clickSearch();
    // A rebuild would pick up this fourth device, so a count of 3 below proves that the tree was
    // kept.
    registry.addDevice(4, "Later", 1, 1, 0);
    search->refreshTree(1);
    EXPECT_TRUE(search->searchLine()->text().isEmpty());
    EXPECT_FALSE(device(0)->isHidden());
    EXPECT_EQ(search->tree()->localRoot()->childCount(), 3); // not rebuilt
    // The flag stayed set: the next click clears, the one after searches.
    EXPECT_TRUE(search->searchButton()->searchState());
    // Typed while the button still clears, so the next click wipes this text instead of searching
    // for it.
    search->searchLine()->setText("door");
    clickSearch();
    EXPECT_FALSE(search->searchButton()->searchState());
    EXPECT_TRUE(search->searchLine()->text().isEmpty());
    search->searchLine()->setText("door");
    clickSearch();
    EXPECT_TRUE(device(0)->isHidden());
}

TEST_F(SearchTreeTest, RelaysTreeSignalsAndForwardsOperations)
{
    QSignalSpy checked(search.get(), &CSearchTree::signalItemChecked);
    QSignalSpy forGroup(search.get(), &CSearchTree::signalItemCheckedForGroupSet);
    CSearchTree checkable;
    checkable.setCheckable(true, false);
    checkable.refreshTree(1);
    QSignalSpy checkedSpy(&checkable, &CSearchTree::signalItemChecked);
    QTreeWidgetItem* node = checkable.tree()->localRoot()->child(0);
    node->setCheckState(0, Qt::Checked);
    // Setting the check state in code does not emit itemClicked, so the click is emitted by hand.
    emit checkable.tree()->itemClicked(node, 0);
    ASSERT_EQ(checkedSpy.count(), 1);
    // The signal carries the device and its two channels, 3 nodes, while the channel list below
    // holds only the 2 channels.
    EXPECT_EQ(checkedSpy.at(0).at(0).value<QList<TreeNodeData>>().size(), 3);
    QList<svc::ChannelRecord> list;
    checkable.getCheckedChannels(list, true);
    EXPECT_EQ(list.size(), 2);

    // The play-state query passes its map by reference through the relay.
    registry.addGroup(1, "G");
    registry.addMember(1, 1, 1, 1, "g");
    CSearchTree groupSearch;
    groupSearch.refreshTree(6);
    // The receiver writes into the caller's map, so the answer must be there when the emit
    // returns. A direct connection ensures that.
    QObject::connect(&groupSearch, &CSearchTree::signalGetPlayState, [](int, int, QMap<int, E_CHANNEL_STATE>& states) {
        states.insert(1, CHANNEL_STATE_PLAY);
    });
    registry.emitChannelState(1, 1, CHANNEL_STATE_PLAY);
    QTreeWidgetItem* channel = groupSearch.tree()->localRoot()->child(0)->child(0);
    // QIcon has no comparison operator, so equal cache keys stand for the same icon.
    EXPECT_EQ(channel->icon(0).cacheKey(), groupSearch.tree()->stateIcon(1, CHANNEL_STATE_PLAY).cacheKey());

    // The three devices have 2 + 2 + 1 channels.
    EXPECT_EQ(search->channelCount(), 5);
    // Selects by group 0, device 1 and channel 2; the channel's name is the device name followed
    // by its number.
    search->setCurrentNode(0, 1, 2, 1);
    EXPECT_EQ(search->tree()->currentNodeData().name, QStringLiteral("Front Cam-2"));
    // Only the first level-2 node of the group id is searched (all three devices have group 0).
    search->setCurrentNode(0, 2, 1, 1);
    // A failed lookup clears the earlier selection instead of keeping it.
    EXPECT_EQ(search->tree()->currentItem(), nullptr);
    search->clearCurrentItem();
    EXPECT_EQ(search->tree()->currentItem(), nullptr);
}

TEST_F(SearchTreeTest, SkinStyles)
{
    const QString before = search->tree()->styleSheet();
    const int widthBefore = search->searchLine()->maximumWidth();
    // Neither 4 nor -1 is a known style, so both calls must leave the sheet and the width as they
    // were.
    search->setSkinStyle(4);
    search->setSkinStyle(-1);
    EXPECT_EQ(search->tree()->styleSheet(), before);
    EXPECT_EQ(search->searchLine()->maximumWidth(), widthBefore);
    EXPECT_TRUE(before.startsWith("DeviceTree{"));
    EXPECT_FALSE(before.contains("QToolTip"));
    // Style 0 replaces the tree's sheet but leaves the search line's width limit alone, whereas
    // style 3 also resizes the line.
    search->setSkinStyle(0);
    EXPECT_EQ(search->searchLine()->maximumWidth(), widthBefore);
    EXPECT_TRUE(search->tree()->styleSheet().startsWith("QTreeWidget{"));
    search->setSkinStyle(3);
    EXPECT_EQ(search->searchLine()->width(), 365);
    EXPECT_EQ(search->searchLine()->placeholderText(), QStringLiteral("Search"));
    EXPECT_EQ(search->searchLine()->height(), 25);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
