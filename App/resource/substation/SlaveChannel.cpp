#include "SlaveChannel.h"

#include "CCommon.h"
#include "SlaveManage.h"
#include "SlaveSetChannelTable.h"
#include "devicetree/CSearchTree.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The device trees' display mode with the video channels of every device.
constexpr int kChannelTreeMode = 6;

} // namespace

SlaveChannel::SlaveChannel(QWidget* parent) : QWidget(parent)
{
    m_tree = new CSearchTree(this);
    m_tree->setFixedSize(223, 298);
    m_tree->setCheckable(true, true);
    m_tree->refreshTree(kChannelTreeMode);
    m_add = new QPushButton(QStringLiteral(">"), this);
    m_remove = new QPushButton(QStringLiteral("<"), this);
    for (QPushButton* b : {m_add, m_remove}) {
        b->setFixedSize(24, 17);
        b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#ffffff;border:1px solid #ffffff;}"));
    }
    m_table = new SlaveSetChannelTable(this);
    m_table->setFixedSize(223, 300);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(m_add);
    arrows->addWidget(m_remove);
    arrows->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(44, 0, 44, 0);
    row->addWidget(m_tree);
    row->addLayout(arrows);
    row->addWidget(m_table);

    connect(m_add, &QPushButton::clicked, this, &SlaveChannel::addCheckedChannels);
    connect(m_remove, &QPushButton::clicked, m_table, &SlaveSetChannelTable::removeSelectedChannels);
    connect(m_table, &SlaveSetChannelTable::signalResetChannel, this, &SlaveChannel::uncheckChannels);

    SlaveManage* manager = SlaveManage::getInstance();
    if (manager->getCurrentSlaveId() == 2) {
        QList<SlaveChannelRecord> linked;
        manager->getLinkChannels(linked);
        for (const SlaveChannelRecord& link : linked) {
            int device = 0, channel = 0, type = 0;
            CCommon::SplitChannelKey(link.channelId, device, channel, type);
            m_tree->setChannelChecked(device, channel, type, true);
        }
    }
}

void SlaveChannel::addCheckedChannels()
{
    QList<svc::ChannelRecord> checked;
    // A channel listed in several groups is related once.
    m_tree->getCheckedChannels(checked, true);
    m_table->setChannels(checked);
}

void SlaveChannel::uncheckChannels(QList<int>& keys)
{
    for (int key : keys) {
        int device = 0, channel = 0, type = 0;
        CCommon::SplitChannelKey(key, device, channel, type);
        m_tree->setChannelChecked(device, channel, type, false);
    }
}

void SlaveChannel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor frame(Qt::white);
    frame.setAlphaF(0.2);
    painter.setPen(frame);
    const QRect g = m_tree->geometry();
    painter.drawRect(g.x() - 1, g.y() - 1, g.width() + 1, g.height() + 1);
}
