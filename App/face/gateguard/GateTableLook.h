#pragma once
// The look the live and the query tables share, and the texts both show for a record.
#include <QString>

#include <cstdint>

class DeviceTree;
class QTableWidget;
class QWidget;

namespace gateguard {

// Font, rows of 35 pixels, whole-row selection, alternating colours, the fixed header with
// its last section stretched and the dark vertical scroll bar.
void setUpTable(QTableWidget* table, const QStringList& headers);
// Centres every item of the row.
void centreRow(QTableWidget* table, int row);
// Seconds since 1970 as local "yyyy-MM-dd hh:mm:ss".
QString timeText(int64_t seconds);
// A gate-guard device tree (terminals only) on a pane in the theme's title colour, whose
// light texts it is drawn for, with check boxes when asked. The pane; the tree through `tree`.
QWidget* makeTreePane(QWidget* parent, bool checkable, DeviceTree** tree);
// The device's name in the device list; empty when it is not there.
QString deviceName(int deviceId);

}  // namespace gateguard
