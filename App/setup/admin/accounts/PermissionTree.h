#pragma once

#include <QTreeWidget>

// The check-box tree of the menu rights: a root "MenuRight" over the nine rights the
// program tests. In the user dialog (kind 1) it refuses a right the chosen role lacks.
class PermissionTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Kind { UserKind = 1, RoleKind = 2 };
    // The mask of every right the tree offers (bits the program never tests are dropped).
    static constexpr int kOfferedRights = 0x2D2F;

    PermissionTree(QWidget* parent, int kind);
    ~PermissionTree() override;

    void collectRights(int* out) const;
    int rights() const;
    void setRights(int rights);
    void setRoleRights(int rights) { m_roleRights = rights; }
    int roleRights() const { return m_roleRights; }
    void deselectAll();

    QTreeWidgetItem* rootItem() const { return m_root; }
    // The item of a node type (4 Preview … 17 VideoDownload); null for one not offered.
    QTreeWidgetItem* rightItem(int nodeType) const;

public slots:
    void onClickedItem(QTreeWidgetItem* item, int column);
    void translateLanguage();

private:
    static int nodeType(const QTreeWidgetItem* item);
    static int bitOf(int nodeType) { return 1 << (nodeType - 4); }
    void updateRootState();

    int m_kind;
    int m_roleRights = 0;
    QTreeWidgetItem* m_root = nullptr;
    QList<QTreeWidgetItem*> m_items;
};
