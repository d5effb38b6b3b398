#include "DeviceTree.h"

#include "DeviceTreeItem.h"
#include "DeviceTreeStyle.h"
#include "DeviceTreeWalk.h"
#include "Theme.h"
#include "resources/CoreResources.h"
#include "services/ChannelKey.h"
#include "services/DeviceRegistry.h"

#include <QHeaderView>

using devicetree_detail::setCheckIfCheckable;

namespace {
const int kGroupNameWidth = 114;
}

DeviceTree::DeviceTree(QWidget* parent)
    : QTreeWidget(parent)
{
    registerTreeNodeMetaTypes();
    orvane::ensureCoreResources();
    m_registry = svc::DeviceRegistry::instance();

    auto makeRoot = [this](int type, const QString& text, const char* icon) {
        auto* root = new QTreeWidgetItem(type);
        root->setText(0, text);
        root->setToolTip(0, text);
        root->setIcon(0, QIcon(QString::fromLatin1(icon)));
        root->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        root->setSizeHint(0, QSize(width(), 14));
        return root;
    };
    m_cloudRoot = makeRoot(CloudRootItem, tr("Cloud"), ":/deviceTree/device_p2p");
    m_localRoot = makeRoot(LocalRootItem, tr("Local"), ":/deviceTree/device_local");

    m_iconChannelOffline = QIcon(QStringLiteral(":/deviceTree/channel_offline"));
    m_iconChannel = QIcon(QStringLiteral(":/deviceTree/channel"));
    m_iconTalk = QIcon(QStringLiteral(":/deviceTree/istalk"));
    m_iconPlay = QIcon(QStringLiteral(":/deviceTree/play"));
    m_iconInMap = QIcon(QStringLiteral(":/deviceTree/channel_inmap"));
    m_iconRecord = QIcon(QStringLiteral(":/deviceTree/record"));
    m_iconAlarm = QIcon(QStringLiteral(":/common/alarm_channel"));
    m_iconGroup = QIcon(QStringLiteral(":/deviceTree/group"));
    m_iconDevice = QIcon(QStringLiteral(":/deviceTree/device"));
    m_iconFaceDevice = QIcon(QStringLiteral(":/deviceTree/device_face"));
    m_iconDeviceOffline = QIcon(QStringLiteral(":/deviceTree/device_offline"));

    setColumnCount(3);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);

    devicetreestyle::Options style;
    style.itemBackground = Theme::instance()->labelBgColor();
    setStyleSheet(devicetreestyle::build(style));

    connect(this, &QTreeWidget::itemDoubleClicked, this, &DeviceTree::onItemDoubleClicked);
    connect(this, &QTreeWidget::itemPressed, this, &DeviceTree::onItemPressed);
    connect(this, &QWidget::customContextMenuRequested, this, &DeviceTree::onCustomContextMenuRequested);
    connect(this, &QTreeWidget::itemClicked, this, &DeviceTree::onItemClicked);
    connect(m_registry, &svc::DeviceRegistry::signalDeviceChange, this, &DeviceTree::slotDeviceChange);
    connect(m_registry, &svc::DeviceRegistry::signalGroupChange, this, &DeviceTree::slotGroupChange);
    connect(m_registry, &svc::DeviceRegistry::signalChannelStateChange, this, &DeviceTree::slotChannelStateChange);
}

DeviceTree::~DeviceTree()
{
    // Roots out of the view (never placed, or detached) are not owned by the widget.
    if (!m_cloudRoot->treeWidget())
        delete m_cloudRoot;
    if (!m_localRoot->treeWidget())
        delete m_localRoot;
}

bool DeviceTree::isDeviceMode(int mode)
{
    switch (mode) {
    case 1: case 2: case 3: case 4: case 5: case 9:
        return true;
    default:
        return false;
    }
}

bool DeviceTree::admitsDevice(int mode, int devclass)
{
    switch (mode) {
    case 1: return devclass == 1 || devclass == 3;
    case 2: return devclass == 2;
    case 3: case 4: return devclass == 3;
    case 5: return devclass == 4;
    default: return false;
    }
}

