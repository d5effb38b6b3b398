#pragma once

#include "TreeNodeData.h"

#include <QIcon>
#include <QTreeWidgetItem>

// A node of the device tree that keeps its record, texts and picture in members of its own
// and answers the view's questions about them from there. A large site has tens of thousands
// of channel nodes: a plain item would keep each role as a separate variant (and the record
// on the heap), which made building and dropping the tree mostly a matter of allocation.
// Roles other than these, and every column but the first, stay with the plain item.
class DeviceTreeItem : public QTreeWidgetItem
{
public:
    DeviceTreeItem(int type, const TreeNodeData& record, const QString& text, const QString& toolTip,
                   const QIcon& icon);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;

    const TreeNodeData& record() const { return m_record; }

private:
    DeviceTreeItem(const DeviceTreeItem& other) = default;

    TreeNodeData m_record;
    QString m_text;
    QString m_toolTip;
    QIcon m_icon;
    int m_alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
};
