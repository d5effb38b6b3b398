/*
 * Registers the node record, lists of it and the channel state with Qt under their names, which
 * queued connections need to copy such arguments; the static initialiser makes later calls do
 * nothing.
 */
#include "TreeNodeData.h"

void registerTreeNodeMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<TreeNodeData>("TreeNodeData");
        qRegisterMetaType<QList<TreeNodeData>>("QList<TreeNodeData>");
        qRegisterMetaType<E_CHANNEL_STATE>("E_CHANNEL_STATE");
        return true;
    }();
    (void)registered;
}
