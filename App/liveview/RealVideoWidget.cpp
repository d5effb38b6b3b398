/*
 * Hosts the device tree and turns its events into signals and menu actions. Selecting a node goes
 * out through selectChannel, a double click through play and a stream switch through rightKeyPlay,
 * while slotWasWndPlay carries a playing window's channel back into the tree. For the context
 * menu, prepareMenu sets the entries, m_remoteUrl and m_linked for one node; the runner then shows
 * the menu, and slotTreeContextMenu acts on those same members, so preparation has to come first.
 */
#include "RealVideoWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceRecords.h"
#include "GlobalDataCenter.h"
#include "LinkPtzWidget.h"
#include "Theme.h"
#include "devicetree/CSearchTree.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QHostAddress>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Blocks in the menu's own event loop and returns null when the menu is dismissed without a
// choice.
QAction* execMenu(QMenu* menu)
{
    return menu->exec(QCursor::pos());
}
RealVideoWidget::MenuRunner g_runner = &execMenu;
} // namespace

#ifdef ORVANE_TEST_HOOKS
void RealVideoWidget::setMenuRunner(MenuRunner runner)
{
    // A null runner restores the real menu, so g_runner can be called without a check.
    g_runner = runner ? runner : &execMenu;
}
#endif

RealVideoWidget::RealVideoWidget(QWidget* parent) : QWidget(parent)
{
    m_searchTree = new CSearchTree(this);
    m_searchTree->setSkinStyle(2);
    m_searchTree->setDragChannelEnabled(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_searchTree);
    setAcceptDrops(true);

    m_treeMenu = new QMenu(this);
    m_treeMenu->setMinimumWidth(120);
    m_treeMenu->setStyleSheet(QStringLiteral("QMenu{background-color:white;border:none;}QMenu::item:selected{background-color:"
                                             "rgba(100,100,100,150);}QMenu::icon:checked{background-color:#d5e0ea;}"));
    const QIcon icon(QStringLiteral(":/contextMenu/switch"));
    m_remoteConfigAction = m_treeMenu->addAction(icon, tr("Remote Config"));
    m_streamAction = m_treeMenu->addAction(icon, tr("Play by Sub Stream"));
    // The setting is read once, here. When it is off the action stays null, so later uses of
    // m_ptzLinkAction need a null check.
    if (GlobalDataCenter::getInstance()->getEnablePtzLink())
        m_ptzLinkAction = m_treeMenu->addAction(icon, tr("PTZ Link"));

    connect(m_searchTree, &CSearchTree::signalItemSeleted, this, &RealVideoWidget::slotTreeItemSeleted);
    connect(m_searchTree, &CSearchTree::signalContextMenuReq, this, &RealVideoWidget::slotTreeContextMenu);
    connect(m_searchTree, &CSearchTree::signalLeftDoubleClick, this, &RealVideoWidget::slotTreeItemDBClicked);
    // The tree waits for the filled map: answered on the GUI thread before the emit returns.
    connect(m_searchTree, &CSearchTree::signalGetPlayState, this, &RealVideoWidget::signalGetPlayState,
            Qt::DirectConnection);
}

RealVideoWidget::~RealVideoWidget() = default;

// The index is ignored: the tree gets the same refresh for every page.
void RealVideoWidget::setPageIndex(int)
{
    m_searchTree->refreshTree(6);
}

void RealVideoWidget::slotWasWndPlay(PLAYDATA data)
{
    m_searchTree->setCurrentNode(data.groupId, data.deviceId, data.wayNum, 1);
}

void RealVideoWidget::slotTreeItemSeleted(TreeNodeData node)
{
    if (node.nodeType != 1)
        return;
    // The null pointer means no stream type is wanted back, so a receiver must test it before
    // writing; prepareMenu passes a real one through the same signal.
    emit selectChannel(node.groupId, node.deviceId, node.channel, nullptr);
}

void RealVideoWidget::slotTreeItemDBClicked(TreeNodeData node)
{
    if (node.nodeType != 1)
        return;
    PLAYDATA d;
    d.hwd = 0;
    // A double click takes the stream type from the global play profile, unlike the menu, which
    // passes an explicit target.
    d.bitType = GlobalDataCenter::getInstance()->getPlayProfile();
    d.wayNum = node.channel;
    d.deviceId = node.deviceId;
    d.winIndex = 0;
    d.vscreenId = 0;
    d.groupId = node.groupId;
    emit play(d);
}

