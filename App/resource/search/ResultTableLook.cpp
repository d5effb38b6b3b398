#include "ResultTableLook.h"

#include "Theme.h"
#include "busy/BusyWidget.h"
#include "tablecells/CheckBox.h"
#include "tablecells/ZHeaderView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace resultTable {

const char* const kMasterDecoderStyle = "NVD-master";

ZHeaderView* setUp(QTableWidget* table)
{
    table->resize(750, 210);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    table->setFont(font);
    table->setRowCount(0);
    table->setColumnCount(5);
    table->setAlternatingRowColors(true);
    table->setTextElideMode(Qt::ElideLeft);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(35);
    auto* header = new ZHeaderView(Qt::Horizontal, table);
    header->setCheckable(0, true);
    header->setSectionsClickable(false);
    header->setStyleSheet(QStringLiteral("QHeaderView{color:#ffffff;}"));
    header->setStretchLastSection(true);
    table->setHorizontalHeader(header);
    table->setHorizontalHeaderLabels({QObject::tr("Index"), QObject::tr("IP"), QObject::tr("Style"), QObject::tr("Port"),
                                      QObject::tr("Serial number")});
    header->setDefaultSectionSize(100);
    table->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;margin:0px;}"
        "QScrollBar::handle:vertical{background:#5e718e;border-radius:4px;min-height:20px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"));
    Theme* theme = Theme::instance();
    auto rgb = [](const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
    table->setStyleSheet(QStringLiteral("QTableWidget{background:%1;alternate-background-color:#2b374a;color:#ffffff;border:none;}"
                                        "QHeaderView::section{background:%2;color:#ffffff;border:none;min-height:40px;}"
                                        "QTableView::item:selected{background:%3;color:#ffffff;}")
                             .arg(rgb(theme->contentColor()), rgb(theme->labelBgColor()), rgb(theme->selectedColor())));
    return header;
}

void layOut(QTableWidget* table, BusyWidget* busy)
{
    const int w = table->width();
    table->setColumnWidth(0, w / 9);
    for (int c = 1; c <= 4; ++c)
        table->setColumnWidth(c, w * 2 / 9);
    if (busy)
        busy->move(w / 2 - busy->width() / 2 + 20, table->height() / 2 - busy->height() / 2 + 20);
}

bool isRowChecked(const QTableWidget* table, int row)
{
    auto* check = qobject_cast<CheckBox*>(table->cellWidget(row, 0));
    return check && check->checkState() == Qt::Checked;
}

void setAllChecked(QTableWidget* table, ZHeaderView* header, bool checked)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (auto* check = qobject_cast<CheckBox*>(table->cellWidget(r, 0))) {
            const QSignalBlocker quiet(check);
            check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    header->setCheckState(checked ? Qt::Checked : Qt::Unchecked, 0);
    header->viewport()->update();
}

void updateHeader(QTableWidget* table, ZHeaderView* header)
{
    int rows = 0;
    int checked = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (qobject_cast<CheckBox*>(table->cellWidget(r, 0))) {
            ++rows;
            checked += isRowChecked(table, r) ? 1 : 0;
        }
    }
    header->setCheckState(checked == 0 ? Qt::Unchecked : checked == rows ? Qt::Checked : Qt::PartiallyChecked, 0);
    header->viewport()->update();
}

int appendCheckRow(QTableWidget* table, QObject* receiver, const char* checkedSlot)
{
    const int row = table->rowCount();
    table->insertRow(row);
    auto* check = new CheckBox(QString::number(row + 1));
    QObject::connect(check, SIGNAL(stateChanged(int, bool)), receiver, checkedSlot);
    table->setCellWidget(row, 0, check);
    return row;
}

} // namespace resultTable
