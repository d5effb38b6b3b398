/*
 * Turns mouse input on the tree into drags, check changes and signals, and hides or shows nodes on
 * request. A press records the button and may prepare a drag, which the first later move with the
 * left button held starts. A click on a box spreads the new state between a level-2 node and its
 * channels and then reports the checked nodes in two lists. Hiding works on the view's rows, while
 * m_hiddenChannels remembers separately, by channel key, which channels were hidden by request.
 * The same channel can stand under several groups, so many loops run over the whole tree instead
 * of stopping at the first match.
 */
#include "DeviceTree.h"

#include "DeviceTreeWalk.h"
#include "services/ChannelKey.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

using devicetree_detail::isChecked;
using devicetree_detail::setCheckIfCheckable;

namespace {
// Format name under which the drag key travels; a drop target has to ask the mime data for this
// exact string.
const char* const kDragFormat = "Drag-text";

// Group and name are left out on purpose: one channel listed under two groups counts as the same
// channel.
bool sameChannel(const svc::ChannelRecord& a, const svc::ChannelRecord& b)
{
    return a.myDevice == b.myDevice && a.waynum == b.waynum && a.style == b.style;
}

// Kinds 0 and 4 are the level-2 nodes, which handleCheck treats as parents.
bool isChannelKind(int kind) { return kind >= 1 && kind <= 3; }
} // namespace

void DeviceTree::setCheckable(bool checkable, bool groupSetMode)
{
    m_checkable = checkable;
    m_groupSetMode = groupSetMode;
}

void DeviceTree::setDragChannelEnabled(bool enabled)
{
    dragEnabled = enabled;
}

// The widths are minimums: group 3, device 12, channel 1, type 1 give "0000030000120000011", 19
// characters, while an id above 999999 makes the key longer and shifts the fields after it.
QString DeviceTree::dragKeyOf(const TreeNodeData& r)
{
    return QString::asprintf("%06d%06d%06d%01d", r.groupId, r.deviceId, r.channel, r.nodeType);
}

// The name is passed in because callers differ: allChannels hands over the record's name, the
// checked lists the text shown in the tree.
svc::ChannelRecord DeviceTree::channelRecordOf(const TreeNodeData& record, const QString& name)
{
    svc::ChannelRecord channel;
    channel.myGroup = record.groupId;
    channel.name = name;
    channel.myDevice = record.deviceId;
    channel.waynum = record.channel;
    channel.style = record.nodeType;
    channel.runFlagA = true;
    channel.runFlagB = false;
    channel.runValue = 1;
    return channel;
}

void DeviceTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        pressedButton = 2;
    else if (event->button() == Qt::LeftButton)
        pressedButton = 1;
    // The base handler emits itemPressed, so pressedButton must be set before this call for a slot
    // that reads it to see the current press.
    QTreeWidget::mousePressEvent(event);
}

void DeviceTree::onItemPressed(QTreeWidgetItem* item, int)
{
    const TreeNodeData record = nodeData(item);
    if (dragEnabled && pressedButton == 1)
        prepareDrag(item, record);
    setCurrentItem(item);
    emit signalItemSeleted(record);
}

// Overwrites whatever an earlier press prepared. The text and key are copied here, so the drag no
// longer depends on the item once the press has been handled.
void DeviceTree::prepareDrag(QTreeWidgetItem* item, const TreeNodeData& record)
{
    dragStarted = false;
    dragKey = dragKeyOf(record);
    dragFormat = QString::fromLatin1(kDragFormat);
    dragText = item->text(0);
    const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(dragText);
    // 16 pixels of icon, a gap of 6, then the text: a caption 40 pixels wide gives a pixmap of 62
    // with the text starting at x = 22.
    dragPixmap = QPixmap(textWidth + 6 + 16, 16);
    dragPixmap.fill(Qt::transparent);
    QPainter painter(&dragPixmap);
    painter.drawPixmap(0, 0, item->icon(0).pixmap(16, 16, QIcon::Normal, QIcon::Off));
    painter.setPen(QColor(QStringLiteral("#333333")));
    painter.setFont(QApplication::font());
    painter.drawText(QRect(22, 0, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, dragText);
}

QMimeData* DeviceTree::preparedMimeData() const
{
    if (dragStarted)
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(dragFormat, dragKey.toUtf8());
    mime->setText(dragText);
    return mime;
}

void DeviceTree::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection of the tree's own: a move either starts the prepared drag or does nothing.
    if (!(event->buttons() & Qt::LeftButton) || dragStarted)
        return;
    // Must come before dragStarted is set, since preparedMimeData returns null from then on.
    QMimeData* mime = preparedMimeData();
    // Set before exec, which runs its own event loop until the drop; further moves then find no
    // pending drag and cannot start a second one.
    dragStarted = true;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);
    drag->setPixmap(dragPixmap);
    drag->exec(Qt::MoveAction);
}

