#include "OrgTree.h"

#include "OrgCode.h"
#include "PersonText.h"
#include "Popwindow.h"
#include "devicetree/DeviceTreeStyle.h"
#include "dialogs/ZMessageBox.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kOrgNameSize = 128;

} // namespace

OrgTree::OrgTree(QWidget* parent) : QTreeWidget(parent)
{
    setFixedWidth(180);
    setHeaderHidden(true);
    setColumnCount(1);
    // The program's tree look, dark text on the page's light grey.
    devicetreestyle::Options style;
    style.selector = QStringLiteral("QTreeWidget");
    style.background = QStringLiteral("#edf1f7");
    style.color = QStringLiteral("#323535");
    style.fontSizePx = 12;
    style.itemBackground = QColor(QStringLiteral("#c0e7ff"));
    setStyleSheet(devicetreestyle::build(style));
    SqlVisitorDatabase::instance()->getOrgs(m_orgs);
    buildTree();
}

int OrgTree::orgIdOf(const QTreeWidgetItem* item)
{
    return item ? OrgCode::orgIdOf(item->data(0, Qt::UserRole).toString()) : -1;
}

QTreeWidgetItem* OrgTree::makeItem(const OrgNode& node)
{
    const QString code = OrgCode::make(node.parentId, node.orgId);
    if (code.isEmpty()) {
        // No code can name it; a stored id beyond four digits is left out, not misread.
        qWarning() << "organisation" << node.orgId << "under" << node.parentId << "has no four-digit code; skipped";
        return nullptr;
    }
    auto* item = new QTreeWidgetItem(QStringList(node.name));
    item->setData(0, Qt::UserRole, code);
    return item;
}

void OrgTree::buildTree()
{
    for (const OrgNode& node : m_orgs) {
        if (node.parentId != 0)
            continue;
        if (QTreeWidgetItem* item = makeItem(node)) {
            addTopLevelItem(item);
            addChildItems(item);
        }
    }
    // The whole organisation is in view: every branch open.
    expandAll();
}

void OrgTree::addChildItems(QTreeWidgetItem* item)
{
    const int id = orgIdOf(item);
    for (const OrgNode& node : m_orgs) {
        if (node.parentId != id || node.orgId == id)
            continue;
        // A stored circle (a child that is also an ancestor) is not followed again.
        bool ancestor = false;
        for (QTreeWidgetItem* up = item; up; up = up->parent())
            ancestor = ancestor || orgIdOf(up) == node.orgId;
        if (ancestor)
            continue;
        if (QTreeWidgetItem* child = makeItem(node)) {
            item->addChild(child);
            addChildItems(child);
        }
    }
}

bool OrgTree::checkName(const QString& name)
{
    if (!PersonText::fits(name, kOrgNameSize)) {
        ZMessageBox::showMessage(PersonText::tooLong(tr("Organization name"), kOrgNameSize), ZMessageBox::Ok);
        return false;
    }
    return true;
}

int OrgTree::nextId()
{
    const int id = SqlVisitorDatabase::instance()->getNextOrgId();
    if (!OrgCode::fits(id) || id < 1) {
        ZMessageBox::showMessage(tr("No more organizations can be added: the ids above %1 are used up!")
                                     .arg(OrgCode::kMaxId),
                                 ZMessageBox::Ok);
        return -1;
    }
    return id;
}

bool OrgTree::addRootOrg(const QString& name)
{
    if (name.isEmpty() || !checkName(name))
        return false;
    const int id = nextId();
    if (id < 0 || SqlVisitorDatabase::instance()->addOrg(name, id, 0) != 0)
        return false;
    OrgNode node;
    node.orgId = id;
    node.name = name;
    if (QTreeWidgetItem* item = makeItem(node))
        addTopLevelItem(item);
    return true;
}

bool OrgTree::addChildOrg(QTreeWidgetItem* parent, const QString& name)
{
    const int parentId = orgIdOf(parent);
    if (parentId < 0 || name.isEmpty() || !checkName(name))
        return false;
    const int id = nextId();
    if (id < 0 || SqlVisitorDatabase::instance()->addOrg(name, id, parentId) != 0)
        return false;
    OrgNode node;
    node.orgId = id;
    node.parentId = parentId;
    node.name = name;
    if (QTreeWidgetItem* item = makeItem(node)) {
        parent->addChild(item);
        parent->setExpanded(true);
    }
    return true;
}

void OrgTree::closePopups()
{
    for (const QPointer<Popwindow>& popup : m_popups)
        if (popup)
            popup->close();
    m_popups.clear();
}

void OrgTree::deleteOrg(QTreeWidgetItem* item)
{
    const int id = orgIdOf(item);
    if (id < 0)
        return;
    SqlVisitorDatabase::instance()->deleteOrg(id);
    closePopups();
    clear();
    m_orgs.clear();
    SqlVisitorDatabase::instance()->getOrgs(m_orgs);
    buildTree();
}

Popwindow* OrgTree::openAddGroup(const QPoint& globalPos)
{
    auto* popup = new Popwindow(this);
    popup->move(globalPos);
    connect(popup, &Popwindow::signalName, this, [this](const QString& name) { addRootOrg(name); });
    m_popups.append(popup);
    popup->show();
    return popup;
}

Popwindow* OrgTree::openAddChildGroup(QTreeWidgetItem* item, const QPoint& globalPos)
{
    auto* popup = new Popwindow(this);
    popup->move(globalPos);
    connect(popup, &Popwindow::signalName, this, [this, item](const QString& name) { addChildOrg(item, name); });
    m_popups.append(popup);
    popup->show();
    return popup;
}

void OrgTree::askDeleteGroup(QTreeWidgetItem* item)
{
    if (ZMessageBox::showMessage(tr("Delete?"), ZMessageBox::Yes | ZMessageBox::No) == ZMessageBox::Yes)
        deleteOrg(item);
}

void OrgTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QPoint global = event->globalPos();
        QTreeWidgetItem* item = itemAt(event->pos());
        QMenu menu(this);
        if (!item) {
            QAction* add = menu.addAction(tr("Add Group"));
            if (menu.exec(global) == add)
                openAddGroup(global);
        } else if (OrgCode::isOrganisation(item->data(0, Qt::UserRole).toString())) {
            QAction* addChild = menu.addAction(tr("Add Child Group"));
            QAction* del = menu.addAction(tr("Del Group"));
            QAction* chosen = menu.exec(global);
            if (chosen == addChild) {
                openAddChildGroup(item, global);
            } else if (chosen == del) {
                // After a rebuild the press below finds whatever item is now under it.
                askDeleteGroup(item);
            }
        }
    }
    QTreeWidget::mousePressEvent(event);
}
