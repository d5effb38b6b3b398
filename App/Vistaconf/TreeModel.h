// The console's tool tree: the tool XML built into the library, parsed into a list of tools
// and turned into a two-level tree whose rows carry the tool ids.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QVariant>

namespace vistaconf {

struct ToolInfo {
    int parentID = 0;
    int ID = 0;
    QString text;
    QString tooltip;
    QString toolicon;
};

class TreeItem {
public:
    explicit TreeItem(const QList<QVariant>& values, TreeItem* parent = nullptr);
    ~TreeItem();
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    void appendChild(TreeItem* child);
    TreeItem* child(int row) const;
    int childCount() const;
    int columnCount() const;
    QVariant data(int column) const;
    TreeItem* parent() const;
    int row() const;

private:
    QList<QVariant> values_;
    TreeItem* parent_;
    QList<TreeItem*> children_;
};

class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TreeModel(QObject* parent = nullptr);
    ~TreeModel() override;

    void load(const QString& path);
    // Replaces the tools with those of an XML text (tests give broken texts).
    void loadText(const QString& xml);
    static QString tools_xml();
    static QList<ToolInfo> parse_tools(const QString& xml);
    const QList<ToolInfo>& tools() const { return tools_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void setup_model_data();
    TreeItem* find_item(TreeItem* item, int id) const;

    TreeItem* root_;
    QList<ToolInfo> tools_;
};

} // namespace vistaconf
