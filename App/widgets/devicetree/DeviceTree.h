#pragma once

#include "TreeNodeData.h"
#include "services/RegistryRecords.h"

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QTreeWidget>

class QMimeData;

namespace svc {
class DeviceRegistry;
}

// The tree of devices, operator groups and channels that pages embed. Level 1 holds the two
// roots ("Cloud", "Local"), level 2 devices (device views) or groups (group views), level 3
// channels. Content comes from the device registry in use when the tree is built.
class DeviceTree : public QTreeWidget
{
    Q_OBJECT
public:
    // The state a channel node shows from the play states of all windows that show it.
    static E_CHANNEL_STATE strongestPlayState(const QMap<int, E_CHANNEL_STATE>& playStates);
    // QTreeWidgetItem types of the nodes.
    enum ItemType { GroupItem = 0, VideoItem = 1, AlarmItem = 2, OutputItem = 3, DeviceItem = 4,
                    LocalRootItem = 5, CloudRootItem = 6 };

    explicit DeviceTree(QWidget* parent = nullptr);
    ~DeviceTree() override;

    // Building (display modes: see loadTree).
    void loadTree(int mode);
    int displayMode() const { return m_displayMode; }
    static bool isDeviceMode(int mode);
    void addChannelNode(int channelKey, int groupId, const QString& groupName);
    void removeChannelNode(int channelKey);
    void removeAllChannelNodes();
    void detachCloudRoot();

    QTreeWidgetItem* addDeviceItem(const svc::DeviceRecord& device, int position);
    QTreeWidgetItem* addGroupItem(const svc::GroupRecord& group, int position);
    QTreeWidgetItem* addChannelItem(QTreeWidgetItem* parent, const TreeNodeData& record, E_CHANNEL_STATE state);
    int removeDeviceNode(int deviceId);
    int removeGroupNode(int groupId);

    QTreeWidgetItem* cloudRoot() const { return m_cloudRoot; }
    QTreeWidgetItem* localRoot() const { return m_localRoot; }

    // Channel states.
    void refreshChannelStates(int deviceId, int channel, bool onMap);
    void refreshAllChannelStates();
    QIcon stateIcon(int kind, E_CHANNEL_STATE state) const;

    // Checking, selection, drag, hiding.
    void setCheckable(bool checkable, bool groupSetMode);
    void setDragChannelEnabled(bool enabled);
    TreeNodeData currentNodeData() const;
    void setCurrentNode(int groupId, int deviceId, int channel, int nodeType);
    int channelCount() const;
    QMap<int, svc::ChannelRecord> allChannels() const;
    void getCheckedChannelList(QList<svc::ChannelRecord>& list) const;
    void getCheckedChannels(QList<svc::ChannelRecord>& list, bool dropDuplicates) const;
    void setChannelChecked(int deviceId, int channel, int nodeType, bool checked);
    void updateParentCheckState(QTreeWidgetItem* node);
    void hideChannel(int channelKey);
    void hideCheckedChannels();
    void applyHiddenChannels();
    void showChannel(int channelKey);
    void showAllItems();
    void hideEmptyDevices();
    void filterByText(const QString& key);
    QMap<int, TreeNodeData> hiddenChannels() const { return m_hiddenChannels; }

    // The prepared drag: true while a left press has prepared one that no move has started.
    bool isDragPending() const { return !dragStarted; }
    // The payload of the prepared drag (caller owns it); null when none is pending.
    QMimeData* preparedMimeData() const;
    QPixmap preparedDragPixmap() const { return dragPixmap; }
    // "%06d%06d%06d%01d" of groupId, deviceId, channel, nodeType.
    static QString dragKeyOf(const TreeNodeData& record);

