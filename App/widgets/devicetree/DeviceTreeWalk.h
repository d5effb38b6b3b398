#pragma once

// Walks over the nodes of a DeviceTree, shared by its source files. Only the roots that are
// in the view are visited, in their order.

#include "DeviceTree.h"

template <typename F>
void DeviceTree::forEachLevel2(F f) const
{
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i)
            f(root->child(i));
    }
}

template <typename F>
void DeviceTree::forEachChannel(F f) const
{
    forEachLevel2([&](QTreeWidgetItem* level2) {
        for (int k = 0; k < level2->childCount(); ++k)
            f(level2->child(k));
    });
}

namespace devicetree_detail {

// Changes a node's check state only when it carries a check box; setting a state on a node
// without one would make Qt draw a box on it.
inline void setCheckIfCheckable(QTreeWidgetItem* item, Qt::CheckState state)
{
    if (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) != state)
        item->setCheckState(0, state);
}

inline bool isChecked(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
}

} // namespace devicetree_detail
