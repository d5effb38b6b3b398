#pragma once

#include "devicetree/TreeNodeData.h"
#include "records/ChannelState.h"
#include "records/PlayData.h"

#include <QMap>
#include <QUrl>
#include <QWidget>

class CSearchTree;
class QAction;
class QMenu;
class QVBoxLayout;

// The "Video" tab of a Monitor page: the device tree with its search field and the channel
// menu. Double click plays a channel, selecting a node selects the window that plays it,
// the menu switches that window's stream or opens the device's web page.
class RealVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RealVideoWidget(QWidget* parent = nullptr);
    ~RealVideoWidget() override;

    void setPageIndex(int n);
    CSearchTree* searchTree() const { return m_searchTree; }
    QMenu* treeMenu() const { return m_treeMenu; }
    QAction* streamAction() const { return m_streamAction; }
    QAction* remoteConfigAction() const { return m_remoteConfigAction; }
    QAction* ptzLinkAction() const { return m_ptzLinkAction; }
    // The menu prepared for a node without being shown (tests); the stream target type.
    int prepareMenu(const TreeNodeData& node);
    // The web page of a device address, or an empty URL when the address is no host.
    static QUrl remoteConfigUrl(const QString& address);

    // How the menu is shown and answered; tests choose the entry themselves.
    using MenuRunner = QAction* (*)(QMenu* menu);
#ifdef ORVANE_TEST_HOOKS
    static void setMenuRunner(MenuRunner runner);
#endif

signals:
    void play(PLAYDATA data);
    void selectChannel(int groupId, int deviceId, int channel, int* stream);
    void rightKeyPlay(PLAYDATA data);
    void signalGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);

public slots:
    void slotWasWndPlay(PLAYDATA data);
    void slotTreeItemSeleted(TreeNodeData node);
    void slotTreeItemDBClicked(TreeNodeData node);
    void slotTreeContextMenu(TreeNodeData node);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    CSearchTree* m_searchTree = nullptr;
    QMenu* m_treeMenu = nullptr;
    QAction* m_streamAction = nullptr;
    QAction* m_remoteConfigAction = nullptr;
    QAction* m_ptzLinkAction = nullptr;
    int m_linked = -1;
    QUrl m_remoteUrl;
};
