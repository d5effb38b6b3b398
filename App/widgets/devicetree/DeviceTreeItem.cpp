#include "DeviceTreeItem.h"

DeviceTreeItem::DeviceTreeItem(int type, const TreeNodeData& record, const QString& text, const QString& toolTip,
                               const QIcon& icon)
    : QTreeWidgetItem(type), m_record(record), m_text(text), m_toolTip(toolTip), m_icon(icon)
{
}

QVariant DeviceTreeItem::data(int column, int role) const
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::ToolTipRole:
            return m_toolTip;
        case Qt::DecorationRole:
            return m_icon;
        case Qt::TextAlignmentRole:
            return m_alignment;
        case Qt::UserRole:
            return QVariant::fromValue(m_record);
        default:
            break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void DeviceTreeItem::setData(int column, int role, const QVariant& value)
{
    // A value set again unchanged tells the view nothing: every change notice makes the tree
    // measure its rows and column anew, and a channel's state change sets the names and
    // pictures of all the device's channels, so notices for unchanged values made a group of
    // 64 windows opening hold the interface thread for seconds.
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (m_text == value.toString())
                return;
            m_text = value.toString();
            break;
        case Qt::ToolTipRole:
            if (m_toolTip == value.toString())
                return;
            m_toolTip = value.toString();
            break;
        case Qt::DecorationRole: {
            const QIcon icon = value.value<QIcon>();
            if (icon.cacheKey() == m_icon.cacheKey())
                return;
            m_icon = icon;
            break;
        }
        case Qt::TextAlignmentRole:
            if (m_alignment == value.toInt())
                return;
            m_alignment = value.toInt();
            break;
        case Qt::UserRole:
            m_record = value.value<TreeNodeData>();
            break;
        default:
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

QTreeWidgetItem* DeviceTreeItem::clone() const
{
    // As the plain item's clone: the node with copies of its children, outside any view.
    auto* copy = new DeviceTreeItem(*this);
    for (int i = 0; i < childCount(); ++i)
        copy->addChild(child(i)->clone());
    return copy;
}
