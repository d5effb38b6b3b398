#include "TreeModel.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QIcon>

namespace vistaconf {

TreeItem::TreeItem(const QList<QVariant>& values, TreeItem* parent) : values_(values), parent_(parent) {}

TreeItem::~TreeItem()
{
    qDeleteAll(children_);
}

void TreeItem::appendChild(TreeItem* child)
{
    children_.append(child);
}

TreeItem* TreeItem::child(int row) const
{
    return row >= 0 && row < children_.size() ? children_[row] : nullptr;
}

int TreeItem::childCount() const
{
    return children_.size();
}

int TreeItem::columnCount() const
{
    return values_.size();
}

QVariant TreeItem::data(int column) const
{
    return column >= 0 && column < values_.size() ? values_[column] : QVariant();
}

TreeItem* TreeItem::parent() const
{
    return parent_;
}

int TreeItem::row() const
{
    return parent_ ? parent_->children_.indexOf(const_cast<TreeItem*>(this)) : 0;
}

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent), root_(new TreeItem({QStringLiteral("Title")})) {}

TreeModel::~TreeModel()
{
    delete root_;
}

QString TreeModel::tools_xml()
{
    // The names pass through translation in this model's context.
    auto tool = [](int parentId, int id, const char* text, const char* tooltip) {
        return QString("  <tool>\n    <parentID>%1</parentID>\n    <ID>%2</ID>\n    <text>%3</text>\n"
                       "    <tooltip>%4</tooltip>\n    <!--<toolicon></toolicon>-->\n  </tool>\n")
            .arg(parentId)
            .arg(id)
            .arg(tr(text).toHtmlEscaped(), tr(tooltip).toHtmlEscaped());
    };
    QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The console's tools: groups, then their pages. -->\n"
                  "<tools grouporder=\"Configuration\">\n";
    xml += tool(899, 800, QT_TR_NOOP("System Config"), QT_TR_NOOP("System Config"));
    xml += tool(800, 805, QT_TR_NOOP("Version"), QT_TR_NOOP("Version"));
    xml += tool(99, 0, QT_TR_NOOP("Net Config"), QT_TR_NOOP("Net Config"));
    xml += tool(0, 1, QT_TR_NOOP("TCP/IP"), QT_TR_NOOP("TCP/IP"));
    xml += tool(199, 100, QT_TR_NOOP("Encode Config"), QT_TR_NOOP("Encode Config"));
    xml += tool(100, 101, QT_TR_NOOP("Encode Config"), QT_TR_NOOP("Audio and Video Streams"));
    xml += tool(999, 900, QT_TR_NOOP("Rcord Config"), QT_TR_NOOP("Rcord Config"));
    xml += tool(900, 901, QT_TR_NOOP("Rcord Config"), QT_TR_NOOP("Rcord Config"));
    xml += tool(1099, 1000, QT_TR_NOOP("Storage Config"), QT_TR_NOOP("Storage Config"));
    xml += tool(1000, 1001, QT_TR_NOOP("Storage Management"), QT_TR_NOOP("Storage Management"));
    xml += "</tools>\n";
    return xml;
}

QList<ToolInfo> TreeModel::parse_tools(const QString& xml)
{
    QList<ToolInfo> tools;
    if (xml.isEmpty())
        return tools;
    QDomDocument document;
    if (!document.setContent(xml, false) || document.isNull())
        return tools;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        ToolInfo info;
        for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString tag = e.tagName();
            if (tag == "parentID")
                info.parentID = e.text().toInt();
            else if (tag == "ID")
                info.ID = e.text().toInt();
            else if (tag == "text")
                info.text = e.text();
            else if (tag == "tooltip")
                info.tooltip = e.text();
            else if (tag == "toolicon")
                info.toolicon = e.text();
        }
        tools.append(info);
    }
    return tools;
}

void TreeModel::load(const QString&)
{
    loadText(tools_xml());
}

void TreeModel::loadText(const QString& xml)
{
    beginResetModel();
    delete root_;
    root_ = new TreeItem({QStringLiteral("Title")});
    tools_ = parse_tools(xml);
    setup_model_data();
    endResetModel();
}

TreeItem* TreeModel::find_item(TreeItem* item, int id) const
{
    if (item != root_ && item->data(0).toInt() == id)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (TreeItem* found = find_item(item->child(i), id))
            return found;
    return nullptr;
}

void TreeModel::setup_model_data()
{
    for (const ToolInfo& tool : tools_) {
        TreeItem* parent = find_item(root_, tool.parentID);
        if (!parent)
            parent = root_;
        parent->appendChild(new TreeItem({tool.ID}, parent));
    }
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    TreeItem* parentItem = parent.isValid() ? static_cast<TreeItem*>(parent.internalPointer()) : root_;
    TreeItem* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeItem* parentItem = static_cast<TreeItem*>(index.internalPointer())->parent();
    if (!parentItem || parentItem == root_)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeItem* item = parent.isValid() ? static_cast<TreeItem*>(parent.internalPointer()) : root_;
    return item->childCount();
}

int TreeModel::columnCount(const QModelIndex& parent) const
{
    const TreeItem* item = parent.isValid() ? static_cast<TreeItem*>(parent.internalPointer()) : root_;
    return item->columnCount();
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int id = static_cast<TreeItem*>(index.internalPointer())->data(0).toInt();
    for (const ToolInfo& tool : tools_) {
        if (tool.ID != id)
            continue;
        switch (role) {
        case Qt::DisplayRole:
            return tool.text;
        case Qt::DecorationRole:
            if (tool.toolicon.isEmpty())
                return QVariant();
            return QIcon(QCoreApplication::applicationDirPath() + "/Resources/toolicon/" + tool.toolicon);
        case Qt::ToolTipRole:
            return tool.tooltip;
        case Qt::UserRole:
            return tool.ID;
        default:
            return QVariant();
        }
    }
    return QVariant();
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return root_->data(section);
    return QVariant();
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index);
}

} // namespace vistaconf
