#include "LinkVideoTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "EventPlanDataTransferStation.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "common/EventTexts.h"
#include "dialogs/ZMessageBox.h"
#include "tablecells/CheckBox.h"
#include "tablecells/DeleteButton.h"
#include "tablecells/SpinBox.h"
#include "tablecells/ZHeaderView.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {
enum Column { ColCheck, ColName, ColLive, ColRecord, ColDuration, ColDelete, ColCount };

QString rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}
}  // namespace

LinkVideoTable::LinkVideoTable(QWidget* parent)
    : QTableWidget(parent)
{
    m_header = new ZHeaderView(Qt::Horizontal, this);
    m_header->setCheckable(ColCheck, true);
    m_header->setStretchLastSection(true);
    setHorizontalHeader(m_header);
    setColumnCount(ColCount);
    setHorizontalHeaderLabels({QString(), tr("Link Channel"), tr("Live"), tr("Record"), tr("Duration"), tr("Operation")});
    setAcceptDrops(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    const Theme* theme = Theme::instance();
    setStyleSheet(QStringLiteral("QTableWidget{background:rgb(%2);alternate-background-color:#2b374a;border:0px solid "
                                 "rgb(%1);color:#ffffff;}QHeaderView::section{ border:none;background:rgb(%1); }"
                                 "QTableView::Item{ selection-background-color:rgb(%3);selection-color:#ffffff; }")
                      .arg(rgb(theme->labelBgColor()), rgb(theme->contentColor()), rgb(theme->selectedColor())));
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;}QScrollBar::handle:vertical{background:#5e718e;}"));
    connect(m_header, &ZHeaderView::signalCheckBoxStateChange, this, &LinkVideoTable::selectAllItemSlot);
}

QString LinkVideoTable::displayName(const ChannelRecord& record)
{
    DeviceRecord device;
    const bool known = CDevManager::GetInstance()->GetDeviceInfo(record.myDevice, device);
    QString name = known ? device.name : QString();
    name += QLatin1Char('/');
    const QString own = known && device.loginState == 1 ? EventTexts::channelName(device, record.waynum) : QString();
    if (record.style == 1 && !own.isEmpty()) {
        name += own;
    } else if (record.style == 1) {
        name += tr("channel") + QString::number(record.waynum);
    } else if (record.style == 2) {
        name += QStringLiteral("alarm") + QString::number(record.waynum);
    } else {
        name += QString::number(record.waynum);
    }
    return name;
}

int LinkVideoTable::keyOfRow(int row) const
{
    const QTableWidgetItem* item = this->item(row, ColCheck);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void LinkVideoTable::addLinkRow(const ChannelRecord& record)
{
    const int key = CCommon::MakeChannelKey(record.myDevice, record.waynum, record.style);
    for (int row = 0; row < rowCount(); ++row) {
        if (keyOfRow(row) == key) {
            return;
        }
    }
    const int row = rowCount();
    insertRow(row);

    auto* check = new CheckBox(QString());
    check->setData(0, row);
    connect(check, &CheckBox::stateChanged, this, &LinkVideoTable::slotItemChecked);
    auto* keyItem = new QTableWidgetItem();
    keyItem->setData(Qt::UserRole, key);
    setItem(row, ColCheck, keyItem);
    setCellWidget(row, ColCheck, check);

    const QString full = displayName(record);
    auto* nameItem = new QTableWidgetItem(fontMetrics().elidedText(full, Qt::ElideRight, 165));
    nameItem->setToolTip(full);
    nameItem->setTextAlignment(Qt::AlignCenter);
    setItem(row, ColName, nameItem);

    auto* live = new CheckBox(tr("Enable Live"));
    live->setCheckState(record.runFlagA ? Qt::Checked : Qt::Unchecked);
    connect(live, &CheckBox::stateChanged, this, [this, live](int, bool on) { slotEnableLive(live->data(0).toInt(), on); });
    auto* rec = new CheckBox(tr("Enable Record"));
    rec->setCheckState(record.runFlagB ? Qt::Checked : Qt::Unchecked);
    connect(rec, &CheckBox::stateChanged, this, [this, rec](int, bool on) { slotEnableRec(rec->data(0).toInt(), on); });
    live->setData(0, row);
    rec->setData(0, row);
    setItem(row, ColLive, new QTableWidgetItem());
    setItem(row, ColRecord, new QTableWidgetItem());
    setCellWidget(row, ColLive, live);
    setCellWidget(row, ColRecord, rec);

    auto* duration = new SpinBox();
    duration->setRowIndex(row);
    duration->setMinimum(1);
    duration->setValue(record.runValue);
    duration->showLabel();
    duration->hideTimeLabel();
    connect(duration, &SpinBox::valueChanged, this, &LinkVideoTable::modifyPlayTime);
    connect(duration, &SpinBox::selectCurIndex, this, &LinkVideoTable::selectCurIndexSlot);
    setCellWidget(row, ColDuration, duration);

    auto* remove = new DeleteButton();
    remove->setDeleteMode(true);
    remove->setIcon(QStringLiteral(":/resourceManage/delete"));
    remove->setText(QString());
    remove->setToolTip(tr("Delete"));
    remove->setIndex(key);
    connect(remove, &DeleteButton::delBindData, this, &LinkVideoTable::delChannelSlot, Qt::QueuedConnection);
    setCellWidget(row, ColDelete, remove);
    emit signalRecountNumber();
}

// The check boxes report the row through their data, not through their text.
void LinkVideoTable::renumberRows()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column : {ColCheck, ColLive, ColRecord}) {
            if (auto* box = qobject_cast<CheckBox*>(cellWidget(row, column))) {
                box->setData(0, row);
            }
        }
        if (auto* spin = qobject_cast<SpinBox*>(cellWidget(row, ColDuration))) {
            spin->setRowIndex(row);
        }
    }
}

