// The group tab and the group dialog against the real registry: selection and the channel
// table, the refusals, a group made by shifting channels in, modify and delete.
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "groups/GroupManage.h"
#include "groups/GroupManageTable.h"
#include "groups/GroupSetWidget.h"
#include "groups/GroupView.h"
#include "groups/ResourceInGroup.h"
#include "smallinput/SearchButton.h"
#include "picturebuttons/ZPressButton.h"
#include "support/ResourceFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

namespace {

class GroupsTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        DeviceRecord gate = addDevice(1, "Gate", "192.168.1.1", 37777, 1, 0, 2);
        gate.myGroup = 0;
        // Own groups of the devices, as "group by device" makes them.
        DeviceRecord yard;
        yard.deviceId = 2;
        yard.name = "Yard";
        yard.ip = "192.168.1.2";
        yard.port = 37777;
        yard.devclass = 1;
        yard.addingMode = 1;
        yard.videoInNum = 3;
        yard.myGroup = registry->GetNewGroupId();
        registry->AddDevice(yard, true);
        yardGroup = yard.myGroup;
    }
    TreeNodeData groupNode(int id) const
    {
        TreeNodeData node;
        node.nodeType = 0;
        node.groupId = id;
        return node;
    }
    // The names of the tree's group nodes.
    static QStringList groupNames(CSearchTree* tree)
    {
        QStringList names;
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it) {
            if ((*it)->type() == DeviceTree::GroupItem)
                names << (*it)->text(0);
        }
        return names;
    }
    int yardGroup = 0;
};

TEST_F(GroupsTest, ModifyAndDeleteNeedASelectedGroup)
{
    GroupManage tab;
    tab.modifyButton()->click();
    EXPECT_EQ(lastAsked(), "Please select a group at first!");
    tab.deleteButton()->click();
    EXPECT_EQ(lastAsked(), "Please select a group first!");
    EXPECT_FALSE(tab.resourceInGroup()->showsTable());
}

TEST_F(GroupsTest, ASelectedGroupShowsItsChannels)
{
    GroupManage tab;
    EXPECT_TRUE(groupNames(tab.groupView()->groupTree()).contains("Yard"));
    tab.groupView()->slotTreeSelect(groupNode(yardGroup));
    ResourceInGroup* right = tab.resourceInGroup();
    ASSERT_TRUE(right->showsTable());
    EXPECT_EQ(right->table()->rowCount(), 3);
    EXPECT_EQ(right->countLabel()->text(), "Number: 3");
    EXPECT_EQ(right->table()->item(0, 1)->text(), "Yard");
    // A channel node changes nothing.
    TreeNodeData channel;
    channel.nodeType = 1;
    channel.deviceId = 2;
    channel.channel = 1;
    tab.groupView()->slotTreeSelect(channel);
    EXPECT_EQ(tab.groupView()->selectedGroupId(), yardGroup);
    // The filter.
    right->searchEdit()->setText("yard-2");
    right->searchSlot(true);
    EXPECT_EQ(right->countLabel()->text(), "Number: 1");
    right->searchSlot(false);
    EXPECT_EQ(right->countLabel()->text(), "Number: 3");
    right->searchEdit()->setText("  ");
    right->searchSlot(true);
    EXPECT_EQ(lastAsked(), "The key can't be NULL!");
}

// A deleted group leaves the tab: the selection and the channel table are cleared, so
// "Modify Group" cannot make it again.
TEST_F(GroupsTest, ADeletedGroupClearsTheSelectionAndTheChannelTable)
{
    GroupManage tab;
    tab.groupView()->slotTreeSelect(groupNode(yardGroup));
    answerNext(ZMessageBox::Yes);
    tab.deleteButton()->click();
    EXPECT_EQ(asked.back().text, "Delete group, really?");
    EXPECT_EQ(rows(QString("SELECT COUNT(*) FROM GroupTable WHERE groupId=%1").arg(yardGroup)), QStringList({"0"}));
    EXPECT_EQ(tab.groupView()->selectedGroupId(), 0);
    EXPECT_FALSE(tab.resourceInGroup()->showsTable());
    EXPECT_FALSE(groupNames(tab.groupView()->groupTree()).contains("Yard"));
    tab.modifyButton()->click();
    EXPECT_EQ(lastAsked(), "Please select a group at first!");
    EXPECT_EQ(count("GroupTable"), 0);
}

