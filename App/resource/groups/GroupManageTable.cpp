#include "GroupManageTable.h"

#include "CDevManager.h"
#include "Theme.h"
#include "tablecells/CheckBox.h"
#include "tablecells/ZHeaderView.h"

#include <QHeaderView>
#include <cstring>

GroupManageTable::GroupManageTable(QWidget* parent) : QTableWidget(parent)
{
    m_header = new ZHeaderView(Qt::Horizontal, this);
    m_header->setCheckable(0, true);
    m_header->setSectionsClickable(false);
    setHorizontalHeader(m_header);
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Index"), tr("Belong to the device"), tr("Position Name")});
    m_header->setDefaultSectionSize(90);
    m_header->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    Theme* theme = Theme::instance();
    const QColor l = theme->labelBgColor();
    const QColor c = theme->contentColor();
    const QColor s = theme->selectedColor();
    setStyleSheet(QStringLiteral("QTableWidget{background:rgb(%4,%5,%6);alternate-background-color:#2b374a;border:1px solid "
                                 "rgb(%1,%2,%3);color:#ffffff;}QHeaderView::section{ border:none;background:rgb(%1,%2,%3); "
                                 "color:#ffffff;}QTableView::Item{ selection-background-color:rgb(%7,%8,%9);selection-color:#ffffff; }")
                      .arg(l.red()).arg(l.green()).arg(l.blue())
                      .arg(c.red()).arg(c.green()).arg(c.blue())
                      .arg(s.red()).arg(s.green()).arg(s.blue()));
    connect(m_header, &ZHeaderView::signalCheckBoxStateChange, this, &GroupManageTable::selectAllItemSlot);
}

void GroupManageTable::loadGroup(int groupId)
{
    clearContents();
    setRowCount(0);
    m_header->setCheckState(Qt::Unchecked, 0);
    CDevManager* registry = CDevManager::GetInstance();
    GroupRecord group;
    registry->GetGroupInfo(groupId, group);
    int r = 0;
    for (auto it = group.channels.cbegin(); it != group.channels.cend(); ++it) {
        DeviceRecord device;
        const bool exists = registry->GetDeviceInfo(it.key(), device);
        for (const ChannelRecord& channel : it.value()) {
            insertRow(r);
            auto* check = new CheckBox(QString::number(r));
            connect(check, &CheckBox::stateChanged, this, &GroupManageTable::slotItemChecked);
            setCellWidget(r, 0, check);
            auto* blank = new QTableWidgetItem();
            blank->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            setItem(r, 0, blank);
            auto* owner = new QTableWidgetItem(exists ? device.name : QString());
            owner->setTextAlignment(Qt::AlignCenter);
            setItem(r, 1, owner);
            QString name = channel.name;
            if (exists && device.loginState == 1 && channel.style == 1 && channel.waynum >= 1 && channel.waynum <= 256) {
                const char* own = device.channelNames[channel.waynum - 1];
                const QString deviceName = QString::fromLocal8Bit(own, static_cast<int>(strnlen(own, 64)));
                if (!deviceName.isEmpty())
                    name = deviceName;
            }
            auto* position = new QTableWidgetItem(name);
            position->setTextAlignment(Qt::AlignCenter);
            setItem(r, 2, position);
            ++r;
        }
    }
}

int GroupManageTable::filterRows(const QString& key)
{
    int visible = 0;
    for (int r = 0; r < rowCount(); ++r) {
        bool match = false;
        for (int c = 0; c < columnCount() && !match; ++c) {
            const QTableWidgetItem* cell = item(r, c);
            match = cell && !cell->text().isEmpty() && cell->text().contains(key, Qt::CaseInsensitive);
        }
        setRowHidden(r, !match);
        visible += match ? 1 : 0;
    }
    emit recountDevNum(visible);
    return visible;
}

void GroupManageTable::showAllRows()
{
    for (int r = 0; r < rowCount(); ++r)
        setRowHidden(r, false);
}

void GroupManageTable::selectAllItemSlot(Qt::CheckState state, int)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (auto* check = qobject_cast<CheckBox*>(cellWidget(r, 0))) {
            const QSignalBlocker quiet(check);
            check->setCheckState(state);
        }
    }
    slotItemChecked(0, false);
}

void GroupManageTable::slotItemChecked(int, bool)
{
    int checked = 0;
    for (int r = 0; r < rowCount(); ++r) {
        auto* check = qobject_cast<CheckBox*>(cellWidget(r, 0));
        checked += (check && check->checkState() == Qt::Checked) ? 1 : 0;
    }
    const Qt::CheckState state =
        (rowCount() == 0 || checked == 0) ? Qt::Unchecked : checked == rowCount() ? Qt::Checked : Qt::PartiallyChecked;
    m_header->setCheckState(state, 0);
    m_header->viewport()->update();
}

void GroupManageTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    setColumnWidth(0, w * 5 / 100);
    setColumnWidth(1, w * 50 / 100);
    setColumnWidth(2, w * 45 / 100);
}
