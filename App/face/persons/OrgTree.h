#pragma once

#include "visitor/VisitorRecords.h"

#include <QList>
#include <QPointer>
#include <QTreeWidget>

class Popwindow;

// The organisation tree of the person profile page, with its menu to add and delete
// organisations. Items carry their organisation code (column 0, Qt::UserRole).
class OrgTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OrgTree(QWidget* parent = nullptr);

    void buildTree();
    // Adds an organisation; false (with a notice) for a name that is too long or when no
    // four-digit id is left.
    bool addRootOrg(const QString& name);
    bool addChildOrg(QTreeWidgetItem* parent, const QString& name);
    // "Del Group" after the question was answered Yes: the branch goes, the tree is rebuilt
    // (open "Add Child Group" pop-ups close first, so none reaches a discarded item).
    void deleteOrg(QTreeWidgetItem* item);
    // The menu actions as the context menu runs them (tests call them directly).
    Popwindow* openAddGroup(const QPoint& globalPos);
    Popwindow* openAddChildGroup(QTreeWidgetItem* item, const QPoint& globalPos);
    void askDeleteGroup(QTreeWidgetItem* item);

    const QList<OrgNode>& orgs() const { return m_orgs; }
    static int orgIdOf(const QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void addChildItems(QTreeWidgetItem* item);
    QTreeWidgetItem* makeItem(const OrgNode& node);
    bool checkName(const QString& name);
    int nextId();
    void closePopups();

    QList<OrgNode> m_orgs;
    QList<QPointer<Popwindow>> m_popups;
};
