/*
 * Shows a bit mask of menu rights as check boxes and turns the boxes back into a mask. setRights
 * fills the boxes and rights reads them; the boxes themselves are the only store of the choice.
 * Clicks arrive in onClickedItem, which tests them against m_roleRights in the user dialog, passes
 * a click on the root down to the children and then recomputes the root. The owner must therefore
 * call setRoleRights before the user can tick anything in a tree of UserKind.
 */
#include "PermissionTree.h"

#include "Theme.h"
#include "dialogs/ZMessageBox.h"

#include <QHeaderView>

namespace {

// The type is a node number, not a bit: bitOf turns it into the mask bit at position type - 4.
struct RightNode
{
    int type;
    const char* text;
};

// The order matters, as translateLanguage pairs m_items with this table by index. Types 4, 5, 6,
// 7, 9, 12, 14, 15 and 17 give bits 0, 1, 2, 3, 5, 8, 10, 11 and 13, which add up to 0x2D2F; a new
// entry must also go into kOfferedRights.
const RightNode kNodes[] = {
    {4, QT_TRANSLATE_NOOP("PermissionTree", "Preview")},
    {5, QT_TRANSLATE_NOOP("PermissionTree", "Playback")},
    {6, QT_TRANSLATE_NOOP("PermissionTree", "AlarmManage")},
    {7, QT_TRANSLATE_NOOP("PermissionTree", "LogSearch")},
    {9, QT_TRANSLATE_NOOP("PermissionTree", "Emap")},
    {12, QT_TRANSLATE_NOOP("PermissionTree", "DeviceConfig")},
    {14, QT_TRANSLATE_NOOP("PermissionTree", "PlanConfig")},
    {15, QT_TRANSLATE_NOOP("PermissionTree", "UserManage")},
    {17, QT_TRANSLATE_NOOP("PermissionTree", "VideoDownload")},
};

} // namespace

PermissionTree::PermissionTree(QWidget* parent, int kind) : QTreeWidget(parent), m_kind(kind)
{
    setFixedWidth(200);
    setColumnCount(1);
    setFocusPolicy(Qt::NoFocus);
    header()->hide();
    setRootIsDecorated(true);
    Theme* theme = Theme::instance();
    // The selection shows on the item only: the branch column of a selected row was filled
    // in the palette's own highlight, a blue bar beside the item's theme colour.
    setStyleSheet(QStringLiteral(
                      "QTreeWidget{ background:%1; color:white; font-size:12px; border:none; "
                      "show-decoration-selected:0; }"
                      "QTreeWidget::item:hover, QTreeWidget::item:selected{ background:%2; }"
                      "QTreeWidget::indicator:checked{ image:url(:/common/checkbox_checked); }"
                      "QTreeWidget::indicator:unchecked{ image:url(:/common/checkbox); }"
                      "QTreeWidget::indicator:indeterminate{ image:url(:/common/checkbox_indeterm); }"
                      "QTreeView::branch:has-siblings:!adjoins-item{ border-image:url(:/deviceTree/vline) 0; }"
                      "QTreeView::branch:has-siblings:adjoins-item{ border-image:url(:/deviceTree/more) 0; }"
                      "QTreeView::branch:!has-children:!has-siblings:adjoins-item{ border-image:url(:/deviceTree/end) 0; }"
                      "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings"
                      "{ border-image:none; image:url(:/deviceTree/closed); }"
                      "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings"
                      "{ border-image:none; image:url(:/deviceTree/open); }")
                      .arg(theme->backColor().name(), theme->labelBgColor().name()));

    // Without the auto-tristate flag Qt does not link the root to its children, so updateRootState
    // and onClickedItem keep them in step by hand.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    m_root = new QTreeWidgetItem(this);
    m_root->setFlags(flags);
    m_root->setCheckState(0, Qt::Unchecked);
    for (const RightNode& node : kNodes) {
        auto* item = new QTreeWidgetItem(m_root);
        item->setData(0, Qt::UserRole, node.type);
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
        // The tree owns the items; m_items only lists them in the order of kNodes.
        m_items.append(item);
    }
    translateLanguage();
    // Queued: the handler sees the check state the click left behind.
    connect(this, &QTreeWidget::itemClicked, this, &PermissionTree::onClickedItem, Qt::QueuedConnection);
    expandAll();
}

PermissionTree::~PermissionTree() = default;