void DeviceTree::onItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (pressedButton != 2)
        emit signalLeftDoubleClick(nodeData(item));
}

void DeviceTree::onCustomContextMenuRequested(QPoint pos)
{
    if (QTreeWidgetItem* item = itemAt(pos))
        emit signalContextMenuReq(nodeData(item));
}

void DeviceTree::onItemClicked(QTreeWidgetItem* item, int column)
{
    // The two roots take no part in checking: they carry no record, and treating them as
    // groups would uncheck whole branches (or, mirrored, every channel of the tree).
    if (column != 0 || !m_checkable || !item || !item->parent())
        return;
    // A partly checked node gives no clear state to pass on to its channels, so the click ends
    // here without any signal.
    if (!(item->flags() & Qt::ItemIsUserCheckable) || !item->data(0, Qt::CheckStateRole).isValid() ||
        item->checkState(0) == Qt::PartiallyChecked)
        return;
    handleCheck(item);
}

void DeviceTree::handleCheck(QTreeWidgetItem* item)
{
    const TreeNodeData record = nodeData(item);
    // Read once before the loop: in group set mode setChannelChecked recomputes this node's own
    // box after each child. Checking a group of three turns it partial after the first channel,
    // and the loop must still pass on the state that was clicked.
    const Qt::CheckState state = item->checkState(0);
    if (record.nodeType == 0 || record.nodeType == 4) {
        for (int k = 0; k < item->childCount(); ++k) {
            QTreeWidgetItem* child = item->child(k);
            // Hidden channels keep their state, so a click does not change channels the user
            // cannot see.
            if (child->isHidden())
                continue;
            setCheckIfCheckable(child, state);
            if (m_groupSetMode) {
                const TreeNodeData c = nodeData(child);
                // Carries the state to the same channel under the other groups and updates their
                // boxes as well.
                setChannelChecked(c.deviceId, c.channel, c.nodeType, state == Qt::Checked);
            }
        }
    } else {
        updateParentCheckState(item->parent());
        if (m_groupSetMode)
            setChannelChecked(record.deviceId, record.channel, record.nodeType, state == Qt::Checked);
    }
    emitCheckedLists();
}

void DeviceTree::emitCheckedLists()
{
    QList<TreeNodeData> checked;
    QList<TreeNodeData> forGroupSet;
    forEachLevel2([&](QTreeWidgetItem* level2) {
        // Checked devices go into the first list alongside their channels, groups do not.
        if (isChecked(level2) && nodeData(level2).nodeType != 0)
            checked.append(nodeData(level2));
        for (int k = 0; k < level2->childCount(); ++k) {
            QTreeWidgetItem* channel = level2->child(k);
            if (!isChecked(channel))
                continue;
            const TreeNodeData record = nodeData(channel);
            checked.append(record);
            // The group set list leaves out hidden channels, which the first list still contains.
            if (isChannelKind(record.nodeType) && !channel->isHidden())
                forGroupSet.append(record);
        }
    });
    emit signalItemChecked(checked);
    emit signalItemCheckedForGroupSet(forGroupSet);
}

// Derives the box from the direct children, hidden ones included, and opens or closes the node to
// match. With three channels, none checked gives unchecked and collapsed, two give partial and
// expanded, three give checked and expanded. A node without children ends up unchecked.
void DeviceTree::updateParentCheckState(QTreeWidgetItem* node)
{
    if (!m_checkable || !node)
        return;
    int checkedCount = 0;
    for (int k = 0; k < node->childCount(); ++k)
        if (isChecked(node->child(k)))
            ++checkedCount;
    if (checkedCount == 0) {
        setCheckIfCheckable(node, Qt::Unchecked);
        if (node->isExpanded())
            node->setExpanded(false);
        return;
    }
    setCheckIfCheckable(node, checkedCount < node->childCount() ? Qt::PartiallyChecked : Qt::Checked);
    if (!node->isExpanded())
        node->setExpanded(true);
}

