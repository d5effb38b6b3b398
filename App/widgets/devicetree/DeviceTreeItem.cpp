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
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            m_text = value.toString();
            break;
        case Qt::ToolTipRole:
            m_toolTip = value.toString();
            break;
        case Qt::DecorationRole:
            m_icon = value.value<QIcon>();
            break;
        case Qt::TextAlignmentRole:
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
