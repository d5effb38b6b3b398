#include "GroupView.h"

#include "CDevManager.h"
#include "GroupSetWidget.h"
#include "common/ResourcePrompt.h"
#include "devicetree/CSearchTree.h"
#include "dialogs/ZMessageBox.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GroupView::GroupView(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(250);
    m_title = new QLabel(tr("Group List"), this);
    m_title->setFixedSize(160, 20);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_groupTree = new CSearchTree(this);
    m_groupTree->refreshTree(0);
    m_groupTree->setSkinStyle(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 10);
    column->addWidget(m_title);
    column->addWidget(m_groupTree);
    connect(m_groupTree, &CSearchTree::signalItemSeleted, this, &GroupView::slotTreeSelect);
    connect(CDevManager::GetInstance(), &CDevManager::signalGroupChange, this, &GroupView::onGroupChange);
}

void GroupView::resetSelection()
{
    m_groupTree->clearCurrentItem();
    m_selectedGroupId = 0;
}

void GroupView::onGroupChange(int groupId, int change)
{
    // A deleted group can no longer be shown, modified (which would make it again) or deleted.
    if (change == 2 && groupId == m_selectedGroupId && m_selectedGroupId != 0) {
        resetSelection();
        emit signalSelectedGroupGone();
    }
}

void GroupView::slotTreeSelect(TreeNodeData stData)
{
    if (stData.nodeType != 0)
        return;
    m_selectedGroupId = stData.groupId;
    emit signalSelectGroup(m_selectedGroupId);
}

void GroupView::runDialog(int mode, int groupId)
{
    auto* dialog = new GroupSetWidget(nullptr);
    dialog->setMode(mode, groupId);
    dialog->exec();
    delete dialog;
}

void GroupView::slotBnClickAddGroup()
{
    runDialog(1, CDevManager::GetInstance()->GetNewGroupId());
}

void GroupView::slotBnCLickModGroup()
{
    if (m_selectedGroupId == 0) {
        resource::tell(tr("Please select a group at first!"));
        return;
    }
    GroupRecord group;
    CDevManager::GetInstance()->GetGroupInfo(m_selectedGroupId, group);
    if (group.GroupType == 2) {
        resource::tell(tr("can't modify p2p group!"));
        return;
    }
    const int id = m_selectedGroupId;
    runDialog(2, id);
    // The table shows what the group holds now.
    if (m_selectedGroupId == id)
        emit signalSelectGroup(id);
}

void GroupView::slotBnCLickDelGroup()
{
    if (m_selectedGroupId == 0) {
        resource::tell(tr("Please select a group first!"));
        return;
    }
    GroupRecord group;
    CDevManager::GetInstance()->GetGroupInfo(m_selectedGroupId, group);
    if (group.GroupType == 2) {
        resource::tell(tr("can't delete p2p group!"));
        return;
    }
    if (resource::ask(tr("Delete group, really?"), ZMessageBox::Yes | ZMessageBox::No) & ZMessageBox::Yes)
        CDevManager::GetInstance()->DeleteGroup(m_selectedGroupId);
}

void GroupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128, 127));
    painter.drawRect(0, 0, width() - 1, height() - 3);
}
