#pragma once

#include <QWidget>

class GroupView;
class ResourceInGroup;
class ZPressButton;

// The "Group Manage" tab: add, modify and delete buttons over the group tree and the
// selected group's channels.
class GroupManage : public QWidget
{
    Q_OBJECT
public:
    explicit GroupManage(QWidget* parent = nullptr);

    void initLayout();
    void resetView();
    GroupView* groupView() const { return m_groupView; }
    ResourceInGroup* resourceInGroup() const { return m_resource; }
    ZPressButton* addButton() const { return m_add; }
    ZPressButton* modifyButton() const { return m_modify; }
    ZPressButton* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZPressButton* m_add = nullptr;
    ZPressButton* m_modify = nullptr;
    ZPressButton* m_delete = nullptr;
    GroupView* m_groupView = nullptr;
    ResourceInGroup* m_resource = nullptr;
};