bool DeviceTree::admitsKind(int mode, int kind)
{
    switch (kind) {
    case 1: return mode == 1 || mode == 4 || mode == 6 || mode == 8 || mode == 9 || mode == 10 || mode == 11;
    case 2: return mode == 1 || mode == 7 || mode == 8 || mode == 9 || mode == 10;
    case 3: return mode == 2;
    default: return false;
    }
}

TreeNodeData DeviceTree::nodeData(const QTreeWidgetItem* item)
{
    if (!item)
        return TreeNodeData();
    if (const auto* node = dynamic_cast<const DeviceTreeItem*>(item))
        return node->record();
    return item->data(0, Qt::UserRole).value<TreeNodeData>();
}

int DeviceTree::keyOf(const TreeNodeData& record)
{
    return svc::makeChannelKey(record.deviceId, record.channel, record.nodeType);
}

QTreeWidgetItem* DeviceTree::makeNode(int type, const QString& text, const QString& toolTip, const QIcon& icon,
                                      const TreeNodeData& record) const
{
    auto* item = new DeviceTreeItem(type, record, text, toolTip, icon);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_checkable)
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    if (m_checkable)
        item->setCheckState(0, Qt::Unchecked);
    return item;
}

void DeviceTree::insertUnder(QTreeWidgetItem* root, QTreeWidgetItem* node, int position)
{
    if (position < 0 || position > root->childCount())
        root->addChild(node);
    else
        root->insertChild(position, node);
}

QIcon DeviceTree::deviceIcon(const svc::DeviceRecord& device) const
{
    if (device.loginState != 1)
        return m_iconDeviceOffline;
    if (device.devclass == 3 && device.videoInNum != 1)
        return m_iconFaceDevice;
    return m_iconDevice;
}

void DeviceTree::loadTree(int mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    if (isDeviceMode(mode))
        slotDeviceRefresh();
    slotGroupRefresh();
    placeRoots();
    applyFirstExpansion();
}

void DeviceTree::placeRoots()
{
    if (indexOfTopLevelItem(m_cloudRoot) < 0)
        addTopLevelItem(m_cloudRoot);
    if (indexOfTopLevelItem(m_localRoot) < 0)
        addTopLevelItem(m_localRoot);
}

void DeviceTree::applyFirstExpansion()
{
    if (expandedOnce || topLevelItemCount() == 0 || topLevelItem(0)->isHidden())
        return;
    expandedOnce = true;
    topLevelItem(0)->setExpanded(true);
}

void DeviceTree::clearBelowRoots()
{
    for (QTreeWidgetItem* root : {m_cloudRoot, m_localRoot})
        qDeleteAll(root->takeChildren());
}

void DeviceTree::slotDeviceRefresh()
{
    if (!isDeviceMode(m_displayMode))
        return;
    clearBelowRoots();
    const QMap<int, svc::DeviceRecord> devices = m_registry->deviceMap();
    for (const svc::DeviceRecord& device : devices)
        addDeviceItem(device, -1);
}

void DeviceTree::slotGroupRefresh()
{
    if (isDeviceMode(m_displayMode))
        return;
    clearBelowRoots();
    const QMap<int, svc::GroupRecord> groups = m_registry->groupMap();
    if (groups.isEmpty() || m_displayMode == 10)
        return;
    const QMap<int, svc::DeviceRecord> devices = m_registry->deviceMap();
    m_rebuildDevices = &devices;
    for (const svc::GroupRecord& group : groups)
        addGroupItem(group, -1);
    m_rebuildDevices = nullptr;
}

QTreeWidgetItem* DeviceTree::createDeviceNode(const svc::DeviceRecord& device, int groupId)
{
    TreeNodeData record;
    record.nodeType = 4;
    record.name = device.name;
    record.groupId = groupId;
    record.deviceId = device.deviceId;
    return makeNode(DeviceItem, device.name, device.name, deviceIcon(device), record);
}

QTreeWidgetItem* DeviceTree::createGroupNode(const QString& name, const TreeNodeData& record, int groupType)
{
    Q_UNUSED(groupType)
    return makeNode(GroupItem, svc::elideText(font(), name, kGroupNameWidth), name, m_iconGroup, record);
}