void DeviceTree::setChannelChecked(int deviceId, int channel, int nodeType, bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    forEachLevel2([&](QTreeWidgetItem* level2) {
        for (int k = 0; k < level2->childCount(); ++k) {
            QTreeWidgetItem* node = level2->child(k);
            // A device id below 1 addresses all channels in the tree; channel and nodeType are
            // then ignored.
            if (deviceId < 1) {
                setCheckIfCheckable(node, state);
                continue;
            }
            const TreeNodeData record = nodeData(node);
            if (record.deviceId == deviceId && record.channel == channel && record.nodeType == nodeType) {
                setCheckIfCheckable(node, state);
                // Ends the search in this level-2 node only; the next ones are still visited, so a
                // channel in two groups changes in both.
                break;
            }
        }
        // Runs for nodes without a match too, so a level-2 node with no checked channel is
        // collapsed by this call.
        updateParentCheckState(level2);
    });
}

TreeNodeData DeviceTree::currentNodeData() const
{
    return nodeData(currentItem());
}

void DeviceTree::setCurrentNode(int groupId, int deviceId, int channel, int nodeType)
{
    // Cleared first, so a failed search leaves no current node instead of the old one.
    setCurrentItem(nullptr);
    QTreeWidgetItem* found = nullptr;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* level2 = root->child(i);
            if (nodeData(level2).groupId != groupId)
                continue;
            for (int k = 0; k < level2->childCount(); ++k) {
                const TreeNodeData record = nodeData(level2->child(k));
                if (record.deviceId == deviceId && record.channel == channel && record.nodeType == nodeType) {
                    found = level2->child(k);
                    break;
                }
            }
            // Under each root only the first level-2 node with this group id is searched. The next
            // root is still tried, and a match there replaces the earlier one.
            break;
        }
    }
    if (found)
        setCurrentItem(found);
}

int DeviceTree::channelCount() const
{
    int count = 0;
    // Counts nodes, not distinct channels: one channel under two groups adds 2, and hidden nodes
    // count as well.
    forEachLevel2([&](QTreeWidgetItem* level2) { count += level2->childCount(); });
    return count;
}

QMap<int, svc::ChannelRecord> DeviceTree::allChannels() const
{
    QMap<int, svc::ChannelRecord> channels;
    forEachChannel([&](QTreeWidgetItem* node) {
        const TreeNodeData record = nodeData(node);
        // Nodes with equal keys share one entry, and the one visited last supplies its group and
        // name.
        channels.insert(keyOf(record), channelRecordOf(record, record.name));
    });
    return channels;
}

void DeviceTree::getCheckedChannelList(QList<svc::ChannelRecord>& list) const
{
    list.clear();
    forEachChannel([&](QTreeWidgetItem* node) {
        if (!isChecked(node))
            return;
        const svc::ChannelRecord channel = channelRecordOf(nodeData(node), node->text(0));
        for (const svc::ChannelRecord& existing : list)
            if (sameChannel(existing, channel))
                return;
        list.append(channel);
    });
}

void DeviceTree::getCheckedChannels(QList<svc::ChannelRecord>& list, bool dropDuplicates) const
{
    list.clear();
    forEachLevel2([&](QTreeWidgetItem* level2) {
        // Skips the whole branch by the parent's box, so the result depends on
        // updateParentCheckState having kept that box in step. getCheckedChannelList looks at the
        // channel boxes alone.
        if (!level2->data(0, Qt::CheckStateRole).isValid() || level2->checkState(0) == Qt::Unchecked)
            return;
        for (int k = 0; k < level2->childCount(); ++k) {
            QTreeWidgetItem* node = level2->child(k);
            if (!isChecked(node))
                continue;
            const svc::ChannelRecord channel = channelRecordOf(nodeData(node), node->text(0));
            bool duplicate = false;
            if (dropDuplicates)
                for (const svc::ChannelRecord& existing : list)
                    duplicate = duplicate || sameChannel(existing, channel);
            if (!duplicate)
                list.append(channel);
        }
    });
}

