#include "RightTree.h"

#include <QHeaderView>

RightTree::RightTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    auto* root = new QTreeWidgetItem(this, {tr("Menu Right")});
    for (const QString& text : {tr("Preview"), tr("PlayBack"), tr("AlarmManage"), tr("LogFind"), tr("Remote")})
        new QTreeWidgetItem(root, {text});
    for (QTreeWidgetItem* item : itemsInOrder()) {
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setCheckState(0, Qt::Unchecked);
    }
    expandAll();
    setStyleSheet(QStringLiteral(
        "QTreeWidget{background:transparent;color:#ffffff;border:none;}"
        "QTreeWidget::item:disabled{color:#cccccc;}"
        "QTreeWidget::item:hover{background:rgba(0,255,0,30);}"
        "QTreeWidget::item:selected{background:rgba(30,0,80,80);}"
        "QTreeWidget::branch:has-siblings:!adjoins-item{border-image:url(:/deviceTree/vline) 0;}"
        "QTreeWidget::branch:has-siblings:adjoins-item{border-image:url(:/deviceTree/more) 0;}"
        "QTreeWidget::branch:!has-children:!has-siblings:adjoins-item{border-image:url(:/deviceTree/end) 0;}"
        "QTreeWidget::branch:has-children:!has-siblings:closed,"
        "QTreeWidget::branch:closed:has-children:has-siblings{border-image:none;image:url(:/deviceTree/closed);}"
        "QTreeWidget::branch:open:has-children:!has-siblings,"
        "QTreeWidget::branch:open:has-children:has-siblings{border-image:none;image:url(:/deviceTree/open);}"
        "QTreeWidget::indicator:unchecked{image:url(:/common/checkbox);}"
        "QTreeWidget::indicator:checked{image:url(:/common/checkbox_checked);}"
        "QTreeWidget::indicator:indeterminate{image:url(:/common/checkbox_indeterm);}"));
}

QList<QTreeWidgetItem*> RightTree::itemsInOrder() const
{
    QList<QTreeWidgetItem*> out;
    QTreeWidgetItemIterator it(const_cast<RightTree*>(this));
    while (*it) {
        out.append(*it);
        ++it;
    }
    return out;
}

void RightTree::showRights(const unsigned char (&rights)[32])
{
    const QList<QTreeWidgetItem*> items = itemsInOrder();
    for (int i = 1; i < items.size() && i < 32; ++i)
        items[i]->setCheckState(0, rights[i] == 'R' ? Qt::Checked : Qt::Unchecked);
}