TEST_F(GroupsTest, CloudGroupsAreNeitherModifiedNorDeleted)
{
    GroupRecord cloud;
    cloud.groupId = registry->GetNewGroupId();
    cloud.name = "Cloud group";
    cloud.GroupType = 2;
    registry->AddGroup(cloud);
    GroupManage tab;
    tab.groupView()->slotTreeSelect(groupNode(cloud.groupId));
    tab.modifyButton()->click();
    EXPECT_EQ(lastAsked(), "can't modify p2p group!");
    tab.deleteButton()->click();
    EXPECT_EQ(lastAsked(), "can't delete p2p group!");
}

TEST_F(GroupsTest, AGroupMadeByShiftingInTwoChannels)
{
    GroupManage tab;
    const int id = registry->GetNewGroupId() + 1; // the id the dialog will be given
    GroupSetWidget dialog;
    dialog.setMode(1, id);
    EXPECT_EQ(dialog.nameEdit()->text(), QString("Group_%1").arg(id));
    dialog.okButton()->click();
    EXPECT_EQ(lastAsked(), "The group is empty!");
    EXPECT_EQ(asked.back().title, "Empty Group!");

    dialog.deviceTree()->setChannelChecked(1, 1, 1, true);
    dialog.deviceTree()->setChannelChecked(2, 3, 1, true);
    dialog.SlotShiftIn();
    EXPECT_EQ(dialog.selectedTree()->channelCount(), 2);
    // Shifting one out and in again changes nothing.
    dialog.selectedTree()->setChannelChecked(2, 3, 1, true);
    dialog.SlotShiftOut();
    EXPECT_EQ(dialog.selectedTree()->channelCount(), 1);
    dialog.deviceTree()->setChannelChecked(2, 3, 1, true);
    dialog.SlotShiftIn();
    EXPECT_EQ(dialog.selectedTree()->channelCount(), 2);

    dialog.nameEdit()->setText("Yard"); // the name of an existing group
    dialog.okButton()->click();
    EXPECT_EQ(lastAsked(), "The group name is repeated!");
    dialog.nameEdit()->setText("yard"); // another letter case is another name
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(rows(QString("SELECT name, GroupType FROM GroupTable WHERE groupId=%1").arg(id)), QStringList({"yard|1"}));
    EXPECT_EQ(rows(QString("SELECT myDevice, waynum FROM ChannelTable WHERE myGroup=%1 ORDER BY myDevice").arg(id)),
              QStringList({"1|1", "2|3"}));
    EXPECT_TRUE(groupNames(tab.groupView()->groupTree()).contains("yard"));
    tab.groupView()->slotTreeSelect(groupNode(id));
    EXPECT_EQ(tab.resourceInGroup()->table()->rowCount(), 2);
}

TEST_F(GroupsTest, ModifyingKeepsItsOwnNameAndCancelAsks)
{
    GroupSetWidget dialog;
    dialog.setMode(2, yardGroup);
    EXPECT_EQ(dialog.nameEdit()->text(), "Yard");
    EXPECT_EQ(dialog.selectedTree()->channelCount(), 3);
    answerNext(ZMessageBox::No);
    dialog.cancelButton()->click();
    EXPECT_EQ(lastAsked(), "Are you sure to cancel without save?");
    dialog.selectedTree()->setChannelChecked(2, 1, 1, true);
    dialog.SlotShiftOut();
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(rows(QString("SELECT waynum FROM ChannelTable WHERE myGroup=%1 ORDER BY waynum").arg(yardGroup)),
              QStringList({"2", "3"}));
}

} // namespace