// A node without children counts as all hidden and disappears too. One visible channel is enough
// to show the node again.
void DeviceTree::updateLevel2Visibility(QTreeWidgetItem* level2) const
{
    bool allHidden = true;
    for (int k = 0; k < level2->childCount() && allHidden; ++k)
        allHidden = level2->child(k)->isHidden();
    level2->setHidden(allHidden);
}

void DeviceTree::hideChannel(int channelKey)
{
    forEachChannel([&](QTreeWidgetItem* node) {
        const TreeNodeData record = nodeData(node);
        if (keyOf(record) != channelKey)
            return;
        m_hiddenChannels.insert(channelKey, record);
        node->setHidden(true);
    });
    forEachLevel2([&](QTreeWidgetItem* level2) { updateLevel2Visibility(level2); });
}

void DeviceTree::hideCheckedChannels()
{
    forEachLevel2([&](QTreeWidgetItem* level2) {
        for (int k = 0; k < level2->childCount(); ++k) {
            QTreeWidgetItem* node = level2->child(k);
            const TreeNodeData record = nodeData(node);
            const int key = keyOf(record);
            if (isChecked(node))
                m_hiddenChannels.insert(key, record);
            // Tests the map rather than the box, so channels hidden by earlier requests are hidden
            // and unchecked again along with the newly added ones.
            if (m_hiddenChannels.contains(key)) {
                node->setHidden(true);
                setCheckIfCheckable(node, Qt::Unchecked);
            }
        }
        updateLevel2Visibility(level2);
        setCheckIfCheckable(level2, Qt::Unchecked);
    });
}

// Hides channel nodes only; a level-2 node whose channels are all hidden by this stays visible.
void DeviceTree::applyHiddenChannels()
{
    forEachChannel([&](QTreeWidgetItem* node) {
        if (m_hiddenChannels.contains(keyOf(nodeData(node))))
            node->setHidden(true);
    });
}

void DeviceTree::showChannel(int channelKey)
{
    forEachChannel([&](QTreeWidgetItem* node) {
        if (keyOf(nodeData(node)) != channelKey)
            return;
        QTreeWidgetItem* parent = node->parent();
        if (parent->isHidden()) {
            parent->setHidden(false);
            // Showing the parent would also reveal siblings that were not hidden themselves. With
            // four channels under a hidden device, showing one must leave the other three out of
            // sight.
            for (int k = 0; k < parent->childCount(); ++k)
                parent->child(k)->setHidden(true);
        }
        node->setHidden(false);
    });
    m_hiddenChannels.remove(channelKey);
}

// Leaves m_hiddenChannels untouched, so applyHiddenChannels can hide the same channels again
// afterwards.
void DeviceTree::showAllItems()
{
    for (int r = 0; r < topLevelItemCount(); ++r)
        topLevelItem(r)->setHidden(false);
    forEachLevel2([&](QTreeWidgetItem* level2) {
        level2->setHidden(false);
        for (int k = 0; k < level2->childCount(); ++k)
            level2->child(k)->setHidden(false);
    });
}

void DeviceTree::hideEmptyDevices()
{
    forEachLevel2([&](QTreeWidgetItem* level2) {
        if (level2->childCount() == 0)
            level2->setHidden(true);
    });
}

// Only ever hides. Going from "ca" to "cam" narrows the view correctly, but a shorter or different
// key needs showAllItems first to bring nodes back. An empty key is contained in any text and
// hides nothing.
void DeviceTree::filterByText(const QString& key)
{
    forEachLevel2([&](QTreeWidgetItem* level2) {
        // A match on the device or group name keeps its channels as they are, whatever their own
        // names.
        if (level2->text(0).contains(key, Qt::CaseInsensitive))
            return;
        bool anyMatch = false;
        for (int k = 0; k < level2->childCount(); ++k) {
            QTreeWidgetItem* node = level2->child(k);
            if (node->text(0).contains(key, Qt::CaseInsensitive))
                anyMatch = true;
            else
                node->setHidden(true);
        }
        if (!anyMatch)
            level2->setHidden(true);
    });
}
