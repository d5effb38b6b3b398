#include "ChannelShifting.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "devicetree/CSearchTree.h"

namespace ChannelShifting {

void shiftIn(CSearchTree* from, CSearchTree* to)
{
    QList<svc::ChannelRecord> checked;
    from->getCheckedChannels(checked, true);
    from->hideCheckedChannels();
    for (const svc::ChannelRecord& channel : checked) {
        const int key = CCommon::MakeChannelKey(channel.myDevice, channel.waynum, channel.style);
        GroupRecord group;
        if (!CDevManager::GetInstance()->GetGroupInfo(channel.myGroup, group)) {
            group = GroupRecord();
        }
        to->addChannelNode(key, group.groupId, group.name);
    }
}

void shiftOut(CSearchTree* from, CSearchTree* to)
{
    QList<svc::ChannelRecord> checked;
    from->getCheckedChannels(checked, true);
    for (const svc::ChannelRecord& channel : checked) {
        const int key = CCommon::MakeChannelKey(channel.myDevice, channel.waynum, channel.style);
        from->removeChannelNode(key);
        to->showChannel(key);
    }
}

}  // namespace ChannelShifting
