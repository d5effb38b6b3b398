#include "HddManageDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace vistaconf {

namespace {

const char* const kHeaderStyle = "QHeaderView::section{ height:33px; background-color:rgb(241,245,251); border:none; "
                                 "border-right:1px solid rgb(220,228,235); color:rgb(80,80,80); }";

} // namespace

HddManageDlg::HddManageDlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    table_ = new QTableWidget(0, 3, this);
    table_->setMinimumSize(500, 400);
    table_->setHorizontalHeaderLabels({tr("Device Name"), tr("Status"), tr("Free/Total Space")});
    table_->verticalHeader()->setVisible(false);
    table_->setShowGrid(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setAlternatingRowColors(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setFixedHeight(33);
    table_->horizontalHeader()->setStyleSheet(kHeaderStyle);
    auto* tableRow = new QHBoxLayout();
    tableRow->setContentsMargins(20, 20, 20, 20);
    tableRow->addWidget(table_);

    auto* boxRow = new QHBoxLayout();
    boxRow->setSpacing(10);
    boxRow->addStretch();
    const QString texts[] = {tr("Format"), tr("Read/Write"), tr("Read Only"), tr("Redundant")};
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QCheckBox(texts[i], this);
        boxes_[i]->setStyleSheet(kCheckStyle);
        boxRow->addWidget(boxes_[i]);
    }
    boxRow->addStretch();
    contentLayout()->addLayout(tableRow);
    contentLayout()->addLayout(boxRow);

    connect(boxes_[0], SIGNAL(stateChanged(int)), this, SLOT(FormatChecked(int)));
    connect(boxes_[1], SIGNAL(stateChanged(int)), this, SLOT(ReadWriteChecked(int)));
    connect(boxes_[2], SIGNAL(stateChanged(int)), this, SLOT(ReadOnlyChecked(int)));
    connect(boxes_[3], SIGNAL(stateChanged(int)), this, SLOT(RedundantChecked(int)));
    connect(table_, SIGNAL(cellClicked(int, int)), this, SLOT(onClickedItem(int, int)));
}

int HddManageDlg::listCount(const DiskList& list)
{
    const int32_t count = list.count;
    if (count < 0)
        return 0;
    return count > kDiskListEntries ? kDiskListEntries : count;
}

void HddManageDlg::set_config_data(const void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return;
    std::memcpy(&record_, data, sizeof record_);
    selected_ = -1;
    showDisks();
}

int HddManageDlg::showDisks()
{
    for (auto* box : boxes_)
        box->setChecked(false);
    table_->setRowCount(0);
    auto addList = [&](const DiskList& list) {
        const int count = listCount(list);
        for (int i = 0; i < count; ++i) {
            const DiskEntry& entry = list.entries[i];
            const uint32_t total = entry.totalMb;
            const uint32_t free = entry.freeMb;
            const uint8_t state = entry.state;
            const int number = entry.number;
            QString stateText;
            switch (state) {
            case 0: stateText = tr("Sleep"); break;
            case 1: stateText = tr("Run"); break;
            case 2: stateText = tr("Error"); break;
            default: stateText = tr("Unknown"); break;
            }
            const int row = table_->rowCount();
            table_->insertRow(row);
            const QString cells[] = {tr("Disk") + "-" + QString::number(number + 1), stateText,
                                     QString("%1/%2MB").arg(free).arg(total)};
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignCenter);
                table_->setItem(row, c, item);
            }
        }
    };
    if (record_.firstPresent)
        addList(record_.firstList);
    if (record_.secondPresent)
        addList(record_.secondList);
    return table_->rowCount();
}

void HddManageDlg::onClickedItem(int row, int column)
{
    if (row >= 0 && column >= 0)
        selected_ = row;
}

void HddManageDlg::boxChanged(int operation, int state)
{
    if (state == 0)
        return;
    if (selected_ < 0) {
        boxes_[operation]->setChecked(false);
        ZMessageBox::showMessage(this, tr("Information"), tr("Please Select HDD!"), ZMessageBox::Ok);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (i != operation)
            boxes_[i]->setChecked(false);
}

void HddManageDlg::FormatChecked(int state)
{
    boxChanged(0, state);
}

void HddManageDlg::ReadWriteChecked(int state)
{
    boxChanged(1, state);
}

void HddManageDlg::ReadOnlyChecked(int state)
{
    boxChanged(2, state);
}

void HddManageDlg::RedundantChecked(int state)
{
    boxChanged(3, state);
}

int HddManageDlg::get_config_data(void* data, int size)
{
    if (selected_ < 0 || !data || size < static_cast<int>(sizeof record_))
        return 0;
    int operation = -1;
    for (int i = 0; i < 4 && operation < 0; ++i)
        if (boxes_[i]->isChecked())
            operation = i;
    if (operation < 0)
        return 0;
    const int first = record_.firstPresent ? listCount(record_.firstList) : 0;
    record_.target = selected_ < first ? 0 : 1;
    record_.diskIndex = selected_ < first ? selected_ : selected_ - first;
    record_.operation = operation;
    std::memcpy(data, &record_, sizeof record_);
    return 1;
}

} // namespace vistaconf