QTreeWidgetItem* DeviceTree::addDeviceItem(const svc::DeviceRecord& device, int position)
{
    if (!admitsDevice(m_displayMode, device.devclass))
        return nullptr;
    // The node is filled before it enters the view, so the view sees one insertion.
    QTreeWidgetItem* node = createDeviceNode(device, device.myGroup);
    const E_CHANNEL_STATE state = device.loginState == 1 ? CHANNEL_STATE_ONLINE : CHANNEL_STATE_OFFLINE;
    auto addKind = [&](int kind, int count, const QString& infix) {
        for (int n = 1; n <= count; ++n) {
            TreeNodeData record;
            record.nodeType = kind;
            record.name = device.name + infix + QString::number(n);
            record.groupId = device.myGroup;
            record.deviceId = device.deviceId;
            record.channel = n;
            addChannelItemFor(node, record, state, &device);
        }
    };
    addKind(1, device.videoInNum, QStringLiteral("-"));
    addKind(3, device.videoOutNum, QStringLiteral("-"));
    addKind(2, device.alarmInNum, QStringLiteral("-alarm"));
    insertUnder(rootFor(device.addingMode != 2), node, position);
    return node;
}

QTreeWidgetItem* DeviceTree::addGroupItem(const svc::GroupRecord& group, int position)
{
    if (m_displayMode == 10)
        return nullptr;
    TreeNodeData groupRecord;
    groupRecord.nodeType = 0;
    groupRecord.name = group.name;
    groupRecord.groupId = group.groupId;
    QTreeWidgetItem* node = createGroupNode(group.name, groupRecord, group.GroupType);
    for (auto it = group.channels.constBegin(); it != group.channels.constEnd(); ++it) {
        const int deviceId = it.key();
        svc::DeviceRecord lookedUp;
        const svc::DeviceRecord* known = nullptr;
        if (m_rebuildDevices) {
            const auto found = m_rebuildDevices->constFind(deviceId);
            if (found != m_rebuildDevices->constEnd())
                known = &found.value();
        } else if (m_registry->deviceInfo(deviceId, lookedUp)) {
            known = &lookedUp;
        }
        const bool online = known && known->loginState == 1;
        for (const svc::ChannelRecord& channel : it.value()) {
            TreeNodeData record;
            record.nodeType = channel.style;
            record.name = channel.name;
            record.groupId = group.groupId;
            record.deviceId = deviceId;
            record.channel = channel.waynum;
            E_CHANNEL_STATE state = CHANNEL_STATE_OFFLINE;
            if (online) {
                int live = 0, unused = 0, recording = 0, talking = 0;
                m_registry->channelState(deviceId, channel.waynum, 0, &live, &unused, &recording, &talking);
                state = live == 1        ? CHANNEL_STATE_PLAY
                        : recording == 1 ? CHANNEL_STATE_RECORD
                        : talking == 1   ? CHANNEL_STATE_TALK
                                         : CHANNEL_STATE_ONLINE;
            }
            addChannelItemFor(node, record, state, known);
        }
    }
    insertUnder(rootFor(group.GroupType == 1), node, position);
    return node;
}

QTreeWidgetItem* DeviceTree::addChannelItem(QTreeWidgetItem* parent, const TreeNodeData& record, E_CHANNEL_STATE state)
{
    if (record.nodeType == 1 && state == CHANNEL_STATE_ONLINE) {
        svc::DeviceRecord device;
        if (m_registry->deviceInfo(record.deviceId, device))
            return addChannelItemFor(parent, record, state, &device);
    }
    return addChannelItemFor(parent, record, state, nullptr);
}

QTreeWidgetItem* DeviceTree::addChannelItemFor(QTreeWidgetItem* parent, const TreeNodeData& record,
                                               E_CHANNEL_STATE state, const svc::DeviceRecord* device)
{
    if (!parent || !admitsKind(m_displayMode, record.nodeType))
        return nullptr;
    QString text = record.name;
    if (record.nodeType == 1 && state == CHANNEL_STATE_ONLINE && device) {
        const QString reported = device->channelName(record.channel);
        if (!reported.isEmpty())
            text = reported;
    }
    QTreeWidgetItem* item = makeNode(record.nodeType, text, record.name, stateIcon(record.nodeType, state), record);
    parent->addChild(item);
    return item;
}

