#pragma once

#include "TreeNodeData.h"
#include "services/RegistryRecords.h"

#include <QWidget>

class DeviceTree;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class SearchButton;

// The device tree most pages embed: a search line above one DeviceTree, whose signals it
// relays under the same names and whose operations it forwards.
class CSearchTree : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchTree(QWidget* parent = nullptr);

    // Restyles the search line and the tree for the page: 0 to 3; other values change nothing.
    void setSkinStyle(int style);
    // Clears the search and loads the tree in the display mode.
    void refreshTree(int mode);
    void clearCurrentItem();

    void addChannelNode(int channelKey, int groupId, const QString& groupName);
    void removeChannelNode(int channelKey);
    void removeAllChannelNodes();
    void detachCloudRoot();
    void refreshChannelStates(int deviceId, int channel, bool onMap);
    void refreshAllChannelStates();
    void setCheckable(bool checkable, bool groupSetMode);
    void setDragChannelEnabled(bool enabled);
    QMap<int, svc::ChannelRecord> allChannels() const;
    int channelCount() const;
    void getCheckedChannels(QList<svc::ChannelRecord>& list, bool dropDuplicates) const;
    void setChannelChecked(int deviceId, int channel, int nodeType, bool checked);
    void setCurrentNode(int groupId, int deviceId, int channel, int nodeType);
    void hideChannel(int channelKey);
    void hideCheckedChannels();
    void hideEmptyDevices();
    void showChannel(int channelKey);

    DeviceTree* tree() const { return m_tree; }
    QLineEdit* searchLine() const { return m_searchLine; }
    SearchButton* searchButton() const { return m_searchButton; }

signals:
    void signalItemSeleted(TreeNodeData stData);
    void signalItemChecked(QList<TreeNodeData> listData);
    void signalItemCheckedForGroupSet(QList<TreeNodeData> listDateForGroup);
    void signalContextMenuReq(TreeNodeData stData);
    void signalLeftDoubleClick(TreeNodeData stData);
    void signalGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);

private slots:
    void searchSlot(bool flag);

private:
    void initLayout();

    DeviceTree* m_tree = nullptr;
    QLineEdit* m_searchLine = nullptr;
    SearchButton* m_searchButton = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_searchRow = nullptr;
};
