#pragma once

#include "tablecells/OperatorGroupButton.h"

#include <QString>
#include <QStringList>
#include <QTableWidget>

class QWidget;
class ZPressButton;

// The table both account lists show: no grid, no focus, no editing, whole-row selection,
// 40-pixel rows in the theme's alternating colours, the last column fixed at 150; and the
// pieces of its page.
namespace AccountTable {

QTableWidget* make(QWidget* page, const QStringList& headers);
// The page's layout: a row with the add button (110 x 24), then the table.
void layOut(QWidget* page, ZPressButton* addButton, QTableWidget* table);
ZPressButton* addButton(QWidget* page);
// The page behind the table: white.
void paintWhite(QWidget* page);
// A centred item whose tooltip repeats its text.
QTableWidgetItem* item(const QString& text);

// The modify and delete buttons of a row (their id: the row) over an empty item.
OperatorGroupButton* operateButtons(QTableWidget* table, int row, int column);
// The same, their signals reaching the page's slots queued: the slot runs after the click,
// whose button the table's rebuild then destroys.
template <typename Page>
void addOperateButtons(QTableWidget* table, int row, int column, Page* page, void (Page::*modify)(int),
                       void (Page::*remove)(int))
{
    OperatorGroupButton* buttons = operateButtons(table, row, column);
    QObject::connect(buttons, &OperatorGroupButton::modifyClicked, page, modify, Qt::QueuedConnection);
    QObject::connect(buttons, &OperatorGroupButton::deleteClicked, page, remove, Qt::QueuedConnection);
}

// The Operate cells of the row left and the row entered keep white texts.
void whitenOperate(QTableWidget* table, int column, int currentRow, int previousRow);

} // namespace AccountTable
