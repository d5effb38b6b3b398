#include "GateTableLook.h"

#include "CDevManager.h"
#include "DeviceRecords.h"
#include "Theme.h"
#include "devicetree/DeviceTree.h"
#include "tablecells/ZHeaderView.h"

#include <QDateTime>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gateguard {

void setUpTable(QTableWidget* table, const QStringList& headers)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    table->setFont(font);
    table->setRowCount(0);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setDefaultSectionSize(35);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(QStringLiteral(
        "QTableView::Item{alternate-background-color:#eeeff1;selection-background-color:#e1ffe1;}"));
    auto* header = new ZHeaderView(Qt::Horizontal, table);
    table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setCascadingSectionResizes(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;margin:0px;}"
        "QScrollBar::handle:vertical{background:#5e718e;border-radius:4px;min-height:20px;}"
        "QScrollBar::sub-line:vertical{height:10px;subcontrol-position:top;border-image:url(:/common/up);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{height:10px;subcontrol-position:bottom;border-image:url(:/common/down);}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"));
}

void centreRow(QTableWidget* table, int row)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        if (QTableWidgetItem* item = table->item(row, c))
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

QString timeText(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QWidget* makeTreePane(QWidget* parent, bool checkable, DeviceTree** tree)
{
    constexpr int kGateGuardTreeMode = 5;
    auto* pane = new QWidget(parent);
    const QColor c = Theme::instance()->titleColor();
    pane->setStyleSheet(QStringLiteral("color:#ffffff;background-color:rgb(%1,%2,%3);")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue()));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(5, 5, 5, 5);
    *tree = new DeviceTree(pane);
    (*tree)->setCheckable(checkable, false);
    (*tree)->loadTree(kGateGuardTreeMode);
    layout->addWidget(*tree);
    return pane;
}

QString deviceName(int deviceId)
{
    DeviceRecord device;
    if (!CDevManager::GetInstance()->GetDeviceInfo(deviceId, device))
        return QString();
    return device.name;
}

}  // namespace gateguard
