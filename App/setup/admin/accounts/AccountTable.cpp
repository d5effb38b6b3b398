/*
 * Builds the table and the page parts that the account lists share. A page calls make and
 * addButton, hands both results to layOut, then fills its rows with item for the texts and
 * operateButtons for the button cell. The functions keep no state of their own, and the theme's
 * colours are read when a widget is built. The buttons are created with their row index, so they
 * hold good only while the row keeps its place.
 */
#include "AccountTable.h"

#include "Theme.h"
#include "hostservices/DarkScrollBar.h"
#include "picturebuttons/ZPressButton.h"
#include "tablecells/OperatorGroupButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

// The headers must hold at least one entry, since the last index becomes the fixed column. With
// four headers, columns 0 to 2 share the free width and column 3 stays at 150.
QTableWidget* AccountTable::make(QWidget* page, const QStringList& headers)
{
    auto* table = new QTableWidget(0, headers.size(), page);
    table->setHorizontalHeaderLabels(headers);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // The vertical header still sets the row height while it is hidden.
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setAlternatingRowColors(true);
    table->setFrameShape(QFrame::NoFrame);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setMinimumHeight(33);
    const int last = headers.size() - 1;
    for (int c = 0; c < last; ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    header->setSectionResizeMode(last, QHeaderView::Fixed);
    table->setColumnWidth(last, 150);
    Theme* theme = Theme::instance();
    const QColor selected = theme->selectedColor();
    // Rows in the content colour alternating with the label colour, over the page's back
    // colour: each row shows as a band of its own, whatever number of rows there is.
    table->setStyleSheet(QStringLiteral("QTableWidget{ background:%1; color:white; }"
                                        "QTableWidget::item{ background:%2; color:white; }"
                                        "QTableWidget::item:alternate{ background:%3; }"
                                        "QTableWidget::item:selected{ background:%4; color:white; }"
                                        "QHeaderView::section{ background:%5; color:white; min-height:33px; border:none; }")
                             .arg(theme->backColor().name(), theme->contentColor().name(), theme->labelBgColor().name(),
                                  selected.name(), theme->titleColor().name()) +
                         darkVerticalScrollBarSheet());
    return table;
}

// The page must have no layout yet. The stretch after the button keeps it at the left edge.
void AccountTable::layOut(QWidget* page, ZPressButton* addButton, QTableWidget* table)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(16, 10, 0, 10);
    row->addWidget(addButton);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(table);
}

ZPressButton* AccountTable::addButton(QWidget* page)
{
    auto* button = new ZPressButton(page);
    button->setFixedSize(110, 24);
    const QColor selected = Theme::instance()->selectedColor();
    button->setButtonColors(selected, selected, Qt::white);
    return button;
}

// The caller owns the item until setItem hands it to a table.
QTableWidgetItem* AccountTable::item(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setToolTip(text);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

void AccountTable::paintWhite(QWidget* page)
{
    // A plain child widget paints no background by default, so without the auto fill the white in
    // the palette would not show.
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
}

// The table takes ownership of both the item and the button widget laid over it, so the caller
// must not delete the returned pointer.
OperatorGroupButton* AccountTable::operateButtons(QTableWidget* table, int row, int column)
{
    table->setItem(row, column, new QTableWidgetItem());
    auto* buttons = new OperatorGroupButton(row);
    buttons->removeSettingButton();
    buttons->removeUpgradeButton();
    buttons->setLabelColor(QStringLiteral("#ffffff"));
    table->setCellWidget(row, column, buttons);
    return buttons;
}

// A row is -1 when there is no current cell, as after the table was emptied. cellWidget then gives
// null and the cast passes it on, so that row is skipped. A move inside one row changes only the
// column and returns at once.
void AccountTable::whitenOperate(QTableWidget* table, int column, int currentRow, int previousRow)
{
    if (currentRow == previousRow)
        return;
    for (int row : {currentRow, previousRow}) {
        if (auto* buttons = qobject_cast<OperatorGroupButton*>(table->cellWidget(row, column)))
            buttons->setLabelColor(QStringLiteral("#ffffff"));
    }
}
