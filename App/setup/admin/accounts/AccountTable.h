#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWidget;
class ZPressButton;

// The table both account lists show: no grid, no focus, no editing, whole-row selection,
// 40-pixel rows in the theme's alternating colours, the last column fixed at 150.
namespace AccountTable {

QTableWidget* make(QWidget* page, const QStringList& headers);
// The page's layout: a row with the add button (110 x 24), then the table.
void layOut(QWidget* page, ZPressButton* addButton, QTableWidget* table);
ZPressButton* addButton(QWidget* page);
// A centred item whose tooltip repeats its text.
QTableWidgetItem* item(const QString& text);

} // namespace AccountTable
