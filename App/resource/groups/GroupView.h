#pragma once

#include "devicetree/TreeNodeData.h"

#include <QWidget>

class CSearchTree;
class QLabel;

// The left half of the group tab: the tree of groups with their channels, the selection,
// and the add, modify and delete requests of the tab's buttons.
class GroupView : public QWidget
{
    Q_OBJECT
public:
    explicit GroupView(QWidget* parent = nullptr);

    void resetSelection();
    int selectedGroupId() const { return m_selectedGroupId; }
    CSearchTree* groupTree() const { return m_groupTree; }

signals:
    void signalSelectGroup(int groupId);
    // The selected group is gone; the channel view empties.
    void signalSelectedGroupGone();

public slots:
    void slotBnClickAddGroup();
    void slotBnCLickDelGroup();
    void slotBnCLickModGroup();
    void slotTreeSelect(TreeNodeData stData);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onGroupChange(int groupId, int change);
    void runDialog(int mode, int groupId);

    QLabel* m_title = nullptr;
    CSearchTree* m_groupTree = nullptr;
    int m_selectedGroupId = 0;
};