ChannelRecord LinkVideoTable::registryRecord(int row) const
{
    int device = 0;
    int channel = 0;
    int type = 0;
    CCommon::SplitChannelKey(keyOfRow(row), device, channel, type);
    ChannelRecord record;
    if (!CDevManager::GetInstance()->GetChannelInfo(device, channel, type, record)) {
        record = ChannelRecord();
    }
    return record;
}

QMap<int, ChannelRecord> LinkVideoTable::linkMap() const
{
    QMap<int, ChannelRecord> links;
    for (int row = 0; row < rowCount(); ++row) {
        ChannelRecord record = registryRecord(row);
        if (auto* live = qobject_cast<CheckBox*>(cellWidget(row, ColLive))) {
            record.runFlagA = live->checkState() == Qt::Checked;
        }
        if (auto* rec = qobject_cast<CheckBox*>(cellWidget(row, ColRecord))) {
            record.runFlagB = rec->checkState() == Qt::Checked;
        }
        if (auto* spin = qobject_cast<SpinBox*>(cellWidget(row, ColDuration))) {
            record.runValue = spin->value();
        }
        links.insert(keyOfRow(row), record);
    }
    return links;
}

void LinkVideoTable::writeOne(int row, int field, const std::function<void(ChannelRecord&)>& set)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    ChannelRecord record = registryRecord(row);
    set(record);
    EventPlanDataTransferStation::getInstance()->setItemLinks({{keyOfRow(row), record}}, field);
}

void LinkVideoTable::slotEnableLive(int row, bool checked)
{
    writeOne(row, EventPlanDataTransferStation::FieldLinkLive, [checked](ChannelRecord& r) { r.runFlagA = checked; });
}

void LinkVideoTable::slotEnableRec(int row, bool checked)
{
    writeOne(row, EventPlanDataTransferStation::FieldLinkRecord, [checked](ChannelRecord& r) { r.runFlagB = checked; });
}

void LinkVideoTable::modifyPlayTime(int row, int value)
{
    writeOne(row, EventPlanDataTransferStation::FieldLinkDuration, [value](ChannelRecord& r) { r.runValue = value; });
}

void LinkVideoTable::selectCurIndexSlot(int row)
{
    selectRow(row);
}

void LinkVideoTable::selectAllItemSlot(Qt::CheckState state, int)
{
    for (int row = 0; row < rowCount(); ++row) {
        if (auto* box = qobject_cast<CheckBox*>(cellWidget(row, ColCheck))) {
            box->setCheckState(state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
        }
    }
}

void LinkVideoTable::slotItemChecked(int, bool)
{
    int checked = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (auto* box = qobject_cast<CheckBox*>(cellWidget(row, ColCheck)); box && box->checkState() == Qt::Checked) {
            ++checked;
        }
    }
    m_header->setCheckState(checked == 0 ? Qt::Unchecked
                                         : (checked == rowCount() ? Qt::Checked : Qt::PartiallyChecked),
                            ColCheck);
}

void LinkVideoTable::storeLinks()
{
    EventPlanDataTransferStation::getInstance()->setItemLinks(linkMap(), EventPlanDataTransferStation::FieldLinksReplace);
}

void LinkVideoTable::deleteCheckedRows()
{
    if (rowCount() == 0) {
        EventPrompt::ask(tr("There is no channel to delete!"), ZMessageBox::Ok);
        return;
    }
    QList<int> checked;
    for (int row = 0; row < rowCount(); ++row) {
        if (auto* box = qobject_cast<CheckBox*>(cellWidget(row, ColCheck)); box && box->checkState() == Qt::Checked) {
            checked.append(row);
        }
    }
    if (checked.isEmpty()) {
        EventPrompt::ask(tr("Please check a channel first!"), ZMessageBox::Ok);
        return;
    }
    if (EventPrompt::ask(tr("Sure to delete?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes) {
        return;
    }
    for (int i = checked.size() - 1; i >= 0; --i) {
        removeRow(checked[i]);
    }
    slotItemChecked(0, false);
    renumberRows();
    storeLinks();
    emit signalRecountNumber();
}

void LinkVideoTable::delChannelSlot(int channelKey)
{
    if (EventPrompt::ask(tr("Sure to delete?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes) {
        return;
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (keyOfRow(row) == channelKey) {
            removeRow(row);
            if (rowCount() > 0) {
                selectRow(std::min(row, rowCount() - 1));
            }
            break;
        }
    }
    slotItemChecked(0, false);
    renumberRows();
    storeLinks();
    emit signalRecountNumber();
}

int LinkVideoTable::filterRows(const QString& text)
{
    int shown = 0;
    for (int row = 0; row < rowCount(); ++row) {
        bool match = false;
        for (int column = 0; column < columnCount() && !match; ++column) {
            const QTableWidgetItem* cell = item(row, column);
            match = cell && !cell->text().isEmpty() && cell->text().contains(text, Qt::CaseInsensitive);
        }
        setRowHidden(row, !match);
        shown += match ? 1 : 0;
    }
    return shown;
}

void LinkVideoTable::clearRows()
{
    setRowCount(0);
    m_header->setCheckState(Qt::Unchecked, ColCheck);
}

void LinkVideoTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    setColumnWidth(ColCheck, w * 5 / 100);
    setColumnWidth(ColName, w * 25 / 100);
    setColumnWidth(ColLive, w * 20 / 100);
    setColumnWidth(ColRecord, w * 20 / 100);
    setColumnWidth(ColDuration, w * 15 / 100);
    setColumnWidth(ColDelete, w * 15 / 100);
}
