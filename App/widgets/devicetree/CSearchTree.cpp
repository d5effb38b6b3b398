#include "CSearchTree.h"

#include "DeviceTree.h"
#include "DeviceTreeStyle.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "smallinput/SearchButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CSearchTree::CSearchTree(QWidget* parent)
    : QWidget(parent)
{
    m_tree = new DeviceTree(this);
    m_searchLine = new QLineEdit(this);
    m_searchButton = new SearchButton(m_searchLine);
    initLayout();

    connect(m_tree, &DeviceTree::signalItemSeleted, this, &CSearchTree::signalItemSeleted);
    connect(m_tree, &DeviceTree::signalItemChecked, this, &CSearchTree::signalItemChecked);
    connect(m_tree, &DeviceTree::signalItemCheckedForGroupSet, this, &CSearchTree::signalItemCheckedForGroupSet);
    connect(m_tree, &DeviceTree::signalContextMenuReq, this, &CSearchTree::signalContextMenuReq);
    connect(m_tree, &DeviceTree::signalLeftDoubleClick, this, &CSearchTree::signalLeftDoubleClick);
    connect(m_tree, &DeviceTree::signalGetPlayState, this, &CSearchTree::signalGetPlayState);
    connect(m_searchButton, &SearchButton::searchButtonClicked, this, &CSearchTree::searchSlot);
}

void CSearchTree::initLayout()
{
    Theme* theme = Theme::instance();
    m_searchLine->setStyleSheet(
        QStringLiteral("QLineEdit{border:0px solid gray;background-color:%1;color:#ffffff;}")
            .arg(devicetreestyle::rgb(theme->labelBgColor())));
    devicetreestyle::Options style;
    style.background = devicetreestyle::rgb(theme->contentColor());
    style.fontSizePx = 12;
    style.border = QStringLiteral("0px solid %1").arg(devicetreestyle::rgb(theme->labelBgColor()));
    style.itemBackground = theme->labelBgColor();
    style.toolTipRule = false;
    m_tree->setStyleSheet(devicetreestyle::build(style));
    m_searchLine->setFixedHeight(25);
    m_searchLine->setPlaceholderText(tr("Search"));

    m_searchRow = new QHBoxLayout;
    m_searchRow->setAlignment(Qt::AlignHCenter);
    m_searchRow->addWidget(m_searchLine);
    m_layout = new QVBoxLayout;
    m_layout->addLayout(m_searchRow);
    m_layout->addWidget(m_tree);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
}

void CSearchTree::setSkinStyle(int style)
{
    if (style < 0 || style > 3)
        return;
    if (style == 1 || style == 3)
        m_searchLine->setFixedWidth(365);
    m_searchLine->setStyleSheet(QStringLiteral("QLineEdit{color:#ffffff;background-color:transparent;border-radius:2px;"
                                               "border-style:solid;border-width:1px;border-color:#8F8F8F;}"));
    Theme* theme = Theme::instance();
    const QColor a = style == 0 ? theme->backColor() : theme->contentColor();
    devicetreestyle::Options options;
    options.selector = QStringLiteral("QTreeWidget");
    options.background = devicetreestyle::rgb(a);
    options.fontSizePx = 12;
    options.border = QStringLiteral("0px solid %1").arg(devicetreestyle::rgb(a));
    options.itemBackground = theme->labelBgColor();
    options.toolTipRule = false;
    options.scrollBarRules = false;
    m_tree->setStyleSheet(devicetreestyle::build(options));
}

void CSearchTree::refreshTree(int mode)
{
    m_searchLine->setText(QString());
    m_searchButton->showSearchIcon();
    m_tree->showAllItems();
    m_tree->applyHiddenChannels();
    m_tree->loadTree(mode);
}

void CSearchTree::clearCurrentItem()
{
    m_tree->setCurrentItem(nullptr);
}

void CSearchTree::searchSlot(bool flag)
{
    if (!flag) {
        m_searchLine->setText(QString());
        m_searchButton->showSearchIcon();
        m_tree->showAllItems();
        m_tree->applyHiddenChannels();
        return;
    }
    const QString key = m_searchLine->text();
    if (key.trimmed().isEmpty()) {
        m_searchButton->setSearchState(false);
        ZMessageBox::showMessage(tr("The key can't be NULL!"), ZMessageBox::Ok, QString(), 0);
        return;
    }
    m_searchButton->showReturnIcon();
    m_tree->filterByText(key);
}

void CSearchTree::addChannelNode(int channelKey, int groupId, const QString& groupName)
{
    m_tree->addChannelNode(channelKey, groupId, groupName);
}
void CSearchTree::removeChannelNode(int channelKey) { m_tree->removeChannelNode(channelKey); }
void CSearchTree::removeAllChannelNodes() { m_tree->removeAllChannelNodes(); }
void CSearchTree::detachCloudRoot() { m_tree->detachCloudRoot(); }
void CSearchTree::refreshChannelStates(int deviceId, int channel, bool onMap)
{
    m_tree->refreshChannelStates(deviceId, channel, onMap);
}
void CSearchTree::refreshAllChannelStates() { m_tree->refreshAllChannelStates(); }
void CSearchTree::setCheckable(bool checkable, bool groupSetMode) { m_tree->setCheckable(checkable, groupSetMode); }
void CSearchTree::setDragChannelEnabled(bool enabled) { m_tree->setDragChannelEnabled(enabled); }
QMap<int, svc::ChannelRecord> CSearchTree::allChannels() const { return m_tree->allChannels(); }
int CSearchTree::channelCount() const { return m_tree->channelCount(); }
void CSearchTree::getCheckedChannels(QList<svc::ChannelRecord>& list, bool dropDuplicates) const
{
    m_tree->getCheckedChannels(list, dropDuplicates);
}
void CSearchTree::setChannelChecked(int deviceId, int channel, int nodeType, bool checked)
{
    m_tree->setChannelChecked(deviceId, channel, nodeType, checked);
}
void CSearchTree::setCurrentNode(int groupId, int deviceId, int channel, int nodeType)
{
    m_tree->setCurrentNode(groupId, deviceId, channel, nodeType);
}
void CSearchTree::hideChannel(int channelKey) { m_tree->hideChannel(channelKey); }
void CSearchTree::hideCheckedChannels() { m_tree->hideCheckedChannels(); }
void CSearchTree::hideEmptyDevices() { m_tree->hideEmptyDevices(); }
void CSearchTree::showChannel(int channelKey) { m_tree->showChannel(channelKey); }
