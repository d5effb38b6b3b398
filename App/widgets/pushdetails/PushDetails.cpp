#include "pushdetails/PushDetails.h"

#include "devicetree/CSearchTree.h"
#include "hostservices/InputResources.h"
#include "hostservices/WidgetCoreServices.h"
#include "services/ChannelKey.h"
#include "services/DeviceRegistry.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
constexpr int kTreePage = 0;
constexpr int kNoDataPage = 1;
constexpr int kVideoChannelKind = 1;
} // namespace

PushDetails::PushDetails(QWidget* parent)
    : PushChannelPanel(parent)
{
    ensureInputWidgetResources();
    qRegisterMetaType<PLAYDATA>("PLAYDATA");

    m_noDataPicture = new QLabel(this);
    m_noDataPicture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/nodata")));
    m_noDataPicture->setAlignment(Qt::AlignCenter);
    m_noDataPage = new QWidget(this);
    m_treePage = new QWidget(this);
    m_heading = new QLabel(tr("Link Video"), this);
    QFont headingFont = m_heading->font();
    headingFont.setWeight(QFont::Bold);
    m_heading->setFont(headingFont);

    setStyleSheet(QStringLiteral("QLabel{color:#ffffff}"));

    auto* noDataLayout = new QVBoxLayout(m_noDataPage);
    noDataLayout->addStretch();
    noDataLayout->addWidget(m_noDataPicture);
    noDataLayout->addStretch();

    m_tree = new CSearchTree(this);
    m_tree->setFixedWidth(210);
    m_tree->setSkinStyle(2);
    m_tree->refreshTree(10);
    m_tree->setCheckable(false, false);

    auto* treeLayout = new QVBoxLayout(m_treePage);
    treeLayout->setAlignment(Qt::AlignCenter);
    treeLayout->addWidget(m_tree);

    m_stack = new QStackedWidget(this);
    m_stack->setFixedWidth(250);
    m_stack->addWidget(m_treePage);
    m_stack->addWidget(m_noDataPage);
    m_stack->setCurrentIndex(kNoDataPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_heading);
    layout->addWidget(m_stack);

    connect(m_tree, SIGNAL(signalLeftDoubleClick(TreeNodeData)), this, SLOT(slotTreeItemDBClicked(TreeNodeData)));
}

void PushDetails::installAsPushPanel()
{
    PushChannelPanel::setFactory([](QWidget* parent) -> PushChannelPanel* { return new PushDetails(parent); });
}

void PushDetails::showLinkChannels(const QList<LinkVideoRecord*>& channels)
{
    QList<Link> links;
    for (const LinkVideoRecord* record : channels) {
        if (record)
            links.append(Link{record->groupId, record->deviceId, record->channel});
    }
    showLinks(links);
}

void PushDetails::setLinkChannels(const QList<svc::ChannelRecord>& channels)
{
    QList<Link> links;
    for (const svc::ChannelRecord& record : channels)
        links.append(Link{record.myGroup, record.myDevice, record.waynum});
    showLinks(links);
}

void PushDetails::showLinks(const QList<Link>& links)
{
    m_stack->setCurrentIndex(links.isEmpty() ? kNoDataPage : kTreePage);
    m_tree->removeAllChannelNodes();
    svc::DeviceRegistry* registry = svc::DeviceRegistry::instance();
    for (const Link& link : links) {
        const int key = svc::makeChannelKey(link.deviceId, link.channel, kVideoChannelKind);
        svc::GroupRecord group; // id 0 and no name when the group does not exist
        registry->groupInfo(link.groupId, group);
        m_tree->addChannelNode(key, group.groupId, group.name);
    }
}

void PushDetails::slotTreeItemDBClicked(TreeNodeData stData)
{
    if (stData.nodeType != kVideoChannelKind)
        return;
    PLAYDATA data;
    data.hwd = 0;
    data.winIndex = 0;
    data.vscreenId = 0;
    data.bitType = WidgetCoreServices::currentPlayProfile();
    data.wayNum = stData.channel;
    data.deviceId = stData.deviceId;
    data.groupId = stData.groupId;
    emit play(data);
}

void PushDetails::paintEvent(QPaintEvent* event)
{
    PushChannelPanel::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(QPen(QColor(128, 128, 128, 127), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_stack->x(), m_stack->y(), m_stack->width() - 1, m_stack->height() - 1);
}