void DeviceTree::addChannelNode(int channelKey, int groupId, const QString& groupName)
{
    int deviceId = 0, channel = 0, kind = 0;
    svc::splitChannelKey(channelKey, deviceId, channel, kind);
    svc::ChannelRecord found;
    const bool channelKnown = m_registry->channelInfo(deviceId, channel, kind, found);
    if (!channelKnown) {
        found = svc::ChannelRecord();
        found.style = 1;
    }
    svc::DeviceRecord device;
    const bool deviceKnown = m_registry->deviceInfo(deviceId, device);
    const E_CHANNEL_STATE state = device.loginState == 1 ? CHANNEL_STATE_ONLINE : CHANNEL_STATE_OFFLINE;

    auto firstLevel2 = [this](auto match) -> QTreeWidgetItem* {
        QTreeWidgetItem* hit = nullptr;
        forEachLevel2([&](QTreeWidgetItem* node) {
            if (!hit && match(nodeData(node)))
                hit = node;
        });
        return hit;
    };

    if (m_displayMode == 9) {
        TreeNodeData record;
        record.nodeType = found.style;
        record.name = found.name;
        record.channel = found.waynum;
        QTreeWidgetItem* node = firstLevel2([&](const TreeNodeData& d) { return d.deviceId == deviceId; });
        if (node) {
            const TreeNodeData nodeRecord = nodeData(node);
            record.groupId = nodeRecord.groupId;
            record.deviceId = nodeRecord.deviceId;
            addChannelItem(node, record, state);
            return;
        }
        if (!deviceKnown)
            device.deviceId = deviceId;
        node = createDeviceNode(device, 0);
        insertUnder(rootFor(device.addingMode != 2), node, -1);
        record.groupId = 0;
        record.deviceId = device.deviceId;
        addChannelItem(node, record, state);
        applyFirstExpansion();
        return;
    }
    if (m_displayMode == 10) {
        svc::GroupRecord group;
        const int groupType = m_registry->groupInfo(groupId, group) ? group.GroupType : 1;
        TreeNodeData record;
        record.groupId = groupId;
        record.deviceId = deviceKnown ? device.deviceId : 0;
        if (channelKnown) {
            record.nodeType = found.style;
            record.name = found.name;
            record.channel = found.waynum;
        } else {
            record.nodeType = kind;
            record.channel = channel;
            record.name = device.name + (kind == 2 ? QStringLiteral("-alarm") : QStringLiteral("-")) +
                          QString::number(channel);
        }
        QTreeWidgetItem* node = firstLevel2([&](const TreeNodeData& d) { return d.groupId == groupId; });
        if (node) {
            addChannelItem(node, record, state);
            return;
        }
        TreeNodeData groupRecord;
        groupRecord.nodeType = 0;
        groupRecord.name = groupName;
        groupRecord.groupId = groupId;
        groupRecord.deviceId = record.deviceId;
        node = createGroupNode(groupName, groupRecord, groupType);
        insertUnder(rootFor(groupType == 1), node, -1);
        addChannelItem(node, record, state);
        applyFirstExpansion();
        return;
    }
    applyFirstExpansion();
}

void DeviceTree::uncheckBeforeRemoval(QTreeWidgetItem* node)
{
    if (!m_checkable || !node->data(0, Qt::CheckStateRole).isValid() || node->checkState(0) == Qt::Unchecked)
        return;
    node->setCheckState(0, Qt::Unchecked);
    handleCheck(node);
}

template <typename Match>
int DeviceTree::removeFirstMatchUnderEachRoot(Match matches)
{
    int position = -1;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* node = root->child(i);
            if (!matches(nodeData(node)))
                continue;
            uncheckBeforeRemoval(node);
            position = root->indexOfChild(node);
            delete root->takeChild(position);
            break;
        }
    }
    return position;
}

int DeviceTree::removeDeviceNode(int deviceId)
{
    return removeFirstMatchUnderEachRoot([deviceId](const TreeNodeData& d) { return d.deviceId == deviceId; });
}

int DeviceTree::removeGroupNode(int groupId)
{
    return removeFirstMatchUnderEachRoot([groupId](const TreeNodeData& d) { return d.groupId == groupId; });
}