    static TreeNodeData nodeData(const QTreeWidgetItem* item);

signals:
    void signalItemSeleted(TreeNodeData stData);
    void signalItemChecked(QList<TreeNodeData> listData);
    void signalItemCheckedForGroupSet(QList<TreeNodeData> listDataForGroupSet);
    void signalContextMenuReq(TreeNodeData stData);
    void signalLeftDoubleClick(TreeNodeData stData);
    void signalGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void onItemDoubleClicked(QTreeWidgetItem*, int);
    void onItemClicked(QTreeWidgetItem* item, int column);
    void onItemPressed(QTreeWidgetItem*, int);
    void onCustomContextMenuRequested(QPoint);
    void slotDeviceRefresh();
    void slotGroupRefresh();
    void slotDeviceChange(int, int);
    void slotGroupChange(int, int);
    void slotChannelStateChange(int nDev, int nWay, E_CHANNEL_STATE nState);

private:
    // Visits the level-2 nodes of the roots in the view, in tree order.
    template <typename F> void forEachLevel2(F f) const;
    // Visits every channel node (level 3) in pre-order.
    template <typename F> void forEachChannel(F f) const;

    QTreeWidgetItem* makeNode(int type, const QString& text, const QString& toolTip, const QIcon& icon,
                              const TreeNodeData& record) const;
    QTreeWidgetItem* rootFor(bool local) const { return local ? m_localRoot : m_cloudRoot; }
    QTreeWidgetItem* createDeviceNode(const svc::DeviceRecord& device, int groupId);
    QTreeWidgetItem* createGroupNode(const QString& name, const TreeNodeData& record, int groupType);
    QTreeWidgetItem* addChannelItemFor(QTreeWidgetItem* parent, const TreeNodeData& record, E_CHANNEL_STATE state,
                                       const svc::DeviceRecord* device);
    QIcon deviceIcon(const svc::DeviceRecord& device) const;
    static bool admitsKind(int mode, int kind);
    static bool admitsDevice(int mode, int devclass);
    static void insertUnder(QTreeWidgetItem* root, QTreeWidgetItem* node, int position);
    void clearBelowRoots();
    void placeRoots();
    void applyFirstExpansion();
    void refreshDeviceInPlace(QTreeWidgetItem* node, const svc::DeviceRecord& device);
    void refreshGroupInPlace(QTreeWidgetItem* node, const svc::GroupRecord& group);
    void uncheckBeforeRemoval(QTreeWidgetItem* node);
    // Removes under each root in the view the first level-2 node whose data matches; the
    // position of the last one removed, or -1.
    template <typename Match> int removeFirstMatchUnderEachRoot(Match matches);
    void handleCheck(QTreeWidgetItem* item);
    void emitCheckedLists();
    void prepareDrag(QTreeWidgetItem* item, const TreeNodeData& record);
    void updateLevel2Visibility(QTreeWidgetItem* level2) const;
    QTreeWidgetItem* currentChannelMatch(int deviceId, int channel, int kind) const;
    static svc::ChannelRecord channelRecordOf(const TreeNodeData& record, const QString& name);
    static int keyOf(const TreeNodeData& record);

    svc::DeviceRegistry* m_registry = nullptr;
    // During a group rebuild: one copy of the device map instead of a lookup per member.
    const QMap<int, svc::DeviceRecord>* m_rebuildDevices = nullptr;
    int m_displayMode = -1;
    bool m_checkable = false;
    bool m_groupSetMode = false;
    bool dragEnabled = false;
    int pressedButton = 0;
    bool expandedOnce = false;
    QMap<int, TreeNodeData> m_hiddenChannels;
    QString dragFormat;
    QString dragKey;
    QString dragText;
    QPixmap dragPixmap;
    bool dragStarted = true;
    QTreeWidgetItem* m_cloudRoot = nullptr;
    QTreeWidgetItem* m_localRoot = nullptr;

    QIcon m_iconChannelOffline;
    QIcon m_iconChannel;
    QIcon m_iconTalk;
    QIcon m_iconPlay;
    QIcon m_iconInMap;
    QIcon m_iconRecord;
    QIcon m_iconAlarm;
    QIcon m_iconGroup;
    QIcon m_iconDevice;
    QIcon m_iconFaceDevice;
    QIcon m_iconDeviceOffline;
};
