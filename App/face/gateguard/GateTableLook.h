#pragma once
// The look the live and the query tables share, and the texts both show for a record.
#include <QString>

#include <cstdint>

class QTableWidget;

namespace gateguard {

// Font, rows of 35 pixels, whole-row selection, alternating colours, the fixed header with
// its last section stretched and the dark vertical scroll bar.
void setUpTable(QTableWidget* table, const QStringList& headers);
// Centres every item of the row.
void centreRow(QTableWidget* table, int row);
// Seconds since 1970 as local "yyyy-MM-dd hh:mm:ss".
QString timeText(int64_t seconds);
// The device's name in the device list; empty when it is not there.
QString deviceName(int deviceId);

}  // namespace gateguard