void DeviceTree::refreshDeviceInPlace(QTreeWidgetItem* node, const svc::DeviceRecord& device)
{
    TreeNodeData record = nodeData(node);
    record.name = device.name;
    node->setData(0, Qt::UserRole, QVariant::fromValue(record));
    node->setText(0, device.name);
    node->setToolTip(0, device.name);
    node->setIcon(0, deviceIcon(device));
    const E_CHANNEL_STATE state = device.loginState == 1 ? CHANNEL_STATE_ONLINE : CHANNEL_STATE_OFFLINE;
    for (int k = 0; k < node->childCount(); ++k) {
        QTreeWidgetItem* channel = node->child(k);
        const TreeNodeData channelRecord = nodeData(channel);
        QString text = channelRecord.name;
        if (channelRecord.nodeType == 1 && state == CHANNEL_STATE_ONLINE) {
            const QString reported = device.channelName(channelRecord.channel);
            if (!reported.isEmpty())
                text = reported;
        }
        channel->setText(0, text);
        channel->setIcon(0, stateIcon(channelRecord.nodeType, state));
    }
}

void DeviceTree::refreshGroupInPlace(QTreeWidgetItem* node, const svc::GroupRecord& group)
{
    TreeNodeData record = nodeData(node);
    record.name = group.name;
    node->setData(0, Qt::UserRole, QVariant::fromValue(record));
    node->setText(0, svc::elideText(font(), group.name, kGroupNameWidth));
    node->setToolTip(0, group.name);
}

void DeviceTree::slotDeviceChange(int deviceId, int)
{
    if (!isDeviceMode(m_displayMode))
        return;
    svc::DeviceRecord device;
    const bool known = m_registry->deviceInfo(deviceId, device);
    if ((m_displayMode == 9 || m_displayMode == 5) && known) {
        // The node holds channels the operator chose (mode 9) or the tick that keeps a gate
        // terminal pushing (mode 5); a reconnect or an edit must not lose them.
        forEachLevel2([&](QTreeWidgetItem* node) {
            if (nodeData(node).deviceId == deviceId)
                refreshDeviceInPlace(node, device);
        });
        return;
    }
    const int position = removeDeviceNode(deviceId);
    if (known)
        addDeviceItem(device, position);
}

void DeviceTree::slotGroupChange(int groupId, int)
{
    if (isDeviceMode(m_displayMode))
        return;
    svc::GroupRecord group;
    const bool known = m_registry->groupInfo(groupId, group);
    if (m_displayMode == 10 && known) {
        forEachLevel2([&](QTreeWidgetItem* node) {
            if (nodeData(node).groupId == groupId)
                refreshGroupInPlace(node, group);
        });
        return;
    }
    const int position = removeGroupNode(groupId);
    if (known)
        addGroupItem(group, position);
}

void DeviceTree::removeChannelNode(int channelKey)
{
    int deviceId = 0, channel = 0, kind = 0;
    svc::splitChannelKey(channelKey, deviceId, channel, kind);
    for (int r = topLevelItemCount() - 1; r >= 0; --r) {
        QTreeWidgetItem* root = topLevelItem(r);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* level2 = root->child(i);
            for (int k = level2->childCount() - 1; k >= 0; --k) {
                QTreeWidgetItem* node = level2->child(k);
                const TreeNodeData record = nodeData(node);
                if (record.deviceId != deviceId || record.channel != channel || record.nodeType != kind)
                    continue;
                setCheckIfCheckable(node, Qt::Unchecked);
                delete level2->takeChild(k);
                if (level2->childCount() == 0)
                    delete root->takeChild(root->indexOfChild(level2));
                return;
            }
        }
    }
}

void DeviceTree::removeAllChannelNodes()
{
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = topLevelItem(r);
        for (int i = root->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* level2 = root->child(i);
            if (level2->childCount() == 0)
                continue;
            qDeleteAll(level2->takeChildren());
            delete root->takeChild(i);
        }
    }
}

void DeviceTree::detachCloudRoot()
{
    const int index = indexOfTopLevelItem(m_cloudRoot);
    if (index >= 0)
        takeTopLevelItem(index);
}
