#include "SlaveSetChannelTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "SetChannelTable.h"
#include "SlaveManage.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

SlaveSetChannelTable::SlaveSetChannelTable(QWidget* parent) : QWidget(parent)
{
    const Theme* theme = Theme::instance();
    auto* caption = new QLabel(tr("Related Channel"), this);
    caption->setFixedSize(221, 25);
    caption->setAlignment(Qt::AlignCenter);
    const QColor label = theme->labelBgColor();
    caption->setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3);").arg(label.red()).arg(label.green()).arg(label.blue()));
    m_table = new SetChannelTable(this);
    m_table->setFixedSize(221, 238);
    m_remove = new ZPressButton(tr("Remove"), this);
    m_remove->setFixedSize(72, 24);
    const QColor selected = theme->selectedColor();
    QColor hover = selected;
    hover.setAlphaF(0.5);
    m_remove->setButtonColors(hover, selected, Qt::white);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(caption);
    column->addWidget(m_table);
    column->addStretch(2);
    auto* row = new QHBoxLayout;
    row->addStretch(18);
    row->addWidget(m_remove);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_remove, &QPushButton::clicked, this, &SlaveSetChannelTable::onSlotRemoveChannel);

    SlaveManage* manager = SlaveManage::getInstance();
    if (manager->getCurrentSlaveId() == 2) {
        QList<SlaveChannelRecord> linked;
        manager->getLinkChannels(linked);
        QList<svc::ChannelRecord> shown;
        CDevManager* registry = CDevManager::GetInstance();
        for (const SlaveChannelRecord& link : linked) {
            ChannelRecord found;
            if (!registry->GetChannelInfoByKey(link.channelId, found))
                continue;  // the channel or its device is gone
            svc::ChannelRecord c;
            c.myGroup = found.myGroup;
            c.name = found.name;
            c.myDevice = found.myDevice;
            c.waynum = found.waynum;
            c.style = found.style;
            shown.append(c);
        }
        m_table->setChannels(shown);
    }
}

void SlaveSetChannelTable::setChannels(const QList<svc::ChannelRecord>& channels)
{
    m_table->setChannels(channels);
}

void SlaveSetChannelTable::getChannelIds(QList<int>& out) const
{
    m_table->getChannelIds(out);
}

void SlaveSetChannelTable::onSlotRemoveChannel()
{
    QList<int> keys;
    m_table->getChannelIds(keys);
    emit signalResetChannel(keys);
    m_table->clearContents();
    m_table->setRowCount(0);
}

void SlaveSetChannelTable::removeSelectedChannels()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    QList<int> keys;
    for (int row : rows) {
        if (const QTableWidgetItem* name = m_table->item(row, 1))
            keys.append(name->data(Qt::UserRole).toInt());
    }
    emit signalResetChannel(keys);
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_table->removeRow(row);
}

void SlaveSetChannelTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Theme::instance()->labelBgColor());
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