QUrl RealVideoWidget::remoteConfigUrl(const QString& address)
{
    // Only a host goes into the address: a name of letters, digits, dots and dashes, an
    // IPv4 address, or an IPv6 address (in brackets in the URL). Anything else (a path,
    // a user part, a port, a scheme) leaves the entry disabled.
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    QString host = a;
    // Brackets come off because QHostAddress parses the bare address: "[ab]" has size 4, so mid(1,
    // 2) leaves "ab".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    QHostAddress ip;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setPath(QStringLiteral("/"));
    if (ip.setAddress(host)) {
        url.setHost(ip.toString());
    } else {
        // Each dot-separated label starts with a letter or digit and holds at most 63 characters.
        // "cam-1.lan" passes; "-cam" fails on its first character and "cam:80" on the colon.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$"));
        if (!name.match(host).hasMatch())
            return QUrl();
        url.setHost(host);
    }
    return url.isValid() ? url : QUrl();
}

// Returns the stream type to switch to, or -1 when there is nothing to switch. Both entries start
// disabled so that no state is left from the node before.
int RealVideoWidget::prepareMenu(const TreeNodeData& node)
{
    // The grid answers synchronously through a direct connection on this thread.
    Q_ASSERT(QThread::currentThread() == thread());
    m_streamAction->setEnabled(false);
    m_remoteConfigAction->setEnabled(false);
    int stream = -1;
    // The receiver writes through a pointer to this local, so the answer has to arrive before the
    // emit returns. If nobody writes, stream stays -1 and the entry stays disabled.
    emit selectChannel(node.groupId, node.deviceId, node.channel, &stream);
    int target = -1;
    if (stream >= 0) {
        m_streamAction->setEnabled(true);
        // The target is the opposite of the current type: 0 gives 1, and any other non-negative
        // value gives 0.
        if (stream == 0) {
            m_streamAction->setText(tr("Change to Sub Stream"));
            target = 1;
        } else {
            m_streamAction->setText(tr("Change to Main Stream"));
            target = 0;
        }
    }
    DeviceRecord device;
    // Cleared first, so a failed lookup or a device in another login state cannot leave the
    // previous device's page behind.
    m_remoteUrl = QUrl();
    if (CDevManager::GetInstance()->GetDeviceInfo(node.deviceId, device) && device.loginState == 1) {
        m_remoteUrl = remoteConfigUrl(device.ip);
        m_remoteConfigAction->setEnabled(m_remoteUrl.isValid() && !m_remoteUrl.isEmpty());
    }
    if (m_ptzLinkAction) {
        m_ptzLinkAction->setEnabled(false);
        m_linked = -1;
        if (CCommon::GetInstance()->GetChannelStreamInfo(node.deviceId, node.channel, 1, &m_linked) >= 0 && m_linked > -1)
            m_ptzLinkAction->setEnabled(true);
    }
    return target;
}

void RealVideoWidget::slotTreeContextMenu(TreeNodeData node)
{
    if (node.nodeType != 1)
        return;
    // The node is held by value, so it stays the same while the menu blocks.
    const int target = prepareMenu(node);
    QAction* chosen = g_runner(m_treeMenu);
    if (!chosen)
        return;
    if (chosen == m_streamAction && target >= 0) {
        PLAYDATA d;
        d.bitType = target;
        d.wayNum = node.channel;
        d.deviceId = node.deviceId;
        d.groupId = node.groupId;
        emit rightKeyPlay(d);
    } else if (chosen == m_remoteConfigAction && m_remoteUrl.isValid()) {
        QDesktopServices::openUrl(m_remoteUrl);
    } else if (chosen == m_ptzLinkAction && m_ptzLinkAction && m_linked > -1) {
        auto* link = new LinkPtzWidget(nullptr);
        link->show();
        // m_linked counts from 0 here and is passed on one higher: 0 becomes 1.
        link->openChannels(node.deviceId, node.channel, m_linked + 1);
    }
}

void RealVideoWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->contentColor());
}