void PermissionTree::translateLanguage()
{
    m_root->setText(0, tr("MenuRight"));
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setText(0, tr(kNodes[i].text));
}

// The root carries no type, so it gives 0 just as a null item does. Since 0 lies outside 4 to 17,
// the range tests keep it away from bitOf, where it would mean a shift by a negative count.
int PermissionTree::nodeType(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem* PermissionTree::rightItem(int type) const
{
    for (QTreeWidgetItem* item : m_items) {
        if (nodeType(item) == type)
            return item;
    }
    return nullptr;
}

void PermissionTree::collectRights(int* out) const
{
    if (!out)
        return;
    *out = rights();
}

// Preview, Playback and VideoDownload checked give 1 | 2 | 0x2000 = 0x2003. The root's own state
// adds nothing.
int PermissionTree::rights() const
{
    int mask = 0;
    for (QTreeWidgetItem* item : m_items) {
        const int type = nodeType(item);
        if (type >= 4 && type <= 17 && item->checkState(0) == Qt::Checked)
            mask |= bitOf(type);
    }
    return mask;
}

// Bits without an item are dropped: 0x1F ticks the four items of 0x0F, and rights then returns
// 0x0F because type 8 is not offered. The mask is not compared with m_roleRights here, so that is
// left to the caller.
void PermissionTree::setRights(int rights)
{
    for (QTreeWidgetItem* item : m_items) {
        const int type = nodeType(item);
        if (type >= 4 && type <= 17)
            item->setCheckState(0, (rights & bitOf(type)) ? Qt::Checked : Qt::Unchecked);
    }
    updateRootState();
}

void PermissionTree::deselectAll()
{
    clearSelection();
    setCurrentItem(nullptr);
}

// Derives the root from the children alone: none checked, all nine checked, or partial for
// anything between. Call it after each change of a child.
void PermissionTree::updateRootState()
{
    int checked = 0;
    for (QTreeWidgetItem* item : m_items) {
        if (item->checkState(0) == Qt::Checked)
            ++checked;
    }
    if (checked == 0)
        m_root->setCheckState(0, Qt::Unchecked);
    else if (checked == m_items.size())
        m_root->setCheckState(0, Qt::Checked);
    else
        m_root->setCheckState(0, Qt::PartiallyChecked);
}

void PermissionTree::onClickedItem(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    // Role rights of 0 stand for no role chosen. The click has already changed the box, so it is
    // taken back before the message appears.
    if (m_kind == UserKind && m_roleRights == 0) {
        item->setCheckState(0, Qt::Unchecked);
        updateRootState();
        ZMessageBox::showMessage(tr("please select a role!"), ZMessageBox::Ok);
        return;
    }
    setCurrentItem(item);
    if (!(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const Qt::CheckState state = item->checkState(0);
    // A partially checked root matches neither branch, so a click on its text changes nothing.
    if (state == Qt::Checked) {
        // Ticking the root asks for all offered rights at once, so only a role that holds all nine
        // lets it pass. With a role of 0x0003, ticking AlarmManage wants 0x0004, which lies
        // outside the role and is refused.
        int wanted = 0;
        if (item == m_root) {
            for (QTreeWidgetItem* child : m_items) {
                const int type = nodeType(child);
                if (type >= 4 && type <= 17)
                    wanted |= bitOf(type);
            }
        } else {
            wanted = bitOf(nodeType(item));
        }
        // A subset test: every wanted bit must be one of the role's (compared as numbers,
        // a role of 0x3000 would pass and a negative mask refuse everything).
        const bool refused = (wanted & ~m_roleRights) != 0;
        // The kind has to be tested as well: RoleAddWidget sets no role rights, so in its tree
        // refused is true for every tick.
        if (refused && m_kind == UserKind) {
            item->setCheckState(0, Qt::Unchecked);
            // For a refused root this brings back the state its children call for, which may be
            // partial.
            updateRootState();
            ZMessageBox::showMessage(tr("user's rights can't greater than the role's!"), ZMessageBox::Ok);
            return;
        }
        if (item == m_root) {
            for (QTreeWidgetItem* child : m_items)
                child->setCheckState(0, Qt::Checked);
        }
        updateRootState();
    } else if (state == Qt::Unchecked) {
        if (item == m_root) {
            for (QTreeWidgetItem* child : m_items)
                child->setCheckState(0, Qt::Unchecked);
        }
        updateRootState();
    }
}
